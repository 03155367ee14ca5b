// Eigen's spline module, the oracle of Spline_Shape (shape_bench.cpp):
// interpolation on the same chord parameters, evaluation at the same sample
// parameters.
#include <benchmark/benchmark.h>

#include <unsupported/Eigen/Splines>

#include "bench/shape/shape_bench_curve.h"

namespace {

using shapebench::kPassPoints;
using shapebench::kSamples;

void Spline_Eigen(benchmark::State& state) {
  const C1DArray<C2DCoordinate> pass = shapebench::TracedCurve();
  Eigen::Matrix2Xd pts(2, kPassPoints);
  for (int i = 0; i < kPassPoints; ++i) pts.col(i) << pass[i].GetData(0), pass[i].GetData(1);
  Eigen::Matrix2Xd out(2, kSamples);
  for (auto _ : state) {
    // The same chord-length parameters as GetSamplePoint.
    Eigen::RowVectorXd u(kPassPoints);
    u(0) = 0;
    for (int i = 1; i < kPassPoints; ++i) u(i) = u(i - 1) + (pts.col(i) - pts.col(i - 1)).norm();
    u /= u(kPassPoints - 1);
    u(kPassPoints - 1) = 0.999999999;
    const Eigen::Spline2d curve = Eigen::SplineFitting<Eigen::Spline2d>::Interpolate(pts, 3, u);
    for (int i = 0; i + 1 < kSamples; ++i)
      out.col(i) = curve(static_cast<double>(i) / (kSamples - 1));
    out.col(kSamples - 1) = pts.col(kPassPoints - 1);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(Spline_Eigen)->Unit(benchmark::kMicrosecond);
