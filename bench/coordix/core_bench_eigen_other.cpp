// Eigen's symmetric eigensolver and full-pivot inverse beside the kernel's
// (core_bench.cpp), on the same matrices.
#include <benchmark/benchmark.h>

#include <Eigen/Eigenvalues>
#include <Eigen/LU>

#include "bench/coordix/core_matrices.h"

using corebench::Mat;

static void BM_SymEigen9_Eigen(benchmark::State& state) {
  Mat a = corebench::Symmetric9();
  for (auto _ : state) {
    Eigen::SelfAdjointEigenSolver<Mat> es(a);
    benchmark::DoNotOptimize(es.eigenvectors().data());
  }
}

static void BM_Inverse12_Eigen(benchmark::State& state) {
  Mat a = corebench::Random(12, 12, 18);
  for (auto _ : state) {
    Mat inv = Eigen::FullPivLU<Mat>(a).inverse();
    benchmark::DoNotOptimize(inv.data());
  }
}

BENCHMARK(BM_SymEigen9_Eigen);
BENCHMARK(BM_Inverse12_Eigen);
