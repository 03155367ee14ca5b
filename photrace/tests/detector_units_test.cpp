// The detector's rules on small hand-made planes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "photrace/marker_detector.h"
#include "photrace/photo_converter.h"

namespace {

using photrace::MarkerDetector;

// A detector over one grey picture (all three planes the same).
struct GreyPicture {
  GreyPicture(int w, int h, unsigned char value)
      : w(w), h(h), g(static_cast<size_t>(w) * h, value) {
    d.SetColourPlanes(g.data(), g.data(), g.data());
    d.SetImageSize(w, h);
    d.SetLatticeSize(17, 16);
  }
  unsigned char& at(int x, int y) { return g[static_cast<size_t>(y) * w + x]; }
  int w, h;
  std::vector<unsigned char> g;
  MarkerDetector d;
};

TEST(MarkerDetectorRules, SizesByImageWidth) {
  struct Case {
    int width, halfSize, radius;
  };
  for (const Case& c :
       {Case{1999, 6, 15}, Case{2000, 20, 15}, Case{4999, 20, 30}, Case{5000, 35, 30},
        Case{1200, 6, 10}, Case{1201, 6, 15}, Case{2600, 20, 15}, Case{2601, 20, 20},
        Case{4000, 20, 20}, Case{4001, 20, 30}}) {
    EXPECT_EQ(MarkerDetector::SuppressionHalfSize(c.width), c.halfSize) << c.width;
    EXPECT_EQ(MarkerDetector::MergeRadius(c.width), c.radius) << c.width;
  }
  // The line tolerance stays positive on wide photographs.
  EXPECT_EQ(MarkerDetector::NeighbourTolerance(2000), 25);
  EXPECT_EQ(MarkerDetector::NeighbourTolerance(10240), 128);
  EXPECT_EQ(MarkerDetector::NeighbourTolerance(20000), 250);
}

TEST(MarkerDetectorRules, UniformGreyHasNoCandidateAndFails) {
  GreyPicture p(200, 150, 128);
  EXPECT_EQ(p.d.expected, 340);
  std::vector<float> result(2 * 17 * 16 + 4, 0.0f);
  EXPECT_FALSE(p.d.MarkerDetectorRun(result.data(), 1));
  EXPECT_EQ(result[1], 272.0f);
  EXPECT_EQ(result[2], 100.0f);
  EXPECT_EQ(result[3], 75.0f);
  GreyPicture q(200, 150, 128);
  q.d.MarkerThresholdSelect();
  EXPECT_TRUE(q.d.candX.empty());
}

TEST(MarkerDetectorRules, EqualNeighbouringResponsesSuppressEachOther) {
  // An X-corner point-symmetric about pixel (50, 50): the responses of its
  // two dark quadrants are mirror images, so no pixel is strictly highest.
  auto corner = [](bool asymmetric) {
    auto p = std::make_unique<GreyPicture>(101, 101, 230);
    for (int y = 0; y < 101; ++y)
      for (int x = 0; x < 101; ++x)
        if ((x < 50 && y < 50) || (x > 50 && y > 50)) p->at(x, y) = 20;
    if (asymmetric) p->at(52, 52) = 40;
    p->d.MarkerThresholdSelect();
    return p;
  };
  EXPECT_TRUE(corner(false)->d.candX.empty());
  auto broken = corner(true);
  ASSERT_EQ(broken->d.candX.size(), 1u);
  EXPECT_LE(std::abs(broken->d.candX[0] - 50), 3);
}

TEST(MarkerDetectorRules, DarkAreaTestBounds) {
  struct Case {
    int dark;
    bool kept;
  };
  for (const Case& c : {Case{19, false}, Case{20, true}, Case{320, true}, Case{321, false}}) {
    GreyPicture p(100, 100, 200);
    p.d.grey = p.g;
    p.d.candX = {50, 5};
    p.d.candY = {50, 50};
    p.d.MarkerPlaneBinarize(100);
    // `dark` pixels inside the 20 x 20 window of columns and rows 40..59.
    for (int k = 0; k < c.dark; ++k)
      p.d.binary[static_cast<size_t>(40 + k / 20) * 100 + 40 + k % 20] = 0;
    p.d.MarkerCandidatesFilter();
    EXPECT_EQ(p.d.candX.size(), c.kept ? 2u : 1u) << c.dark;
    // The candidate 5 pixels from the edge is not tested and stays.
    EXPECT_EQ(p.d.candX.back(), 5);
  }
}

TEST(MarkerDetectorRules, DuplicatesMergeIntoTheFirst) {
  GreyPicture p(1000, 1000, 200);
  p.d.grey = p.g;
  p.d.candX = {100, 105, 100, 109, 110, 300};
  p.d.candY = {100, 95, 100, 109, 100, 300};
  p.d.MarkerPlaneBinarize(0);
  // Dark-area test passes everywhere (a half-dark picture).
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 1000; ++x)
      if ((x / 10 + y / 10) % 2 == 0) p.d.binary[static_cast<size_t>(y) * 1000 + x] = 0;
  p.d.MarkerCandidatesFilter();
  // Radius 10 at this width: 105 and 109 merge into 100 (strictly inside),
  // the copy at the same place stays, 110 lies on the edge of the square.
  std::vector<int> xs(p.d.candX.begin(), p.d.candX.end());
  EXPECT_EQ(xs, (std::vector<int>{100, 100, 110, 300}));
}

