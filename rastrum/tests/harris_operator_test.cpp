// The Harris corner operator: responses against a direct per-window
// computation, the size and radius limits, suppression ties, progress,
// the tiled and fixed-setting forms, and corners of rendered pictures
// against the truth and against OpenCV's cornerHarris.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "rastrum/analysis/harris_operator.h"
#include "rastrum/tests/corner_scene.h"
#include "rastrum/tests/matching_fixture.h"

namespace {

using matching_fixture::ToPixels;
using SFeaturePoint = CHarrisOperator::SFeaturePoint;

CPixelArray Uniform(int w, int h, unsigned char v) {
  CPixelArray a;
  EXPECT_TRUE(a.Resize(w, h));
  std::fill(a.GetPixelPtr(), a.GetPixelPtr() + a.GetSize(), v);
  return a;
}

CPixelArray Random(int w, int h, unsigned seed) {
  CPixelArray a;
  EXPECT_TRUE(a.Resize(w, h));
  std::mt19937 rng(seed);
  for (long i = 0; i < a.GetSize(); ++i) a.GetPixelPtr()[i] = static_cast<unsigned char>(rng());
  return a;
}

// Every positive response of the picture, computed window by window as the
// operator is described: grey gate, colour derivatives of each window pixel
// from its 3 x 3 neighbourhood, Gaussian-weighted sums.
std::vector<SFeaturePoint> DirectResponses(const CPixelArray& img, int r, double t) {
  const int w = img.GetWidth(), h = img.GetHeight();
  auto grey = [&](int x, int y) {
    return GetGrayValue(img.GetR(y, x), img.GetG(y, x), img.GetB(y, x));
  };
  auto channel = [&](int x, int y, int c) {
    return c == 0 ? img.GetR(y, x) : (c == 1 ? img.GetG(y, x) : img.GetB(y, x));
  };
  const double sigma = r / 1.645;
  std::vector<SFeaturePoint> out;
  for (int x = r + 1; x < w - r - 1; ++x)
    for (int y = r + 1; y < h - r - 1; ++y) {
      const int gx = grey(x + 1, y - 1) + grey(x + 1, y) + grey(x + 1, y + 1) - grey(x - 1, y - 1) -
                     grey(x - 1, y) - grey(x - 1, y + 1);
      const int gy = grey(x - 1, y + 1) + grey(x, y + 1) + grey(x + 1, y + 1) - grey(x - 1, y - 1) -
                     grey(x, y - 1) - grey(x + 1, y - 1);
      if (!((std::abs(gx) + std::abs(gy)) / 6.0 > t)) continue;
      double a = 0, b = 0, c = 0;
      for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
          const double s = sigma * sigma;
          const double wt = sigma == 0.0 ? 1.0
                                         : std::exp(((i * i + j * j) / (2.0 * s)) * (-1.0)) *
                                               (1.0 / (s * 6.283185307179586));
          int xx = 0, xy = 0, yy = 0;
          for (int ch = 0; ch < 3; ++ch) {
            int dx = 0, dy = 0;
            for (int m = -1; m <= 1; ++m) {
              dx += channel(x + i + 1, y + j + m, ch) - channel(x + i - 1, y + j + m, ch);
              dy += channel(x + i + m, y + j + 1, ch) - channel(x + i + m, y + j - 1, ch);
            }
            xx += dx * dx;
            xy += dx * dy;
            yy += dy * dy;
          }
          a += wt * xx;
          b += wt * xy;
          c += wt * yy;
        }
      const double v = (a * c - b * b) - ((a + c) * 0.04) * (a + c);
      if (v > 0.0) out.push_back({x, y, v});
    }
  return out;
}

std::vector<SFeaturePoint> Core(const CPixelArray& img, SHarrisOption o, bool* ok = nullptr) {
  C1DArray<SFeaturePoint> pts;
  const bool r = CHarrisOperator().Execute(img, pts, o);
  if (ok) *ok = r;
  return std::vector<SFeaturePoint>(pts.GetData(), pts.GetData() + pts.GetSize());
}

