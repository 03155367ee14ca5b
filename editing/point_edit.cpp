// Point editing of single elements and the temporary scale; see the header.
#include "editing/point_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/value_codes.h"
#include "display/views/view.h"
#include "editing/edit_messages.h"
#include "editing/reshape/reshape_length.h"
#include "editing/stored_element.h"
#include "editing/value_points.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/points/grading_point.h"
#include "display/draw/element_draw.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "display/input/highlight_modes.h"
#include "geometry/transform_kinds.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Start value of the nearest searches and also their limit: a candidate farther away than this is
// not taken.
constexpr float kNearestStart = 99999.0f;

int CurveCapacity() { return store::kElementRecFloats / 2; }

// Shows the element highlighted and its points as marks while a point is
// asked; the drawing colour and pen kind come back afterwards.
class PointsShown {
 public:
  // The colour is saved in the initialiser, before the highlights run. Keep the object in a block
  // of its own round the question: its destructor then restores the drawing state on an abandoned
  // answer too, and before the element is changed.
  PointsShown(ValueHandle element, const PointF* points, int n)
      : colour_(store::DrawAttrsCurrent().colour) {
    display::ValueHighlight(display::kHighlightAlways, element, 9);
    ValueHandle marks = store::ValueEmpty();
    for (int i = 0; i < n; ++i) marks = store::ValueListAppend(marks, PointValue(points[i]));
    store::DrawKindSet(1, 5);
    display::ValueHighlight(display::kHighlightAlways, marks, 5);
  }
  ~PointsShown() {
    store::DrawAttrsCurrent().colour = colour_;
    store::DrawKindSet(1, 1);
  }

 private:
  int16_t colour_;
};

bool PointAsked(const char* key, PointF& p) {
  const ValueHandle v =
      store::Input().Point(messages::MessageTextGet(messages::kCategoryViews, key), 1);
  return geometry::ValuePointGet(v, p);
}

}  // namespace

// Measures p against each segment in turn. With points (0,0), (10,0), (10,10) and p at (9,4), the
// first segment is 4 away and the second 1, so the result is 2 and p goes between the last two
// points.
int PointInsertIndex(const PointF* points, int n, PointF p) {
  float best = kNearestStart;
  int index = 0;
  for (int i = 1; i < n; ++i) {
    geometry::LineEq line;
    if (geometry::LineEqFromPoints(points[i - 1], points[i], line) != 0) continue;
    const PointF foot = geometry::LineEqFoot(p, line);
    // The distance is taken to the endless line, so without this test a remote segment whose
    // extension happens to pass close to p would win.
    if (geometry::PointInBoxTest(foot, points[i - 1], points[i]) == 0) continue;
    const float d = std::fabs(geometry::LineEqSignedDistance(p, line));
    if (d <= best) {
      best = d;
      index = i;
    }
  }
  return index;
}

// A value label (a grading point) takes the point into its position list
// through the grading-point record, which renumbers the rows keyed behind it.
int16_t LabelPointAdd(StoredElement& e, int index, PointF at) {
  // The insertion works on a loaded copy of the record, and the save comes only after it
  // succeeded; a failure on the way leaves the stored grading point as it was.
  grading::GradingPointRecord record;
  if (grading::GradingPointLoad(e.number, record) != grading::kPointRead) return 1;
  int16_t k = static_cast<int16_t>(index);
  if (grading::GradingRecordAccess(record, grading::kAccessInsertPosition, &k, nullptr, nullptr,
                                   nullptr, &at, 1, nullptr) != 0)
    return 1;
  return grading::GradingPointSave(e.number, record) == 0 ? 0 : 1;
}

int16_t PointAddRun(ValueHandle* values) {
  if (values == nullptr) return 1;
  const ValueHandle item = FirstItem(values[0]);
  StoredElement e;
  if (!StoredElementRead(item, e)) return 1;
  // This points into the element's own record, so edits made through it are what
  // StoredElementRewrite stores later.
  PointF* p = e.points();
  int16_t n = 0;
  if (e.kind == store::kKindCurve) {
    n = static_cast<int16_t>(e.count());
    // Resampling can change the number of points, so the new count goes back into aux[0] before
    // anything relies on it.
    geometry::CurveSmoothLevelSet(3);
    geometry::CurvePointsResample(p, n, CurveCapacity());
    e.aux[0] = n;
  } else if (e.kind == store::kKindLine) {
    n = 2;
  } else if (e.kind == store::kKindValueLabel) {
    n = static_cast<int16_t>(e.aux[0]);
  } else {
    return 1;
  }
  // A stored curve holds no more points than this.
  if (n >= store::kCurveMaxPoints) {
    EditMessageBox(messages::kCategoryViews, "qpadd2", 0, 1);
    return 1;
  }
  PointF at{};
  {
    const PointsShown shown(item, p, n);
    if (!PointAsked("qpadd1", at)) return 1;
  }
  if (e.kind == store::kKindLine) {
    // Both ends are copied out first, as the new point takes the slot of the old end, which moves
    // to index 2.
    const PointF start = p[0], end = p[1];
    p[0] = start;
    p[1] = at;
    p[2] = end;
    p[3] = PointF{};
    e.aux[0] = 3;
    // The links belong to the old number, so they must be read before that element is deleted;
    // they are written to the curve once it has its own number.
    uint8_t links[32] = {};
    store::ElementInfoIo(1, store::kInfoRead, e.number, store::kInfoLinks, links);
    int16_t number = 0;
    std::vector<float> rec = e.rec;
    std::vector<int16_t> aux = e.aux;
    // The curve is stored before the line is deleted. If storing fails or yields no number, the
    // line is still there and values[0] still refers to it.
    if (store::ElementStore(1, store::kKindCurve, e.attrs, rec.data(), aux.data(), &number) != 0 ||
        number == 0)
      return 1;
    store::ElementDelete(1, e.number);
    store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoLinks, links);
    // The new reference keeps the pick point of the old one, so later steps that choose an end by
    // the pick still have it.
    PointF pick{};
    geometry::ValuePointGet(geometry::ValuePickPoint(item), pick);
    values[0] = geometry::ElementRefValueMake(1, 0, number, pick.x, pick.y);
    return 0;
  }
  // Index 0, when no segment qualified, puts the point in front of the first one.
  const int index = PointInsertIndex(p, n, at);
  if (e.kind == store::kKindValueLabel) return LabelPointAdd(e, index, at);
  // Copied from the back because the ranges overlap. With 4 points and index 2, points 2 and 3
  // move to 3 and 4, the new one takes 2, and the closing zero point goes to 5.
  std::copy_backward(p + index, p + n, p + n + 1);
  p[index] = at;
  p[n + 1] = PointF{};
  e.aux[0] = static_cast<int16_t>(n + 1);
  return StoredElementRewrite(e) ? 0 : 1;
}