TEST(MarkerDetectorRules, CorrelationAgainstOpenCvAndItsThreshold) {
  std::mt19937 rng(17);
  GreyPicture p(120, 120, 0);
  std::uniform_int_distribution<int> u(0, 255);
  for (auto& v : p.g) v = static_cast<unsigned char>(u(rng));
  p.d.grey = p.g;
  cv::Mat img(120, 120, CV_8U, p.g.data()), score;
  cv::Mat tmpl = img(cv::Rect(40 - 10, 50 - 10, 21, 21));
  cv::matchTemplate(img(cv::Rect(70 - 10, 60 - 10, 21, 21)), tmpl, score, cv::TM_CCOEFF_NORMED);
  EXPECT_NEAR(p.d.MarkerWindowCorrelate(40, 50, 70, 60, 10), score.at<float>(0, 0), 1e-5);
  EXPECT_DOUBLE_EQ(p.d.MarkerWindowCorrelate(40, 50, 40, 50, 10), 1.0);
  EXPECT_EQ(p.d.MarkerWindowCorrelate(photrace::kNoPoint, 50, 40, 50, 10), 1.0);
  EXPECT_TRUE(MarkerDetector::NeighbourCorrelates(-0.4));
  EXPECT_FALSE(MarkerDetector::NeighbourCorrelates(-0.39));
}

TEST(MarkerDetectorRules, NeighbourhoodRuns) {
  // Around (20, 20) with half-size 8 the perimeter has 64 pixels; dark runs
  // are laid on it from the walk's start (top-left, clockwise).
  auto usable = [](const std::vector<std::pair<int, int>>& runs) {
    GreyPicture p(41, 41, 200);
    p.d.grey = p.g;
    p.d.MarkerPlaneBinarize(0);
    std::vector<std::pair<int, int>> walk;
    for (int x = 12; x <= 28; ++x) walk.push_back({x, 12});
    for (int y = 13; y <= 28; ++y) walk.push_back({28, y});
    for (int x = 27; x >= 12; --x) walk.push_back({x, 28});
    for (int y = 27; y >= 13; --y) walk.push_back({12, y});
    for (auto [start, length] : runs)
      for (int k = 0; k < length; ++k) {
        auto [x, y] = walk[(start + k) % walk.size()];
        p.d.binary[static_cast<size_t>(y) * 41 + x] = 0;
      }
    return !p.d.MarkerNeighbourhoodCheck(20, 20, 8);
  };
  EXPECT_TRUE(usable({{4, 16}, {36, 16}}));
  EXPECT_TRUE(usable({{4, 9}, {36, 23}}));
  EXPECT_FALSE(usable({{4, 8}, {36, 16}}));
  EXPECT_FALSE(usable({{4, 24}, {36, 16}}));
  EXPECT_FALSE(usable({{2, 12}, {20, 12}, {40, 12}}));
  EXPECT_FALSE(usable({{4, 30}}));
  // A run across the walk's start counts as one.
  EXPECT_TRUE(usable({{58, 14}, {28, 16}}));
}

