// Two drags that put new things into the drawing: a typed text that hangs
// at the cursor and is stamped at every left click, and a lifted shape (a
// list of elements or geometry values) that follows the cursor about its
// centre and is put down with a left click. Ctrl turns the wheel and the
// middle button into scale, turn and undo controls.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace editing {

// Stamps remembered by one text stamp (the middle-button undo reaches them).
inline constexpr int kStampListMax = 1000;
// The shape table: its elements, and the shorts and floats each slot holds.
inline constexpr int kShapeElementsMax = 1000;
inline constexpr int kShapeCountShorts = 50;     // 100 bytes
inline constexpr int kShapeGeometryFloats = 40;  // 160 bytes, 20 points

// The shape table of one placing: each element in a slot, and the centre
// of their extents that the shape turns and scales about.
struct ShapeSlot {
  int16_t kind = 0;
  std::array<int16_t, kShapeCountShorts> counts{};
  std::array<float, kShapeGeometryFloats> geometry{};
  int16_t number = 0;  // the stored element it came from, 0 for a value
};
struct ShapeTable {
  std::vector<ShapeSlot> slots;
  geometry::PointF centre{};
};

// The typed text (a string value) hangs at the cursor and is stamped as a
// text element at every left click until a right click; Ctrl+wheel scales
// it (up 0.8, down 1.2), Ctrl+left click turns it, Ctrl+middle button
// deletes the last stamp. 1 for an empty text, else 0.
int16_t DragTextStampRun(store::ValueHandle text);

// Lifts the list (elements or geometry values), lets it follow the cursor
// and puts it down with a left click. Ctrl+wheel scales, Ctrl+left click
// turns, Ctrl+middle button toggles the angle between 0 and 90 degrees.
// 0 when put down; 1 for an empty list, a list the table cannot hold or a
// right click.
int16_t DragShapePlaceRun(store::ValueHandle list);

// The placing's shape table: mode -1 captures the list into it (target := its centre;
// 1 for an empty list, 2 when an element does not fit its slot or the list
// is longer than the table: nothing is captured then); 0 removes and 1
// draws the drag image of the transformed shape; 2 puts it down (stored
// elements rewritten, geometry values stored as new elements). Each element
// is scaled about the centre, turned about it by angle and moved from it to
// target.
int16_t DragShapeImage(ShapeTable& shape, int16_t mode, store::ValueHandle list,
                       geometry::PointF& target, float angle, float scale);
// The angle after Ctrl+middle button: 90 from (about) 0, else 0.
float ShapeAngleToggle(float angle);

}  // namespace editing
