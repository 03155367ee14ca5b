// Dart rotation by dragging: up to ten darts about one apex; the user picks
// one dart as the source and one or more receiving darts in the on-screen
// table of angles and openings, then turns the mouse about the apex. The
// source opens or closes by the dragged angle, the receivers share the
// opposite change equally. On "y" the piece is cut and turned as the dart
// rotation by form does.
#pragma once

#include <cstdint>
#include <vector>

#include "drafting/darts/dart_rotate.h"

namespace drafting {

inline constexpr int kDragDartsMax = 10;
// The value table: 0-9 the picked angles, 10-19 the picked openings, 20-29
// the current angles, 30-39 the current openings.
inline constexpr int kDragValues = 40;

// The character cell (row, column) of each dart's values.
struct DragLabelCells {
  int16_t cell[kDragDartsMax][2] = {};
};

// One step of the drag: the source (1-based) turns by delta degrees, never
// below 0; the receivers share the opposite change equally.
void DragShare(float delta, int16_t source, const std::vector<int16_t>& receivers, float* values);

// The dart (1-based) whose values are written at the cell, 0 for none: the
// row of its cell or the next, the column from its own to 5 right of it.
int16_t DragLabelHit(int16_t row, int16_t column, const DragLabelCells& cells, int count);

// The cell of a dart's values: 80 pixels beyond the middle of its far ends,
// on the line from the middle of its near ends; the row at most 23, the
// column 3 to the left and within 0-64.
void DragLabelCell(const DartRecord& dart, int16_t cell[2]);

// Mode 1 draws the preview (panels between the darts, the first dart's
// first leg and the last dart's second leg) in colour 5 and writes every
// dart's current angle and opening at its cell; mode 2 erases them. Both
// write the legend first. Modes 3 and 4 rewrite the values of dart `number`
// in colour 1 (the source) or 5 (a receiver). The drawing colour stays.
int16_t DragAngleLabels(int16_t mode, const std::vector<DartRecord>& darts, int16_t number,
                        const float* values, DragLabelCells& cells);

// The dragged dart rotation of the design page. 0; the pattern changes only
// when the user answers "y".
int16_t DartDragRotateRun();

}  // namespace drafting
