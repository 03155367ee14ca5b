// Middle lines, spans along chains, turns to an axis, element names, lines
// between division points, the divided rectangle, the zigzag and the line
// of given length to an element.
#include "editing/construct_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editing/transform/element_transform.h"
#include "editing/value_points.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "store/elements/element_records.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// A crossing farther than this from the pick counts as none: the lines are
// taken as parallel.
constexpr float kCrossingFar = 1000.0f;
// Points of the middle curve when neither element is a curve.
constexpr int kMiddlePointsDefault = 7;
// A crossing this close to the picked end lies at length 0.
constexpr float kCutAtEnd = 0.001f;
// The thinnest zigzag.
constexpr float kZigzagWidthMin = 0.1f;

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v) || store::ValueCount(v) == 0; }

// Looks at the first item only when given a list.
int16_t KindOf(ValueHandle v) { return geometry::ValueGeomGet(FirstItem(v)).kind; }

bool IsLine(ValueHandle v) { return KindOf(v) == store::kKindLine; }

// The point at `distance` along the element from its end nearer the
// reference; false when there is none.
bool Along(ValueHandle element, float distance, ValueHandle reference, PointF& p) {
  return PointOf(geometry::ElementPointAlong(FirstItem(element), distance, reference), p);
}

// Measures the first item only; a whole chain has to be summed item by item, as
// ChainSpanLengthMeasure does.
float Length(ValueHandle v) { return geometry::ValueLength(FirstItem(v)); }

PointF Middle(PointF a, PointF b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; }

float Angle360(PointF from, PointF to) {
  float a = 0.0f;
  geometry::PointAngleDeg(from, to, a);
  // fmod keeps the sign, so -30 stays negative and needs the added turn to become 330, while 400
  // becomes 40.
  a = std::fmod(a, 360.0f);
  return a < 0.0f ? a + 360.0f : a;
}

ValueHandle Line(PointF a, PointF b) { return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y); }

// The first item starts a new list. The caller must go on with the returned handle.
ValueHandle Append(ValueHandle list, ValueHandle item) {
  return Empty(list) ? store::ValueListCombine(item) : store::ValueListAppend(list, item);
}

// Gives 0 for anything but a curve, so that the larger of two counts comes from a curve if there
// is one.
int CurvePointCount(ValueHandle v) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(FirstItem(v));
  return g.kind == store::kKindCurve ? g.count() : 0;
}

}  // namespace

// Returns what the result stage stored, which a caller needs in order to set attributes on it, as
// ZigzagLineMake does.
ValueHandle ConstructStore(ValueHandle value) {
  if (Empty(value)) return store::ValueEmpty();
  store::HighlightModeSet(store::kHighlightStore);
  return store::ResultStageRun(value);
}

// ---- middle lines ----

ValueHandle LinePairBisectorMake(ValueHandle a, ValueHandle b) {
  if (!IsLine(a) || !IsLine(b)) return store::ValueEmpty();
  // The pick on A is the reference for both lines, so a0 and b0 are the ends nearer to it and the
  // two lines are paired the same way round.
  const ValueHandle u = geometry::ValuePickPoint(FirstItem(a));
  PointF a0{}, a1{}, b0{}, b1{}, pick{};
  if (!PointOf(u, pick) || !Along(a, 0.0f, u, a0) || !Along(a, Length(a), u, a1) ||
      !Along(b, 0.0f, u, b0) || !Along(b, Length(b), u, b1))
    return store::ValueEmpty();
  const ValueHandle la = Line(a0, a1), lb = Line(b0, b1);
  PointF x{};
  const bool crossing = PointOf(geometry::ElementIntersection(la, lb, u), x) &&
                        geometry::PointDistance(x, pick) <= kCrossingFar;
  // Parallel lines, or nearly so, are joined end to end: (0,0)-(10,0) and (0,4)-(10,4), picked at
  // the left, give (0,2)-(10,2).
  if (!crossing) return Line(Middle(a0, b0), Middle(a1, b1));
  const PointF ma = Middle(a0, a1), mb = Middle(b0, b1);
  // Half the turn from A's direction to B's, the shorter way round: a turn
  // across 0 degrees must not point the bisector away from both lines.
  float turn = Angle360(x, mb) - Angle360(x, ma);
  // From 350 to 10 degrees the plain difference is -340; adding 360 gives 20, so the bisector lies
  // 10 degrees on from A, at 0.
  if (turn > 180.0f) turn -= 360.0f;
  if (turn <= -180.0f) turn += 360.0f;
  const PointF dir = geometry::PointRotateAbout(x, turn / 2.0f, ma);
  geometry::LineRec l{};
  if (geometry::LineRecMake(x, dir, l) != 0) return store::ValueEmpty();
  // Distances from the crossing decide near and far here, because the end nearer to the pick need
  // not be the one nearer to the crossing.
  const float da0 = std::min(geometry::PointDistance(x, a0), geometry::PointDistance(x, a1));
  const float da1 = std::max(geometry::PointDistance(x, a0), geometry::PointDistance(x, a1));
  const float db0 = std::min(geometry::PointDistance(x, b0), geometry::PointDistance(x, b1));
  const float db1 = std::max(geometry::PointDistance(x, b0), geometry::PointDistance(x, b1));
  // The bisector spans the averages: with A from 2 to 10 and B from 4 to 12 away from the
  // crossing, it runs from 3 to 11.
  const float near = (da0 + db0) / 2.0f, far = (da1 + db1) / 2.0f;
  return Line({x.x + l.ux * near, x.y + l.uy * near}, {x.x + l.ux * far, x.y + l.uy * far});
}

