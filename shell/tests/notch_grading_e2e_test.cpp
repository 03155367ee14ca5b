// End-to-end runs of notch grading and notch rates. Grading: a pattern
// holding a two-block notch group graded in sizes 1 to 5 (master size 3,
// each size's seams of another length), the view on size 3; the script of
// notches/tests/e2e picks a mark of the group, enters an increment of 0.5,
// copies to every size with the increment growing by the size step, saves
// the spacings as a grading file and applies. The work file the run left
// is read with the store library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_mark.h"
#include "notches/notch_rates.h"
#include "notches/tests/notch_grading_fixture.h"
#include "shell/commands/command_table.h"
#include "shell/tests/notch_work_elements.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace notch_grading_e2e_cases {
namespace {

namespace fs = std::filesystem;
using gradingfix::BlockSpec;
using gradingfix::GradedGroup;
using notchwork::Element;
using notchwork::Find;

class NotchGradingEndToEnd : public notchwork::NotchScriptTest {
 protected:
  NotchGradingEndToEnd() : NotchScriptTest("notchgrading", "grading") {}

  // home/patterns/grading.pan with the group; the view on size 3.
  void PatternMake() {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    group_ = gradingfix::GradedGroupMake({{{4, 9, 15}, {3, 7}, 40, 2}, {{6}, {5}, 30, 1.5f}},
                                         {1, 2, 3, 4, 5}, 3);
    ASSERT_GT(group_.record, 0);
    store::ValueHeapControl(store::kHeapClose);
    store::DrawAttrsCurrent().size = 3;
    PatternSave(190, -5, 321, 84);
  }

  int Run(const std::string& script) {
    std::string text = programrun::ScriptTextRead(notchwork::kNotchScripts / script);
    // The grading file is saved into the run's own folder.
    const std::string marker = "@HOME@";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker))
      text.replace(at, marker.size(), home_);
    return TextRun(script, text);
  }

  // home/patterns/grading.pan with a curve in size 1 and its copies in
  // sizes 2 and 3, a single-stroke notch across a third of the size-2 copy
  // with its companion; the view as the notch tests have it.
  void RatesPatternMake() {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    base_ = Curve({{10, 20}, {15, 23}, {20, 20}}, 1);
    copy_ = Curve({{10, 30}, {16, 31}, {22, 30}}, 2);
    other_ = Curve({{10, 40}, {13, 42}, {18, 46}}, 3);
    // A third of the size-2 copy's length from its start (its length
    // measured as the store library gives it).
    third_ = AtShare(copy_, {10, 30}, 1.0f / 3);
    companion_ = gradingfix::GradedLine({third_.x + 0.5f, third_.y},
                                        {third_.x + 0.5f, third_.y + 0.5f}, 2, 0);
    notch_ = gradingfix::GradedLine({third_.x, third_.y - 1}, {third_.x, third_.y + 1}, 2, 0);
    notches::NotchEntryLinksWrite(notch_, notches::kOwnerCodeStrokeNotch, companion_, -1);
    // Where a third of the reshaped copy will lie: the expected shape made
    // 100 units to the right, outside the box the script draws.
    const gradingfix::PointF far =
        AtShare(Curve({{110, 30}, {116, 33.6f}, {122, 30}}, 2), {110, 30}, 1.0f / 3);
    expected_ = {far.x - 100, far.y};
    store::ValueHeapControl(store::kHeapClose);
    store::DrawAttrsCurrent().size = 1;
    PatternSave(-5, -5, 126, 84);
  }
  static int16_t Curve(const std::vector<gradingfix::PointF>& points, int16_t size) {
    store::ElementScratchBuffers sc;
    size_t i = 0;
    for (const gradingfix::PointF& p : points) sc.rec[i++] = p.x, sc.rec[i++] = p.y;
    sc.rec[i++] = 0;
    sc.rec[i++] = 0;
    sc.aux[0] = static_cast<int16_t>(points.size());
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &n);
    return n;
  }
  static gradingfix::PointF AtShare(int16_t n, gradingfix::PointF from, float share) {
    const store::ValueHandle ref = geometry::ElementRefValueMake(1, 0, n, from.x, from.y);
    store::ValueHandle run;
    geometry::ChainOrient(2, geometry::ValueListFromRecords(&ref, 1), store::ValueEmpty(), run);
    float length = 0;
    geometry::ChainLengthGet(run, length);
    gradingfix::PointF p{}, a{}, b{};
    geometry::ChainPointAtLength(run, length * share, 0, 0, p, a, b);
    return p;
  }

  GradedGroup group_;
  int16_t base_ = 0, copy_ = 0, other_ = 0, notch_ = 0, companion_ = 0;
  gradingfix::PointF third_{}, expected_{};
};

