// The Coordix numerical kernel beside Eigen on the same seeded matrices:
// SVD of 3 x 3, 9 x 9 and 3 x 1000 (full U and V on both sides), the 9 x 9
// symmetric eigenproblem with vectors, and the 12 x 12 inverse. Eigen's side
// is in core_bench_eigen_svd.cpp, core_bench_eigen_sym.cpp and
// core_bench_eigen_inverse.cpp.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/coordix/core_matrices.h"
#include "coordix/general_matrix.h"
#include "coordix/numerics.h"

using corebench::Mat;

namespace {
void OursSvd(benchmark::State& state, int m, int n) {
  Mat a = corebench::Random(m, n, 16);
  CMNMatrix src(m, n, a.data());
  for (auto _ : state) {
    CMNMatrix u(src);
    CNDVector w(n, 0.0);
    CMNMatrix v(n, n, 0.0);
    benchmark::DoNotOptimize(MatrixSvdSorted(u, w, v, true));
    benchmark::DoNotOptimize(w.GetElementsPtr());
  }
}
}  // namespace

static void BM_Svd3x3_Coordix(benchmark::State& s) { OursSvd(s, 3, 3); }
static void BM_Svd9x9_Coordix(benchmark::State& s) { OursSvd(s, 9, 9); }
static void BM_Svd3x1000_Coordix(benchmark::State& s) { OursSvd(s, 3, 1000); }

static void BM_SymEigen9_Coordix(benchmark::State& state) {
  Mat a = corebench::Symmetric9();
  std::vector<double> values(9), vectors(81);
  for (auto _ : state) {
    benchmark::DoNotOptimize(NrSymmetricEigen(a.data(), 9, values.data(), vectors.data()));
    benchmark::DoNotOptimize(vectors.data());
  }
}

static void BM_Inverse12_Coordix(benchmark::State& state) {
  Mat a = corebench::Random(12, 12, 18);
  CMNMatrix src(12, 12, a.data());
  CMNMatrix inv(12, 12, 0.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(NrMatrixInverse(src, inv));
    benchmark::DoNotOptimize(inv.GetElementsPtr());
  }
}

BENCHMARK(BM_Svd3x3_Coordix);
BENCHMARK(BM_Svd9x9_Coordix);
BENCHMARK(BM_Svd3x1000_Coordix);
BENCHMARK(BM_SymEigen9_Coordix);
BENCHMARK(BM_Inverse12_Coordix);
BENCHMARK_MAIN();
