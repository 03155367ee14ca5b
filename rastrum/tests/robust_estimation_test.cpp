// Robust homography and fundamental-matrix estimation: which list a pair
// is estimated from, the agreement limit, repeatable draws, refused lists,
// progress, and scored scenes beside OpenCV's findHomography and
// findFundamentalMat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "rastrum/analysis/corresponding_point.h"
#include "rastrum/tests/matching_fixture.h"
#include "shape/plane_lines.h"

namespace {

using matching_fixture::CopiedPairs;
using matching_fixture::Points;
using matching_fixture::SPair;
using matching_fixture::ToPixels;
using XY = std::vector<std::pair<double, double>>;

// Shared by the tests that install Record. Clear it before a run, because Record also measures the
// stopping point by its length.
std::vector<std::pair<std::string, double>> g_reports;
// Number of reports after which Record asks for a stop; a negative value lets the run finish.
int g_stopAfter = -1;
bool Record(const std::string& text, double percent) {
  g_reports.emplace_back(text, percent);
  // The report is stored before the comparison, so with g_stopAfter = 20 the twentieth call
  // returns false and exactly 20 reports remain.
  return g_stopAfter < 0 || static_cast<int>(g_reports.size()) < g_stopAfter;
}

// Returns the same time on every call, so that draws seeded from the clock can be repeated.
std::time_t FixedClock() { return 1700000000; }

// Matches of three groups: `near` pairs at the shift (sx, sy), and pairs
// shifted by 1000 px in x and in y, 13 each when `far` is set.
SPair Groups(int nearCount, double sx, double sy, bool far, int extraX = 0) {
  XY p1, p2;
  const XY nearPos = {{50, 50}, {110, 60}, {70, 120}, {140, 110}, {180, 40}, {200, 130}};
  for (int k = 0; k < nearCount; ++k) {
    p1.push_back(nearPos[static_cast<size_t>(k)]);
    p2.emplace_back(nearPos[static_cast<size_t>(k)].first + sx,
                    nearPos[static_cast<size_t>(k)].second + sy);
  }
  for (int k = 0; k < (far ? 13 : 0); ++k) {
    // Thirteen points in rows of five: x from 60 to 300 and y from 200 to 320. The second far
    // group starts 340 px further right, and after the 1000 px shifts the points still lie inside
    // the 1400 x 1400 pictures.
    const double x = 60 + 60 * (k % 5), y = 200 + 60 * (k / 5);
    p1.emplace_back(x, y);
    p2.emplace_back(x + 1000, y);
    p1.emplace_back(x + 340, y);
    p2.emplace_back(x + 340, y + 1000);
  }
  for (int k = 0; k < extraX; ++k) {
    p1.emplace_back(60 + 60 * k, 400);
    p2.emplace_back(760 + 60 * k, 400);
  }
  return CopiedPairs(1400, 1400, p1, p2, 5, 31);
}

// The number of progress reports reveals which list was used, as there are 100 hypotheses per
// match: 30 matches give 3000, 5 give 500 and 4 give 400.
TEST(RobustEstimation, ListChosenForTheEstimate) {
  struct Case {
    int nearCount;
    bool far;
    int extraX;
    bool result;
    size_t hypotheses;
  };
  // 4 new-CP and 30 CP matches: the 30; 5 new-CP matches (7 CP): those 5;
  // exactly 4 matches: every draw is the whole list, nothing outside it.
  const Case cases[] = {
      {4, true, 0, true, 3000}, {5, false, 2, true, 500}, {4, false, 0, false, 400}};
  for (const Case& c : cases) {
    const SPair s = Groups(c.nearCount, 3, 2, c.far, c.extraX);
    CCorrespondingPointGroup g;
    g.SetAverageAndDistributionSize(2, 40);
    ASSERT_TRUE(g.TemplateMatching(ToPixels(s.first), 0, ToPixels(s.second), 1, s.points1,
                                   s.points2, 5, false));
    C1DArray<CCorrespondingPoint> cp, nearCp;
    ASSERT_TRUE(g.GetCorrespondingPoints(0, 1, cp));
    ASSERT_TRUE(g.GetNewCorrespondingPoints(0, 1, nearCp));
    // The counts in the table hold only if the fixture's pairs are all matched and just the near
    // ones pass as new-CP matches, so this is settled before the estimate runs.
    ASSERT_EQ(cp.GetSize(), s.points1.GetSize());
    ASSERT_EQ(nearCp.GetSize(), c.nearCount);
    g.SetProgressCallback(Record);
    g_stopAfter = -1;
    g_reports.clear();
    C33Matrix model(C33Matrix::ZERO);
    CCorrespondingPoint sample[4];
    EXPECT_EQ(g.RANSAC_For_HomographyMatrix(0, 1, model, sample), c.result);
    EXPECT_EQ(g_reports.size(), c.hypotheses);
    C1DArray<CCorrespondingPoint> kept;
    if (!c.result) {
      // The correlation value serves as a marker here: -4 in the samples after a failed estimate,
      // 4 in the samples and kept pairs after a good one.
      EXPECT_EQ(sample[0].GetCorrelationValue(), -4.0);
      EXPECT_FALSE(g.GetCPsAfterRANSAC_H(0, 1, kept));
      continue;
    }
    EXPECT_EQ(model.GetCoordinateSystem(), ECS_DIGITAL);
    for (const CCorrespondingPoint& p : sample) {
      EXPECT_EQ(p.GetCorrelationValue(), 4.0);
      EXPECT_EQ(p.GetFirstImageID(), 0);
      EXPECT_EQ(p.GetSecondImageID(), 1);
      EXPECT_EQ(p.GetFirstPoint().GetCoordinateSystem(), ECS_DIGITAL);
      EXPECT_EQ(p.GetSecondPoint().GetCoordinateSystem(), ECS_DIGITAL);
    }
    ASSERT_TRUE(g.GetCPsAfterRANSAC_H(0, 1, kept));
    // With the far groups, a shift that fits one of them gathers 13 pairs against 4 for the near
    // group. Otherwise the 5 near pairs agree and the two pairs shifted by 700 px stay out.
    EXPECT_EQ(kept.GetSize(), c.far ? 13 : 5);
    for (int i = 0; i < kept.GetSize(); ++i) {
      EXPECT_EQ(kept[i].GetCorrelationValue(), 4.0);
      EXPECT_EQ(kept[i].GetFirstImageID(), 0);
      EXPECT_EQ(kept[i].GetSecondPoint().GetCoordinateSystem(), ECS_DIGITAL);
    }
  }
}

// Under the identity the distance is that between the points themselves. (10, 10) to (13, 14) is
// exactly 5 and is dropped; (13, 13.99) is about 4.99 away and is kept, as is the pair at distance
// 0.
TEST(RobustEstimation, AgreementIsStrictlyBelowFivePixels) {
  CCorrespondingPointGroup g;
  CHomographyMatrix identity;
  identity.SetCoordinateSystem(ECS_DIGITAL);
  const C1DArray<C2DCoordinate> first = Points({{10, 10}, {10, 10}, {50, 50}}, ECS_DIGITAL);
  const C1DArray<C2DCoordinate> second = Points({{13, 14}, {13, 13.99}, {50, 50}}, ECS_NONE);
  // A partner without the frame cannot be mapped: no pair agrees.
  EXPECT_FALSE(g.CreatePointsAfterRANSAC_H(0, 1, first, second, identity));
  C1DArray<CCorrespondingPoint> out;
  // The refused call must leave nothing stored for the pair.
  EXPECT_FALSE(g.GetCPsAfterRANSAC_H(0, 1, out));
  const C1DArray<C2DCoordinate> tagged = Points({{13, 14}, {13, 13.99}, {50, 50}}, ECS_DIGITAL);
  ASSERT_TRUE(g.CreatePointsAfterRANSAC_H(0, 1, first, tagged, identity));
  ASSERT_TRUE(g.GetCPsAfterRANSAC_H(0, 1, out));
  ASSERT_EQ(out.GetSize(), 2);
  // The kept pairs stay in input order, so the first one is input pair 1.
  EXPECT_EQ(out[0].GetSecondPoint().GetData(1), 13.99);
}

// Pairs p1 = H p2 with Gaussian noise, a share of them replaced by random
// first points.
struct SLists {
  // Parallel arrays: first[i], second[i] and inlier[i] describe the same pair, and the homography
  // takes second to first.
  C1DArray<C2DCoordinate> first, second;
  std::vector<bool> inlier;
};

// A 5 degree turn with scale 0.95 about the picture centre. The product applies from right to
// left: (320, 240) goes to the origin, is turned and scaled there, and lands on (330, 236).
cv::Matx33d TrueHomography() {
  const double a = 5.0 * CV_PI / 180.0, s = 0.95;
  const cv::Matx33d toCentre(1, 0, -320, 0, 1, -240, 0, 0, 1);
  const cv::Matx33d turn(s * std::cos(a), -s * std::sin(a), 0, s * std::sin(a), s * std::cos(a), 0,
                         0, 0, 1);
  const cv::Matx33d back(1, 0, 330, 0, 1, 236, 0, 0, 1);
  return back * turn * toCentre;
}

// Divides by the third coordinate, so the scale of H does not matter; that coordinate must not be
// zero.
cv::Point2d Map(const cv::Matx33d& H, double x, double y) {
  const cv::Vec3d v = H * cv::Vec3d(x, y, 1);
  return {v[0] / v[2], v[1] / v[2]};
}

SLists HomographyLists(int n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ux(0, 640), uy(0, 480), u(0, 1);
  std::normal_distribution<double> noise(0, 0.5);
  const cv::Matx33d H = TrueHomography();
  SLists l;
  l.first.SetSize(n);
  l.second.SetSize(n);
  for (int i = 0; i < n; ++i) {
    const double x = ux(rng), y = uy(rng);
    const cv::Point2d q = Map(H, x, y);
    // About 70 percent of the pairs are true. Their noise of 0.5 px is small beside the 5 px limit
    // used to judge them.
    const bool in = u(rng) >= 0.3;
    l.inlier.push_back(in);
    l.second[i] = C2DCoordinate(x, y, ECS_DIGITAL);
    l.first[i] = in ? C2DCoordinate(q.x + noise(rng), q.y + noise(rng), ECS_DIGITAL)
                    : C2DCoordinate(ux(rng), uy(rng), ECS_DIGITAL);
  }
  return l;
}

// Keeps the order of the list, so an index into OpenCV's mask is also an index into the truth. The
// coordinates are narrowed to float.
std::vector<cv::Point2f> CvPoints(const C1DArray<C2DCoordinate>& a) {
  std::vector<cv::Point2f> out;
  for (int i = 0; i < a.GetSize(); ++i)
    out.emplace_back(static_cast<float>(a[i].GetData(0)), static_cast<float>(a[i].GetData(1)));
  return out;
}

// Asks for at least 98 percent both of the found pairs being true and of the true pairs being
// found. With 140 true pairs, 138 found pass since 0.98 * 140 is 137.2, and 137 fail. The small
// slack leaves room for a random pair that happens to fall within the limit.
void ExpectInliers(const std::vector<bool>& truth, const std::vector<bool>& found,
                   const char* who) {
  int tp = 0, fp = 0, fn = 0;
  for (size_t i = 0; i < truth.size(); ++i) {
    tp += truth[i] && found[i];
    fp += !truth[i] && found[i];
    fn += truth[i] && !found[i];
  }
  EXPECT_GE(tp, 0.98 * (tp + fp)) << who;
  EXPECT_GE(tp, 0.98 * (tp + fn)) << who;
}

TEST(RobustEstimation, HomographyFindsTheTrueInliersLikeOpenCv) {
  const SLists l = HomographyLists(200, 41);
  CCorrespondingPointGroup g;
  C2DCoordinate s1[4], s2[4];
  C33Matrix model;
  ASSERT_TRUE(g.GetHomographyByRANSAC(l.first, l.second, s1, s2, model));
  EXPECT_EQ(model.GetCoordinateSystem(), ECS_DIGITAL);
  const CHomographyMatrix H(model);
  std::vector<bool> ours;
  for (int i = 0; i < l.first.GetSize(); ++i) {
    C2DCoordinate q;
    // The model maps second points to first points, the direction in which the lists were made. A
    // point that cannot be mapped counts as not found.
    ours.push_back(H.Apply(l.second[i], q) &&
                   std::hypot(q.GetData(0) - l.first[i].GetData(0),
                              q.GetData(1) - l.first[i].GetData(1)) < 5.0);
  }
  ExpectInliers(l.inlier, ours, "Rastrum");

  std::vector<unsigned char> mask;
  // The second list is the source and the first the target, and the limit is 5 px as above, so
  // both masks answer the same question.
  cv::findHomography(CvPoints(l.second), CvPoints(l.first), cv::RANSAC, 5.0, mask);
  ExpectInliers(l.inlier, std::vector<bool>(mask.begin(), mask.end()), "OpenCV");

  // The same lists give the same draws, model and samples.
  C2DCoordinate t1[4], t2[4];
  C33Matrix again;
  ASSERT_TRUE(g.GetHomographyByRANSAC(l.first, l.second, t1, t2, again));
  // Exact equality is intended: no clock is set in this test, so the homography draws must depend
  // on nothing but the input.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(again.GetMatrix()[k], model.GetMatrix()[k]);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(t1[k].GetData(0), s1[k].GetData(0));
    EXPECT_EQ(t2[k].GetData(1), s2[k].GetData(1));
  }
}

