// Boxes, extents, clipping and element picking: the operations on BoundBox,
// the extent of an element by kind and of a whole work file, the drawing
// mode with its test box, the box-against-view test and the segment clipper
// the drawing uses, the 16 x 16 pick grid with its per-element cell masks,
// and ElementPick.
#pragma once

#include <cstdint>

#include "geometry/element_extent.h"
#include "geometry/records.h"
#include "store/elements/pick_grid.h"
#include "store/values/value_heap.h"

namespace display {
inline namespace core {

inline constexpr int kPickHitMax = 8000;             // hits one pick keeps
inline constexpr float kPickTolerancePixels = 6.0f;  // times the interface scale

// Boxes of elements come from the geometry kernel, the pick grid and the
// drawing extents from the store; the display uses them under its own names.
using geometry::BoxExtend;
using geometry::ElementExtent;
using store::kExtentCoordLimit;
using store::kPickGrid;
using store::PieceExtent;
using store::PieceExtentFlag;
using store::PieceExtentFlagSet;

// Drawing mode: 0 draws into the current view, 1..3 are test passes against
// the test box. Values outside 1..3 become 0. Returns the mode.
int16_t DrawModeSet(int16_t mode);
int16_t DrawModeGet();
int16_t DrawTestBoxSet(const geometry::BoundBox& box);
// The box drawing clips against: the test box in a test pass, else the
// drawing slot's world box.
geometry::BoundBox DrawingBox();

// 0 inside the drawing box, 1 across its edge, 2 outside.
int16_t BoxViewTest(const geometry::BoundBox& box);
// Clips x1, y1, x2, y2 in place: 0 whole, 1 clipped, 2 invisible.
int16_t SegmentClip(float* segment);

// Cell mask (columns, rows) of a world box; mode 1 grows the grid first when
// the box reaches outside it (remapping every element's mask).
inline int16_t PickGridCells(int16_t mode, const geometry::BoundBox& box, int16_t mask[2]) {
  const float corners[4] = {box.xmin, box.ymin, box.xmax, box.ymax};
  return store::PickGridCells(mode, corners, mask);
}
// Mode 0: the mask of the drawing box into mask; other modes: 1 when the
// element's stored mask meets mask in both words.
int16_t PickGridTest(int16_t mode, int16_t mask[2], int16_t element);
// The grid extent (= work file 1's drawing extent) and cell size.
geometry::BoundBox PickGridExtent();

int16_t PickCurveLevelSet(int16_t mode, int16_t value);

// Pick modes (the sign of 4 and 5 chooses work file 2).
enum PickMode : int16_t {
  kPickPoint = 0,     // the element under a screen point, lowest number first
  kPickInside = 1,    // every element wholly inside the screen box
  kPickTouching = 2,  // every element inside or crossing the box
  kPickOutside = 3,   // every element wholly outside the box
  kPickGroup = 4,     // every element of group `window`
  kPickSize = 5,      // every element of grading size `window`
  kPickBoxValue = 6,  // as 2, but the result is the box of the hits
};
// points: one screen point (mode 0) or two corners (1..3, 6). *result is a
// list value of element references (empty when none), *count the hits.
int16_t ElementPick(int16_t mode, int16_t window, const int16_t* points, store::ValueHandle* result,
                    int16_t* count);

// Elements of sizes 101 to 199 (the image tracing's elements and the
// reference lines of an import) are picked only while the pick option is 1:
// the system page sets it (page 0 group 17: 1 for item 1, 0 otherwise), and
// the image tracing switches it on while it runs and off again after.
int32_t& PickOptionFlag();
void TraceSizesPickableSet(bool on);

// Grid back to the start extent (-5, -5, 126, 84), flag set, mode 0 (tests).
void PickStateReset();

}  // namespace core
}  // namespace display
