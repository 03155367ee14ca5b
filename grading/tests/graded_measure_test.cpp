// The graded measurement: the sizes of the slots, the chain curve through
// points spread evenly along a chain, and the picking and measuring of one
// size with the test input answering each prompt as the user would.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"
#include "display/panels/panel_dialog.h"
#include "display/tests/display_test_support.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "grading/run/graded_measure.h"
#include "grading/tests/graded_piece.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

ValueHandle Ref(int16_t n, PointF at) { return geometry::ElementRefValueMake(1, 0, n, at.x, at.y); }

class GradedMeasureTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    display::PanelDialogScriptReset();
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 20;
    storetest::InputDouble& in = storetest::TestInputFresh();
    in.pick = [this](const char* prompt, int16_t) {
      prompts_.push_back(prompt);
      // Each answer is given once: the next size's prompts get nothing.
      const auto it = answers_.find(prompt);
      if (it == answers_.end()) return store::ValueEmpty();
      const ValueHandle answer = it->second;
      answers_.erase(it);
      return answer;
    };
    in.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.push_back(text);
      return 1;
    };
  }
  void TearDown() override {
    storetest::TestInputRemove();
    display::PanelDialogScriptReset();
    WorkValueTest::TearDown();
  }
  static std::vector<PointF> CurvePoints(ValueHandle curve) {
    const geometry::ValueGeom g = geometry::ValueGeomGet(curve);
    return std::vector<PointF>(g.points(), g.points() + g.count());
  }

  std::map<std::string, ValueHandle> answers_;
  std::vector<std::string> prompts_, boxes_;
};

TEST_F(GradedMeasureTest, SlotsAreTheSizesOfTheCurrentTens) {
  const struct {
    int16_t current;
    int k;
    int16_t size;
  } cases[] = {{14, 1, 11}, {14, 3, 13}, {5, 1, 1},   {9, 9, 9},
               {10, 9, 19}, {95, 9, 99}, {100, 1, 0}, {100, 9, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(grading::GradedMeasureSlotSize(c.current, c.k), c.size) << c.current << " " << c.k;
}

TEST_F(GradedMeasureTest, ChainCurvePointsLieEvenlyAlongTheChain) {
  // (10,0)-(0,0) then (10,0)-(10,3): the first element's end away from the
  // second is (0,0), so the chain runs (0,0)-(10,0)-(10,3), 13 long: 14
  // points one apart.
  const int16_t a = gradingtest::Line(10, 0, 0, 0, 1);
  const int16_t b = gradingtest::Line(10, 0, 10, 3, 1);
  ValueHandle chain = store::ValueListAppend(Ref(a, {5, 0}), Ref(b, {10, 1}));
  std::vector<PointF> want;
  for (int i = 0; i <= 10; ++i) want.push_back({static_cast<float>(i), 0});
  for (int i = 1; i <= 3; ++i) want.push_back({10, static_cast<float>(i)});
  std::vector<PointF> got = CurvePoints(grading::GradedChainCurve(chain, 14));
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << i;
  }
  // A short element between two long ones keeps the spacing even.
  const int16_t c = gradingtest::Line(10, 3, 10, 3.5f, 1);
  const int16_t d = gradingtest::Line(10, 3.5f, 0, 3.5f, 1);
  chain = store::ValueListAppend(store::ValueListAppend(Ref(a, {5, 0}), Ref(b, {10, 1})),
                                 store::ValueListAppend(Ref(c, {10, 3.2f}), Ref(d, {5, 3.5f})));
  got = CurvePoints(grading::GradedChainCurve(chain, 5));
  // 23.5 long, a step of 5.875.
  const std::vector<PointF> even = {{0, 0}, {5.875f, 0}, {10, 1.75f}, {5.875f, 3.5f}, {0, 3.5f}};
  ASSERT_EQ(got.size(), even.size());
  for (size_t i = 0; i < even.size(); ++i) {
    EXPECT_NEAR(got[i].x, even[i].x, 1e-4) << i;
    EXPECT_NEAR(got[i].y, even[i].y, 1e-4) << i;
  }
}

TEST_F(GradedMeasureTest, OneSizeMeasuredBetweenItsCuts) {
  // Size 11: a seam (0,0)-(20,0), cuts upright at x 5 and x 15. With the
  // chain moved 0.8 towards the point 15 below the first cut's middle and
  // the cuts not moved, measurement 1 is 10 and 3 - mean is -5.
  const int16_t seam = gradingtest::Line(0, 0, 20, 0, 11);
  const int16_t cut1 = gradingtest::Line(5, -5, 5, 5, 11);
  const int16_t cut2 = gradingtest::Line(15, -5, 15, 5, 11);
  answers_["Measurement 1: first chain (up to 5)"] = Ref(seam, {10, 0});
  answers_["Measurement 1: first cut"] = Ref(cut1, {5, -1});
  answers_["Measurement 1: second cut, first chain"] = Ref(cut2, {15, -1});
  grading::GradedMeasureForm f;
  f.flags[0] = grading::kMeasureSlotChosen;
  f.flags[2] = grading::kMeasureSlotChosen;
  f.numbers[54] = 0.8f;
  grading::GradedMeasureRun(f, 14);
  EXPECT_NEAR(f.numbers[0], 10.0f, 1e-3) << "slot 1, size 11";
  EXPECT_NEAR(f.numbers[45], -5.0f, 1e-3);
  EXPECT_FLOAT_EQ(f.numbers[2], 0.0f) << "slot 3 (size 13) holds nothing to pick";
  const std::vector<std::string> asked = {"Measurement 1: first chain (up to 5)",
                                          "Measurement 1: second chain (up to 5)",
                                          "Measurement 1: first cut",
                                          "Measurement 1: second cut, first chain",
                                          "Measurement 2: chain (up to 5)",
                                          "Measurement 3: first chain (up to 5)",
                                          "Measurement 3: second chain (up to 5)"};
  std::vector<std::string> first(prompts_.begin(), prompts_.begin() + 7);
  EXPECT_EQ(first, asked);
  // Size 13: all three skipped on the first prompts; picking ends there.
  EXPECT_EQ(prompts_.size(), 7u + 5u);

  // At size 100 the slots would pass size 100: refused, told once.
  grading::GradedMeasureForm g;
  g.flags[0] = grading::kMeasureSlotChosen;
  prompts_.clear();
  grading::GradedMeasureRun(g, 100);
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(boxes_, std::vector<std::string>{"Sizes above 100 cannot be measured."});
}

TEST_F(GradedMeasureTest, CancelledFormMeasuresNothing) {
  display::PanelDialogScriptPush({"sys$gims", 2, {{0, 1}}, {}});
  EXPECT_EQ(grading::GradedMeasure(), 1);
  EXPECT_TRUE(prompts_.empty());
}

}  // namespace

