// Eigen's Levenberg-Marquardt, the plane optimiser's oracle in the tests
// and the benchmark. Its instantiation costs more compile time than whole
// test files, so it is compiled once, in a library of its own.
#include "rastrum/tests/eigen_minimum.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/NonLinearOptimization>

#include "rastrum/tests/plane_residuals.h"

namespace plane_residuals {

double EigenMinimum(const CFeaturePointTable& table, const double* start) {
  CMarquardt theirs(-8, table);
  PlaneResiduals functor(&theirs);
  Eigen::VectorXd x(theirs.GetParamCount());
  for (int k = 0; k < x.size(); ++k) x[k] = start ? start[k] : theirs.GetParam()[k];
  Eigen::LevenbergMarquardt<PlaneResiduals> lm(functor);
  lm.parameters.xtol = 1e-14;
  lm.parameters.ftol = 1e-14;
  lm.minimize(x);
  functor.Set(x);
  return theirs.CalcError();
}

}  // namespace plane_residuals
