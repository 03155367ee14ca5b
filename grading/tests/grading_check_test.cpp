// The duplicate-point and sewing check's pair tests on lines of one size
// and the next, with the findings worked out by hand.
#include "grading/grading_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "grading/tests/graded_piece.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"

namespace {

using grading::GradedVariantEntry;

class GradingCheckTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    input_.messageBox = [this](const char*, const char*, unsigned) {
      ++boxes_;
      return 1;
    };
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    grading::GradingCheckAreaFilter() = {};
    grading::GradingModifyStateReset();
    WorkValueTest::TearDown();
  }
  static std::vector<GradedVariantEntry> Findings(int16_t type) {
    std::vector<GradedVariantEntry> out;
    GradedVariantEntry f;
    for (int32_t n = 1; grading::GradingFindingGet(n, f); ++n)
      if (f.state == type) out.push_back(f);
    return out;
  }
  storetest::InputDouble input_;
  int boxes_ = 0;
};

constexpr float kTolerance = 0.25f;

TEST_F(GradingCheckTest, OverlapsAndOpenJoints) {
  using gradingtest::Line;
  // Three identical lines: three pairs, one group; a short line on a long
  // one elsewhere: a second group over the short one's length.
  const int16_t l1 = Line(0, 0, 10, 0, 1), l2 = Line(0, 0, 10, 0, 1);
  Line(0, 0, 10, 0, 1);
  const int16_t longer = Line(0, 20, 10, 20, 1), shorter = Line(6, 20, 2, 20, 1);
  // A gap of exactly the tolerance, and one within 0.001.
  const int16_t gapA = Line(20, 0, 30, 0, 1), gapB = Line(30.25f, 0, 40, 0, 1);
  Line(50, 0, 60, 0, 1);
  Line(60.0005f, 0, 60, 7, 1);
  // Ends meeting, their other ends 0.2 apart.
  Line(70, 0, 80, 0, 1);
  Line(80, 0, 70, 0.2f, 1);
  // Full circles with a line whose end lies 0.1 from the circle's ends,
  // before the circle and after it.
  Line(105, 30.1f, 105, 40, 1);
  gradingtest::Arc(100, 30, 5, 0, 360, 1);
  gradingtest::Arc(100, 60, 5, 0, 360, 1);
  Line(105.1f, 60, 115, 60, 1);
  // The same lines as l1 and the gap in size 2 only once: no pair.
  Line(0, 0, 10, 0, 2);
  Line(20, 0, 30, 0, 2);

  ASSERT_EQ(grading::GradingCheckRun(kTolerance), 0);
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionCheck);
  const std::vector<GradedVariantEntry> overlaps = Findings(grading::kFindingOverlap);
  ASSERT_EQ(overlaps.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(overlaps[static_cast<size_t>(i)].group2, 1) << i;
    EXPECT_EQ(overlaps[static_cast<size_t>(i)].detail1, 3) << i;
    EXPECT_EQ(overlaps[static_cast<size_t>(i)].detail2, 3) << i;
    EXPECT_EQ(overlaps[static_cast<size_t>(i)].style, 1) << "the size";
  }
  EXPECT_EQ(overlaps[0].element, l1);
  EXPECT_EQ(overlaps[0].group, l2);
  const GradedVariantEntry& s = overlaps[3];
  EXPECT_EQ(s.group2, 2);
  EXPECT_EQ(s.element, longer);
  EXPECT_EQ(s.group, shorter);
  EXPECT_EQ(s.detail1, 0) << "no end of the long line lies on the short one";
  EXPECT_EQ(s.detail2, -3) << "both ends of the short one, which runs the other way";
  EXPECT_NEAR(s.start.x, 2.0f, 1e-4);
  EXPECT_NEAR(s.end.x, 6.0f, 1e-4);

  const std::vector<GradedVariantEntry> joints = Findings(grading::kFindingOpenJoint);
  ASSERT_EQ(joints.size(), 1u);
  EXPECT_EQ(joints[0].element, gapA);
  EXPECT_EQ(joints[0].group, gapB);
  EXPECT_EQ(joints[0].detail1, 2);
  EXPECT_EQ(joints[0].detail2, 1);
  EXPECT_FLOAT_EQ(joints[0].start.x, 30.0f);
  EXPECT_FLOAT_EQ(joints[0].end.x, 30.25f);

  const grading::GradingCheckCounts& c = grading::GradingCheckCountsGet();
  EXPECT_EQ(c.count[1], 2) << "overlap groups";
  EXPECT_EQ(c.count[2], 1);
  EXPECT_FALSE(c.full);
  EXPECT_EQ(boxes_, 0);

  // The area filter round the gap: only its joint is left.
  grading::GradingCheckAreaFilter() = {true, {19, -1, 41, 1}};
  ASSERT_EQ(grading::GradingCheckRun(kTolerance), 0);
  EXPECT_TRUE(Findings(grading::kFindingOverlap).empty());
  EXPECT_EQ(Findings(grading::kFindingOpenJoint).size(), 1u);
}

TEST_F(GradingCheckTest, NoSizeAndAFullList) {
  EXPECT_EQ(grading::GradingCheckRun(kTolerance), 1);
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionOff);
  gradingtest::Line(0, 0, 10, 0, 1);
  gradingtest::Line(0, 5, 10, 5, 1);
  ASSERT_EQ(grading::GradingCheckRun(kTolerance), 0);
  // The findings fill the block up to its capacity and no further.
  GradedVariantEntry f;
  f.state = grading::kFindingOpenJoint;
  int appended = 0;
  while (grading::GradedVariantFindingAppend(f)) ++appended;
  EXPECT_EQ(appended, grading::kCheckCapacity - 2);
}

}  // namespace
