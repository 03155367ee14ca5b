// Glyph strokes on the font's grid: polylines in grid units (x = column
// 0..14, y = row 0..16 upwards, fractions allowed) are simplified, snapped to
// the grid points and encoded as stroke bytes (row x 15 + column, 255 lifts
// the pen), at most 255 bytes a glyph.
#pragma once

#include <cstdint>
#include <vector>

namespace strokefont {

inline constexpr int kColumns = 15;
inline constexpr int kRows = 17;
inline constexpr uint8_t kPenUp = 255;
inline constexpr int kGlyphBytesMax = 255;

struct Pt {
  double x = 0;
  double y = 0;
};
using Polyline = std::vector<Pt>;

// Encodes the polylines of one glyph.  Each polyline is simplified with the
// tolerance `tolerance` (grid units) before snapping; the tolerance grows
// until the glyph fits into kGlyphBytesMax bytes.  A polyline that snaps to
// one point becomes a one-step dash, so that dots stay visible.  Strokes are
// ordered so that the pen travels little and a stroke that starts where the
// last one ended continues without lifting the pen.
std::vector<uint8_t> GlyphEncode(const std::vector<Polyline>& strokes, double tolerance);

// Douglas-Peucker simplification (tolerance in the polyline's units).
Polyline Simplify(const Polyline& line, double tolerance);

}  // namespace strokefont
