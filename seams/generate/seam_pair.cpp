// Pair intersection, trim to corner and the size follow-up of seam records.
#include "seams/generate/seam_pair.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "display/draw_attrs.h"
#include "notch_records/notch_groups.h"
#include "geometry/outlines/chain_points.h"
#include "geometry/curves/curve.h"
#include "geometry/outlines/outline.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "grading/checks/polyline_point_on.h"
#include "notch_records/notch_def_block.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/files/work_file.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_store_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using geometry::ValueGeom;

// A crossing counts as on an element within this distance of its points.
constexpr float kOnElement = 0.05f;
// Ends this close (× the unit factor) meet when nothing crosses.
constexpr float kEndsMeet = 0.001f;
// Added to the distance of a pick whose foot lies beyond a part.
constexpr float kOffPart = 1.0e6f;
// Collected handles the size follow-up reads of each kind.
constexpr int kCollectMax = 250;

// Kinds 40 to 42 take their own intersection call in EntityPairIntersect, so this test has to run
// before the line-like one, which rejects them.
bool IsOutline(int16_t kind) { return kind >= 40 && kind <= 42; }
bool IsLineLike(int16_t kind) {
  return kind == store::kValueLine || kind == store::kValueArc || kind == store::kValueCurve;
}

// A notch mark, or a corner mark whose first stroke is a single line,
// becomes the line through its first two points.
void MarkAsLine(ValueGeom& g) {
  // A notch mark qualifies by its kind alone. A composite mark qualifies only when its decoded
  // block has form1 equal to 1, and any other value leaves here unchanged.
  bool single = g.kind == store::kValueNotchMark;
  if (g.kind == store::kValueCompositeMark) {
    // The mark block's floats as the value holds them; a shorter value
    // leaves the rest of the block zero.
    float body[kSeamMarkBlockBytes / 4] = {};
    // The copy length is the smaller of the value's float count and the block size, so neither
    // array is overrun when the two differ.
    std::copy_n(g.coords.begin(), std::min<size_t>(g.coords.size(), std::size(body)), body);
    SeamMarkBlock m;
    SeamMarkBlockFromFloats(body, m);
    single = m.form1 == 1;
  }
  if (!single) return;
  // Both points are copied out before g is assigned, because the assignment replaces the
  // coordinates they are read from.
  const PointF a = g.point(0), b = g.point(1);
  g = geometry::ValueGeomGet(geometry::LineValueFromCoords(a.x, a.y, b.x, b.y));
}

// The element's drawn points.
std::vector<PointF> DrawnPoints(const ValueGeom& g) {
  // The buffer starts at full expansion capacity because ElementPointsMake writes into it
  // directly; it is cut to the n points produced afterwards.
  std::vector<PointF> out(geometry::kCurveExpandCapacity);
  int n = 0;
  PointF reference{geometry::kNoOrientX, 0.0f};
  // A straight line needs no expansion: its start and the point one full length along it already
  // describe it.
  if (g.kind == store::kValueLine) {
    const geometry::LineRec l = g.line();
    const PointF s{l.x, l.y};
    return {s, geometry::LineRecPointAt(l, s, l.length)};
  }
  if (geometry::ElementPointsMake(g.kind, g.points(), g.count(), reference, out.data(),
                                  static_cast<int>(out.size()), n) != 0)
    return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

// The first argument must be the curve, since its points and count go in without a kind. The other
// element passes its real count only if it is a curve too, otherwise 1. The loop is also bounded
// by kCurveIntersectMax, so a larger reported count cannot read past the array.
void Crossings(const ValueGeom& curve, const ValueGeom& other, std::vector<PointF>& out) {
  PointF found[geometry::kCurveIntersectMax];
  int count = 0;
  geometry::CurveIntersect(curve.points(), curve.count(), other.kind, other.points(),
                           other.kind == store::kValueCurve ? other.count() : 1, found, count);
  for (int k = 0; k < count && k < geometry::kCurveIntersectMax; ++k) out.push_back(found[k]);
}

// Turns the status of the circle intersection calls into points: 0 adds both, 1 adds only p1, and
// any other status adds nothing. Note that 0 is the two-point case here, not merely success.
void Pair(int16_t status, PointF p1, PointF p2, std::vector<PointF>& out) {
  if (status == 0) {
    out.push_back(p1);
    out.push_back(p2);
  } else if (status == 1) {
    out.push_back(p1);
  }
}

}  // namespace

