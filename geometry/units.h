// The drawing-unit factor as the curve operations see it. The value-level
// and curve tolerances are stated in centimetres and multiplied by it; the
// record-level geometry uses fixed tolerances and never reads it.
#pragma once

namespace geometry {

// 1 for centimetres, 0.39354584 for inches, 10 for millimetres.
float UnitFactor();

}  // namespace geometry
