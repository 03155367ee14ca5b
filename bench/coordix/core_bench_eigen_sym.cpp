// Eigen's symmetric eigensolver beside the kernel's (core_bench.cpp), on the
// same matrix.
#include <benchmark/benchmark.h>

#include <Eigen/Eigenvalues>

#include "bench/coordix/core_matrices.h"

using corebench::Mat;

static void BM_SymEigen9_Eigen(benchmark::State& state) {
  Mat a = corebench::Symmetric9();
  for (auto _ : state) {
    Eigen::SelfAdjointEigenSolver<Mat> es(a);
    benchmark::DoNotOptimize(es.eigenvectors().data());
  }
}

BENCHMARK(BM_SymEigen9_Eigen);