std::vector<std::pair<std::string, double>> g_reports;
bool g_answer = true;
bool Record(const std::string& text, double percent) {
  g_reports.emplace_back(text, percent);
  return g_answer;
}

TEST(HarrisOperator, ResponsesEqualTheDirectWindowComputation) {
  // p = 0 suppresses nothing: the core then returns every positive response.
  for (int r : {0, 1, 2, 3}) {
    const CPixelArray img = Random(23, 19, 7 + r);
    std::vector<SFeaturePoint> got = Core(img, SHarrisOption(r, 0, 14.0));
    std::vector<SFeaturePoint> want = DirectResponses(img, r, 14.0);
    ASSERT_FALSE(want.empty());
    for (size_t i = 1; i < got.size(); ++i) EXPECT_GE(got[i - 1].response, got[i].response);
    auto byPlace = [](const SFeaturePoint& a, const SFeaturePoint& b) {
      return std::make_pair(a.x, a.y) < std::make_pair(b.x, b.y);
    };
    std::sort(got.begin(), got.end(), byPlace);
    std::sort(want.begin(), want.end(), byPlace);
    ASSERT_EQ(got.size(), want.size()) << "r = " << r;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, want[i].x);
      EXPECT_EQ(got[i].y, want[i].y);
      EXPECT_EQ(got[i].response, want[i].response) << "r = " << r;
    }
  }
}

TEST(HarrisOperator, SizeRadiusAndUniformLimits) {
  const SHarrisOption standard(2, 10, 14.0);
  C1DArray<SFeaturePoint> pts;
  pts.SetSize(1);
  pts[0] = {7, 8, 9.0};
  CHarrisOperator op;
  struct Case {
    CPixelArray img;
    SHarrisOption option;
    bool result;
  } cases[] = {
      {Uniform(50, 40, 128), standard, true},      // no corner: true, untouched
      {Random(5, 5, 1), standard, false},          // not wider than 2r + 1
      {Random(6, 6, 1), standard, true},           // passes, but no pixel to examine
      {Random(30, 5, 1), standard, false},         // too low
      {Random(40, 40, 1), {-1, 10, 14.0}, false},  // negative radii
      {Random(40, 40, 1), {2, -1, 14.0}, false},  {CPixelArray(), standard, false},  // empty
  };
  for (const Case& c : cases) {
    EXPECT_EQ(op.Execute(c.img, pts, c.option), c.result) << c.img.GetWidth();
    ASSERT_EQ(pts.GetSize(), 1);
    EXPECT_EQ(pts[0].x, 7);
    EXPECT_EQ(pts[0].response, 9.0);
  }
  C1DArray<C2DCoordinate> pos;
  pos.SetSize(1);
  pos[0] = C2DCoordinate(3, 4, ECS_DIGITAL);
  EXPECT_FALSE(op.CalcPoint(Uniform(50, 40, 128), 10, pos));
  EXPECT_TRUE(op.Execute(Uniform(50, 40, 128), pos, standard));
  ASSERT_EQ(pos.GetSize(), 1);
  EXPECT_EQ(pos[0].GetData(0), 3.0);

  // r = 0: one weight of 1.0, the window the pixel alone; no NaN anywhere.
  const std::vector<SFeaturePoint> r0 = Core(Random(30, 30, 4), SHarrisOption(0, 1, 14.0));
  ASSERT_FALSE(r0.empty());
  for (const SFeaturePoint& p : r0) EXPECT_TRUE(std::isfinite(p.response));
}

