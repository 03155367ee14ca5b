// The sleeve simulation on armholes of circular arcs, where every cut-line
// crossing is worked out on the circle by hand: the figure for a dragged
// offset, the clamp, the sign of the offset, the typed offset through the
// form and the abandoned run.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "sleeve/armhole_sleeve_command.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/stage/sleeve_simulation.h"
#include "store/tests/input_double.h"
#include "store/tests/value_test_support.h"

namespace sleeve {
namespace {

using geometry::PointF;
using store::ValueHandle;

// Ends of a value, start then end.
void EndsOf(ValueHandle v, PointF& a, PointF& b) {
  const float length = geometry::ValueLength(v);
  geometry::ValuePointGet(geometry::ElementPointAlong(v, 0, store::ValueEmpty()), a);
  geometry::ValuePointGet(geometry::ElementPointAlong(v, length, store::ValueEmpty()), b);
}

class SleeveSimulationTest : public store::testing::ValueHeapTest {
 protected:
  void SetUp() override {
    ValueHeapTest::SetUp();
    input_ = &storetest::TestInputFresh();
    input_->elementsStore = [this](ValueHandle v) {
      stored_ = store::ValueListHandles(v);
      return v;
    };
    SleeveServices s;
    s.cursorWorld = [](int16_t x, int16_t y) { return PointF{float(x), float(y)}; };
    s.cursorWarp = [this](PointF p) { warps_.push_back(p); };
    s.dragNext = [this](SleeveDragInput& in) {
      if (inputs_.empty()) return false;
      in = inputs_.front();
      inputs_.pop_front();
      return true;
    };
    SleeveServicesSet(s);
    display::PanelDialogScriptReset();
    // The prompt comes from the program's message file.
    const std::string bin = QUELMAR_BIN_DIR;
    messages::MessageTextReset();
    ASSERT_EQ(messages::MessageFilesOpen((bin + "/zive-venq.tbl").c_str(),
                                         (bin + "/zive-venq.mes").c_str()),
              0);
    input_->prompt = [this](const char* text, int16_t, int16_t) {
      if (text != nullptr) prompts_.emplace_back(text);
    };
  }
  void TearDown() override {
    messages::MessageTextReset();
    SleeveServicesSet({});
    display::PanelDialogScriptReset();
    input_->Uninstall();
    ValueHeapTest::TearDown();
  }
  // Front: the quarter circle about (0,10) of radius 10 from its top (0,20)
  // to (10,10) (mirrored to the left when `left`); back: the quarter circle
  // about (0,8) of radius 12 from (0,20) to (-12,8).
  static ValueHandle FrontArc(bool left = false) {
    const float s = left ? -1.0f : 1.0f;
    const float c = float(10 * std::sqrt(0.5));
    return store::ValueListCombine(
        geometry::ArcValueThrough3Points(Point(0, 20), Point(s * c, 10 + c), Point(s * 10, 10)));
  }
  static ValueHandle BackArc() {
    const float c = float(12 * std::sqrt(0.5));
    return store::ValueListCombine(
        geometry::ArcValueThrough3Points(Point(0, 20), Point(-c, 8 + c), Point(-12, 8)));
  }
  ValueHandle Run(ValueHandle front) {
    const ValueHandle values[4] = {front, BackArc(), store::ValueListCombine(Point(50, 50)), {}};
    stored_.clear();
    last_ = ArmholeSleeveCommand(0, kItemSimulation, kItemSimulation, values);
    return store::ValueEmpty();
  }
  // The lower end x of the guide lines, which run down to y = 35 (a part
  // too short to bend, stored as a line, is no guide).
  std::vector<float> GuideXs() const {
    std::vector<float> xs;
    for (const ValueHandle v : stored_) {
      if (geometry::ValueGeomGet(v).kind != store::kValueLine) continue;
      PointF a{}, b{};
      EndsOf(v, a, b);
      if (std::fabs(std::min(a.y, b.y) - 35.0f) > 1e-3f) continue;
      EXPECT_NEAR(a.x, b.x, 1e-3);
      xs.push_back(a.x);
    }
    return xs;
  }
  storetest::InputDouble* input_ = nullptr;
  std::vector<ValueHandle> stored_;
  std::deque<SleeveDragInput> inputs_;
  int16_t last_ = -1;
  std::vector<std::string> prompts_;
  std::vector<PointF> warps_;  // where the pointer was put (the anchor of its Shift lock)
};

TEST_F(SleeveSimulationTest, TheCutLinesCrossTheArmholesWhereTheCirclesSay) {
  // Offset v moves the front cut to 5 + v/2 and the back cut to -(6 - v/2)
  // (half widths 5 and 6); the parts move from (0,20) to P = (50,50).
  const struct {
    float v;
    float frontCut, backCut;
  } cases[] = {{0, 5, -6}, {4, 7, -4}, {100, 9.999f, -1.001f}, {-100, 0.001f, -10.999f}};
  for (const auto& c : cases) {
    inputs_ = {{SleeveDragInput::kLeft, int16_t(50 + c.v), 0, 0}};
    Run(FrontArc());
    ASSERT_EQ(last_, 0) << c.v;
    ASSERT_GE(stored_.size(), 7u) << c.v;
    // Upper parts: top on P, lower end where the cut meets the circle.
    const double frontY = 10 + std::sqrt(100 - double(c.frontCut) * c.frontCut);
    const double backY = 8 + std::sqrt(144 - double(c.backCut) * c.backCut);
    PointF a{}, b{};
    EndsOf(stored_[0], a, b);
    const PointF frontLow = a.y < b.y ? a : b;
    EXPECT_NEAR(frontLow.x, 50 + c.frontCut, 2e-3) << c.v;
    EXPECT_NEAR(frontLow.y, 30 + frontY, 2e-3) << c.v;
    EndsOf(stored_[2], a, b);
    const PointF backLow = a.y < b.y ? a : b;
    EXPECT_NEAR(backLow.x, 50 + c.backCut, 2e-3) << c.v;
    EXPECT_NEAR(backLow.y, 30 + backY, 2e-3) << c.v;
    // Mirrored lower parts: the bottom (10,10) mirrored about the cut.
    EndsOf(stored_[1], a, b);
    const PointF frontMirrored = a.y < b.y ? a : b;
    EXPECT_NEAR(frontMirrored.x, 50 + 2 * c.frontCut - 10, 2e-3) << c.v;
    EXPECT_NEAR(frontMirrored.y, 40, 2e-3) << c.v;
    // The pointer starts the drag on P lowered by the armhole height 10.
    ASSERT_EQ(warps_.size(), 1u) << c.v;
    EXPECT_FLOAT_EQ(warps_[0].x, 50) << c.v;
    EXPECT_FLOAT_EQ(warps_[0].y, 40) << c.v;
    warps_.clear();
    const std::vector<float> xs = GuideXs();
    // Guides at the two front ends, the back upper end, the back mirrored
    // end unless it meets the front one, and the centre line at 50.
    const float backMirroredX = 50 + 2 * c.backCut + 12;
    std::vector<float> want = {50 + c.frontCut, 50 + 2 * c.frontCut - 10, 50 + c.backCut};
    if (std::fabs(backMirroredX - want[1]) > 0.001f) want.push_back(backMirroredX);
    want.push_back(50);
    ASSERT_EQ(xs.size(), want.size()) << c.v;
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], want[i], 2e-3) << c.v << " " << i;
  }
}

