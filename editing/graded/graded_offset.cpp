// The graded offset; see the header.
#include "editing/graded/graded_offset.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "editing/edit_asks.h"
#include "editing/edit_messages.h"
#include "editing/stored_element.h"
#include "editing/value_points.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/views/sizes_show_modes.h"
#include "store/environment/view_state_modes.h"
#include "geometry/transform_kinds.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Moves a graded element and its copies sideways by one distance and brings the neighbours that
// end on them along. GradedOffsetRun finds the master and the copies, asks for a side point and a
// distance, and expresses the side point relative to the picked element, as a fraction of its
// length plus a shift. CopyShift applies these to one element at a time: it builds the offset,
// finds where the neighbours cross it and writes the new ends back. The questions come before the
// first write, so giving up leaves the pattern unchanged. View state, size and colour are saved
// first and restored by finish.
constexpr int16_t kCopyPickedColour = 7;
constexpr int16_t kMasterColour = 2;
// Widens the pick box around the copy's two ends, so that a horizontal or vertical line still gets
// a box with some depth.
constexpr float kBoxMargin = 0.5f;
// The farthest a neighbour's end may lie from its crossing with the copy. Elements that run on
// past the crossing are thereby left out.
constexpr float kCrossingAtEnd = 0.1f;
// Much tighter: only a neighbour that crosses at the copy's very end decides where that end goes.
constexpr float kAtCopyEnd = 0.001f;
constexpr float kLeastDistance = 0.01f;

int16_t ElementNumber(ValueHandle v) {
  int16_t file = 0, number = 0;
  // Of a list only the first item counts. Zero means that it is no element of file 1.
  if (store::ValueElementRef(FirstItem(v), file, number) != 0 || file != 1) return 0;
  return number;
}

int16_t MasterField(int16_t element) {
  int16_t master = 0;
  // Zero thus stands for a failed read as well as for no master; GradedOffsetRun then takes the
  // element as its own master.
  if (store::ElementInfoIo(1, store::kInfoRead, element, store::kInfoMaster, &master) != 0)
    return 0;
  return master;
}

bool KindAndSize(int16_t element, int16_t& kind, int16_t& size) {
  int16_t master = 0;
  return store::ElementKindOf(element, &kind, &size, &master) == 0;
}

bool Ends(ValueHandle v, PointF& start, PointF& end) {
  ValueHandle sv, ev;
  return !store::ValueIsEmpty(v) && geometry::ValueEndPoints(v, sv, ev, start, end) == 0;
}

// The end of the element nearer the point first.
bool EndsFrom(ValueHandle v, PointF near, PointF& nearEnd, PointF& farEnd) {
  PointF s{}, e{};
  if (!Ends(v, s, e)) return false;
  const bool startNearer = geometry::PointDistanceF(s, near) <= geometry::PointDistanceF(e, near);
  nearEnd = startNearer ? s : e;
  farEnd = startNearer ? e : s;
  return true;
}

// The length along the element from `from` (one of its ends) to the point
// on it; arcs by the piece between the two.
float LengthAlong(ValueHandle v, PointF from, PointF p) {
  const int16_t kind = geometry::ValueGeomGet(v).kind;
  if (kind == store::kKindArc) {
    // ElementLengthToPoint measures lines and curves only, so an arc is cut between the two points
    // and the piece is measured.
    const ValueHandle piece = geometry::ValuePartBetween(v, PointValue(from), PointValue(from),
                                                         PointValue(p), PointValue(p));
    return store::ValueIsEmpty(piece) ? 0.0f : geometry::ValueLength(piece);
  }
  return ElementLengthToPoint(v, PointValue(from), PointValue(p));
}

// One element that ends on the copy: x is where it crosses the copy as it stands, y where it
// crosses the offset. Its end is later moved to y.
struct Neighbour {
  int16_t number = 0;
  PointF x{}, y{};
};

