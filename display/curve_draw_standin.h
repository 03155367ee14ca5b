// Stand-in for the segment and curve drawing the geometry kernel's elastic
// line uses before the display subsystem exists: nothing reaches a window;
// each call is kept in a short journal with the attributes it would have
// drawn with, so callers can be checked.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"

namespace display {

// Draws the segment from points[0] to points[1] into the current view.
int16_t SegmentDraw(const geometry::PointF* points);
// Expands the curve (through-points and trim pair) at the current smoothing
// level and draws it into the current view.
int16_t CurveDraw(const geometry::PointF* curve, int16_t count);

struct DrawnShape {
    bool curve = false;
    std::vector<geometry::PointF> points;  // segment ends, or the through-points
    int16_t view = 0;
    int16_t colour = 0;
    int16_t lineStyle = 0;
    int16_t smoothLevel = 0;
};

const std::vector<DrawnShape>& CurveDrawJournal();
void CurveDrawStandinReset();

}  // namespace display