// Two cameras (f = 800, 640 x 480) looking at a box of points; the second
// turned 10 degrees and moved sideways.
struct SStereo {
  SLists lists;
  // Exact projections without noise or outliers. They take no part in the estimate and serve only
  // to judge it.
  C1DArray<C2DCoordinate> heldFirst, heldSecond;
};

SStereo StereoLists(int n, int held, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ux(-2, 2), uy(-1.5, 1.5), uz(4, 8), u(0, 1);
  std::uniform_real_distribution<double> px(0, 640), py(0, 480);
  std::normal_distribution<double> noise(0, 0.5);
  const double a = 10.0 * CV_PI / 180.0;
  const cv::Matx33d R(std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a));
  const cv::Vec3d t(-1.0, 0.1, 0.2);
  // Both cameras share these intrinsics, and the first camera's frame is the world frame. Depths
  // stay positive: for the second camera the smallest, at x = 2 and z = 4, is about 3.8.
  auto project = [](const cv::Vec3d& X) {
    return cv::Point2d(800 * X[0] / X[2] + 320, 800 * X[1] / X[2] + 240);
  };
  SStereo s;
  s.lists.first.SetSize(n);
  s.lists.second.SetSize(n);
  s.heldFirst.SetSize(held);
  s.heldSecond.SetSize(held);
  for (int i = 0; i < n + held; ++i) {
    const cv::Vec3d X(ux(rng), uy(rng), uz(rng));
    const cv::Point2d p1 = project(X), p2 = project(R * X + t);
    // The points after the first n become held-out pairs and skip the outlier draw and the noise.
    if (i >= n) {
      s.heldFirst[i - n] = C2DCoordinate(p1.x, p1.y, ECS_DIGITAL);
      s.heldSecond[i - n] = C2DCoordinate(p2.x, p2.y, ECS_DIGITAL);
      continue;
    }
    const bool in = u(rng) >= 0.3;
    s.lists.inlier.push_back(in);
    // An outlier replaces the first point alone; the second point stays a noisy projection in
    // either case.
    s.lists.first[i] = in ? C2DCoordinate(p1.x + noise(rng), p1.y + noise(rng), ECS_DIGITAL)
                          : C2DCoordinate(px(rng), py(rng), ECS_DIGITAL);
    s.lists.second[i] = C2DCoordinate(p2.x + noise(rng), p2.y + noise(rng), ECS_DIGITAL);
  }
  return s;
}