// Finds one meeting point of two values by sorting out the kinds step by step. Outlines go to
// OutlineIntersection, a first value that is not line-like is returned as it is, and a second
// value that is a point is returned itself. Only two line-like values reach the crossing code
// below, so mode has an effect only there. An empty value means an unsupported kind or no meeting
// point.
store::ValueHandle EntityPairIntersect(int16_t mode, store::ValueHandle first,
                                       store::ValueHandle second, store::ValueHandle near) {
  geometry::CurveSmoothLevelSet(3);
  ValueGeom a = geometry::ValueGeomGet(first);
  ValueGeom b = geometry::ValueGeomGet(second);
  MarkAsLine(a);
  MarkAsLine(b);
  PointF r{0.0f, 0.0f};
  geometry::ValuePointGet(near, r);
  auto known = [](int16_t k) { return (k >= 1 && k <= 8) || IsOutline(k); };
  if (!known(a.kind) || !known(b.kind)) return store::ValueEmpty();

  if (IsOutline(a.kind))
    return geometry::OutlineIntersection(a.info.data(), a.points(), second, near);
  if (!IsLineLike(a.kind)) return first;
  if (b.kind == store::kValuePoint) return second;
  // The roles swap here: the outline's data leads and the first value becomes the element it is
  // crossed with, while near stays the same.
  if (IsOutline(b.kind))
    return geometry::OutlineIntersection(b.info.data(), b.points(), first, near);
  if (!IsLineLike(b.kind)) return store::ValueEmpty();

  std::vector<PointF> found;
  PointF p1, p2;
  // Curves are tested first and moved to the front, so the later branches see only lines and arcs,
  // and the final else can only be two arcs.
  if (a.kind == store::kValueCurve) {
    Crossings(a, b, found);
  } else if (b.kind == store::kValueCurve) {
    Crossings(b, a, found);
  } else if (a.kind == store::kValueLine && b.kind == store::kValueLine) {
    if (geometry::LineRecIntersect(a.line(), b.line(), p1) == 0) found.push_back(p1);
  } else if (a.kind == store::kValueLine) {
    Pair(geometry::LineRecCircleIntersect(a.line(), b.arc(), p1, p2), p1, p2, found);
  } else if (b.kind == store::kValueLine) {
    Pair(geometry::LineRecCircleIntersect(b.line(), a.arc(), p1, p2), p1, p2, found);
  } else {
    Pair(geometry::CircleCircleIntersect(a.arc(), b.arc(), p1, p2), p1, p2, found);
  }

  if (!found.empty()) {
    // These modes keep only crossings within kOnElement of the chosen element's drawn points. If
    // none survives the result is empty at once; the touching-ends test below is not tried.
    if (mode == kPairOnFirst || mode == kPairOnSecond) {
      const std::vector<PointF> on = DrawnPoints(mode == kPairOnFirst ? a : b);
      std::vector<PointF> kept;
      for (const PointF& p : found)
        if (grading::PolylinePointOnTest(on.data(), static_cast<int>(on.size()), p, kOnElement) ==
            0)
          kept.push_back(p);
      found.swap(kept);
      if (found.empty()) return store::ValueEmpty();
    }
    // Of equally near crossings the later one wins.
    size_t best = 0;
    // With distances 4, 2 and 2 from the near point, best moves from 0 to 1 and then, because of
    // the <=, to 2.
    for (size_t k = 1; k < found.size(); ++k)
      if (geometry::PointDistance(found[k], r) <= geometry::PointDistance(found[best], r)) best = k;
    return geometry::PointValueMake(found[best].x, found[best].y);
  }

  // Nothing crosses: elements whose ends touch meet at the first one's end.
  store::ValueHandle as, ae, bs, be;
  PointF a1, a2, b1, b2;
  geometry::ValueEndPoints(first, as, ae, a1, a2);
  geometry::ValueEndPoints(second, bs, be, b1, b2);
  // The tolerance scales with the unit factor: a factor of 10 gives 0.01. The pairs are tried in
  // the order listed and the first within tolerance wins, even if a later pair is closer; near
  // plays no part.
  const float tol = kEndsMeet * geometry::UnitFactor();
  const PointF pairs[4][2] = {{a1, b1}, {a1, b2}, {a2, b1}, {a2, b2}};
  for (const auto& pr : pairs)
    if (geometry::PointDistance(pr[0], pr[1]) <= tol)
      return geometry::PointValueMake(pr[0].x, pr[0].y);
  return store::ValueEmpty();
}