// Two lines go to the bisector. Any other pair is walked in equal fractions of each length, and
// the midpoints of matching points become a curve.
ValueHandle ElementPairMiddleLineMake(ValueHandle a, ValueHandle b) {
  if (Empty(a) || Empty(b)) return store::ValueEmpty();
  if (IsLine(a) && IsLine(b)) return LinePairBisectorMake(a, b);
  int n = std::max(CurvePointCount(a), CurvePointCount(b));
  // At least two points are needed in any case, since the steps below divide by n - 1.
  if (n < 2) n = kMiddlePointsDefault;
  n = std::min(n, static_cast<int>(store::kCurveMaxPoints));
  const ValueHandle pickA = geometry::ValuePickPoint(FirstItem(a));
  // The crossing serves as common reference, so both elements are walked from their ends nearer to
  // it. Without a crossing, the end of A nearer to its pick takes that part.
  ValueHandle x = geometry::ElementIntersection(FirstItem(a), FirstItem(b), pickA);
  PointF xp{};
  if (!PointOf(x, xp)) {
    if (!Along(a, 0.0f, pickA, xp)) return store::ValueEmpty();
    x = PointValue(xp);
  }
  // n points leave n - 1 steps: 7 points on a length of 12 are 2 apart.
  const float da = Length(a) / static_cast<float>(n - 1);
  const float db = Length(b) / static_cast<float>(n - 1);
  std::vector<PointF> points(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    PointF pa{}, pb{};
    if (!Along(a, static_cast<float>(i) * da, x, pa) ||
        !Along(b, static_cast<float>(i) * db, x, pb))
      return store::ValueEmpty();
    points[static_cast<size_t>(i)] = Middle(pa, pb);
  }
  points[static_cast<size_t>(n)] = {0.0f, 0.0f};  // the trim pair
  return geometry::ValueFromArrays(store::kKindCurve, static_cast<int16_t>(n), points.data());
}

// ---- spans along chains ----

int16_t ElementCutLengths(ValueHandle element, ValueHandle cuts, ValueHandle start,
                          std::vector<float>& lengths) {
  const int count = store::ValueCount(cuts);
  // There is at least one entry even without cuts, so CutLength can read the first one unchecked.
  // Entries not reached below stay 0.
  lengths.assign(static_cast<size_t>(std::max(count, 1)), 0.0f);
  // The return value is the number of cuts asked for, not of those measured; too many cuts give
  // that number with all lengths 0.
  if (count > kCutLengthsMax) return static_cast<int16_t>(count);
  const ValueHandle e = FirstItem(element);
  const geometry::ValueGeom g = geometry::ValueGeomGet(e);
  PointF s{};
  if (!Along(e, 0.0f, start, s)) return static_cast<int16_t>(count);
  for (int j = 1; j <= count; ++j) {
    const ValueHandle cut = store::ValueListItems(cuts, j, j);
    const int16_t kind = KindOf(cut);
    ValueHandle crossing;
    // A point is projected onto the element, while a line, arc or curve is crossed with it, using
    // its own pick as the reference.
    if (kind == store::kKindPoint) {
      crossing = geometry::ElementFootPoint(e, cut, cut);
    } else if (kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve) {
      crossing = geometry::ElementIntersection(e, cut, geometry::ValuePickPoint(cut));
    } else {
      break;
    }
    PointF xp{};
    // The first cut that gives no point ends the loop, so later cuts keep 0 even if they could be
    // measured.
    if (!PointOf(crossing, xp)) break;
    float length = 0.0f;
    if (g.kind == store::kKindCurve) {
      geometry::CurveMeasure(geometry::kMeasureLengthsOfFromR, g.points(), g.count(), s, &length, 1,
                             &xp);
    } else if (g.kind == store::kKindLine || g.kind == store::kKindArc) {
      // A cut practically at the start keeps length 0 and is not split off, as there would be no
      // real part to measure.
      if (geometry::PointDistance(xp, s) > kCutAtEnd) {
        // The start is handed over as the reference, and the first part returned is measured as
        // the stretch from the start to the cut.
        const ValueHandle parts = geometry::ValueSplitAt(e, PointValue(xp), PointValue(s));
        length = geometry::ValueLength(FirstItem(parts));
      }
    } else {
      break;
    }
    lengths[static_cast<size_t>(j - 1)] = length;
  }
  return static_cast<int16_t>(count);
}