// Shifts one copy (pick: the point it is measured from) and its neighbours.
void CopyShift(int16_t copy, PointF pick, float fraction, PointF shift, float d) {
  const ValueHandle c = geometry::ElementRefValueMake(1, 0, copy, pick.x, pick.y);
  int16_t kind = 0, size = 0;
  if (!KindAndSize(copy, kind, size)) return;
  PointF e1{}, e2{};
  // e1 is the end nearer the pick, by the same rule that gives nearEnd in GradedOffsetRun, so the
  // fraction is counted from matching ends.
  if (!EndsFrom(c, pick, e1, e2)) return;

  ValueHandle inBox = store::ValueEmpty();
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  display::ViewSizesShow(display::kSizesShowOnly, 0, size, size);
  inBox = store::Input().BoxPick(
      2, PointValue({std::fmin(e1.x, e2.x) - kBoxMargin, std::fmin(e1.y, e2.y) - kBoxMargin}),
      PointValue({std::fmax(e1.x, e2.x) + kBoxMargin, std::fmax(e1.y, e2.y) + kBoxMargin}));
  // From here only the current size is shown; the full view state comes back in finish.
  display::ViewSizesShow(display::kSizesShowOnly, 0, attrs.size, attrs.size);
  const float length = geometry::ValueLength(c);
  PointF on{};
  if (!PointOf(geometry::ElementPointAlong(c, fraction * length, PointValue(e1)), on)) return;
  const float distances[2] = {d, d};
  // The side point is rebuilt for this copy. With fraction 0.25, length 44 and shift (0, 3), the
  // point 11 along the copy is taken; if it lies at (11, 5), the side point is (11, 8).
  const ValueHandle side = PointValue({on.x + shift.x, on.y + shift.y});
  const ValueHandle o = geometry::ValueOffset(0, c, distances, side);
  if (store::ValueIsEmpty(o)) return;

  std::vector<Neighbour> neighbours;
  const Neighbour* atE1 = nullptr;
  const Neighbour* atE2 = nullptr;
  // Indices are kept during the loop because push_back can move the vector's storage and leave
  // pointers dangling. The pointers are taken once the list is complete.
  int e1Index = -1, e2Index = -1;
  for (const ValueHandle item : store::ValueListHandles(inBox)) {
    if (static_cast<int>(neighbours.size()) >= kGradedOffsetNeighbours) break;
    const int16_t n = ElementNumber(item);
    int16_t nKind = 0, nSize = 0;
    if (n < 1 || n == copy || !KindAndSize(n, nKind, nSize) || nSize != size) continue;
    if (nKind != store::kKindLine && nKind != store::kKindArc && nKind != store::kKindCurve)
      continue;
    const ValueHandle nv = geometry::ElementRefValueMake(1, 0, n, pick.x, pick.y);
    Neighbour nb{n, {}, {}};
    if (!PointOf(geometry::ElementIntersection(c, nv, PointValue(pick)), nb.x)) continue;
    PointF nearEnd{}, farEnd{};
    if (!EndsFrom(nv, nb.x, nearEnd, farEnd) ||
        geometry::PointDistanceF(nearEnd, nb.x) > kCrossingAtEnd)
      continue;
    if (!PointOf(geometry::ElementIntersection(o, nv, PointValue(pick)), nb.y)) continue;
    // Drops neighbours that meet the copy at a shallow angle. For straight lines the crossing
    // travels |d| / sin(angle): with d = 1 that is 2 at 30 degrees, which passes, but 3.86 at 15
    // degrees, which does not.
    if (geometry::PointDistanceF(nb.y, nb.x) > 3.0f * std::fabs(d)) continue;
    neighbours.push_back(nb);
    const int index = static_cast<int>(neighbours.size()) - 1;
    // If several neighbours meet at one end, the last one found decides. A neighbour that crosses
    // elsewhere along the copy is still stretched but sets neither end.
    if (geometry::PointDistanceF(nb.x, e1) <= kAtCopyEnd) e1Index = index;
    if (geometry::PointDistanceF(nb.x, e2) <= kAtCopyEnd) e2Index = index;
  }
  // A copy without an accepted neighbour stays where it is.
  if (neighbours.empty()) return;
  if (e1Index >= 0) atE1 = &neighbours[static_cast<size_t>(e1Index)];
  if (e2Index >= 0) atE2 = &neighbours[static_cast<size_t>(e2Index)];

  PointF n1{}, n2{};
  // Both feet are found before anything is written, so a failure here leaves the copy and its
  // neighbours as they were.
  if (!PointOf(geometry::ElementFootPoint(o, PointValue(e1), PointValue(e1)), n1) ||
      !PointOf(geometry::ElementFootPoint(o, PointValue(e2), PointValue(e2)), n2))
    return;
  for (const Neighbour& nb : neighbours) {
    const ValueHandle nv = geometry::ElementRefValueMake(1, 0, nb.number, 0.0f, 0.0f);
    PointF nearEnd{}, farEnd{};
    if (EndsFrom(nv, nb.y, nearEnd, farEnd)) StoredElementStretch(nb.number, nearEnd, farEnd, nb.y);
  }
  // A crossing replaces the foot, so that the copy and its neighbour still meet in one point.
  if (atE1 != nullptr) n1 = atE1->y;
  if (atE2 != nullptr) n2 = atE2->y;

  StoredElement s;
  if (!StoredElementRead(c, s)) return;
  const int count = s.kind == store::kKindCurve || s.kind == store::kKindPolyline ? s.aux[0] : 0;
  // The offset served only to find the new ends. The copy's own stored points are carried from the
  // segment e1 to e2 onto n1 to n2, and the element keeps its number.
  if (geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment, e1,
                                       e2, n1, n2, s.kind, s.points(), count) == 0)
    StoredElementRewrite(s);
}

}  // namespace

