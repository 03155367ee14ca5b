// Spreading fullness over slash lines: single lines and pairs (such as the
// two legs of a dart) are marked across a piece with weights; every pair is
// closed and the lines are opened by their weights until the span between
// the first and the last line is what it was, at both ends of the lines.
// The panels are previewed; on "y" the piece is cut along every line and
// each panel carried to its place.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"

namespace drafting {

using geometry::PointF;

inline constexpr int kSpreadEntriesMax = 100;

// One slash line (or pair): P0 the far end and P1 the near end of its line,
// P2 and P3 those of its partner (copies of P0 and P1 for a single line).
struct SpreadEntry {
  PointF p[4];
  PointF picked[2];  // P0 and P1 as picked
  float weight = 0.0f;
  bool pair = false;
};

// Solves the spread in place (the points of the entries move). 0; 1 when
// the solver gives up or cannot go on (with the beep code 5): no weight at
// all, a turn the lines cannot make, too many passes.
int16_t SpreadSolve(std::vector<SpreadEntry>& entries);

// p turned about the centre by the angle in degrees (180/3.141592 a radian,
// as every design operation measures its turns).
PointF PointTurned(PointF p, PointF centre, double degrees);

// Draws n panels, each four points P0 P1 P2 P3 as the segments P0-P1,
// P2-P3, P0-P2 and P1-P3, in the colour; the current colour stays.
int16_t PanelQuadDraw(const PointF* records, int16_t n, int16_t colour);

// The spread command of the design page (items 1 and 2 alike): 0 when the
// spread was applied, 1 when it was ended, cancelled or refused.
int16_t SpreadLinesRun();

}  // namespace drafting
