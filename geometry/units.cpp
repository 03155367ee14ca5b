// Reads the drawing-unit factor for the curve tolerances.
// Calls up into: shell (environment.h: UnitScale).
#include "geometry/units.h"

#include "store/environment_settings.h"

namespace geometry {

float UnitFactor() { return store::UnitScale(); }

}  // namespace geometry