// Median over held-out true pairs of the two point-to-epipolar-line
// distances, averaged.
double MedianEpipolarDistance(const C33Matrix& M, const SStereo& s) {
  // F turns a second-picture point into a line in the first picture, and the transpose goes the
  // other way, which is why each line is measured against the held-out point of its own picture.
  const CFundamentalMatrix F(M), Ft(M.GetTransposedMatrix());
  std::vector<double> d;
  for (int i = 0; i < s.heldFirst.GetSize(); ++i) {
    CEpipolarLine l1, l2;
    l1.Create(F, s.heldSecond[i]);
    l2.Create(Ft, s.heldFirst[i]);
    d.push_back(0.5 * (l1.GetDistance(s.heldFirst[i]) + l2.GetDistance(s.heldSecond[i])));
  }
  // Only the element in the middle has to be in place, so a full sort is not needed. For 100 pairs
  // this is index 50, the upper of the two middle values; at least one held-out pair is required.
  std::nth_element(d.begin(), d.begin() + static_cast<long>(d.size() / 2), d.end());
  return d[d.size() / 2];
}

TEST(RobustEstimation, FundamentalMatrixFitsHeldOutPairsLikeOpenCv) {
  const SStereo s = StereoLists(150, 100, 43);
  CCorrespondingPointGroup g;
  // The fundamental-matrix draws take their seed from the clock, so it must be fixed before the
  // first run for the second to repeat it.
  g.SetSeedClock(FixedClock);
  C2DCoordinate s1[8], s2[8];
  C33Matrix model;
  ASSERT_TRUE(g.GetFundamentalByRANSAC(s.lists.first, s.lists.second, s1, s2, model));
  EXPECT_LT(MedianEpipolarDistance(model, s), 2.0);

  // OpenCV's matrix satisfies p2^T F p1 = 0 for its first and second arguments. Passing the second
  // list first gives a matrix in the same direction as the model, so one distance function serves
  // both.
  const cv::Mat Fcv = cv::findFundamentalMat(CvPoints(s.lists.second), CvPoints(s.lists.first),
                                             cv::FM_RANSAC, 3.0, 0.99);
  // OpenCV returns an empty matrix when it finds no solution, so the shape is checked before nine
  // doubles are read from it.
  ASSERT_EQ(Fcv.rows, 3);
  C33Matrix theirs(Fcv.ptr<double>());
  EXPECT_LT(MedianEpipolarDistance(theirs, s), 2.0);

  // A set clock repeats the draws.
  C2DCoordinate t1[8], t2[8];
  C33Matrix again;
  ASSERT_TRUE(g.GetFundamentalByRANSAC(s.lists.first, s.lists.second, t1, t2, again));
  for (int k = 0; k < 9; ++k) EXPECT_EQ(again.GetMatrix()[k], model.GetMatrix()[k]);
}

