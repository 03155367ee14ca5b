// Pen moves and dashed lines: every straight piece the element drawing hands
// over while a plot job is written becomes pen actions, shifted to the plot
// origin, turned as the model needs, cut into the dashes and gaps of the
// plot line type, with moves that go nowhere left out.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace plot {

inline constexpr int kDashLineTypes = 5;
inline constexpr int kDashElements = 6;

struct PenMoveState {
  geometry::PointF origin{0, 0};
  geometry::PointF pen{-9999.9f, -9999.9f};
  int16_t dashIndex = 1;  // 1-based; odd elements draw, even ones are gaps
  float dashUsed = 0;
  int16_t dashCounts[kDashLineTypes] = {1, 2, 4, 6, 2};
  int16_t repressCount = 0;  // draw steps since the last re-press (model 32)
};
PenMoveState& PenMoves();

// The page start's reset of the pen position, the dash phase and counts.
void PenMovesPageReset();

// x, y in drawing units; action 3 moves, 2 draws, any other only moves the
// pen position.
void PlotterMoveDraw(float x, float y, int16_t action);

}  // namespace plot
