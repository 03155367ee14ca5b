// Eigen's SVD beside the kernel's (core_bench.cpp), on the same matrices.
#include <benchmark/benchmark.h>

#include <Eigen/SVD>

#include "bench/coordix/core_matrices.h"

using corebench::Mat;

namespace {
// Seed 16 is also the one OursSvd uses, so equal sizes give equal matrices.
void EigenSvd(benchmark::State& state, int m, int n) {
  Mat a = corebench::Random(m, n, 16);
  for (auto _ : state) {
    // Full U and V match the kernel's n x n V: for 3 x 1000 that is a 1000 x 1000 matrix, whose
    // allocation is timed too.
    Eigen::JacobiSVD<Mat> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    benchmark::DoNotOptimize(svd.singularValues().data());
  }
}
}  // namespace

static void BM_Svd3x3_Eigen(benchmark::State& s) { EigenSvd(s, 3, 3); }
static void BM_Svd9x9_Eigen(benchmark::State& s) { EigenSvd(s, 9, 9); }
static void BM_Svd3x1000_Eigen(benchmark::State& s) { EigenSvd(s, 3, 1000); }

BENCHMARK(BM_Svd3x3_Eigen);
BENCHMARK(BM_Svd9x9_Eigen);
BENCHMARK(BM_Svd3x1000_Eigen);
