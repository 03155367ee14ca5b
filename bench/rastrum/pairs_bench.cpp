// Corners and photograph pairs beside OpenCV at one thread, in the same run:
//   corners      CalcPoint (1000 corners) on 800 x 600 and 1600 x 1200
//                textured pictures  vs  cvtColor + cornerHarris(5, 3, 0.04)
//                + 21 x 21 dilate + the local maxima sorted
//   epipolar     200 points matched along horizontal epipolar lines of a
//                rectified 640 x 480 pair  vs  matchTemplate(TM_CCOEFF_NORMED)
//                of each 11 x 11 template over its 11-row strip
//   two-stage    TemplateMatchingVer_2 on a 1600 x 1200 pair under a known
//                homography  vs  ORB (1000 features) + BFMatcher +
//                findHomography, end to end, for the record (different
//                methods)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "rastrum/analysis/corresponding_point.h"
#include "rastrum/analysis/epipolar_point_group.h"
#include "rastrum/analysis/harris_operator.h"
#include "rastrum/tests/corner_scene.h"
#include "rastrum/tests/matching_fixture.h"

namespace {

struct OneThread {
  OneThread() { cv::setNumThreads(1); }
} oneThread;

const cv::Mat& Textured(int w) {
  static const cv::Mat small = corner_scene::Texture(800, 600, 700, 4, 1);
  static const cv::Mat large = corner_scene::Texture(1600, 1200, 2500, 4, 2);
  return w == 800 ? small : large;
}

void BM_Corners_Rastrum(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const CPixelArray img = matching_fixture::ToPixels(Textured(w));
  const CHarrisOperator op;
  for (auto _ : state) {
    C1DArray<C2DCoordinate> pts;
    benchmark::DoNotOptimize(op.CalcPoint(img, 1000, pts));
  }
}
BENCHMARK(BM_Corners_Rastrum)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond);

void BM_Corners_OpenCv(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const cv::Mat& bgr = Textured(w);
  for (auto _ : state) {
    benchmark::DoNotOptimize(corner_scene::OpenCvCorners(bgr, 1000));
  }
}
BENCHMARK(BM_Corners_OpenCv)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond);

// A rectified pair: the second picture is the first moved 12 px left, with
// grain; 200 corner points of the first.
struct SRectified {
  cv::Mat first, second;
  C1DArray<C2DCoordinate> points;
};

const SRectified& Rectified() {
  static const SRectified r = [] {
    SRectified s;
    s.first = corner_scene::Texture(640, 480, 450, 3, 5);
    cv::warpAffine(s.first, s.second, cv::Matx23d(1, 0, -12, 0, 1, 0), s.first.size(),
                   cv::INTER_NEAREST, cv::BORDER_REFLECT);
    cv::Mat grain(s.second.size(), CV_8UC3);
    cv::RNG rng(6);
    rng.fill(grain, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(4));
    s.second += grain;
    C1DArray<C2DCoordinate> corners;
    CHarrisOperator().CalcPoint(matching_fixture::ToPixels(s.first), 400, corners);
    std::vector<std::pair<double, double>> kept;
    for (int i = 0; i < corners.GetSize() && kept.size() < 200; ++i)
      kept.emplace_back(corners[i].GetData(0), corners[i].GetData(1));
    s.points = matching_fixture::Points(kept);
    return s;
  }();
  return r;
}

void BM_Epipolar_Rastrum(benchmark::State& state) {
  const SRectified& r = Rectified();
  CImage a, b;
  a.Create(matching_fixture::ToPixels(r.first));
  b.Create(matching_fixture::ToPixels(r.second));
  const C33Matrix rows(0, 0, 0, 0, 0, -1, 0, 1, 0);  // the line of (x, y) is row y
  for (auto _ : state) {
    CEpipolarPointGroup g;
    benchmark::DoNotOptimize(g.TemplateMatchingOnEpipolarLine(a, 0, b, 1, r.points, rows));
  }
  state.counters["points"] = r.points.GetSize();
}
BENCHMARK(BM_Epipolar_Rastrum)->Unit(benchmark::kMillisecond);

void BM_Epipolar_OpenCv(benchmark::State& state) {
  const SRectified& r = Rectified();
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < r.points.GetSize(); ++i) {
      const int x = static_cast<int>(r.points[i].GetData(0));
      const int y = static_cast<int>(r.points[i].GetData(1));
      cv::Mat score;
      cv::matchTemplate(r.second(cv::Rect(0, y - 5, r.second.cols, 11)),
                        r.first(cv::Rect(x - 5, y - 5, 11, 11)), score, cv::TM_CCOEFF_NORMED);
      double best = 0;
      cv::minMaxLoc(score, nullptr, &best);
      found += best > 0.7;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Epipolar_OpenCv)->Unit(benchmark::kMillisecond);

const corner_scene::SHomographyPair& HomographyPair() {
  static const corner_scene::SHomographyPair p = corner_scene::HomographyPair();
  return p;
}

void BM_TwoStage_Rastrum(benchmark::State& state) {
  const corner_scene::SHomographyPair& p = HomographyPair();
  CImage a, b;
  a.Create(matching_fixture::ToPixels(p.base));
  b.Create(matching_fixture::ToPixels(p.view));
  int matches = 0;
  for (auto _ : state) {
    CCorrespondingPointGroup g;
    benchmark::DoNotOptimize(g.TemplateMatchingVer_2(a, 0, b, 1, 0, false));
    C1DArray<CCorrespondingPoint> fine;
    g.GetNewCorrespondingPoints(0, 1, fine);
    matches = fine.GetSize();
  }
  state.counters["matches"] = matches;
}
BENCHMARK(BM_TwoStage_Rastrum)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TwoStage_OpenCvOrb(benchmark::State& state) {
  const corner_scene::SHomographyPair& p = HomographyPair();
  int inliers = 0;
  for (auto _ : state) {
    std::vector<cv::Point2f> s1, s2;
    std::vector<unsigned char> mask;
    benchmark::DoNotOptimize(corner_scene::OrbHomography(p.base, p.view, s1, s2, mask));
    inliers = static_cast<int>(std::count(mask.begin(), mask.end(), 1));
  }
  state.counters["matches"] = inliers;
}
BENCHMARK(BM_TwoStage_OpenCvOrb)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
