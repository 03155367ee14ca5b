// Eigen's full-pivot inverse beside the kernel's (core_bench.cpp), on the
// same matrix. Each Eigen decomposition compiles in a file of its own: two
// in one unit took more than fifteen seconds.
#include <benchmark/benchmark.h>

#include <Eigen/LU>

#include "bench/coordix/core_matrices.h"

using corebench::Mat;

static void BM_Inverse12_Eigen(benchmark::State& state) {
  Mat a = corebench::Random(12, 12, 18);
  for (auto _ : state) {
    Mat inv = Eigen::FullPivLU<Mat>(a).inverse();
    benchmark::DoNotOptimize(inv.data());
  }
}

BENCHMARK(BM_Inverse12_Eigen);
