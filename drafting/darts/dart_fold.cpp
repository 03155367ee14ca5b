// Dart folding.
#include "drafting/darts/dart_fold.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/curve_fit.h"
#include "drafting/design_input.h"
#include "geometry/outlines/chain.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/operation_input.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"

namespace drafting {

using geometry::PointF;
using store::ValueHandle;

namespace {

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }

PointF Pt(ValueHandle v) {
  PointF p{};
  geometry::ValuePointGet(v, p);
  return p;
}

float Direction(ValueHandle from, ValueHandle to) {
  float angle = 0.0f;
  geometry::PointAngleDeg(Pt(from), Pt(to), angle);
  return angle;
}

ValueHandle Mid(ValueHandle e) { return geometry::ElementMidPoint(e); }

// The point `distance` from a toward b.
ValueHandle Toward(ValueHandle a, ValueHandle b, float distance) {
  const PointF p = Pt(a), q = Pt(b);
  const float n = std::hypot(q.x - p.x, q.y - p.y);
  if (n <= 0.0f) return geometry::PointValueMake(p.x, p.y);
  return geometry::PointValueMake(p.x + (q.x - p.x) / n * distance,
                                  p.y + (q.y - p.y) / n * distance);
}

ValueHandle ListOf(const std::vector<ValueHandle>& items) {
  return store::ValueListAppendArray(store::ValueEmpty(), items.data(),
                                     static_cast<int>(items.size()));
}

// The end of the leg nearer the reference (its apex end).
ValueHandle ApexEnd(ValueHandle leg, ValueHandle reference) {
  return geometry::ElementPointAlong(leg, 0.0f, reference);
}

struct Closed {
  size_t legA = 0, legB = 0;  // indices into the legs
  ValueHandle pa, pb;         // the points laid onto each other
  float theta = 0.0f;         // the turn that closed it, degrees
};

void Turn(const std::vector<ValueHandle>& items, ValueHandle about, float degrees, ValueHandle to) {
  if (items.empty()) return;
  geometry::ValueListMoveRotate(0, ListOf(items), about, degrees, to);
}

// Whether p lies on the seam, off both its ends.
bool Inside(ValueHandle seam, ValueHandle p, ValueHandle start, ValueHandle end) {
  constexpr float kOnSeam = 0.01f;  // drawing units
  const ValueHandle foot = geometry::ElementFootPoint(seam, p, p);
  return !Empty(foot) && geometry::ValuePointDistance(foot, p) < kOnSeam &&
         geometry::ValuePointDistance(p, start) >= kOnSeam &&
         geometry::ValuePointDistance(p, end) >= kOnSeam;
}

}  // namespace

bool DartOpeningCut(ValueHandle seam, ValueHandle p1, ValueHandle p2, ValueHandle& part1,
                    ValueHandle& part2) {
  const ValueHandle start = geometry::ElementPointAlong(seam, 0.0f, store::ValueEmpty());
  const ValueHandle end = geometry::ElementPointAlong(seam, geometry::ValueLength(seam), start);
  if (Empty(start) || Empty(end) || !Inside(seam, p1, start, end) ||
      !Inside(seam, p2, start, end) || geometry::ValuePointDistance(p1, p2) < 0.01f)
    return false;
  // p1 nearer the start: start..p1 and p2..end; otherwise p1..end and
  // start..p2.
  const bool p1First =
      geometry::ValuePointDistance(start, p1) < geometry::ValuePointDistance(start, p2);
  const ValueHandle a = p1First ? geometry::ValuePartBetween(seam, start, start, p1, p1)
                                : geometry::ValuePartBetween(seam, p1, p1, end, end);
  const ValueHandle b = p1First ? geometry::ValuePartBetween(seam, p2, p2, end, end)
                                : geometry::ValuePartBetween(seam, start, start, p2, p2);
  if (Empty(a) || Empty(b)) return false;
  part1 = a;
  part2 = b;
  return true;
}

