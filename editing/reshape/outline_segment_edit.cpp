// Reshaping one segment of a closed outline (kinds 40 to 42) by dragging its points, the
// neighbouring segments following at the shared ends.
#include "editing/reshape/outline_segment_edit.h"

#include <algorithm>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "drafting/point_list_edit.h"
#include "geometry/outlines/outline.h"
#include "geometry/primitives.h"
#include "geometry/values/value_queries.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace editing {

namespace {

constexpr float kSamePoint = 0.00001f;

}  // namespace

// Works on a copy of the stored record: the picked segment's points are dragged in a separate
// buffer, and the element is updated only after the drag succeeded, so every earlier return leaves
// the outline unchanged.
int16_t OutlineSegmentEdit(int16_t dragMode, int16_t element, store::ValueHandle value,
                           int16_t kind) {
  if (kind < store::kKindOutline || kind > store::kKindOutlineHatched || element < 1) return 1;
  int16_t segment = 0;
  geometry::OutlineNearestSegment(value, geometry::ValuePickPoint(value), segment);
  if (segment < 1 || store::ValueIsEmpty(geometry::OutlineSegmentValue(value, segment))) return 1;
  store::ElementScratchBuffers b;
  int16_t stored = 0;
  if (store::ElementGet(1, element, &stored, b.attrs, b.extent, b.rec, b.aux) != 0 ||
      stored != kind)
    return 1;
  // aux[0] holds the number of points, aux[1] the number of segments, and the point count of each
  // segment follows from aux[2] on.
  const int total = b.aux[0], segments = b.aux[1];
  if (segments < segment || total < 2 || total > store::kElementRecFloats / 2) return 1;
  // Where the segment's points lie in the outline's point list.
  int first = 0;
  // Adds up the counts before the segment: with aux 9, 3, 4, 2, 3 the third segment starts at
  // point 6 and has 3 points.
  for (int s = 1; s < segment; ++s) first += b.aux[1 + s];
  const int count = b.aux[1 + segment];
  if (count < 2 || first + count > total) return 1;
  auto* points = reinterpret_cast<geometry::PointF*>(b.rec);
  std::vector<geometry::PointF> edit(static_cast<size_t>(drafting::kDragPointsMax) + 2);
  const int16_t used = static_cast<int16_t>(std::min<int>(count, drafting::kDragPointsMax));
  std::copy(points + first, points + first + used, edit.begin());
  // The drag overwrites the buffer, so the old ends are kept to find the points that must follow.
  const geometry::PointF oldFirst = edit[0], oldLast = edit[static_cast<size_t>(used - 1)];
  int16_t edited = used;
  const int16_t segmentKind = used == 2 ? store::kKindLine : store::kKindCurve;
  if (drafting::PointListDragEdit(dragMode, segmentKind, edit.data(), edited) != 0) return 1;
  // The drag keeps the number of points: the outline's counts stay.
  if (edited != used) return 1;
  const geometry::PointF newFirst = edit[0], newLast = edit[static_cast<size_t>(used - 1)];
  // A shared corner is stored once per adjoining segment, so its other copies must move too or the
  // outline would open. They are found by position: if an end goes from (5,5) to (6,5), every
  // point outside the segment at (5,5) follows.
  for (int i = 0; i < total; ++i) {
    if (i >= first && i < first + count) continue;
    if (geometry::PointDistance(points[i], oldFirst) <= kSamePoint)
      points[i] = newFirst;
    else if (geometry::PointDistance(points[i], oldLast) <= kSamePoint)
      points[i] = newLast;
  }
  std::copy(edit.begin(), edit.begin() + used, points + first);
  // This draw runs while the store still holds the old geometry, the one below after the update.
  display::ViewDrawElements(display::kDrawElement, 0, element, 0);
  int16_t n = element;
  const int16_t result = store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, b.rec, b.aux);
  display::ViewDrawElements(display::kDrawElement, 0, element, -1);
  return result == 0 ? 0 : 1;
}

}  // namespace editing
