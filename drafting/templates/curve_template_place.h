// Placing the open curve template between two new points: its family mapped
// onto them and measured across, the member at an offset (chosen step by
// step or given) or the member fitted to a wanted length, stored as a curve
// element when asked.
#pragma once

#include <cstdint>

#include "drafting/templates/curve_template.h"
#include "geometry/records.h"

namespace drafting {

// The family of the open template mapped onto P1 and P2 (work area of up to
// 5 curves of 15 points and the trim pair) with each curve's offset across
// the middle one.
struct TemplateFamily {
  int16_t count = 0, n = 0;
  geometry::PointF curves[kTemplateCurvesMax][kTemplatePointsMax + 1] = {};
  float offsets[kTemplateCurvesMax] = {};
  geometry::PointF crossings[kTemplateCurvesMax] = {};
  geometry::PointF reference;  // the mapped reference point
};

// Mode 0 maps the open template `open` onto P1 and P2 and measures the offsets
// into family (out[0..2]: P1, P2 and the mapped reference point): 1 when
// the open template has no points per curve, else 0. Mode 1 makes the curve
// at offset x from the family of the last mode 0 into out (n points and the
// trim pair (0, 0)); n receives its point count.
int16_t CurveTemplateInterpolate(CurveTemplateFile& open, int16_t mode, geometry::PointF p1,
                                 geometry::PointF p2, float x, TemplateFamily& family,
                                 geometry::PointF* out, int16_t& n);

// Length of the curve through n points (expanded at smoothing level 3,
// which stays set).
void CurveLengthMeasure(const geometry::PointF* points, int16_t n, float& length);

// Stores the curve of n points as a curve element with the current
// attributes (through the design operations' store) and records it as a
// pick while a macro records: record its number, 0 when none.
void CurveStoreRecorded(const geometry::PointF* points, int16_t n, int16_t& record);

// Places the open template (the caller opened it and closes it). Mode 1 at
// offset x; 2 step by step from offset 0 (the user's steps, 0 takes the
// curve, 99 back to the middle one); 3 fitted to `length` from offset x, the
// base point 1 sliding towards P3 (or base point 2 towards P4). A negative
// mode also stores the curve as an element: its number in record (0 when
// none). x receives the offset used; length the curve's length in modes 1
// and 2; out and n the curve. Always 0.
int16_t CurveTemplatePlace(CurveTemplateFile& open, int16_t mode, geometry::PointF p1,
                           geometry::PointF p2, geometry::PointF p3, geometry::PointF p4, float& x,
                           float& length, geometry::PointF* out, int16_t& n, int16_t& record);

}  // namespace drafting