namespace {

// The length on the element from its start to the cut; false when the cut
// cannot be found on it.
bool CutLength(ValueHandle element, ValueHandle cut, float& length) {
  std::vector<float> lengths;
  PointF s{};
  if (!Along(element, 0.0f, store::ValueEmpty(), s)) return false;
  // A cut that is not met on the element leaves length 0 and still returns true; false comes only
  // from an element without a start point.
  ElementCutLengths(element, FirstItem(cut), PointValue(s), lengths);
  length = lengths[0];
  return true;
}

}  // namespace

float ChainSpanLengthMeasure(ValueHandle chain, ValueHandle cut1, ValueHandle cut2,
                             ValueHandle start) {
  // CutLength measures from each element's own start, so the chain must first be oriented to run
  // from the given start.
  const ValueHandle oriented = geometry::ValueListOrientFrom(chain, start);
  const int n = store::ValueCount(oriented);
  if (n < 1) return 0.0f;
  const ValueHandle first = store::ValueListItems(oriented, 1, 1);
  const ValueHandle last = store::ValueListItems(oriented, n, n);
  float l1 = 0.0f, l2 = 0.0f;
  if (!CutLength(first, cut1, l1) || !CutLength(last, cut2, l2)) return 0.0f;
  // The second length must be above 0, which also rejects a second cut that was not found; the
  // first may be 0, a cut right at the start.
  if (!(l1 >= 0.0f && l2 > 0.0f)) return 0.0f;
  // With both cuts on one element the result is signed: it is negative when the second cut lies
  // before the first.
  if (n == 1) return l2 - l1;
  float between = 0.0f;
  for (int i = 2; i <= n - 1; ++i)
    between += geometry::ValueLength(store::ValueListItems(oriented, i, i));
  // The rest of the first element, the stretch on the last and the whole elements between: lengths
  // 10, 5 and 8 with cuts at 4 and 3 give 6 + 3 + 5 = 14.
  return (geometry::ValueLength(first) - l1) + l2 + between;
}

// ---- turn to an axis, names ----

float TurnToAxisAngle(int16_t mode, float theta) {
  // Expects theta from 0 up to 360 and turns to the nearer direction of the axis, by no more than
  // 90 degrees. Mode 1 is horizontal: 30 gives -30, 135 gives 45 to reach 180, and 300 gives 60 to
  // reach 360.
  if (mode == 1) {
    if (theta <= 90.0f) return -theta;
    if (theta < 270.0f) return 180.0f - theta;
    return 360.0f - theta;
  }
  // Vertical for the other modes: 30 gives 60 to reach 90, and 200 gives 70 to reach 270.
  return theta <= 180.0f ? 90.0f - theta : 270.0f - theta;
}

int16_t ElementTurnToAngle(int16_t mode, ValueHandle list, ValueHandle reference,
                           ValueHandle pivot) {
  PointF s{}, e{};
  const ValueHandle none = store::ValueEmpty();
  // No reference point is passed, so the angle follows the element's own direction.
  if (!Along(reference, 0.0f, none, s) || !Along(reference, Length(reference), none, e)) return 1;
  float theta = 0.0f;
  // This call is made for its status, to refuse a reference without a direction; Angle360 then
  // supplies the angle in the range TurnToAxisAngle expects.
  if (geometry::PointAngleDeg(s, e, theta) != 0) return 1;
  theta = Angle360(s, e);
  const ValueHandle values[5] = {list, FirstItem(pivot),
                                 store::ValueNumberMake(TurnToAxisAngle(mode, theta)), none, none};
  return ElementsTransformRun(3, 1, values);
}