// A homography needs 4 pairs and a fundamental matrix 8, so lists of 3 and 7 fall just short. The
// unequal lists are long enough on both sides, which leaves the difference in length as the reason
// for refusal.
TEST(RobustEstimation, ShortOrUnequalListsAreRefused) {
  CCorrespondingPointGroup g;
  const SLists l = HomographyLists(12, 3);
  C2DCoordinate s1[8], s2[8];
  C33Matrix model(C33Matrix::ZERO);
  auto head = [](const C1DArray<C2DCoordinate>& a, int n) {
    C1DArray<C2DCoordinate> b;
    b.SetSize(n);
    for (int i = 0; i < n; ++i) b[i] = a[i];
    return b;
  };
  EXPECT_FALSE(g.GetHomographyByRANSAC(head(l.first, 3), head(l.second, 3), s1, s2, model));
  EXPECT_FALSE(g.GetHomographyByRANSAC(l.first, head(l.second, 11), s1, s2, model));
  EXPECT_FALSE(g.GetFundamentalByRANSAC(head(l.first, 7), head(l.second, 7), s1, s2, model));
  EXPECT_FALSE(g.GetFundamentalByRANSAC(head(l.first, 10), head(l.second, 9), s1, s2, model));
  // The model was made zero, and the refused calls must not have written to it.
  EXPECT_EQ(model.GetMatrix()[0], 0.0);
  // A pair absent from both lists.
  CCorrespondingPoint sample[8];
  EXPECT_FALSE(g.RANSAC_For_HomographyMatrix(0, 1, model, sample));
  EXPECT_FALSE(g.RANSAC_For_FundamentalMatrix(0, 1, model, sample));
}

