// The Coordix numerical kernel beside Eigen on the same seeded matrices:
// SVD of 3 x 3, 9 x 9 and 3 x 1000 (full U and V on both sides), the 9 x 9
// symmetric eigenproblem with vectors, and the 12 x 12 inverse.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <random>
#include <vector>

#include "coordix/general_matrix.h"
#include "coordix/numerics.h"

using Mat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

namespace {
Mat Random(int m, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Mat a(m, n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) a(i, j) = u(rng);
  return a;
}

void OursSvd(benchmark::State& state, int m, int n) {
  Mat a = Random(m, n, 16);
  CMNMatrix src(m, n, a.data());
  for (auto _ : state) {
    CMNMatrix u(src);
    CNDVector w(n, 0.0);
    CMNMatrix v(n, n, 0.0);
    benchmark::DoNotOptimize(MatrixSvdSorted(u, w, v, true));
    benchmark::DoNotOptimize(w.GetElementsPtr());
  }
}

void EigenSvd(benchmark::State& state, int m, int n) {
  Mat a = Random(m, n, 16);
  for (auto _ : state) {
    Eigen::JacobiSVD<Mat> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    benchmark::DoNotOptimize(svd.singularValues().data());
  }
}

Mat Symmetric9() {
  Mat r = Random(9, 9, 17);
  return r + r.transpose();
}
}  // namespace

static void BM_Svd3x3_Coordix(benchmark::State& s) { OursSvd(s, 3, 3); }
static void BM_Svd3x3_Eigen(benchmark::State& s) { EigenSvd(s, 3, 3); }
static void BM_Svd9x9_Coordix(benchmark::State& s) { OursSvd(s, 9, 9); }
static void BM_Svd9x9_Eigen(benchmark::State& s) { EigenSvd(s, 9, 9); }
static void BM_Svd3x1000_Coordix(benchmark::State& s) { OursSvd(s, 3, 1000); }
static void BM_Svd3x1000_Eigen(benchmark::State& s) { EigenSvd(s, 3, 1000); }

static void BM_SymEigen9_Coordix(benchmark::State& state) {
  Mat a = Symmetric9();
  std::vector<double> values(9), vectors(81);
  for (auto _ : state) {
    benchmark::DoNotOptimize(NrSymmetricEigen(a.data(), 9, values.data(), vectors.data()));
    benchmark::DoNotOptimize(vectors.data());
  }
}
static void BM_SymEigen9_Eigen(benchmark::State& state) {
  Mat a = Symmetric9();
  for (auto _ : state) {
    Eigen::SelfAdjointEigenSolver<Mat> es(a);
    benchmark::DoNotOptimize(es.eigenvectors().data());
  }
}

static void BM_Inverse12_Coordix(benchmark::State& state) {
  Mat a = Random(12, 12, 18);
  CMNMatrix src(12, 12, a.data());
  CMNMatrix inv(12, 12, 0.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(NrMatrixInverse(src, inv));
    benchmark::DoNotOptimize(inv.GetElementsPtr());
  }
}
static void BM_Inverse12_Eigen(benchmark::State& state) {
  Mat a = Random(12, 12, 18);
  for (auto _ : state) {
    Mat inv = Eigen::FullPivLU<Mat>(a).inverse();
    benchmark::DoNotOptimize(inv.data());
  }
}

BENCHMARK(BM_Svd3x3_Coordix);
BENCHMARK(BM_Svd3x3_Eigen);
BENCHMARK(BM_Svd9x9_Coordix);
BENCHMARK(BM_Svd9x9_Eigen);
BENCHMARK(BM_Svd3x1000_Coordix);
BENCHMARK(BM_Svd3x1000_Eigen);
BENCHMARK(BM_SymEigen9_Coordix);
BENCHMARK(BM_SymEigen9_Eigen);
BENCHMARK(BM_Inverse12_Coordix);
BENCHMARK(BM_Inverse12_Eigen);
BENCHMARK_MAIN();
