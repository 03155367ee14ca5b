// The drawing mode and its test box, the box-against-view test, the segment
// clipper, and the pick grid's test of an element against the drawing box.
// The pick grid itself and the extents are kept by the store
// (store/elements/pick_grid.h), the box of an element by the geometry kernel
// (geometry/element_extent.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "store/elements/element_ops.h"
#include "store/elements/pick_grid.h"
#include "store/files/work_file.h"

namespace display {
// Answers whether and how far geometry falls inside the box being drawn or tested. The drawing
// mode kept here selects that box: the window's world box in mode 0, the test box of the view
// table in modes 1 to 3. The box test, the segment clipper and mode 0 of the grid test all take it
// from DrawingBox, so the mode and test box must be set before they are called.
inline namespace core {

namespace {

struct BoxState {
  int16_t drawMode = 0;
};

BoxState& Boxes() {
  static BoxState state;
  return state;
}

// Bits 1 and 2 mean left and right, 4 and 8 below and above; a point on an edge counts as inside.
// Left and above together give 9.
int Outcode(double x, double y, const geometry::BoundBox& v) {
  int code = 0;
  if (x < v.xmin)
    code = 1;
  else if (x > v.xmax)
    code = 2;
  if (y < v.ymin)
    code |= 4;
  else if (y > v.ymax)
    code |= 8;
  return code;
}

}  // namespace

// A mode outside 1 to 3 becomes 0, and the mode kept is returned. In mode 0 drawSlot copies the
// current slot as it is at this call.
int16_t DrawModeSet(int16_t mode) {
  ViewTable& t = ViewTableCurrent();
  Boxes().drawMode = (mode >= 1 && mode <= 3) ? mode : int16_t{0};
  t.drawSlot = Boxes().drawMode == 0 ? t.currentSlot : kTestSlot;
  return Boxes().drawMode;
}

int16_t DrawModeGet() { return Boxes().drawMode; }

int16_t DrawTestBoxSet(const geometry::BoundBox& box) {
  ViewTableCurrent().testBox = box;
  return 0;
}

geometry::BoundBox DrawingBox() {
  const ViewTable& t = ViewTableCurrent();
  if (Boxes().drawMode != 0) return t.testBox;
  return t.world[std::clamp<int16_t>(t.drawSlot, 1, kViewSlotMax)];
}

int16_t BoxViewTest(const geometry::BoundBox& box) {
  const geometry::BoundBox v = DrawingBox();
  if (box.xmin > v.xmax || box.xmax < v.xmin || box.ymin > v.ymax || box.ymax < v.ymin) return 2;
  if (box.xmin >= v.xmin && box.xmax <= v.xmax && box.ymin >= v.ymin && box.ymax <= v.ymax)
    return 0;
  return 1;
}

// Returns 0 when the segment is wholly inside, 1 when it was shortened in place, and 2 when none
// of it shows, with seg left unchanged.
int16_t SegmentClip(float* seg) {
  const geometry::BoundBox v = DrawingBox();
  double x1 = seg[0], y1 = seg[1], x2 = seg[2], y2 = seg[3];
  int c1 = Outcode(x1, y1, v), c2 = Outcode(x2, y2, v);
  bool clipped = false;
  for (int guard = 0; guard < 16; ++guard) {
    if (c1 == 0 && c2 == 0) {
      if (clipped) {
        seg[0] = static_cast<float>(x1);
        seg[1] = static_cast<float>(y1);
        seg[2] = static_cast<float>(x2);
        seg[3] = static_cast<float>(y2);
      }
      return clipped ? 1 : 0;
    }
    // Both ends lie beyond the same side, so no part can cross the box.
    if (c1 & c2) return 2;
    const bool first = c1 != 0;
    double& x = first ? x1 : x2;
    double& y = first ? y1 : y2;
    const int code = first ? c1 : c2;
    if (code & 3) {
      const double edge = (code & 1) ? v.xmin : v.xmax;
      // The other end is not beyond this side, so x1 and x2 differ and the division holds. In a
      // box from 0 to 10, (-5,0)-(5,10) moves its first end to (0,5).
      y += (edge - x) * (y2 - y1) / (x2 - x1);
      x = edge;
    } else {
      const double edge = (code & 4) ? v.ymin : v.ymax;
      x += (edge - y) * (x2 - x1) / (y2 - y1);
      y = edge;
    }
    clipped = true;
    if (first)
      c1 = Outcode(x1, y1, v);
    else
      c2 = Outcode(x2, y2, v);
  }
  return 2;
}

geometry::BoundBox PickGridExtent() {
  const float* e = store::DrawingExtent(1);
  return {e[0], e[1], e[2], e[3]};
}

// Other modes than 0 read the mask, so it must be filled beforehand. Both words need a common bit:
// cells 6 and 1 meet mask 4 and 1, but not 8 and 1.
int16_t PickGridTest(int16_t mode, int16_t mask[2], int16_t element) {
  if (mode == 0) return PickGridCells(0, DrawingBox(), mask);
  int16_t cells[2];
  store::ElementPickCellsGet(element, cells);
  return ((cells[0] & mask[0]) != 0 && (cells[1] & mask[1]) != 0) ? 1 : 0;
}

int16_t PickCurveLevelSet(int16_t, int16_t) {
  geometry::CurveSmoothLevelSet(3);
  return 0;
}

void PickStateReset() {
  Boxes() = BoxState{};
  store::PickGridReset();
  const float fresh[4] = {-5, -5, 126, 84};
  std::memcpy(store::DrawingExtent(1), fresh, sizeof fresh);
  std::memcpy(store::DrawingExtent(2), fresh, sizeof fresh);
  store::GridCellRecompute();
}

}  // namespace core
}  // namespace display
