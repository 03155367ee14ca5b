// Two-stage matching of photograph pairs: the reduction, the refused
// identifiers, the outcomes with neither or one picture shrunk, the
// homography pre-warp, and a scored 1600 x 1200 pair under a known
// homography beside OpenCV's ORB + findHomography.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "rastrum/analysis/corresponding_point.h"
#include "rastrum/analysis/shrink.h"
#include "rastrum/tests/corner_scene.h"
#include "rastrum/tests/matching_fixture.h"

namespace {

using matching_fixture::Points;
using matching_fixture::ToPixels;

using matching_fixture::ToImage;

// Exposes the protected pre-warp.
class CGroupProbe : public CCorrespondingPointGroup {
 public:
  using CCorrespondingPointGroup::MultiplyPointsByHomography;
};

// A getter that returns false counts as 0, so an expected 0 covers both a pair with no record and
// a record with an empty list. Tests that must tell them apart call the getter directly and assert
// its result.
int Count(bool (CCorrespondingPointGroup::*get)(int, int, C1DArray<CCorrespondingPoint>&) const,
          const CCorrespondingPointGroup& g, int a, int b) {
  C1DArray<CCorrespondingPoint> out;
  return (g.*get)(a, b, out) ? out.GetSize() : 0;
}

// The pair is built on the first call and kept for the rest of the run; callers share it by const
// reference, so no test can alter it for another.
const corner_scene::SHomographyPair& ScoredPair() {
  static const corner_scene::SHomographyPair pair = corner_scene::HomographyPair();
  return pair;
}

// Distance in pixels between (x, y) mapped through h and the measured point (u, v). The division
// by q[2] needs a point that h does not send to infinity.
double Transfer(const cv::Matx33d& h, double x, double y, double u, double v) {
  const cv::Vec3d q = h * cv::Vec3d(x, y, 1.0);
  return std::hypot(q[0] / q[2] - u, q[1] / q[2] - v);
}

TEST(TwoStageMatching, ReductionFactorAndDecimation) {
  // A long side alone does not bring a reduction: 3000 x 600 and 800 x 2000 keep factor 1, while
  // 2000 x 700 is halved. Odd sizes round down, so 801 x 601 becomes 400 x 300.
  struct Case {
    int w, h, factor, sw, sh;
  } cases[] = {{1600, 1200, 2, 800, 600}, {3000, 2000, 4, 750, 500}, {801, 601, 2, 400, 300},
               {2000, 700, 2, 1000, 350}, {800, 2000, 1, 800, 2000}, {3000, 600, 1, 3000, 600},
               {800, 600, 1, 800, 600}};
  for (const Case& c : cases) {
    EXPECT_EQ(rastrum_detail::ReductionFactor(c.w, c.h), c.factor) << c.w << " x " << c.h;
    // Above two million pixels only the factor is checked, which spares building the 3000 x 2000
    // picture; 1600 x 1200, at 1,920,000, still goes through the full reduction.
    if (c.w * c.h > 2000000) continue;
    const cv::Mat m = matching_fixture::Noise(c.w, c.h, 3);
    CPixelArray small;
    EXPECT_EQ(rastrum_detail::Shrink(ToPixels(m), small), c.factor);
    ASSERT_EQ(small.GetWidth(), c.sw);
    ASSERT_EQ(small.GetHeight(), c.sh);
    for (int y : {0, c.sh / 2, c.sh - 1})
      for (int x : {0, c.sw / 3, c.sw - 1}) {
        // The reduced pixel must equal one source pixel exactly, so averaging neighbours would
        // fail here. For 801 x 601 the last reduced pixel (399, 299) comes from (798, 598). OpenCV
        // stores blue first, hence v[0] against GetB and v[2] against GetR.
        const cv::Vec3b v = m.at<cv::Vec3b>(y * c.factor, x * c.factor);
        EXPECT_EQ(small.GetB(y, x), v[0]);
        EXPECT_EQ(small.GetR(y, x), v[2]);
      }
  }
}

TEST(TwoStageMatching, IdentifiersOtherThanZeroAndOneAreRefused) {
  const matching_fixture::SPair s =
      matching_fixture::CopiedPairs(60, 60, {{20, 20}}, {{30, 30}}, 5, 9);
  const CImage a = ToImage(s.first), b = ToImage(s.second);
  CCorrespondingPointGroup g;
  g.SetAverageAndDistributionSize(2, 4);
  g.SetCorrelationThreshold(0.5);
  // Leaves one match on record for (0, 1) and a threshold of 0.5, so the refused calls below have
  // something they could wrongly overwrite.
  ASSERT_TRUE(g.TemplateMatching(ToPixels(s.first), 0, ToPixels(s.second), 1, s.points1, s.points2,
                                 5, false));
  // Equal, negative and too large identifiers, in either position. The swapped pair (1, 0) is not
  // among them; the scored test covers it.
  const int pairs[][2] = {{0, 0}, {1, 1}, {2, 0}, {-1, 1}, {0, 2}, {1, 3}};
  for (const auto& p : pairs) {
    EXPECT_FALSE(g.TemplateMatchingVer_2(a, p[0], b, p[1], 0, true));
    EXPECT_EQ(Count(&CCorrespondingPointGroup::GetCorrespondingPoints, g, 0, 1), 1);
    EXPECT_EQ(Count(&CCorrespondingPointGroup::GetNewCorrespondingPoints, g, 0, 1), 1);
    EXPECT_EQ(g.GetCorrelationThreshold(), 0.5);
  }
}

TEST(TwoStageMatching, NeitherOrOnlyOneShrunk) {
  // At 800 x 600 the reduction factor is 1, so neither this picture nor its shifted copy is
  // shrunk.
  const cv::Mat base = corner_scene::Texture(800, 600, 500, 3, 12);
  cv::Mat moved;
  // The matrix is the forward map, so a corner at (x, y) moves to (x + 7, y - 4). Whole-pixel
  // shifts with nearest sampling copy the colours unchanged; uncovered borders turn grey.
  cv::warpAffine(base, moved, cv::Matx23d(1, 0, 7, 0, 1, -4), base.size(), cv::INTER_NEAREST,
                 cv::BORDER_CONSTANT, cv::Scalar(128, 128, 128));
  CCorrespondingPointGroup g;
  // Neither shrunk: false; the first matching's records and the inliers stay.
  EXPECT_FALSE(g.TemplateMatchingVer_2(ToImage(base), 0, ToImage(moved), 1, 0, true));
  C1DArray<CCorrespondingPoint> cp, inliers;
  ASSERT_TRUE(g.GetCorrespondingPoints(0, 1, cp));
  EXPECT_GT(cp.GetSize(), 50);
  EXPECT_GT(Count(&CCorrespondingPointGroup::GetNewCorrespondingPoints, g, 0, 1), 50);
  ASSERT_TRUE(g.GetCPsAfterRANSAC_H(0, 1, inliers));
  for (int i = 0; i < inliers.GetSize(); ++i) {
    double dx = 0, dy = 0;
    inliers[i].GetDelta(dx, dy);
    EXPECT_NEAR(dx, 7.0, 1.5);
    EXPECT_NEAR(dy, -4.0, 1.5);
  }
  EXPECT_EQ(g.GetCorrelationThreshold(), 0.5);

  // Only one shrunk: the other's 20-pixel windows hold no corner; false and
  // the three lists empty.
  cv::Mat big;
  // Nearest doubling repeats each pixel, so taking every second one gives back the base picture:
  // the first stage sees the same content as above, and only the sizes differ.
  cv::resize(base, big, cv::Size(1600, 1200), 0, 0, cv::INTER_NEAREST);
  for (bool prewarp : {false, true}) {
    // The group still holds the matches of the earlier call, so the zero counts show that this
    // failure clears old records, unlike the case where neither picture is shrunk.
    EXPECT_FALSE(g.TemplateMatchingVer_2(ToImage(big), 0, ToImage(moved), 1, 0, prewarp));
    EXPECT_EQ(Count(&CCorrespondingPointGroup::GetCorrespondingPoints, g, 0, 1), 0);
    EXPECT_EQ(Count(&CCorrespondingPointGroup::GetNewCorrespondingPoints, g, 0, 1), 0);
    EXPECT_EQ(Count(&CCorrespondingPointGroup::GetCPsAfterRANSAC_H, g, 0, 1), 0);
  }
}

TEST(TwoStageMatching, ScoredPairAgainstTheTrueHomographyAndOrb) {
  const corner_scene::SHomographyPair& p = ScoredPair();
  const CImage base = ToImage(p.base), view = ToImage(p.view);
  for (bool prewarp : {false, true}) {
    CCorrespondingPointGroup g;
    ASSERT_TRUE(g.TemplateMatchingVer_2(base, 0, view, 1, 0, prewarp)) << prewarp;
    C1DArray<CCorrespondingPoint> fine, firstStage;
    ASSERT_TRUE(g.GetNewCorrespondingPoints(0, 1, fine));
    ASSERT_GE(fine.GetSize(), 50) << prewarp;
    int close = 0;
    for (int i = 0; i < fine.GetSize(); ++i) {
      const C2DCoordinate &a = fine[i].GetFirstPoint(), &b = fine[i].GetSecondPoint();
      EXPECT_EQ(fine[i].GetFirstImageID(), 0);
      EXPECT_GT(fine[i].GetCorrelationValue(), 2.1);  // three channels above 0.7
      // The comparison adds 1 for each match within two pixels of its true position; with the
      // minimum of 50 matches, at least 45 must be that close.
      close += Transfer(p.h, a.GetData(0), a.GetData(1), b.GetData(0), b.GetData(1)) <= 2.0;
    }
    EXPECT_GE(close, 0.9 * fine.GetSize()) << prewarp;
    // The first-stage matches, scaled by 2, stay in the CP list.
    ASSERT_TRUE(g.GetCorrespondingPoints(0, 1, firstStage));
    for (int i = 0; i < firstStage.GetSize(); ++i) {
      // First-stage points have whole coordinates in the half-size picture, so doubling them
      // leaves even numbers.
      EXPECT_EQ(std::fmod(firstStage[i].GetFirstPoint().GetData(0), 2.0), 0.0);
      EXPECT_EQ(firstStage[i].GetCorrelationValue(), -4.0);
    }
    // A completed second stage leaves no RANSAC inliers behind, whereas the run with neither
    // picture shrunk keeps them.
    EXPECT_EQ(Count(&CCorrespondingPointGroup::GetCPsAfterRANSAC_H, g, 0, 1), 0);
    // Starting from 1 shows that the zeros are written by the call and not left over.
    double mx = 1, my = 1;
    ASSERT_TRUE(g.GetMedianOfDelta(0, 1, mx, my));
    EXPECT_EQ(mx, 0.0);
    EXPECT_EQ(my, 0.0);
    EXPECT_EQ(g.GetCorrelationThreshold(), 0.7);
    RecordProperty(prewarp ? "prewarp_matches" : "matches", fine.GetSize());
  }
  // The pre-warp files its record as (0, 1): the pair (1, 0) finds no seed.
  CCorrespondingPointGroup g;
  EXPECT_FALSE(g.TemplateMatchingVer_2(view, 1, base, 0, 0, true));
  EXPECT_EQ(Count(&CCorrespondingPointGroup::GetCorrespondingPoints, g, 1, 0), 0);
  EXPECT_EQ(Count(&CCorrespondingPointGroup::GetNewCorrespondingPoints, g, 0, 1), 0);
  EXPECT_EQ(Count(&CCorrespondingPointGroup::GetCPsAfterRANSAC_H, g, 0, 1), 0);

  // The peer: ORB, brute-force matching, RANSAC homography.
  std::vector<cv::Point2f> s1, s2;
  std::vector<unsigned char> mask;
  ASSERT_FALSE(corner_scene::OrbHomography(p.base, p.view, s1, s2, mask).empty());
  int peerInliers = 0, peerClose = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    // Only the correspondences RANSAC accepted are scored, under the same two-pixel and 90 percent
    // limits as the matches above.
    if (!mask[i]) continue;
    ++peerInliers;
    peerClose += Transfer(p.h, s1[i].x, s1[i].y, s2[i].x, s2[i].y) <= 2.0;
  }
  RecordProperty("orb_inliers", peerInliers);
  EXPECT_GE(peerClose, 0.9 * peerInliers);
}