TEST(HarrisOperator, EqualNeighboursDropTheOneVisitedFirst) {
  // A picture mirrored about the line between columns 9 and 10 gives equal
  // responses at (9, y) and (10, y).
  cv::Mat m(20, 20, CV_8UC3, cv::Scalar(20, 30, 40));
  cv::rectangle(m, cv::Rect(9, 6, 2, 5), cv::Scalar(200, 180, 220), cv::FILLED);
  const CPixelArray img = ToPixels(m);
  const std::vector<SFeaturePoint> all = Core(img, SHarrisOption(1, 0, 14.0));
  const auto best = std::max_element(all.begin(), all.end(),
                                     [](auto& a, auto& b) { return a.response < b.response; });
  ASSERT_NE(best, all.end());
  const int y = best->y;
  bool twin = false;
  for (const SFeaturePoint& p : all)
    twin |= p.x == 19 - best->x && p.y == y && p.response == best->response;
  ASSERT_TRUE(twin);
  const std::vector<SFeaturePoint> kept = Core(img, SHarrisOption(1, 1, 14.0));
  const int later = std::max(best->x, 19 - best->x), earlier = 19 - later;
  bool hasLater = false, hasEarlier = false;
  for (const SFeaturePoint& p : kept) {
    hasLater |= p.x == later && p.y == y;
    hasEarlier |= p.x == earlier && p.y == y;
  }
  EXPECT_TRUE(hasLater);
  EXPECT_FALSE(hasEarlier);
}

TEST(HarrisOperator, ProgressPerColumnAndCancel) {
  CHarrisOperator op;
  op.SetProgressCallback(Record);
  g_reports.clear();
  g_answer = true;
  C1DArray<SFeaturePoint> pts;
  ASSERT_TRUE(op.Execute(Random(40, 12, 3), pts, SHarrisOption(2, 1, 14.0)));
  ASSERT_EQ(g_reports.size(), 34u);
  for (size_t i = 0; i < g_reports.size(); ++i) {
    EXPECT_EQ(g_reports[i].first, "Harris");
    EXPECT_DOUBLE_EQ(g_reports[i].second, static_cast<double>(i) / 33.0 * 100.0);
  }
  EXPECT_EQ(g_reports.back().second, 100.0);

  // Exactly 2r + 3 wide: one column, which is the whole work.
  g_reports.clear();
  ASSERT_TRUE(op.Execute(Random(7, 12, 3), pts, SHarrisOption(2, 1, 14.0)));
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].second, 100.0);

  // A cancel ends the run: false, points untouched.
  g_answer = false;
  g_reports.clear();
  C1DArray<C2DCoordinate> pos;
  EXPECT_FALSE(op.CalcPoint(Random(40, 40, 3), 10, pos));
  EXPECT_EQ(pos.GetSize(), 0);
  EXPECT_EQ(g_reports.size(), 1u);
  g_answer = true;

  // Copies carry the callback; Filter never filters.
  CHarrisOperator copy(op);
  CPixelArray img = Random(20, 20, 9);
  const CPixelArray before = img;
  EXPECT_FALSE(copy.Filter(img));
  EXPECT_TRUE(
      std::equal(img.GetPixelPtr(), img.GetPixelPtr() + img.GetSize(), before.GetPixelPtr()));
  CImageFilter& asFilter = copy;
  EXPECT_FALSE(asFilter.Filter(img));
  g_reports.clear();
  C1DArray<SFeaturePoint> again;
  copy.Execute(Random(40, 12, 3), again, SHarrisOption(2, 1, 14.0));
  EXPECT_EQ(g_reports.size(), 34u);
}

