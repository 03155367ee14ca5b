// The value constructors moved to the geometry module (geometry/value_constructors.h), which computes
// them; this header keeps the store's names for code written before the move.
// New code includes geometry/value_constructors.h.
#pragma once

#include "geometry/value_constructors.h"

namespace store {

using geometry::ArcValueBlendBuild;
using geometry::ArcValueTangentBuild;
using geometry::ArcValueThrough3Points;
using geometry::CircleValueMake;
using geometry::CurveValueFromList;
using geometry::CurveValueMake;
using geometry::LineValueAtAngle;
using geometry::LineValueFromCoords;
using geometry::LineValueFromPoints;
using geometry::LineValueMake;
using geometry::LineValuesFromList;
using geometry::PictureValueMake;
using geometry::PointValueCorner;
using geometry::PointValueMake;
using geometry::PointValueShifted;
using geometry::PolylineValueMake;
using geometry::TextDefaultSecondSet;
using geometry::TextValueMake;
using geometry::ValueConstructorsReset;
using geometry::ValueFromArrays;
using geometry::ValueFromGeometry;
using geometry::ValuePointDistance;

}  // namespace store