TEST(RobustEstimation, ProgressAndCancelOnLongLists) {
  // 70,000 pairs: (r * n) stays inside 64 bits and every index inside the
  // lists; the run is cancelled after a few hypotheses.
  const SLists l = HomographyLists(70000, 5);
  CCorrespondingPointGroup g;
  g.SetProgressCallback(Record);
  // A full run over 70,000 pairs would take 7,000,000 hypotheses, so the test relies on the
  // callback to end it. A cancelled run returns false.
  g_stopAfter = 20;
  g_reports.clear();
  C2DCoordinate s1[8], s2[8];
  C33Matrix model;
  EXPECT_FALSE(g.GetHomographyByRANSAC(l.first, l.second, s1, s2, model));
  ASSERT_EQ(g_reports.size(), 20u);
  EXPECT_EQ(g_reports[0], std::make_pair(std::string("Ransac"), 0.0));
  // Report k carries 100 * k / (total - 1), which starts at 0 and would reach 100 on the last
  // hypothesis; the total is 100 * 70,000.
  EXPECT_DOUBLE_EQ(g_reports[1].second, 100.0 / (7000000 - 1));
  // Without this, the 20 old reports would make Record stop the second run at its first report,
  // and the count below would be 21.
  g_reports.clear();
  g.SetSeedClock(FixedClock);
  EXPECT_FALSE(g.GetFundamentalByRANSAC(l.first, l.second, s1, s2, model));
  EXPECT_EQ(g_reports.size(), 20u);
  // Puts back the value for no limit, so that a later test using Record is not cut short.
  g_stopAfter = -1;
}

