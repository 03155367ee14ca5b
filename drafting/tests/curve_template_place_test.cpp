// Placing a template of three bulges between new points: the offsets across
// the family, the member at an offset, the fit to a length with and without
// a sliding base point, and a one-curve template.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_place.h"

namespace {

using geometry::PointF;

// Each test saves a small template family, opens it again and leaves it open in open_, from which
// the placing calls read.
class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("crvp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // The template is closed before its folder is removed. The one zero serves as both the curve
    // number and the point count, which closing has no use for here.
    int16_t none = 0;
    PointF unused[3];
    drafting::CurveTemplateFileIo(open_, -2, nullptr, nullptr, none, unused, none);
    std::filesystem::remove_all(folder_);
  }
  // Curves (0,0)-(5,k)-(10,0) for k = 1..count, reference point (5, 1):
  // saved and opened again.
  void Bulges(int16_t count) {
    // The head holds the two base points first and the reference point third.
    PointF head[3] = {{0, 0}, {10, 0}, {5, 1}};
    int16_t c = count, n = 3;
    // The mode argument sets the order of calls: -1 creates the file with its head, 2 writes one
    // curve by its number, -2 closes, and 0 opens the result for reading.
    ASSERT_EQ(drafting::CurveTemplateFileIo(open_, -1, folder_.c_str(), "bulge", c, head, n), 0);
    for (int16_t k = 1; k <= count; ++k) {
      PointF curve[3] = {{0, 0}, {5, float(k)}, {10, 0}};
      int16_t number = k;
      ASSERT_EQ(drafting::CurveTemplateFileIo(open_, 2, nullptr, nullptr, number, curve, n), 0);
    }
    int16_t none = 0;
    drafting::CurveTemplateFileIo(open_, -2, nullptr, nullptr, none, head, none);
    ASSERT_EQ(drafting::CurveTemplateFileIo(open_, 0, folder_.c_str(), "bulge", c, head, n), 0);
  }
  // The placed member at x between (0,0) and (20,0): its middle point.
  PointF MiddleAt(float x, float* length = nullptr) {
    PointF out[drafting::kTemplatePointsMax + 1];
    int16_t n = 0, record = 0;
    float len = 0;
    // Mode 1 takes x as given and hands back the length of the member placed there, which the fit
    // tests use as their target.
    drafting::CurveTemplatePlace(open_, 1, {0, 0}, {20, 0}, {0, 0}, {20, 0}, x, len, out, n,
                                 record);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(record, 0) << "a positive mode stores nothing";
    if (length != nullptr) *length = len;
    return out[1];
  }
  std::filesystem::path folder_;
  drafting::CurveTemplateFile open_;
};

TEST_F(Placement, OffsetsAcrossTheMiddleCurveWithExtrapolationBeyondTheOuterOnes) {
  Bulges(3);
  drafting::TemplateFamily f;
  PointF ends[3];
  int16_t n = 0;
  ASSERT_EQ(drafting::CurveTemplateInterpolate(open_, 0, {0, 0}, {20, 0}, 0, f, ends, n), 0);
  EXPECT_EQ(f.count, 3);
  EXPECT_NEAR(ends[2].x, 10, 1e-4) << "the reference point mapped: x scaled by 2";
  EXPECT_NEAR(ends[2].y, 1, 1e-4) << "y only shifted: the base points share their y";
  // Offsets count from the middle curve, not from the reference point. The bulges 1, 2 and 3 less
  // the middle one's 2 give -1, 0 and 1, although the reference point lies on the first curve.
  EXPECT_NEAR(f.offsets[0], -1, 1e-3);
  EXPECT_NEAR(f.offsets[1], 0, 1e-3);
  EXPECT_NEAR(f.offsets[2], 1, 1e-3);
  // The height is 2 + x throughout. At 0.5 it lies halfway between curves 2 and 3, so 2.5; at 3
  // the line through those two is carried on to 5.
  const struct { float x, y; } cases[] = {{0, 2}, {0.5f, 2.5f}, {-1, 1}, {1, 3}, {-2, 0}, {3, 5}};
  for (const auto& c : cases) {
    const PointF m = MiddleAt(c.x);
    EXPECT_NEAR(m.x, 10, 1e-3) << c.x;
    EXPECT_NEAR(m.y, c.y, 1e-3) << c.x;
  }
}

