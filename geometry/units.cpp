// Reads the drawing-unit factor for the curve tolerances.
// The factor is the store's (store/environment/environment_settings.h).
#include "geometry/units.h"

#include "store/environment/environment_settings.h"

namespace geometry {

float UnitFactor() { return store::UnitScale(); }

}  // namespace geometry
