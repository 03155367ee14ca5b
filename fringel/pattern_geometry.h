// The geometry of the pattern editor: mouse positions to pattern points on
// the grid, the Shift constraint, the circles built as Bezier chains, and
// the ranges typed values and arrow steps keep to.
#pragma once

#include <cstdint>
#include <string>

#include "fringel/decor_pattern.h"

namespace fringel {

// The element types the editor makes, by the number of their button.
enum class EditorElementType : int32_t {
  Line = 1003,
  Bezier = 1004,
  QuarterCircle = 1064,
  HalfCircle = 1065,
  FullCircle = 1066,
};
bool IsCircleType(EditorElementType type);

// One pattern unit is 3 canvas pixels.
inline constexpr int kCanvasPixelsPerUnit = 3;

// A coordinate on a grid of that step: the nearest multiple, halves
// upward; a step below 2 leaves it.
int GridSnap(int value, int step);

// Holds the point (x, y) to the last fixed point (px, py) with Shift down:
// upright or level for lines and curves, a square box for quarter and full
// circles, a half circle's proportions for a half circle.
void ShiftConstrain(EditorElementType type, double px, double py, double* x, double* y);

// Makes the circle of the type in the box of the element's two fixed points:
// a Bezier element of 4, 7 or 13 points. False (the two points kept, count
// 2) when they share a row or column or the circle leaves 0 to 100.
bool ArcConstruct(EditorElementType type, FringeElement* e);

// A typed whole number (blanks, a sign, digits) in low to high; false for
// a text without digits or a value outside.
bool TypedWhole(const std::string& text, int low, int high, int* value);
// A typed coordinate: a whole number in 0 to 100.
bool TypedCoordinate(const std::string& text, int* value);
// One arrow step from a value: false when the result leaves 0 to 99.
bool ArrowStep(int value, int step, int* out);

}  // namespace fringel