TEST_F(Placement, FitWithoutSlidingPointsMovesOnlyTheOffset) {
  Bulges(3);
  float wanted = 0;
  // The target is the length of a member already placed at 0.3, so the fit has a known answer to
  // find from its start at 0.
  MiddleAt(0.3f, &wanted);
  PointF out[drafting::kTemplatePointsMax + 1];
  int16_t n = 0, record = 0;
  float x = 0, length = wanted;
  drafting::CurveTemplatePlace(open_, 3, {0, 0}, {20, 0}, {0, 0}, {20, 0}, x, length, out, n,
                               record);
  float got = 0;
  drafting::CurveLengthMeasure(out, n, got);
  EXPECT_NEAR(got, wanted, 0.05f);
  // The tolerance is wider than the one for the length because the length reacts weakly to the
  // offset: at this bulge one unit of x changes it by only about half a unit.
  EXPECT_NEAR(x, 0.3f, 0.1f);
  EXPECT_EQ(out[0].x, 0) << "the base points stay";
  EXPECT_EQ(out[2].x, 20);
}

TEST_F(Placement, FitSlidesBasePoint1TowardsP3) {
  Bulges(3);
  float middle = 0;
  MiddleAt(0, &middle);
  PointF out[drafting::kTemplatePointsMax + 1];
  int16_t n = 0, record = 0;
  // Three units more than the middle member measures. Only base point 1 has somewhere to go, from
  // (0, 0) towards (-10, 0), since the fourth point equals base point 2.
  float x = 0, length = middle + 3;
  drafting::CurveTemplatePlace(open_, 3, {0, 0}, {20, 0}, {-10, 0}, {20, 0}, x, length, out, n,
                               record);
  float got = 0;
  drafting::CurveLengthMeasure(out, n, got);
  EXPECT_NEAR(got, middle + 3, 0.05f);
  EXPECT_LT(out[0].x, -1) << "base point 1 slid outwards";
  EXPECT_NEAR(out[0].y, 0, 1e-4);
  EXPECT_EQ(out[2].x, 20) << "base point 2 stays";
  EXPECT_EQ(x, 0) << "the offset stays";
}

TEST_F(Placement, AOneCurveTemplateGivesItsCurveAtEveryOffsetAndInteractively) {
  Bulges(1);
  for (float x : {-5.0f, 0.0f, 7.0f}) EXPECT_NEAR(MiddleAt(x).y, 1, 1e-4) << x;
  // Without any input hooks the step is never asked: the curve is taken.
  PointF out[drafting::kTemplatePointsMax + 1];
  int16_t n = 0, record = 0;
  float x = 3, length = 0;
  drafting::CurveTemplatePlace(open_, 2, {0, 0}, {20, 0}, {}, {}, x, length, out, n, record);
  // The 3 passed in is replaced by 0, as a single curve has no family to be offset in.
  EXPECT_EQ(x, 0);
  EXPECT_GT(length, 20);
  EXPECT_NEAR(out[1].y, 1, 1e-4);
}

TEST(CurveLength, OfAStraightCurveIsItsSpan) {
  // Two steps of 3 across and 4 up are 5 each, 10 together. The count of 3 leaves the fourth point
  // out; measured as well, it would add the 10 back to the start.
  const PointF line[4] = {{0, 0}, {3, 4}, {6, 8}, {0, 0}};  // and the trim pair
  float length = 0;
  drafting::CurveLengthMeasure(line, 3, length);
  EXPECT_NEAR(length, 10, 1e-3);
}

}  // namespace