// A textured scene and its view under a known homography (5 degree turn,
// scale 0.95, noise); feature points at the polygons' corners and at their
// true images.  Matching and the robust homography recover the map.
TEST(RobustEstimation, MatchedSceneGivesTheTrueHomography) {
  cv::Mat base = matching_fixture::Noise(640, 480, 51);
  // The blur turns single-pixel noise into a texture smooth enough to survive the resampling of
  // the warp; the zero size lets OpenCV derive the kernel from sigma 2.
  cv::GaussianBlur(base, base, cv::Size(0, 0), 2.0);
  std::mt19937 rng(52);
  std::uniform_int_distribution<int> ux(40, 600), uy(40, 440), off(-30, 30), colour(0, 255);
  XY corners;
  for (int k = 0; k < 40; ++k) {
    const int cx = ux(rng), cy = uy(rng);
    std::vector<cv::Point> poly;
    // Triangles and quadrilaterals take turns, so 40 polygons give 20 * 3 + 20 * 4 = 140 corners.
    // A corner stays listed even where a later polygon paints over it.
    for (int v = 0; v < 3 + k % 2; ++v) {
      // Clamping keeps the corners 20 px or more from the picture edge, so there is scene around
      // them to match.
      poly.emplace_back(std::clamp(cx + off(rng), 20, 620), std::clamp(cy + off(rng), 20, 460));
    }
    cv::fillPoly(base, std::vector<std::vector<cv::Point>>{poly},
                 cv::Scalar(colour(rng), colour(rng), colour(rng)));
    for (const cv::Point& p : poly) corners.emplace_back(p.x, p.y);
  }
  const cv::Matx33d Htrue = TrueHomography();
  cv::Mat view;
  // Without the inverse-map flag, warpPerspective takes the matrix as source to destination: a
  // corner c of the base appears at Htrue * c in the view, just where the loop below puts its
  // partner. Reflection fills the margin that the base does not cover.
  cv::warpPerspective(base, view, cv::Mat(Htrue), base.size(), cv::INTER_LINEAR,
                      cv::BORDER_REFLECT);
  cv::Mat noise(view.size(), CV_8UC3);
  // The mean of 4 also brightens the view a little, so the two pictures differ by an offset as
  // well as by noise.
  cv::randn(noise, cv::Scalar::all(4), cv::Scalar::all(2));
  view += noise;
  XY images;
  for (const auto& c : corners) {
    const cv::Point2d q = Map(Htrue, c.first, c.second);
    images.emplace_back(q.x, q.y);
  }
  C1DArray<C2DCoordinate> p1 = Points(corners), p2 = Points(images);
  CCorrespondingPointGroup g;
  // The two lists are trimmed separately and may lose different points, so equal indices need not
  // be partners afterwards. The sizes are therefore read only after both calls.
  g.DeleteOverTemplatePoints(ToPixels(base), p1, 5);
  g.DeleteOverTemplatePoints(ToPixels(view), p2, 5);
  g.SetAverageAndDistributionSize(2, std::max(p1.GetSize(), p2.GetSize()));
  ASSERT_TRUE(g.TemplateMatching(ToPixels(base), 0, ToPixels(view), 1, p1, p2, 5, false));
  C33Matrix model;
  CCorrespondingPoint sample[4];
  ASSERT_TRUE(g.RANSAC_For_HomographyMatrix(0, 1, model, sample));
  // The model maps the view onto the scene: compare with the inverse.
  const cv::Matx33d inverse = Htrue.inv();
  const CHomographyMatrix H(model);
  std::vector<double> err;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      // Centres of a 10 x 10 division of the 640 x 480 picture, x from 32 to 608 and y from 24 to
      // 456, so the model is judged over the whole view and not just at the matched corners.
      const double x = 32 + 64.0 * i, y = 24 + 48.0 * j;
      C2DCoordinate q;
      ASSERT_TRUE(H.Apply(C2DCoordinate(x, y, ECS_DIGITAL), q));
      const cv::Point2d t = Map(inverse, x, y);
      err.push_back(std::hypot(q.GetData(0) - t.x, q.GetData(1) - t.y));
    }
  }
  // Index 50 of the 100 errors is the upper median, which must stay below half a pixel; a few
  // larger errors towards the edges do not decide the result.
  std::nth_element(err.begin(), err.begin() + 50, err.end());
  EXPECT_LT(err[50], 0.5);
}

}  // namespace