int16_t ElementTagSet(ValueHandle element, const char* text) {
  char name[6] = {};
  // The name ends at the first blank or after 6 bytes, and the rest stays zero: "AB C" is stored
  // as "AB". A full name has no terminating zero, and a null text gives an empty one.
  for (int i = 0; i < 6 && text != nullptr && text[i] != '\0' && text[i] != ' '; ++i)
    name[i] = text[i];
  int16_t file = 0, number = 0;
  const ValueHandle item = FirstItem(element);
  // Only a reference to an element of file 1 can be named; everything else is refused before any
  // write.
  if (item.kind != store::kValueElementRef || store::ValueElementRef(item, file, number) != 0 ||
      file != 1)
    return 1;
  return store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoName, name);
}

// ---- construction lines ----

ValueHandle LineBetweenLengthsMake(ValueHandle a, ValueHandle pickA, ValueHandle b,
                                   ValueHandle pickB, int16_t n) {
  if (Empty(a) || Empty(b) || n <= 1) return store::ValueEmpty();
  const float la = Length(a), lb = Length(b);
  ValueHandle lines = store::ValueEmpty();
  // Division into n parts gives n - 1 lines, the ends not being joined: n = 4 joins the points at
  // 1/4, 1/2 and 3/4. One missing point discards the whole list.
  for (int i = 1; i < n; ++i) {
    PointF pa{}, pb{};
    const float f = static_cast<float>(i) / static_cast<float>(n);
    if (!Along(a, f * la, pickA, pa) || !Along(b, f * lb, pickB, pb)) return store::ValueEmpty();
    lines = Append(lines, Line(pa, pb));
  }
  return lines;
}

int16_t DivisionLinesJoin(ValueHandle pair, float spacing) {
  // Written as a negated comparison so that a spacing that is not a number is refused too.
  if (store::ValueCount(pair) != 2 || !(spacing > 0.0f)) return 1;
  const ValueHandle a = store::ValueListItems(pair, 1, 1), b = store::ValueListItems(pair, 2, 2);
  const ValueHandle pickA = geometry::ValuePickPoint(a), pickB = geometry::ValuePickPoint(b);
  const float la = Length(a), lb = Length(b);
  // Checked before the conversion to int, so that a tiny spacing cannot produce an enormous number
  // of parts.
  if (la / spacing > kDivisionPartsMax || lb / spacing > kDivisionPartsMax) return 1;
  // The mean length decides, rounded to the nearest whole number: lengths 20 and 24 at spacing 5
  // give 4.4, so 4 parts on both elements.
  int n = static_cast<int>(std::floor((la + lb) / 2.0f / spacing + 0.5f));
  if (n < 1) n = 1;
  PointF sa{};
  if (!Along(a, 0.0f, pickA, sa)) return 1;
  std::vector<PointF> pa(static_cast<size_t>(n) + 1), pb(static_cast<size_t>(n) + 1);
  pa[0] = sa;
  for (int k = 1; k <= n; ++k) {
    const float f = static_cast<float>(k) / static_cast<float>(n);
    if (!Along(a, f * la, pickA, pa[static_cast<size_t>(k)]) ||
        !Along(b, f * lb, pickB, pb[static_cast<size_t>(k)]))
      return 1;
  }
  ValueHandle lines = store::ValueEmpty();
  // Each line runs slantwise from division k on A to k + 1 on B, which is why the start point is
  // needed on A but not on B.
  for (int k = 0; k < n; ++k)
    lines = Append(lines, Line(pa[static_cast<size_t>(k)], pb[static_cast<size_t>(k) + 1]));
  ConstructStore(lines);
  return 0;
}