TEST_F(SleeveSimulationTest, ABottomLeftOfTheTopTurnsTheOffset) {
  EXPECT_FLOAT_EQ(SimCutShift(4, SimArmholeMake(FrontArc(true)), SimArmholeMake(BackArc())), -2);
  EXPECT_FLOAT_EQ(SimCutShift(4, SimArmholeMake(FrontArc()), SimArmholeMake(BackArc())), 2);
  EXPECT_FLOAT_EQ(SimCutShift(-30, SimArmholeMake(FrontArc()), SimArmholeMake(BackArc())),
                  0.001f - 5);
}

TEST_F(SleeveSimulationTest, TwoElementsBecomeOneArmhole) {
  // The second line is moved so that its upper end meets (5,15).
  const ValueHandle picked = store::ValueListCombine(geometry::LineValueFromCoords(0, 20, 5, 15),
                                                     geometry::LineValueFromCoords(30, 30, 35, 25));
  const SimArmhole a = SimArmholeMake(picked);
  ASSERT_FALSE(store::ValueIsEmpty(a.curve));
  EXPECT_EQ(geometry::ValueGeomGet(a.curve).count(), 15);
  EXPECT_NEAR(a.top.x, 0, 1e-4);
  EXPECT_NEAR(a.top.y, 20, 1e-4);
  EXPECT_NEAR(a.bottom.x, 10, 1e-4);
  EXPECT_NEAR(a.bottom.y, 10, 1e-4);
  EXPECT_TRUE(store::ValueIsEmpty(SimArmholeMake(store::ValueEmpty()).curve));
}

TEST_F(SleeveSimulationTest, TheOffsetTypedInTheFormAndTheAbandonedRun) {
  // Right button: the form answers 0 (back to the drag with 4), then the
  // right button again and 1 (finish with 4).
  display::PanelDialogScriptPush({"sys$ssim", 0, {}, {{0, 4.0f}}});
  display::PanelDialogScriptPush({"sys$ssim", 1, {}, {{0, 4.0f}}});
  inputs_ = {{SleeveDragInput::kRight, 0, 0, 0},
             {SleeveDragInput::kMove, 90, 0, 0},
             {SleeveDragInput::kRight, 0, 0, 0}};
  Run(FrontArc());
  ASSERT_EQ(last_, 0);
  ASSERT_FALSE(stored_.empty());
  PointF a{}, b{};
  EndsOf(stored_[0], a, b);
  EXPECT_NEAR(std::max(a.x, b.x), 57, 2e-3) << "the typed offset 4: the front cut at 7";
  ASSERT_FALSE(prompts_.empty());
  EXPECT_EQ(prompts_.front(), "Move the cut lines: offset 0.00");
  // Answer 2 abandons: nothing stored.
  display::PanelDialogScriptPush({"sys$ssim", 2, {}, {}});
  inputs_ = {{SleeveDragInput::kMove, 60, 0, 0}, {SleeveDragInput::kRight, 0, 0, 0}};
  Run(FrontArc());
  EXPECT_EQ(last_, 1);
  EXPECT_TRUE(stored_.empty());
  // An empty input ends it at once.
  const ValueHandle none[4] = {
      store::ValueEmpty(), BackArc(), store::ValueListCombine(Point(50, 50)), {}};
  EXPECT_EQ(ArmholeSleeveCommand(0, kItemSimulation, kItemSimulation, none), 1);
}

}  // namespace
}  // namespace sleeve
