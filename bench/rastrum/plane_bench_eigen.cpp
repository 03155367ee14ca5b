// Eigen's Levenberg-Marquardt on the plane optimiser's own error, the oracle
// of BM_Fit_Rastrum (plane_bench.cpp); the final E is reported as a counter.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <unsupported/Eigen/NonLinearOptimization>

#include "bench/rastrum/plane_bench_scene.h"
#include "rastrum/tests/plane_residuals.h"

namespace {

void BM_Fit_Eigen(benchmark::State& state) {
  double E = 0;
  for (auto _ : state) {
    planebench::QuietCout quiet;
    CMarquardt m(-8, planebench::Table());
    plane_residuals::PlaneResiduals functor(&m);
    Eigen::VectorXd x(m.GetParamCount());
    for (int k = 0; k < x.size(); ++k) x[k] = m.GetParam()[k];
    Eigen::LevenbergMarquardt<plane_residuals::PlaneResiduals> lm(functor);
    lm.minimize(x);
    functor.Set(x);
    E = m.CalcError();
  }
  state.counters["E"] = E;
}
BENCHMARK(BM_Fit_Eigen)->Unit(benchmark::kMillisecond);

}  // namespace
