// Stand-in for the automatic area outline and the parts placement that the
// automatic-area dialog starts: each tells the user on the prompt line that
// it is not built yet.
#pragma once

#include "geometry/records.h"

namespace digitize {

// The outline of the area around the first point, the second lying outside it.
void AutoAreaTrace(geometry::PointF inside, geometry::PointF outside);
// Standard parts placed on the picture.
void PartPlaceRun();

}  // namespace digitize