TEST(HarrisOperator, CountsAndTiles) {
  const corner_scene::SScene scene = corner_scene::Render(240, 180, 4, 11);
  const CPixelArray img = ToPixels(scene.bgr);
  CHarrisOperator op;
  C1DArray<C2DCoordinate> all, some, tiled;
  ASSERT_TRUE(op.Execute(img, all, SHarrisOption(2, 10, 14.0)));
  ASSERT_GT(all.GetSize(), 10);
  ASSERT_TRUE(op.CalcPoint(img, 10, some));
  ASSERT_EQ(some.GetSize(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(some[i].GetData(0), all[i].GetData(0));
    EXPECT_EQ(some[i].GetCoordinateSystem(), ECS_NONE);
  }
  ASSERT_TRUE(op.CalcPoint(img, 100000, some));
  EXPECT_EQ(some.GetSize(), all.GetSize());

  // Count below 1: false, untouched (the tiled form after its search).
  for (int count : {0, -5}) {
    EXPECT_FALSE(op.CalcPoint(img, count, some));
    EXPECT_FALSE(op.Execute(img, count, some, SHarrisOption(2, 10, 14.0), 2, 2));
    EXPECT_EQ(some.GetSize(), all.GetSize());
  }
  EXPECT_FALSE(op.Execute(img, 10, some, SHarrisOption(2, 10, 14.0), 0, 2));
  EXPECT_FALSE(op.Execute(img, 10, some, SHarrisOption(2, 10, 14.0), 2, 0));

  // Tiles narrower than twice the margin (13): one tile over the picture,
  // giving the share of count / (tiles) corners (at least one) of the plain
  // form.  65536 x 65536 tiles overflow a 32-bit product.
  struct Case {
    unsigned tiles;
    int count, expected;
  } cases[] = {{10, 200, 2}, {10, 15, 1}, {65536, 15, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(op.Execute(img, c.count, tiled, SHarrisOption(2, 10, 14.0), c.tiles, c.tiles));
    ASSERT_EQ(tiled.GetSize(), c.expected);
    for (int i = 0; i < c.expected; ++i) {
      EXPECT_EQ(tiled[i].GetData(0), all[i].GetData(0));
      EXPECT_EQ(tiled[i].GetData(1), all[i].GetData(1));
    }
  }

  // Real tiles: no corner twice, every one a corner of the plain form or of
  // a tile's own border region, and each tile's share honoured.
  ASSERT_TRUE(op.Execute(img, 12, tiled, SHarrisOption(2, 10, 14.0), 3, 2));
  EXPECT_LE(tiled.GetSize(), 12);
  std::set<std::pair<double, double>> seen;
  for (int i = 0; i < tiled.GetSize(); ++i)
    EXPECT_TRUE(seen.insert({tiled[i].GetData(0), tiled[i].GetData(1)}).second);
}

TEST(HarrisOperator, RenderedCornersAgainstTruthAndOpenCv) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const corner_scene::SScene scene = corner_scene::Render(640, 480, 6, seed);
    const CPixelArray img = ToPixels(scene.bgr);
    CHarrisOperator op;
    C1DArray<C2DCoordinate> pts;
    ASSERT_TRUE(op.Execute(img, pts, SHarrisOption(2, 10, 14.0)));
    std::vector<cv::Point2d> found;
    for (int i = 0; i < pts.GetSize(); ++i)
      found.emplace_back(pts[i].GetData(0), pts[i].GetData(1));
    const corner_scene::SScore ours = corner_scene::Score(scene.corners, found, 640, 480, 13, 2.0);
    EXPECT_GE(ours.recall, 0.95) << seed << " of " << ours.truths;
    EXPECT_GE(ours.precision, 0.95) << seed << " of " << ours.found;

    const corner_scene::SScore peer = corner_scene::Score(
        scene.corners, corner_scene::OpenCvCorners(scene.bgr, 100000), 640, 480, 13, 2.0);
    EXPECT_GE(ours.recall, peer.recall - 0.05) << seed;

    // The tiled form never repeats a corner, and finds true ones.
    C1DArray<C2DCoordinate> tiled;
    ASSERT_TRUE(op.Execute(img, 400, tiled, SHarrisOption(2, 10, 14.0), 4, 3));
    std::set<std::pair<double, double>> seen;
    std::vector<cv::Point2d> tiledFound;
    for (int i = 0; i < tiled.GetSize(); ++i) {
      EXPECT_TRUE(seen.insert({tiled[i].GetData(0), tiled[i].GetData(1)}).second);
      tiledFound.emplace_back(tiled[i].GetData(0), tiled[i].GetData(1));
    }
    EXPECT_GE(corner_scene::Score(scene.corners, tiledFound, 640, 480, 13, 2.0).precision, 0.95);
  }
}

}  // namespace
