// Eigen's Levenberg-Marquardt on the plane optimiser's own weighted
// residuals: the oracle of the optimiser's fit. Its instantiation costs more
// compile time than all the optimiser's tests together, so it has a file of
// its own.
#pragma once

#include "rastrum/panorama/marquardt.h"

namespace plane_residuals {

// E at Eigen's minimum, reached from start (the optimiser's own start when
// null).
double EigenMinimum(const CFeaturePointTable& table, const double* start);

}  // namespace plane_residuals
