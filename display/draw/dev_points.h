// The device point buffer of a multi-part point list: the parts joined into
// one run of world points, those of more than 2 points expanded as curves,
// for drawing routines that take a whole outline in one go (the decorated
// outline).
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/records.h"

namespace display {
inline namespace draw {

// Most points a device point buffer holds; a longer run is cut there.
inline constexpr int kDevPointsMax = 2000;

// Builds the buffer from points and counts laid out as a decoded outline:
// counts[0] the number of points, counts[1] the number of parts, then the
// point count of each part. A part of 2 points is taken as it stands, a
// longer one is expanded as a curve at the given smoothing level (which
// stays the shared level afterwards), a part of fewer than 2 points is left
// out. The number of points goes to *count; null, with *count 0, when no
// point results or the arguments are missing.
std::unique_ptr<geometry::PointF[]> DevPointsBuild(const geometry::PointF* points,
                                                   const int16_t* counts, int16_t level,
                                                   int32_t* count);

}  // namespace draw
}  // namespace display