int16_t DartFoldRun(int16_t flag, ValueHandle seam, ValueHandle legs, ValueHandle reference,
                    int16_t* count) {
  int16_t unused = 0;
  int16_t& n = count != nullptr ? *count : unused;
  if (Empty(seam) || Empty(legs)) return 1;
  const int legCount = store::ValueCount(legs);
  if (legCount / 2 >= kFoldStretchesMax) {
    // Every dart adds a stretch of seam; the table has room for so many.
    DesignNotice(DesignPrompt("budato3"));
    return 1;
  }
  const ValueHandle r = store::ValueListItems(reference, 1, 1);
  if (Empty(r)) return 0;
  store::HighlightModeSet(store::kHighlightDraw);
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  int16_t result = 0;
  ValueHandle shown = store::ValueEmpty();
  auto finish = [&] {
    if (!Empty(shown)) store::Input().HighlightDraw(shown, 0);
    display::ValuePreviewSet(store::ValueEmpty(), 0);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
    attrs.colour = colour;
    return result;
  };

  // Free copies of the seam and the legs, each with the element it came from.
  std::vector<ValueHandle> seamRefs = store::ValueListHandles(seam);
  std::vector<ValueHandle> legRefs = store::ValueListHandles(legs);
  std::vector<ValueHandle> seamItems, legItems;
  for (ValueHandle ref : seamRefs) seamItems.push_back(geometry::ValueResolve(ref));
  for (ValueHandle ref : legRefs) legItems.push_back(geometry::ValueResolve(ref));
  for (ValueHandle v : seamItems)
    if (Empty(v)) return finish();
  for (ValueHandle v : legItems)
    if (Empty(v)) return finish();

  // A seam drawn straight across a dart's opening is cut at the dart's legs
  // first, so that every stretch between darts is an element of its own;
  // the pieces after the first have no element yet (an empty reference)
  // and are stored as new elements when the fold is kept.
  const ValueHandle apexSide = Toward(Mid(seamItems[0]), r, 1000.0f);
  for (size_t dart = 0; 2 * dart + 1 < legItems.size(); ++dart) {
    const ValueHandle a = legItems[2 * dart], b = legItems[2 * dart + 1];
    const ValueHandle endA =
        geometry::ElementPointAlong(a, geometry::ValueLength(a), ApexEnd(a, apexSide));
    const ValueHandle endB =
        geometry::ElementPointAlong(b, geometry::ValueLength(b), ApexEnd(b, apexSide));
    for (size_t i = 0; i < seamItems.size(); ++i) {
      ValueHandle first{}, second{};
      if (!DartOpeningCut(seamItems[i], endA, endB, first, second)) continue;
      seamItems[i] = first;
      seamItems.insert(seamItems.begin() + static_cast<long>(i) + 1, second);
      seamRefs.insert(seamRefs.begin() + static_cast<long>(i) + 1, store::ValueEmpty());
      break;
    }
  }

  // Seam and darts run the same way: a seam picked the other way round is
  // reversed.
  const ValueHandle w = Mid(seamItems[0]);
  if (seamItems.size() > 1 && legItems.size() > 1) {
    const ValueHandle seamAhead = Toward(w, Mid(seamItems[1]), 1000.0f);
    const ValueHandle legAhead = Toward(Mid(legItems[0]), Mid(legItems[1]), 1000.0f);
    if (geometry::ChainPointSide(legItems[0], seamAhead) !=
        geometry::ChainPointSide(legItems[0], legAhead)) {
      std::reverse(seamItems.begin(), seamItems.end());
      std::reverse(seamRefs.begin(), seamRefs.end());
    }
  }
  const ValueHandle far = Toward(w, r, 1000.0f);

  // Close the darts one after the other.
  std::vector<std::vector<size_t>> stretches;  // seam indices of each stretch
  std::vector<size_t> working(seamItems.size());
  for (size_t i = 0; i < working.size(); ++i) working[i] = i;
  std::vector<Closed> closed;
  for (size_t dart = 0; working.size() > 1 && 2 * dart + 1 < legItems.size(); ++dart) {
    Closed c;
    c.legA = 2 * dart;
    c.legB = 2 * dart + 1;
    const ValueHandle a = legItems[c.legA], b = legItems[c.legB];
    const ValueHandle apexA = ApexEnd(a, far), apexB = ApexEnd(b, far);
    const float l = std::min(geometry::ValueLength(a), geometry::ValueLength(b));
    c.pa = geometry::ElementPointAlong(a, l, apexA);
    c.pb = geometry::ElementPointAlong(b, l, apexB);
    const ValueHandle qa = geometry::ElementPointAlong(a, l - 0.5f, apexA);
    const ValueHandle qb = geometry::ElementPointAlong(b, l - 0.5f, apexB);
    if (Empty(c.pa) || Empty(c.pb) || Empty(qa) || Empty(qb)) break;
    c.theta = Direction(qa, c.pa) - Direction(qb, c.pb);
    // The seam before the dart lies on the far side of leg A from leg B.
    const ValueHandle side = Toward(Mid(a), Mid(b), 250.0f);
    const int16_t sideOfB = geometry::ChainPointSide(a, side);
    std::vector<size_t> stretch, rest;
    for (size_t i : working)
      (geometry::ChainPointSide(a, Mid(seamItems[i])) * sideOfB < 1 ? stretch : rest).push_back(i);
    std::vector<ValueHandle> moving;
    for (size_t i : rest) moving.push_back(seamItems[i]);
    for (size_t k = c.legB; k < legItems.size(); ++k) moving.push_back(legItems[k]);
    Turn(moving, c.pb, c.theta, c.pa);
    stretches.push_back(stretch);
    working = rest;
    closed.push_back(c);
    // The seam as it now lies, with the darts still to close.
    if (!Empty(shown)) store::Input().HighlightDraw(shown, 0);
    std::vector<ValueHandle> all;
    for (const auto& s : stretches)
      for (size_t i : s) all.push_back(seamItems[i]);
    all.insert(all.end(), moving.begin(), moving.end());
    shown = ListOf(all);
    store::Input().HighlightDraw(shown, 3);
  }
  if (closed.empty()) return finish();
  stretches.push_back(working);
  std::vector<ValueHandle> closedSeam;
  for (const auto& s : stretches)
    for (size_t i : s) closedSeam.push_back(seamItems[i]);
  std::vector<ValueHandle> context = closedSeam;
  context.insert(context.end(), legItems.begin(), legItems.end());
  display::ValuePreviewSet(ListOf(context), 3);

  const int16_t points = FitPointCount(n, "budato2");
  if (points == 0) return finish();
  n = points;
  ValueHandle curve;
  const int16_t answer =
      CurveFitAsk(ListOf(closedSeam), points, flag == 1 ? "yesnoend" : "yesno", &curve);
  if (answer == kFitAnswerEnd) result = 2;
  if (answer != 1) return finish();

  // Every leg ends on the new curve; the curve is split where each dart's
  // first leg crosses it.
  std::vector<ValueHandle> newLegs(legItems.size());
  for (const Closed& c : closed) {
    for (size_t k : {c.legA, c.legB}) {
      const ValueHandle leg = legItems[k];
      const ValueHandle apex = ApexEnd(leg, far);
      const ValueHandle x = geometry::ElementIntersection(curve, leg, Mid(leg));
      if (Empty(x)) return finish();
      newLegs[k] = geometry::ValuePartBetween(leg, apex, apex, x, x);
      if (Empty(newLegs[k])) return finish();
    }
  }
  std::vector<ValueHandle> newStretches;
  ValueHandle rest = curve;
  for (const Closed& c : closed) {
    const ValueHandle x = geometry::ElementIntersection(rest, legItems[c.legA], c.pa);
    const ValueHandle start = geometry::ElementPointAlong(rest, 0.0f, {});
    const ValueHandle parts =
        Empty(x) ? store::ValueEmpty() : geometry::ValueSplitAt(rest, x, start);
    if (store::ValueCount(parts) != 2) return finish();
    newStretches.push_back(store::ValueListItems(parts, 1, 1));
    rest = store::ValueListItems(parts, 2, 2);
  }
  newStretches.push_back(rest);

  // Open the darts again, the last first.
  for (size_t d = closed.size(); d-- > 0;) {
    const Closed& c = closed[d];
    std::vector<ValueHandle> moving(newStretches.begin() + static_cast<long>(d) + 1,
                                    newStretches.end());
    for (size_t k = c.legB; k < newLegs.size(); ++k)
      if (!Empty(newLegs[k])) moving.push_back(newLegs[k]);
    Turn(moving, c.pa, -c.theta, c.pb);
  }

  attrs.colour = 7;
  std::vector<ValueHandle> changed;
  for (size_t s = 0; s < stretches.size(); ++s) {
    if (stretches[s].empty()) continue;
    // A stretch of several elements becomes one: the first takes the new
    // geometry, the others go.
    std::vector<ValueHandle> refs;
    for (size_t i : stretches[s])
      if (!Empty(seamRefs[i])) refs.push_back(seamRefs[i]);
    if (refs.empty()) {
      // A piece of a seam cut at a dart: a new element.
      store::HighlightModeSet(store::kHighlightStore);
      const ValueHandle added = store::ResultStageRun(newStretches[s]);
      if (store::ValueCount(added) >= 1) changed.push_back(store::ValueListItems(added, 1, 1));
      continue;
    }
    geometry::ElementGeometryReplace(0, ListOf(refs), newStretches[s]);
    changed.push_back(refs.front());
  }
  FitChangesRecord(ListOf(changed));
  changed.clear();
  for (size_t k = 0; k < newLegs.size(); ++k) {
    if (Empty(newLegs[k])) continue;
    geometry::ElementGeometryReplace(0, legRefs[k], newLegs[k]);
    changed.push_back(legRefs[k]);
  }
  FitChangesRecord(ListOf(changed));
  return finish();
}

}  // namespace drafting