// Cuts both elements at their crossing and stores the picked side of each back over its reference.
// Returns 1 when there is no crossing point or a split yields no part. Both parts are chosen
// before either is stored, so those failures leave both elements unchanged.
int16_t ElementPairTrimToCorner(store::ValueHandle first, store::ValueHandle second) {
  const store::ValueHandle pick1 = geometry::ValuePickPoint(first);
  const store::ValueHandle pick2 = geometry::ValuePickPoint(second);
  const store::ValueHandle near1 = geometry::ElementPointAlong(first, 0.0f, pick1);
  const store::ValueHandle x = geometry::ElementIntersection(first, second, near1);
  PointF px;
  if (!geometry::ValuePointGet(x, px)) return 1;
  // Each element keeps the side of the crossing it was picked on.
  store::ValueHandle kept[2];
  const store::ValueHandle items[2] = {first, second};
  const store::ValueHandle picks[2] = {pick1, pick2};
  for (int k = 0; k < 2; ++k) {
    const store::ValueHandle parts = geometry::ValueSplitAt(items[k], x, store::ValueEmpty());
    const int n = store::ValueCount(parts);
    if (n < 1) return 1;
    store::ValueHandle best = store::ValueListItems(parts, 1, 1);
    // A negative value marks that no part has been measured yet, so the first part is always
    // taken.
    float bestDistance = -1.0f;
    for (int i = 1; i <= n; ++i) {
      const store::ValueHandle part = store::ValueListItems(parts, i, i);
      const store::ValueHandle foot = geometry::ElementFootPoint(part, picks[k], picks[k]);
      // A foot on a part's extension counts only after every foot on a part.
      float d = geometry::ValuePointDistance(foot, picks[k]);
      // A foot 2 away but beyond its part scores 1000002 and loses to a foot 30 away that lies on
      // its part. If every foot is beyond its part, the nearest still wins.
      if (geometry::ValuePointWithinExtent(foot, part) != 1) d += kOffPart;
      if (bestDistance < 0.0f || d < bestDistance) {
        best = part;
        bestDistance = d;
      }
    }
    kept[k] = best;
  }
  for (int k = 0; k < 2; ++k) {
    const store::ValueHandle item = store::ValueListItems(items[k], 1, 1);
    // Only a reference to a stored element can be written back; another kind of value is skipped
    // and the function still returns 0.
    if (item.kind != store::kValueElementRef) continue;
    ValueGeom g = geometry::ValueGeomGet(kept[k]);
    geometry::ValueGeometryStore(geometry::kStoreOverReference, item, g.kind, g.info.data(),
                                 g.coords.data());
  }
  return 0;
}

// Gives a new size to the seam records and notch definitions that belong to the master elements in
// the list. Returns 1 when the list holds no master, before any record is touched. The current
// drawing size is saved first and put back at the end.
int16_t SeamRecordsSizeSet(int16_t size, store::ValueHandle elements) {
  const int16_t savedSize = display::DrawAttrsCurrent().size;
  // Only master elements bring their records along.
  std::vector<store::ValueHandle> kept;
  const int n = store::ValueCount(elements);
  for (int i = 1; i <= n; ++i) {
    const store::ValueHandle item = store::ValueListItems(elements, i, i);
    int16_t file = 0, element = 0;
    if (store::ValueElementRef(item, file, element) != 0 || element == 0) continue;
    int16_t master = 0;
    store::ElementInfoIo(file == 2 ? 2 : 1, 1, element, store::kInfoMaster, &master);
    // A master number of 0 or the element's own number marks a master. Element 12 with master 7,
    // for example, is a copy and is dropped.
    if (master == 0 || master == element) kept.push_back(item);
  }
  if (kept.empty()) return 1;
  const store::ValueHandle masters =
      geometry::ValueListFromRecords(kept.data(), static_cast<int>(kept.size()));

  // Both arrays have a fixed length, and the loops below stop at the first empty handle, which
  // ends the collected part.
  std::vector<store::ValueHandle> seamLines(kCollectMax), notchMarks(kCollectMax);
  notches::ListNotchGroupsCollect(masters, seamLines.data(), kCollectMax, notchMarks.data(),
                                  kCollectMax);
  // The owner record of a collected element of work file 1; 0 for none.
  auto ownerOf = [](store::ValueHandle h) -> int16_t {
    int16_t file = 0, element = 0, owner = 0;
    if (store::ValueElementRef(h, file, element) != 0 || file != 1) return 0;
    if (store::ElementInfoIo(1, 1, element, store::kInfoOwner, &owner) != 0) return 0;
    return owner > 0 ? owner : 0;
  };
  for (const store::ValueHandle& h : seamLines) {
    if (store::ValueIsEmpty(h)) break;
    const int16_t owner = ownerOf(h);
    // Loading fills the shared work record, which is then written back with only its size changed.
    // Lines with the same owner just repeat the same write.
    if (owner == 0 || !SeamRecordLoad(owner)) continue;
    SeamWork().record.size = size;
    SeamRecordWrite(owner, SeamWork().record);
  }
  for (const store::ValueHandle& h : notchMarks) {
    if (store::ValueIsEmpty(h)) break;
    int16_t owner = ownerOf(h);
    if (owner == 0) continue;
    int16_t kind = 0;
    uint8_t entry[store::kEntrySize];
    // The owner's entry is read to check its kind, so that only notch definitions get the new
    // size; other owners are passed over.
    if (store::ElementEntryRawIo(1, 1, owner, &kind, entry) != 0 || kind != notches::kNotchDefKind)
      continue;
    store::ElementUpdate(store::kUpdateSize, 1, 0, &owner, size, nullptr, nullptr);
  }
  display::DrawAttrsCurrent().size = savedSize;
  return 0;
}

}  // namespace seams