float ElementLengthToPoint(ValueHandle element, ValueHandle end, ValueHandle point) {
  PointF r{}, p{};
  if (!PointOf(end, r) || !PointOf(point, p)) return 0.0f;
  geometry::ValueGeom g = geometry::ValueGeomGet(element);
  if (g.kind == store::kKindLine) {
    PointF s{}, e{};
    if (!Ends(element, s, e)) return 0.0f;
    // The straight distance from the end nearer r, so the point is expected to lie on the line.
    return geometry::PointDistanceF(
        geometry::PointDistanceF(s, r) <= geometry::PointDistanceF(e, r) ? s : e, p);
  }
  if (g.kind != store::kKindCurve || g.count() < 2) return 0.0f;
  // The smooth level is not put back here.
  geometry::CurveSmoothLevelSet(3);
  float length = 0.0f;
  geometry::CurveMeasure(geometry::kMeasureLengthsOfFromR, g.points(), g.count(), r, &length, 1,
                         &p);
  return length;
}

int16_t GradedOffsetRun(ValueHandle elements) {
  const int16_t picked = ElementNumber(elements);
  if (picked < 1) return 1;
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  std::array<uint8_t, store::kViewStateBytes> viewState{};
  store::SessionViewStateIo(store::kViewStatePack, viewState.data());
  const int16_t savedSize = attrs.size, savedColour = attrs.colour;
  const auto finish = [&](int16_t status) {
    display::DrawColourSet(savedColour);
    attrs.size = savedSize;
    store::SessionViewStateIo(store::kViewStateUnpack, viewState.data());
    return status;
  };

  int16_t master = MasterField(picked);
  if (master != 0 && master != picked) {
    display::ViewDrawElements(display::kDrawElement, 0, picked, kCopyPickedColour);
  } else {
    master = picked;
  }
  std::vector<int16_t> copies{master};
  const int16_t count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : 0;
  // As n is 16 bits wide, n >= 1 stops the loop when it wraps past 32767.
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    int16_t kind = 0, size = 0;
    if (n == master || !KindAndSize(n, kind, size) || kind > 100 || MasterField(n) != master)
      continue;
    // The list already holds the master, so the limit includes it. Nothing has been moved yet.
    if (static_cast<int>(copies.size()) >= kGradedOffsetCopies) {
      // More copies than one offset follows: refused whole rather than
      // shifting some sizes and not others.
      EditMessageBox(messages::kCategoryViews, "qgtran3", 0, 1);
      return finish(1);
    }
    copies.push_back(n);
  }
  display::ViewDrawElements(display::kDrawElement, 0, master, kMasterColour);

  PointF s{};
  const std::string sidePrompt = messages::MessageTextGet(messages::kCategoryViews, "qgtran1");
  if (!PointOf(store::Input().Point(sidePrompt.c_str(), -1), s)) return finish(1);
  const std::string distancePrompt = messages::MessageTextGet(messages::kCategoryViews, "qgtran2");
  const ValueHandle typed = store::Input().Number(distancePrompt.c_str(), -1);
  if (store::ValueIsEmpty(typed)) return finish(1);
  const float d = store::ValueNumberGet(typed);
  // Written as a negated test so that a distance that is not a number is refused too. Exactly 0.01
  // is also refused.
  if (!(std::fabs(d) > kLeastDistance)) return finish(1);

  PointF pick{};
  if (!PointOf(geometry::ValuePickPoint(FirstItem(elements)), pick)) return finish(1);
  const ValueHandle pickedValue = geometry::ElementRefValueMake(1, 0, picked, pick.x, pick.y);
  PointF f{}, nearEnd{}, farEnd{};
  if (!PointOf(geometry::ElementFootPoint(pickedValue, PointValue(s), PointValue(s)), f) ||
      !EndsFrom(pickedValue, pick, nearEnd, farEnd))
    return finish(1);
  const float pickedLength = geometry::ValueLength(pickedValue);
  // A foot 10 along an element of length 40 gives 0.25. Zero length gives 0 instead of a division
  // by zero.
  const float fraction =
      pickedLength > 0.0f ? LengthAlong(pickedValue, nearEnd, f) / pickedLength : 0.0f;
  const PointF shift{s.x - f.x, s.y - f.y};
  // A copy that CopyShift leaves alone does not stop the others, and the result is still 0.
  for (const int16_t copy : copies) CopyShift(copy, pick, fraction, shift, d);
  return finish(0);
}

}  // namespace editing
