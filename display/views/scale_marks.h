// A temporary graduated scale along an element or between two points: the
// marks laid out in world units and drawn in a view. The point editing
// commands and the block construction kit both show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace display {

// One mark of a graduated scale.
struct ScaleMark {
  geometry::PointF at;       // the tick's foot on the element
  geometry::PointF tickEnd;  // the tick's other end (at itself when no tick)
  geometry::PointF labelAt;  // where the label is centred
  std::string label;         // empty: no label
  bool length = false;       // the label is the measured length
};

// The marks of a scale along the item (one element picked, or two points):
// ticks every unit from the end nearer the pick, longer ones with labels
// every 5 and 10, the measured length at the last position. Empty for kinds
// that have no scale.
std::vector<ScaleMark> ScaleMarksLayout(store::ValueHandle items, float unitFactor);

// Draws the scale in the view (colour 8, the length in colour 4) and
// restores the drawing colour. 0 drawn; 1 for kinds that have no scale.
int16_t ElementScaleDraw(int16_t view, store::ValueHandle items);

}  // namespace display