TEST_F(NotchGradingEndToEnd, AnIncrementByTheSizeStepMovesEachSizesMarks) {
  PatternMake();
  ASSERT_EQ(Run("notch_grading.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  ASSERT_FALSE(all.empty());
  const float forward[3] = {4, 9, 15}, fromEnd[2] = {7, 3};
  const float stored[5] = {4, 5, 6, 4, 3};
  for (int16_t size = 1; size <= 5; ++size) {
    SCOPED_TRACE(size);
    const float step = static_cast<float>(size - 3) * 0.5f;
    const float l = group_.Length(1, size);
    const gradingfix::PointF start = GradedGroup::Start(1, size);
    double at[5];
    for (int k = 0; k < 5; ++k) {
      const Element* e = Find(all, group_.copies[0].at(size)[static_cast<size_t>(k)]);
      ASSERT_NE(e, nullptr);
      const notches::NotchMarkBody b = notchwork::Body(*e);
      EXPECT_NEAR(b.seam.y, start.y, 1e-3);
      at[k] = b.seam.x - start.x;
    }
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(at[k], forward[k] + static_cast<float>(k + 1) * step, 1e-3) << k;
    for (int k = 3; k < 5; ++k)
      EXPECT_NEAR(at[k], l - fromEnd[k - 3] - static_cast<float>(5 - k) * step, 1e-3) << k;
    const double spacing[5] = {at[0], at[1] - at[0], at[2] - at[1], at[4] - at[3], l - at[4]};
    for (int k = 0; k < 5; ++k) {
      const Element* e = Find(all, group_.copies[0].at(size)[static_cast<size_t>(k)]);
      EXPECT_NEAR(notchwork::Body(*e).ease, spacing[k] - stored[k], 1e-3) << k;
    }
    // Block 2 unchanged.
    const float l2 = group_.Length(2, size);
    const gradingfix::PointF start2 = GradedGroup::Start(2, size);
    const std::vector<int16_t>& marks2 = group_.copies[1].at(size);
    EXPECT_NEAR(notchwork::Body(*Find(all, marks2[0])).seam.x - start2.x, 6, 1e-3);
    EXPECT_NEAR(notchwork::Body(*Find(all, marks2[1])).seam.x - start2.x, l2 - 5, 1e-3);
  }
  // The grading file the form saved: 2,000 floats and the block count.
  const fs::path saved = fs::path(home_) / "steps.ise";
  ASSERT_TRUE(fs::exists(saved)) << log_;
  EXPECT_EQ(fs::file_size(saved), 8002u);
}

// "Notch rates": size 1 chosen as the base, the three curves and the notch
// boxed; each copy takes the base's shape between its own ends, the notch
// stays at a third of the reshaped copy and its companion moves with it.
TEST_F(NotchGradingEndToEnd, NotchRatesReshapeTheCopiesAndKeepTheNotchesShare) {
  RatesPatternMake();
  ASSERT_EQ(Run("notch_rates.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  ASSERT_FALSE(all.empty());
  const Element* copy = Find(all, copy_);
  ASSERT_NE(copy, nullptr);
  // Base (10,20) (15,23) (20,20) onto (10,30)..(22,30): scale 1.2.
  EXPECT_NEAR(copy->rec[0], 10, 1e-3);
  EXPECT_NEAR(copy->rec[1], 30, 1e-3);
  EXPECT_NEAR(copy->rec[2], 16, 1e-3);
  EXPECT_NEAR(copy->rec[3], 33.6, 1e-3);
  EXPECT_NEAR(copy->rec[4], 22, 1e-3);
  const Element* other = Find(all, other_);
  EXPECT_NEAR(other->rec[4], 18, 1e-3);
  EXPECT_NEAR(other->rec[5], 46, 1e-3);
  // The notch's middle and the companion against the point at a third of
  // the reshaped copy.
  const gradingfix::PointF now = expected_;
  const Element* notch = Find(all, notch_);
  EXPECT_NEAR((notch->rec[0] + notch->rec[2]) / 2, now.x, 1e-3);
  EXPECT_NEAR((notch->rec[1] + notch->rec[3]) / 2, now.y, 1e-3);
  const Element* companion = Find(all, companion_);
  EXPECT_NEAR(std::hypot(companion->rec[0] - now.x, companion->rec[1] - now.y), 0.5, 1e-3);
  EXPECT_GT(std::hypot(companion->rec[0] - third_.x - 0.5f, companion->rec[1] - third_.y), 0.01);
}

}  // namespace
}  // namespace notch_grading_e2e_cases
}  // namespace shell