TEST(MarkerDetectorRules, ParallelEdgesGiveNoPoint) {
  double x, y;
  EXPECT_TRUE(MarkerDetector::LineCrossing(1, 0, -1, 10, x, y));
  EXPECT_DOUBLE_EQ(x, 5);
  EXPECT_DOUBLE_EQ(y, 5);
  EXPECT_FALSE(MarkerDetector::LineCrossing(0.5, 1, 0.5, 3, x, y));
  EXPECT_FALSE(MarkerDetector::LineCrossing(0.5, 1, 0.5 + 1e-12, 3, x, y));
  // A candidate whose edges give too few points gets the "no point" value.
  GreyPicture p(60, 60, 200);
  p.d.grey = p.g;
  p.d.candX = {30};
  p.d.candY = {30};
  p.d.MarkerPlaneBinarize(0);
  p.d.centreX.assign(1000, 0);
  p.d.centreY.assign(1000, 0);
  p.d.slope1.assign(1000, 0);
  p.d.intercept1.assign(1000, 0);
  p.d.slope2.assign(1000, 0);
  p.d.intercept2.assign(1000, 0);
  p.d.binary[30 * 60 + 30] = 0;
  p.d.MarkerCentreRefine(0, 15);
  EXPECT_EQ(p.d.candX[0], photrace::kNoPoint);
  EXPECT_EQ(p.d.centreY[0], photrace::kNoPointValue);
}

TEST(MarkerDetectorRules, NoUsableCandidateFailsTheAssignment) {
  GreyPicture p(60, 60, 200);
  p.d.grey = p.g;
  p.d.MarkerPlaneBinarize(0);
  std::vector<float> result(2 * 17 * 16 + 4, 0.0f);
  EXPECT_FALSE(p.d.MarkerLatticeAssign(result.data()));
  // One candidate that is no marker: still nothing to start from.
  p.d.candX = {30};
  p.d.candY = {30};
  p.d.centreX = {30};
  p.d.centreY = {30};
  EXPECT_FALSE(p.d.MarkerLatticeAssign(result.data()));
}

TEST(MarkerPoints, OnlyTheBandCarriesTheFit) {
  photrace::LatticeGeometry lattice;
  ASSERT_TRUE(photrace::LatticeGeometryFill(lattice, 60, 80, 80));
  std::vector<float> result(2 * 17 * 16 + 4, -1.0f);
  auto set = [&](int i, int j, float x, float y) {
    float* pair = result.data() + 4 + 2 * ((15 - i) * 17 + j);
    pair[0] = x;
    pair[1] = y;
  };
  photrace::MarkerPointList points;
  // Markers only in the first two columns and the middle rows: none left.
  for (int i = 3; i <= 13; ++i)
    for (int j = 0; j <= 1; ++j) set(i, j, 100.0f + j * 50, 100.0f + i * 50);
  EXPECT_FALSE(photrace::MarkerPointsFromResult(result.data(), 1000, 1000, lattice, points));
  EXPECT_EQ(points.Count(), 0);
  // Band points, and points on the photograph's edge that do not count.
  set(0, 5, 300, 40);
  set(2, 16, 900, 140);
  set(15, 3, 200, 950);
  set(14, 9, 0, 900);
  set(14, 10, 1000, 900);
  ASSERT_TRUE(photrace::MarkerPointsFromResult(result.data(), 1000, 1000, lattice, points));
  ASSERT_EQ(points.Count(), 3);
  const double cw = lattice.cellWidth;
  EXPECT_DOUBLE_EQ(points.SheetX(0), 5 * cw + cw / 2 - 3212 / 2.0);
  EXPECT_DOUBLE_EQ(points.SheetY(0), cw / 2 - 3023 / 2.0);
  EXPECT_DOUBLE_EQ(points.ImageX(0), 300 - 500);
  EXPECT_DOUBLE_EQ(points.ImageY(2), 950 - 500);
  EXPECT_EQ(points.SheetX(3), 0.0);
  EXPECT_EQ(points.ImageY(-1), 0.0);
}

}  // namespace
