// Eigen's Levenberg-Marquardt on the plane optimiser's own error, the oracle
// of BM_Fit_Rastrum (plane_bench.cpp), run to its minimum with the tests'
// tolerances; the final E is reported as a counter. The solver itself is
// compiled once, in the tests' oracle library.
#include <benchmark/benchmark.h>

#include "bench/rastrum/plane_bench_scene.h"
#include "rastrum/tests/eigen_minimum.h"

namespace {

void BM_Fit_Eigen(benchmark::State& state) {
  double E = 0;
  for (auto _ : state) {
    planebench::QuietCout quiet;
    E = plane_residuals::EigenMinimum(planebench::Table(), nullptr);
    benchmark::DoNotOptimize(E);
  }
  state.counters["E"] = E;
}
BENCHMARK(BM_Fit_Eigen)->Unit(benchmark::kMillisecond);

}  // namespace