namespace {

// The compiled form: number fields 1 to 27 and 37 to 60, choice panels 1
// to 9 of one item each (the slot flags), and the closing commands 1
// (measure) and 2 (cancel).
TEST(GradedMeasureForm, TheCompiledFormHoldsTheFieldsTheCommandUses) {
  std::ifstream in(std::string(QUELMAR_BIN_DIR) + "/sys$gims.ptn", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), static_cast<size_t>(2 * display::kPanelDefPage));
  display::PanelDefHeader h;
  display::PanelDefHeaderDecode(bytes.data() + display::kPanelDefPage, h);
  const auto records = [&](int category) {
    std::vector<display::PanelDefRecord> out;
    for (int k = 0; k < h.counts[category - 1]; ++k) {
      const int32_t at = display::PanelDefRecordPosition(
          h, category, k, display::kPanelDefRecordBytes, static_cast<int32_t>(bytes.size()));
      if (at < 0) break;
      display::PanelDefRecord r;
      display::PanelDefRecordDecode(bytes.data() + at, r);
      out.push_back(r);
    }
    return out;
  };
  std::set<int> numbers, commands;
  for (const auto& r : records(display::kDefNumberFields)) numbers.insert(r.index);
  for (const auto& r : records(display::kDefTextFields))
    if (r.index < 0) commands.insert(-r.index);
  for (int n = 1; n <= 60; ++n)
    EXPECT_EQ(numbers.count(n), (n <= 27 || n >= 37) ? 1u : 0u) << "number " << n;
  EXPECT_EQ(commands, (std::set<int>{1, 2}));
  for (int panel = 1; panel <= 9; ++panel) {
    const auto items = records(display::kDefFirstChoice + panel - 1);
    ASSERT_EQ(items.size(), 1u) << "panel " << panel;
    EXPECT_EQ(items[0].index, grading::kMeasureSlotChosen);
  }
  EXPECT_TRUE(records(display::kDefFirstChoice + 9).empty()) << "no tenth panel";
}

}  // namespace
