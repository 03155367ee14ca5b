// Two construction aids of the armhole and sleeve command.
#include "sleeve/stage/sleeve_mirror.h"

#include <cmath>
#include <cstdio>

#include "geometry/curves/curve.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/sleeve_texts.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr float kOnTarget = 0.001f;
// The group and item of the editing transform that stores copies mirrored
// about the two ends of a picked element.
constexpr int16_t kMirrorGroup = 4;
constexpr int16_t kMirrorCopyAboutElement = 14;

// Mirroring across a curve skips list items of other kinds; mirroring across a line hands the list
// on without this test.
bool IsDrawn(int16_t kind) {
  return kind == store::kValueLine || kind == store::kValueArc || kind == store::kValueCurve;
}

// Samples the element at equal steps along its length. A sample that cannot be read gives an empty
// value, and the caller then drops this element and goes on with the rest.
ValueHandle MirroredCurve(ValueHandle element, ValueHandle target) {
  const float length = geometry::ValueLength(element);
  PointF out[kMirrorSamples];
  for (int i = 0; i < kMirrorSamples; ++i) {
    // Dividing by 9 rather than 10 puts the last sample on the far end: a length of 18 is sampled
    // at 0, 2, 4 and so on up to 18.
    const float along = length * static_cast<float>(i) / (kMirrorSamples - 1);
    PointF u{}, w{};
    const ValueHandle sample = geometry::ElementPointAlong(element, along, store::ValueEmpty());
    if (!geometry::ValuePointGet(sample, u)) return store::ValueEmpty();
    const ValueHandle foot = geometry::ElementFootPoint(target, sample, sample);
    // A sample without a foot on the target stays where it is, so the curve still gets its full
    // number of points.
    out[i] = geometry::ValuePointGet(foot, w) ? ReflectThroughFoot(u, w) : u;
  }
  return geometry::CurveValueMake(PointsValue(out, kMirrorSamples));
}

}  // namespace

PointF ReflectThroughFoot(PointF u, PointF w) {
  if (std::hypot(u.x - w.x, u.y - w.y) <= kOnTarget) return u;
  // For u = (1, 0) and w = (3, 2) the result is (5, 4).
  return PointF{w.x + (w.x - u.x), w.y + (w.y - u.y)};
}

int16_t ElementsMirrorAcross(ValueHandle elements, ValueHandle target) {
  if (store::ValueCount(elements) == 0) return 1;
  // The first item of the target list is the mirror; further items are ignored.
  const ValueHandle across = store::ValueListItems(target, 1, 1);
  const int16_t kind = geometry::ValueGeomGet(across).kind;
  if (kind == store::kValueLine) {
    const SleeveServices& s = SleeveServicesGet();
    // The transform reads the five values of its steps; the unused ones
    // are empty.
    const ValueHandle values[5] = {elements, across, store::ValueEmpty(), store::ValueEmpty(),
                                   store::ValueEmpty()};
    if (s.transform) s.transform(kMirrorGroup, kMirrorCopyAboutElement, values);
    return 0;
  }
  if (kind != store::kValueCurve) return 0;
  ValueHandle made = store::ValueEmpty();
  for (const ValueHandle e : store::ValueListHandles(elements)) {
    if (!IsDrawn(geometry::ValueGeomGet(e).kind)) continue;
    const ValueHandle curve = MirroredCurve(e, across);
    if (!store::ValueIsEmpty(curve)) made = store::ValueListAppend(made, curve);
  }
  // The new curves are gathered first and stored in one call; if none could be made, nothing is
  // stored.
  if (store::ValueCount(made) > 0) store::Input().ElementsStore(made);
  return 0;
}

void IntersectionCurvePoints(PointF k, PointF a, PointF b, PointF out[9]) {
  PointF slots[10];
  // The split works on ten slots while the caller's array holds nine, hence the local buffer.
  geometry::BezierSplitHalf(k, a, b, slots);
  for (int i = 0; i < 9; ++i) out[i] = slots[i];
}

float IntersectionCurveLength(PointF k, PointF a, PointF b) {
  PointF p[9];
  IntersectionCurvePoints(k, a, b, p);
  // Measures the curve value through the nine points, the same value the drag stores, so the
  // length in the prompt is that of the stored curve.
  return geometry::ValueLength(geometry::CurveValueMake(PointsValue(p, 9)));
}

int16_t IntersectionCurveDrag(int16_t fit, ValueHandle intersection, ValueHandle first,
                              ValueHandle second) {
  PointF k{}, a{}, b{};
  if (!geometry::ValuePointGet(store::ValueListItems(intersection, 1, 1), k) ||
      !geometry::ValuePointGet(store::ValueListItems(first, 1, 1), a) ||
      !geometry::ValuePointGet(store::ValueListItems(second, 1, 1), b))
    return 1;
  const SleeveServices& s = SleeveServicesGet();
  if (fit == kDragFitView) {
    const PointF all[3] = {k, a, b};
    ViewFitPoints(all, 3, 0.7f);
  }
  // Mouse events replace K with the cursor position, so the cursor starts on K; otherwise K would
  // jump at the first move.
  if (s.cursorWarp) s.cursorWarp(k);
  PointF curve[9];
  // The guides start halfway to K: with K = (4, 6) and A = (0, 0) the first runs from (2, 3) to
  // (0, 0).
  auto mid = [](PointF p, PointF q) { return PointF{(p.x + q.x) / 2, (p.y + q.y) / 2}; };
  bool shown = false;
  // Also refills the array that is stored at the end, so every change of K must be followed by a
  // call of this.
  auto show = [&] {
    IntersectionCurvePoints(k, a, b, curve);
    FigureShow(Figure{std::vector<PointF>(curve, curve + 9), {mid(k, a), a}, {mid(k, b), b}},
               shown);
    char text[400];
    std::snprintf(text, sizeof text, SleeveTextGet(SleeveText::kIntersectionDrag),
                  static_cast<double>(IntersectionCurveLength(k, a, b)));
    store::PromptTextShow(text);
  };
  show();
  bool finished = false;
  for (;;) {
    SleeveDragInput in;
    if (!DragNext(in) || in.kind == SleeveDragInput::kRight) break;
    if (in.kind == SleeveDragInput::kView) {
      if (s.viewCommand) s.viewCommand(in.event);
      show();
      continue;
    }
    if (in.kind == SleeveDragInput::kKey) continue;
    // K is moved and shown before the button is tested, so a left click stores the curve for the
    // clicked position.
    if (s.cursorWorld) k = s.cursorWorld(in.x, in.y);
    show();
    if (in.kind == SleeveDragInput::kLeft) {
      finished = true;
      break;
    }
  }
  // Figure and prompt are cleared on both ways out, before an abandoned drag returns.
  FigureErase(shown);
  store::PromptTextShow(nullptr);
  if (!finished) return 0;
  const ValueHandle made =
      store::ValueListCombine(geometry::CurveValueMake(PointsValue(curve, 9)),
                              geometry::LineValueFromCoords(mid(k, a).x, mid(k, a).y, a.x, a.y),
                              geometry::LineValueFromCoords(mid(k, b).x, mid(k, b).y, b.x, b.y));
  store::Input().ElementsStore(made);
  return 0;
}

}  // namespace sleeve