TEST(TwoStageMatching, PrewarpKeepsPointsMappedInsideTheMargin) {
  cv::Mat m(80, 100, CV_8UC3, cv::Scalar(1, 2, 3));
  const CImage first = ToImage(m), second = ToImage(m);
  CGroupProbe g;
  // A translation by (10, 20) and a matrix sending (0, 30) to infinity.
  const CHomographyMatrix shift(C33Matrix(1, 0, 10, 0, 1, 20, 0, 0, 1));
  // The pictures are 100 x 80 and the margin is 5 pixels, both limits exclusive: a mapped point
  // stays if 5 < x < 95 and 5 < y < 75. So (85, 40) -> (95, 60) and (20, -15) -> (30, 5) fall
  // exactly on a limit and are dropped.
  const C1DArray<C2DCoordinate> pts =
      Points({{0, 0}, {-5, 0}, {84.9, 40}, {85, 40}, {20, -15}, {20, -15.01}, {30, 54.9}});
  C1DArray<CCorrespondingPoint> out;
  // The list arrives with one entry, which must survive at index 0: new pairs are appended from
  // index 1, giving 1 + 3 = 4.
  out.SetSize(1);
  out[0].SetPos(C2DCoordinate(1, 1, ECS_NONE), C2DCoordinate(2, 2, ECS_NONE));
  ASSERT_TRUE(g.MultiplyPointsByHomography(first, second, shift, pts, out));
  // Kept: (0, 0) -> (10, 20), (84.9, 40) -> (94.9, 60), (30, 54.9) -> (40, 74.9).
  ASSERT_EQ(out.GetSize(), 4);
  // The first point holds the mapped position and the second the point as passed in, so (10, 20)
  // is paired with (0, 0).
  EXPECT_EQ(out[1].GetFirstPoint().GetData(0), 10.0);
  EXPECT_EQ(out[1].GetSecondPoint().GetData(0), 0.0);
  EXPECT_EQ(out[1].GetSecondPoint().GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_EQ(out[1].GetFirstPoint().GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_EQ(out[1].GetFirstImageID(), -1);
  EXPECT_EQ(out[2].GetFirstPoint().GetData(0), 94.9);
  EXPECT_EQ(out[3].GetFirstPoint().GetData(1), 74.9);
  for (auto get : {&CCorrespondingPointGroup::GetCorrespondingPoints,
                   &CCorrespondingPointGroup::GetNewCorrespondingPoints,
                   &CCorrespondingPointGroup::GetCPsAfterRANSAC_H})
    EXPECT_EQ(Count(get, g, 0, 1), 4);

  // At infinity the undivided coordinates decide: (0, 30) -> (10, 40, 0).
  const CHomographyMatrix toInfinity(C33Matrix(1, 0, 10, 0, 1, 10, 1, 0, 0));
  C1DArray<CCorrespondingPoint> atInfinity;
  ASSERT_TRUE(
      g.MultiplyPointsByHomography(first, second, toInfinity, Points({{0, 30}}), atInfinity));
  ASSERT_EQ(atInfinity.GetSize(), 1);
  EXPECT_EQ(atInfinity[0].GetFirstPoint().GetData(1), 40.0);

  // Nothing inside: false and the three lists empty.
  C1DArray<CCorrespondingPoint> none;
  // (-20, 0) maps to (-10, 20), left of the picture. The previous call left one match in the
  // group, so the zero counts below show that it was cleared.
  EXPECT_FALSE(g.MultiplyPointsByHomography(first, second, shift, Points({{-20, 0}}), none));
  EXPECT_EQ(Count(&CCorrespondingPointGroup::GetCorrespondingPoints, g, 0, 1), 0);
  EXPECT_EQ(Count(&CCorrespondingPointGroup::GetCPsAfterRANSAC_H, g, 0, 1), 0);
}

}  // namespace
