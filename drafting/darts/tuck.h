// Tucks: tuck allowances added to a piece along tuck lines that stand on a
// base line. The piece is opened at every tuck line by the tuck width and the
// panels between the lines are turned until the piece spans along the base
// line what it spanned before. The panels are previewed; on "y" the piece is
// cut along the base line and every tuck line and each panel carried to its
// solved place.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"

namespace drafting {

using geometry::PointF;

inline constexpr int kTuckLinesMax = 20;

// One tuck line: its far end, its end on the base line, its width.
struct TuckEntry {
  PointF farEnd, baseEnd;
  float width = 0.0f;
};

// One panel between two tuck lines: P0 P1 the far and base end of the line
// before it, P2 P3 those of the line after it.
struct TuckPanel {
  PointF p[4];
};

// What the solver needs of the input.
struct TuckLayout {
  int16_t type = 1;  // 1 base line, 2 limit line, 3 and 4 between two edges
  std::vector<TuckEntry> entries;
  PointF startPair[2], endPair[2];
  PointF bs, be;        // the base line's ends, bs at the first tuck line's side
  float target = 0.0f;  // the span to keep
  PointF y;             // types 3 and 4: the start of the cross line on the base line
};

// The panels of the layout before solving: the start pair, every entry and
// the end pair.
std::vector<TuckPanel> TuckPanelsMake(const TuckLayout& layout);

// Solves the tucks: the panels opened by the widths and turned until the span
// is kept, then laid onto the base line. Types 3 and 4 also find their common
// width (written back into the entries). 0; 1 with the beep code 5 when the
// solver gives up or a turn cannot be made.
int16_t TuckSolve(TuckLayout& layout, std::vector<TuckPanel>& panels);

// The tuck command of the design page, type 1-4. 0 when the tucks were
// applied; 1 when input was missing or cancelled or the tucks could not be
// solved.
int16_t TuckRun(int16_t type);

}  // namespace drafting
