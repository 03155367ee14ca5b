// Reads the drawing-unit factor for the curve tolerances.
// Calls up into: shell (environment.h: UnitScale).
#include "geometry/units.h"

#include "shell/environment.h"

namespace geometry {

float UnitFactor() { return shell::UnitScale(); }

}  // namespace geometry
