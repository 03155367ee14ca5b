// Shape beside independent implementations on the same seeded data:
//   spline  C2DBSpline::GetSamplePoint through 100 pass points into 1,000
//           samples, beside Eigen's spline module (shape_bench_eigen.cpp:
//           interpolation on the same chord parameters, evaluation at the
//           same sample parameters);
//   points  C3DPoint::CreateFromImagePoints of 1,000 points seen by two
//           cameras, beside cv::triangulatePoints on one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#ifdef COORDIX_HAVE_OPENCV
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#endif

#include "bench/shape/shape_bench_curve.h"
#include "scene.h"
#include "shape/bspline.h"
#include "shape/space_lines.h"

namespace shapebench {

// The heading is a random walk: a step turns it by at most 0.4 radian and runs 15 to 25 units. The
// generator is seeded afresh inside, so callers in one program get identical points. It has
// external linkage because the Eigen benchmark in another source file calls it too.
C1DArray<C2DCoordinate> TracedCurve() {
  std::mt19937 rng(2501);
  std::uniform_real_distribution<double> turn(-0.4, 0.4), len(15, 25);
  C1DArray<C2DCoordinate> a;
  a.SetSize(kPassPoints);
  double x = 100, y = 100, heading = 0.2;
  for (int i = 0; i < kPassPoints; ++i) {
    // The point is stored before the step is taken, so the first is exactly (100, 100) and the
    // step computed after the last is dropped.
    a[i] = C2DCoordinate(x, y, ECS_DIGITAL);
    heading += turn(rng);
    const double l = len(rng);
    x += l * std::cos(heading);
    y += l * std::sin(heading);
  }
  return a;
}

}  // namespace shapebench

namespace {

using shapebench::kPassPoints;
using shapebench::kSamples;
using shapebench::TracedCurve;

constexpr int kPoints = 1000;

void Spline_Shape(benchmark::State& state) {
  const C1DArray<C2DCoordinate> pass = TracedCurve();
  C1DArray<C2DCoordinate> samples;
  // Sized before the loop, so this allocation stays out of the timing.
  samples.SetSize(kSamples);
  const C2DBSpline spline;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spline.GetSamplePoint(pass, 0.0, samples, true));
    benchmark::ClobberMemory();
  }
}

// Entry i of obs holds the sightings of point i. Points_OpenCV relies on their order matching
// cams: [0] for cams[0], [1] for cams[1].
struct TwoViews {
  std::vector<CCameraParam> cams;
  std::vector<C1DArray<SImagePoint>> obs;
};

// Both point benchmarks call this, and the fixed seeds give them the same noisy observations.
TwoViews MakeTwoViews() {
  const std::vector<CCameraParam> ring = scene::Ring();
  TwoViews v;
  // Needs a ring of at least four cameras.
  v.cams = {ring[0], ring[3]};
  std::mt19937 rng(2502);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  scene::Noise noise(2503, 0.5);
  for (int i = 0; i < kPoints; ++i)
    v.obs.push_back(
        scene::PointObservations(v.cams, C3DCoordinate(u(rng), u(rng), u(rng), ECS_NONE), noise));
  return v;
}

void Points_Shape(benchmark::State& state) {
  const TwoViews v = MakeTwoViews();
  for (auto _ : state) {
    for (const C1DArray<SImagePoint>& obs : v.obs) {
      C3DPoint p;
      benchmark::DoNotOptimize(p.CreateFromImagePoints(obs));
      benchmark::DoNotOptimize(p);
    }
  }
  // One iteration solves all kPoints points, so the item rate is per point while the reported time
  // is per thousand.
  state.SetItemsProcessed(state.iterations() * kPoints);
}

#ifdef COORDIX_HAVE_OPENCV
// Builds the 3x4 matrix K[R|t], which takes homogeneous world points to homogeneous pixels.
cv::Mat ProjectionMatrix(const CCameraParam& cam) {
  cv::Mat K(3, 3, CV_64F), Rt(3, 4, CV_64F);
  const C33Matrix k = cam.GetIntrinsicParam().GetIntrinsicMatrix();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      K.at<double>(i, j) = k.GetData(i, j);
      Rt.at<double>(i, j) = cam.GetExtrinsicParam().GetRotateMatrix().GetData(i, j);
    }
    Rt.at<double>(i, 3) = cam.GetExtrinsicParam().GetTranslateVector().GetData(i);
  }
  return K * Rt;
}

// The constructor of the global object runs before main, so the one-thread limit holds before any
// benchmark starts.
struct OneThread {
  OneThread() { cv::setNumThreads(1); }
} oneThread;

void Points_OpenCV(benchmark::State& state) {
  const TwoViews v = MakeTwoViews();
  const cv::Mat P1 = ProjectionMatrix(v.cams[0]), P2 = ProjectionMatrix(v.cams[1]);
  // triangulatePoints takes 2xN arrays: x in row 0, y in row 1, one column per point. Filling them
  // is untimed.
  cv::Mat x1(2, kPoints, CV_64F), x2(2, kPoints, CV_64F);
  for (int i = 0; i < kPoints; ++i)
    for (int r = 0; r < 2; ++r) {
      x1.at<double>(r, i) = v.obs[i][0].point.GetData(r);
      x2.at<double>(r, i) = v.obs[i][1].point.GetData(r);
    }
  for (auto _ : state) {
    // A fresh output each pass, so its allocation is timed. The results stay homogeneous, with no
    // division by the fourth coordinate.
    cv::Mat X4;
    cv::triangulatePoints(P1, P2, x1, x2, X4);
    benchmark::DoNotOptimize(X4.data);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(Points_OpenCV)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK(Spline_Shape)->Unit(benchmark::kMicrosecond);
BENCHMARK(Points_Shape)->Unit(benchmark::kMicrosecond);
// Defines the program's main, so other benchmark files linked in only register theirs.
BENCHMARK_MAIN();