int16_t OffsetRectangleMake(const ValueHandle steps[3], ValueHandle point) {
  PointF p{};
  if (!PointOf(FirstItem(point), p)) return 1;
  auto number = [&](int i) {
    const ValueHandle v = FirstItem(steps[i]);
    // A step that is not a number counts as 0, which lets the lines concerned fall together
    // instead of refusing the command.
    return v.kind == store::kValueNumber ? store::ValueNumberGet(v) : 0.0f;
  };
  const float s2 = number(0), s3 = number(1), s4 = number(2);
  // From the point (0,0) with steps 5, 3 and 2, x takes 0, 3 and 8 and y takes 0, 2 and 4: the
  // second step comes first across, and the third is used twice upwards.
  const float x1 = p.x, x2 = x1 + s3, x3 = x2 + s2;
  const float y1 = p.y, y2 = y1 + s4, y3 = y2 + s4;
  // Four sides, then the inner dividing lines at x2 and y2.
  const ValueHandle lines = store::ValueListCombine(
      Line({x1, y1}, {x3, y1}), Line({x3, y1}, {x3, y3}), Line({x3, y3}, {x1, y3}),
      Line({x1, y3}, {x1, y1}), Line({x2, y1}, {x2, y3}), Line({x1, y2}, {x3, y2}));
  ConstructStore(lines);
  return 0;
}

int16_t ZigzagLineMake(ValueHandle points, float width) {
  const int count = store::ValueCount(points);
  if (count < 1 || !(width > kZigzagWidthMin)) return 1;
  // Two points make a straight path; any other number goes through the curve maker, whose failure
  // is caught by the empty test below.
  const ValueHandle path = count == 2
                               ? geometry::LineValueFromPoints(store::ValueListItems(points, 1, 1),
                                                               store::ValueListItems(points, 2, 2))
                               : geometry::CurveValueMake(points);
  if (Empty(path)) return 1;
  const float half = width / 2.0f;
  const ValueHandle none = store::ValueEmpty();
  // The corners of the zigzag lie on two offsets, each half the width from the path, so the full
  // width lies between them.
  const ValueHandle left = geometry::ValueOffset(1, path, &half, none);
  const ValueHandle right = geometry::ValueOffset(2, path, &half, none);
  if (Empty(left) || Empty(right)) return 1;
  // Length 100 and width 5 give 15 steps before the limits are applied.
  const int n = std::clamp(static_cast<int>(0.75f * geometry::ValueLength(path) / width),
                           kZigzagTeethMin, kZigzagTeethMax);
  // Each side has its own step, because on a bent path the two offsets differ in length and must
  // still end together.
  const float stepLeft = geometry::ValueLength(left) / static_cast<float>(n);
  const float stepRight = geometry::ValueLength(right) / static_cast<float>(n);
  const ValueHandle first = store::ValueListItems(points, 1, 1);
  ValueHandle teeth = store::ValueEmpty();
  // n steps need n + 1 corners, odd ones on the left and even ones on the right. Measuring from
  // the first point makes both sides start at the same end.
  for (int i = 1; i <= n + 1; ++i) {
    const bool odd = i % 2 == 1;
    PointF p{};
    if (!Along(odd ? left : right, static_cast<float>(i - 1) * (odd ? stepLeft : stepRight), first,
               p))
      return 1;
    teeth = Append(teeth, PointValue(p));
  }
  const ValueHandle stored = ConstructStore(geometry::CurveValueMake(teeth));
  if (Empty(stored)) return 1;
  // The owner can be set only now, on the stored elements; the curve of the teeth is merely a
  // value before that.
  geometry::ElementListAttributeSet(kOwnerZigzag, 0, stored);
  return 0;
}

ValueHandle RayToElementLine(ValueHandle point, ValueHandle element, float length,
                             ValueHandle reference) {
  PointF p{};
  const ValueHandle start = FirstItem(point);
  // Only a real point or a screen pick will do as the start, and the length must be above 0.
  if ((start.kind != store::kValuePoint && start.kind != store::kValueScreenPick) ||
      !PointOf(start, p) || !(length > 0.0f))
    return store::ValueEmpty();
  // Every point of the circle is the wanted length away, so its crossing with the element ends the
  // line. From (0,0) with length 5, a line at y = 3 is met at (4,3) or (-4,3), and the reference
  // is there to choose.
  const geometry::ArcRec circle{p.x, p.y, length, 0.0f, 0.0f};
  // The record is handed over as a run of floats starting at cx, so the order of its fields
  // matters.
  const ValueHandle round = geometry::ValueFromGeometry(3, &circle.cx);
  PointF x{};
  if (!PointOf(geometry::ElementIntersection(FirstItem(element), round, reference), x))
    return store::ValueEmpty();
  return Line(p, x);
}

}  // namespace editing