int16_t PointDeleteRun(ValueHandle* values) {
  if (values == nullptr) return 1;
  const ValueHandle item = FirstItem(values[0]);
  StoredElement e;
  if (!StoredElementRead(item, e) || e.kind != store::kKindCurve || e.count() <= 3) return 1;
  PointF* p = e.points();
  int16_t n = static_cast<int16_t>(e.count());
  // A zero point is expected behind the last one, as the edits here leave it. A curve with
  // anything else there is resampled first; unlike in PointAddRun, the others keep their points as
  // stored.
  if (std::fabs(p[n].x) > 0.001f || std::fabs(p[n].y) > 0.001f) {
    geometry::CurveSmoothLevelSet(3);
    geometry::CurvePointsResample(p, n, CurveCapacity());
  }
  PointF at{};
  {
    const PointsShown shown(item, p, n);
    if (!PointAsked("qpdel1", at)) return 1;
  }
  float best = kNearestStart;
  int nearest = -1;
  for (int i = 0; i < n; ++i) {
    const float d = geometry::PointDistance(p[i], at);
    // The strict comparison keeps the earlier point on equal distances, whereas PointInsertIndex
    // prefers the later segment.
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  if (nearest < 0) return 1;
  display::ValueHighlight(display::kHighlightAlways, PointValue(p[nearest]), 0);
  // Closes the gap: of 5 points with index 1 deleted, points 2 to 4 move to 1 to 3, and slot 4
  // becomes the closing zero point.
  std::copy(p + nearest + 1, p + n, p + nearest);
  --n;
  p[n] = PointF{};
  e.aux[0] = n;
  return StoredElementRewrite(e) ? 0 : 1;
}

namespace {

// The size and reference point (the end nearer the pick) of a point, line,
// arc or curve element.
bool SizeAndPoint(ValueHandle ref, int16_t& size, PointF& point) {
  StoredElement e;
  if (!StoredElementRead(ref, e) || e.kind < 1 || e.kind >= 8) return false;
  size = e.attrs[store::kAttrSize];
  return geometry::ValuePointGet(
      geometry::ElementPointAlong(ref, 0.0f, geometry::ValuePickPoint(ref)), point);
}

}  // namespace

// Pass one target per size: a second one of the same size moves that size's elements again. A
// target itself moves only if it is also in the list.
int16_t ListShiftToElement(ValueHandle list, ValueHandle reference, ValueHandle targets) {
  if (store::ValueIsEmpty(list) || store::ValueIsEmpty(reference) || store::ValueIsEmpty(targets))
    return 1;
  int16_t s0 = 0;
  PointF p0{};
  if (!SizeAndPoint(FirstItem(reference), s0, p0)) return 1;
  const std::vector<ValueHandle> items = store::ValueListHandles(list);
  for (const ValueHandle target : store::ValueListHandles(targets)) {
    int16_t si = 0;
    PointF pi{};
    // Targets that are unreadable, of another kind or of the reference's own size are passed over
    // without changing the result.
    if (!SizeAndPoint(target, si, pi) || si == s0) continue;
    for (const ValueHandle item : items) {
      StoredElement e;
      if (!StoredElementRead(item, e) || e.attrs[store::kAttrSize] != si) continue;
      // The shift runs from the target's point to the reference's: from (12,6) to (10,5) each
      // matching element moves by (-2,-1).
      if (geometry::ElementPointsTransform(geometry::kTransformMove, geometry::kMoveByVector, pi,
                                           p0, PointF{}, PointF{}, e.kind, e.points(),
                                           e.count()) != 0)
        continue;
      StoredElementRewrite(e);
    }
  }
  return 0;
}

}  // namespace editing
