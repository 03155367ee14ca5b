// Notch positions along a chain and the stroke of each mark.
#include "notches/notch_positions.h"

#include <algorithm>
#include <cmath>

#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/outlines/seam_points.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "notches/mark_align.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/values/value_lists.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr float kLeast = 0.001f;     // a spacing below is no spacing
constexpr float kAtStart = 0.0011f;  // a first spacing up to this is a mark at the end
constexpr float kReferenceReach = 10.0f;

// Positions in a value list count from 1, so loops over a chain here run from 1 to ValueCount,
// while the arrays filled from them use i - 1.
ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

// Yields 0 both for a value that is no element reference and for a reference into a file other
// than 1, so callers can treat 0 as "no element of the drawing".
int16_t ElementOf(ValueHandle item) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(item, file, element) != 0 || file != 1) return 0;
  return element;
}

PointF Shift(PointF p, double dx, double dy) {
  return PointF{static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)};
}

// P put back at its distance from S, along the axis: horizontal or vertical.
PointF AxisTurn(PointF s, PointF p, bool horizontal) {
  // The distance is kept and the side is chosen by the sign of the offset: with S at (0,0) and P
  // at (3,4), the horizontal turn gives (5,0) and the vertical one (0,5).
  const double d = geometry::PointDistanceD(s, p);
  if (horizontal) return Shift(s, p.x >= s.x ? d : -d, 0);
  return Shift(s, 0, p.y >= s.y ? d : -d);
}

// The reference element of a subtype-4 block in the current grading size.
ValueHandle ReferenceInSize(int16_t reference, const NotchCopyIndex* copies) {
  NotchEntry k;
  if (!NotchEntryRead(reference, k) || k.kind < 1 || k.kind > 100) return store::ValueEmpty();
  const int16_t size = store::DrawAttrsCurrent().size;
  int16_t element = reference;
  // An element already in the current size is used directly. Otherwise its copy in that size is
  // looked up, and a missing copy ends in the empty value, which makes both stroke builders return
  // false.
  if (k.size != size) {
    element = NotchCopyInSize(reference, size, copies);
    if (element == 0) return store::ValueEmpty();
  }
  return geometry::ElementRefValueMake(1, 0, element, 0, 0);
}

// Subtype 4: the stroke along the reference element through its first
// crossing with the chain. false when there is none.
bool CrossingStroke(const NotchDefBlock& block, ValueHandle chain, ValueHandle reference,
                    const float strokes[2], NotchMarkBody& body, const NotchCopyIndex* copies) {
  const ValueHandle r = ReferenceInSize(block.ReferenceElement(), copies);
  if (store::ValueIsEmpty(r)) return false;
  // The element's midpoint goes along as the third argument of the intersection. The loop below
  // stops at the first chain item that yields a point, so chain order decides, not nearness to the
  // reference.
  const ValueHandle middle = geometry::ElementMidPoint(r);
  PointF x{};
  bool found = false;
  for (int i = 1; i <= store::ValueCount(chain) && !found; ++i) {
    const ValueHandle crossing = geometry::ElementIntersection(Item(chain, i), r, middle);
    found = geometry::ValuePointGet(crossing, x);
  }
  if (!found) return false;
  ValueHandle sv, ev;
  PointF s, e;
  if (geometry::ValueEndPoints(r, sv, ev, s, e) != 0) return false;
  double ux = double(e.x) - s.x, uy = double(e.y) - s.y;
  const double len = std::hypot(ux, uy);
  // The direction comes from the two ends of the element, so an element whose ends coincide has
  // none and would lead to a division by zero below.
  if (len < 1e-9) return false;
  ux /= len, uy /= len;
  PointF ref{};
  // A negative dot product means the reference point lies behind the crossing, so the direction is
  // turned round and end A falls on the reference side. Without a reference point the direction
  // stays from start to end.
  if (geometry::ValuePointGet(reference, ref) &&
      (double(ref.x) - x.x) * ux + (double(ref.y) - x.y) * uy < 0)
    ux = -ux, uy = -uy;
  body.seam = x;
  body.endA = Shift(x, ux * strokes[1], uy * strokes[1]);
  body.endB = Shift(x, -ux * strokes[0], -uy * strokes[0]);
  return true;
}

// Subtype 5: the stroke on the bisector of the corner where a chain item
// meets the reference element. false when no item meets it.
bool CornerStroke(const NotchDefBlock& block, ValueHandle chain, ValueHandle reference,
                  const float strokes[2], NotchMarkBody& body, const NotchCopyIndex* copies) {
  const ValueHandle q = ReferenceInSize(block.ReferenceElement(), copies);
  if (store::ValueIsEmpty(q)) return false;
  PointF ref{};
  const bool hasRef = geometry::ValuePointGet(reference, ref);
  ValueHandle qs, qe;
  PointF q0{}, q1{};
  if (geometry::ValueEndPoints(q, qs, qe, q0, q1) != 0) return false;
  for (int i = 1; i <= store::ValueCount(chain); ++i) {
    const ValueHandle w = Item(chain, i);
    ValueHandle ws, we;
    PointF w0{}, w1{};
    if (geometry::ValueEndPoints(w, ws, we, w0, w1) != 0) continue;
    // Within 0.01 an item's end counts as joined to the element. The chain item's far end is
    // tested before its start, and either match avoids computing an intersection.
    auto nearQ = [&](PointF p) {
      return geometry::PointDistanceD(p, q0) <= 0.01 || geometry::PointDistanceD(p, q1) <= 0.01;
    };
    PointF corner{};
    // The legs run from the corner towards the end of each element that
    // stays: a corner at an end keeps the other end; a crossing keeps the
    // part its side flag names (1 towards the start).
    PointF wTo{}, qTo{};
    if (nearQ(w1)) {
      corner = w1, wTo = w0;
    } else if (nearQ(w0)) {
      corner = w0, wTo = w1;
    } else {
      const ValueHandle x =
          geometry::ElementIntersection(w, q, hasRef ? reference : store::ValueEmpty());
      if (!geometry::ValuePointGet(x, corner)) continue;
      // For this subtype forward[2] and forward[3] are read as side flags, for the chain item and
      // the reference element. The two tests that follow override the flag when the crossing falls
      // on an end of the item, since the part towards that end has no length.
      wTo = block.forward[2] == 1 ? w0 : w1;
      if (geometry::PointDistanceD(corner, w0) <= 0.01) wTo = w1;
      if (geometry::PointDistanceD(corner, w1) <= 0.01) wTo = w0;
    }
    if (geometry::PointDistanceD(corner, q0) <= 0.01)
      qTo = q1;
    else if (geometry::PointDistanceD(corner, q1) <= 0.01)
      qTo = q0;
    else
      qTo = block.forward[3] == 1 ? q0 : q1;
    // Both legs get the same length, at most 1, so that the midpoint between their tips lies on
    // the bisector. Legs along (1,0) and (0,1) from a corner at the origin give the midpoint
    // (0.5,0.5) and the direction (0.707,0.707).
    const double h = std::min(hasRef ? geometry::PointDistanceD(ref, corner) : 1.0, 1.0);
    auto leg = [&](PointF to) {
      const double d = geometry::PointDistanceD(corner, to);
      if (d < 1e-9) return corner;
      return Shift(corner, (double(to.x) - corner.x) / d * h, (double(to.y) - corner.y) / d * h);
    };
    const PointF lw = leg(wTo), lq = leg(qTo);
    const PointF mid{static_cast<float>((double(lw.x) + lq.x) / 2),
                     static_cast<float>((double(lw.y) + lq.y) / 2)};
    double ux = double(mid.x) - corner.x, uy = double(mid.y) - corner.y;
    double len = std::hypot(ux, uy);
    // Opposite legs cancel out and leave the midpoint on the corner, so no bisector can be taken
    // from it. The same branch is taken when the reference point lies almost on the corner,
    // because the legs then shrink to nearly nothing.
    if (len < 0.01) {
      // Straight through: square to the reference element, on the side of
      // the reference point.
      const double qd = geometry::PointDistanceD(q0, q1);
      if (qd < 1e-9) return false;
      ux = -(double(q1.y) - q0.y) / qd, uy = (double(q1.x) - q0.x) / qd;
      if (hasRef && (double(ref.x) - corner.x) * ux + (double(ref.y) - corner.y) * uy < 0)
        ux = -ux, uy = -uy;
      len = 1.0;
    }
    ux /= len, uy /= len;
    // Which side of the line through the legs the bisector and the
    // reference point lie on.
    double sign = 1.0;
    if (hasRef) {
      const double lx = double(lq.x) - lw.x, ly = double(lq.y) - lw.y;
      // Both values are cross products against the line through the leg tips. A point 10 along the
      // bisector is surely past that line, as the legs are at most 1 long. With tips (1,0) and
      // (0,1) and the reference at (-1,-1), sb is about -13.1 and sr is 3, so the sign becomes -1
      // and end A points to the reference.
      const double sb = lx * (corner.y + uy * 10.0 - lw.y) - ly * (corner.x + ux * 10.0 - lw.x);
      const double sr = lx * (double(ref.y) - lw.y) - ly * (double(ref.x) - lw.x);
      sign = (sb >= 0) == (sr >= 0) ? 1.0 : -1.0;
    }
    body.seam = corner;
    body.endA = Shift(corner, sign * ux * strokes[1], sign * uy * strokes[1]);
    body.endB = Shift(corner, -sign * ux * strokes[0], -sign * uy * strokes[0]);
    // The first chain item that meets the element settles the mark; later items are not compared
    // with it.
    return true;
  }
  return false;
}

// The crossing of the element with the chain items nearest the reference
// that lies on its item (an item's end counts as on it); item(i) gives
// item i's value, asked for only where the geometry alone cannot answer;
// the items' ends as ValueEndPoints gives them, two an item, or nullptr to
// read them.
template <typename ItemOf>
bool NearestCrossing(size_t count, const ItemOf& item,
                     const std::vector<geometry::ValueGeom>& geoms, const std::vector<PointF>* ends,
                     const std::function<ValueHandle()>& element,
                     const geometry::ValueGeom& decoded, PointF ref, PointF& best) {
  // This start value is also a limit: a crossing 9999.9 or farther from the reference is never
  // taken.
  double nearest = 9999.9;
  bool found = false;
  // Items, geometry and ends are parallel arrays. The loop stops at the shorter of the item count
  // and the geometry, and item i has its ends at 2i and 2i + 1.
  for (size_t i = 0; i < count && i < geoms.size(); ++i) {
    const PointF* itemEnds = ends != nullptr ? ends->data() + 2 * i : nullptr;
    PointF p{};
    // Most pairs cross where their geometry says; the element's value is
    // made only for the answers that need it.
    const int16_t crossing = geometry::ElementCrossingDecoded(geoms[i], decoded, ref, p);
    if (crossing == geometry::kCrossingNone) continue;
    // Any answer other than a plain point or none goes to the fuller intersection, the one place
    // where the element's value is requested through the callback.
    if (crossing != geometry::kCrossingPoint &&
        !geometry::ElementIntersectionPointDecoded(item(i), geoms[i], itemEnds, element(), decoded,
                                                   nullptr, ref, p))
      continue;
    // A crossing no nearer than the best so far is not checked further.
    const double d = geometry::PointDistanceD(p, ref);
    // On equal distances the earlier item stays. Written as a negation, the test also drops a
    // distance that is not a number.
    if (!(d < nearest)) continue;
    PointF s, e;
    if (itemEnds != nullptr) {
      s = itemEnds[0], e = itemEnds[1];
    } else {
      ValueHandle sv, ev;
      geometry::ValueEndPoints(item(i), sv, ev, s, e);
    }
    // A crossing within 0.001 of an end is accepted without the on-item test, so rounding at a
    // joint between two items cannot lose it.
    const bool nearEnd =
        geometry::PointDistanceD(p, s) <= 0.001 || geometry::PointDistanceD(p, e) <= 0.001;
    if (!nearEnd && geometry::SeamPointOnDecoded(geoms[i], p) == 0) continue;
    nearest = d, best = p, found = true;
  }
  return found;
}

}  // namespace

// Spacings {5, 3, 0, 4, 2} give forward positions 5 and 8, and backward positions 2 and 6 measured
// from the chain end. A forward run shorter than five stopped at a spacing below kLeast, and the
// backward run stops there at the latest, so no spacing serves both runs.
NotchRuns NotchRunsOf(const float sp[5]) {
  NotchRuns runs;
  if (sp[0] >= kLeast) {
    // A first spacing from 0.001 to 0.0011 stands for a mark on the very end: it counts as present
    // but adds no length, so {0.001, 3, 0, 0, 0} gives positions 0 and 3.
    float at = sp[0] <= kAtStart ? 0.0f : sp[0];
    runs.forward.push_back(at);
    for (int i = 1; i < 5 && sp[i] >= kLeast; ++i) runs.forward.push_back(at += sp[i]);
  }
  if (runs.forward.size() < 5 && sp[4] >= kLeast) {
    float at = sp[4] <= kAtStart ? 0.0f : sp[4];
    runs.backward.push_back(at);
    for (int i = 3; i >= 0 && sp[i] >= kLeast; --i) runs.backward.push_back(at += sp[i]);
  }
  return runs;
}

ValueHandle NotchChainReversed(ValueHandle oriented) {
  std::vector<ValueHandle> items;
  for (int i = store::ValueCount(oriented); i >= 1; --i) {
    const ValueHandle item = Item(oriented, i);
    geometry::ValueGeom g = geometry::ValueGeomGet(item);
    if (g.kind == store::kValueLine) {
      const geometry::LineRec l = g.line();
      // The line record holds a start, a unit direction and a length, so the old far end is
      // computed first and becomes the new start.
      items.push_back(
          geometry::LineValueFromCoords(l.x + l.ux * l.length, l.y + l.uy * l.length, l.x, l.y));
    } else if (g.kind == store::kValueCurve) {
      // A curve of count() segments has count() + 1 points. They are copied so that the reversal
      // works on this vector and not on the points of the source value.
      std::vector<PointF> pts(g.points(), g.points() + g.count() + 1);
      geometry::CurvePointsReverse(geometry::kGeomCurve, pts.data(), g.count());
      items.push_back(geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(g.count()),
                                                pts.data()));
    } else {
      // Values of other kinds change only their place in the list and keep their own direction.
      items.push_back(item);
    }
  }
  return geometry::ValueListFromRecords(items.data(), static_cast<int>(items.size()));
}

// Each mark is measured on the chain as given, so the caller must pass the reversed chain together
// with a negative block number. The block's chain entries must be filled beforehand, because the
// seam-line extension reads them. A failure returns at once and leaves the earlier marks stored or
// rewritten.
int16_t NotchMarkBuild(const NotchDefBlock& block, int16_t mode, ValueHandle chain,
                       const std::vector<int16_t>& existing, ValueHandle reference,
                       int16_t headSize, int16_t headShape, const float strokes[2],
                       const float* positions, const float ease[5], int count,
                       std::vector<int16_t>& made, int16_t signedBlock,
                       const NotchAngleCarryTables& angles, const NotchCopyIndex* copies) {
  const int16_t subtype = block.Subtype();
  const bool forward = signedBlock > 0;
  const bool crossing = subtype == kNotchSubtypeCrossing || subtype == kNotchSubtypeCorner;
  int16_t side = -1;
  if (crossing) {
    side = 1;
  } else if (!store::ValueIsEmpty(reference)) {
    // A single mark at the chain start has its side judged against the first item alone; otherwise
    // the whole chain decides. Side 0 gives no usable answer and fails the block.
    const bool startOnly = count == 1 && positions[0] == 0.0f;
    side = geometry::ChainPointSide(startOnly ? Item(chain, 1) : chain, reference);
    if (side == 0) return 1;
  }
  // The offsets are swapped here by side and the resulting points are swapped back below, so end A
  // takes strokes[1] and end B strokes[0] whichever side the reference lies on.
  const float d1 = side == 1 ? strokes[1] : strokes[0];
  const float d2 = side == 1 ? strokes[0] : strokes[1];
  const int n = static_cast<int>(existing.size());
  float easeSum = 0;
  for (int i = 0; i < count; ++i) {
    NotchMarkBody body, stored;
    int16_t target = 0;
    if (mode == kNotchCreate) {
      body.angle = forward ? angles.forward[std::min(i, 4)] : angles.backward[std::min(i, 4)];
    } else {
      // The list holds forward marks first, so the backward ones are its last `count` entries:
      // with five marks and two backward ones, i = 0 and 1 read entries 3 and 4.
      const int at = forward ? i : i + n - count;
      if (at < 0 || at >= n || !NotchMarkRead(existing[static_cast<size_t>(at)], body)) return 1;
      target = existing[static_cast<size_t>(at)];
      stored = body;
      const float e =
          ease != nullptr ? (forward ? ease[std::min(i, 4)] : ease[std::max(4 - i, 0)]) : 0.0f;
      // Ease accumulates along the run, so a mark is also moved by the ease of those before it.
      // Positions 10 and 20 with ease 0.5 and 0.3 place the marks at 10.5 and 20.8. A backward run
      // takes its ease from the last value downwards, and new marks take none.
      easeSum += e;
      body.ease = e;
    }
    PointF s, p1, p2;
    const int16_t index =
        geometry::ChainPointAtLength(chain, easeSum + positions[i], d1, d2, s, p1, p2);
    if (index == 0) return 1;
    if (subtype == 2 || subtype == 3) {
      p1 = AxisTurn(s, p1, subtype == 2);
      p2 = AxisTurn(s, p2, subtype == 2);
    }
    body.seam = s;
    body.endA = side == 1 ? p1 : p2;
    body.endB = side == 1 ? p2 : p1;
    // These two subtypes replace the seam point and stroke just computed, yet the position must
    // still be found on the chain, since a failed lookup has already returned.
    if (subtype == kNotchSubtypeCrossing) {
      if (!CrossingStroke(block, chain, reference, strokes, body, copies)) return 1;
    } else if (subtype == kNotchSubtypeCorner) {
      if (!CornerStroke(block, chain, reference, strokes, body, copies)) return 1;
    }
    body.headShape = headShape;
    body.headSize = headSize;
    body.markCode = block.markCode;
    body.block = static_cast<int16_t>(std::abs(signedBlock));
    int16_t mark = target;
    // Storing adds the number to `made` straight away, so the caller learns of marks built before
    // a later failure. A rewrite is skipped when the rebuilt body equals the stored one.
    if (mode == kNotchCreate) {
      mark = NotchMarkStore(body);
      if (mark == 0) return 1;
      made.push_back(mark);
    } else if (!NotchMarkSame(body, stored) && NotchMarkRewrite(target, body) != 0) {
      return 1;
    }
    if (block.seamOption == 2) {
      // The index counts along the chain that was measured. For a backward mark it is mirrored to
      // the original order: index 1 on a reversed chain of four items is entry 4. An index outside
      // the entries passes element 0.
      const int chainAt = forward ? index : block.ChainEntries() - index + 1;
      const int16_t element =
          chainAt >= 1 && chainAt <= block.ChainEntries() ? block.chain[chainAt - 1] : int16_t{0};
      NotchMarkExtendToSeamLine(mark, element);
    }
  }
  return 0;
}

int16_t NotchPositionsCompute(NotchDefBlock& b, int16_t mode, int16_t orientMode, ValueHandle chain,
                              const std::vector<int16_t>& existing, ValueHandle reference,
                              int16_t headSize, int16_t headShape, const float strokes[2],
                              const float spacings[5], const float ease[5], int16_t blockNumber,
                              const NotchAngleCarryTables& angles, const NotchCopyIndex* copies) {
  const int items = std::min<int>(store::ValueCount(chain), kNotchChainMax);
  b.chainCount = static_cast<int16_t>(items);
  // All entries are cleared first, so a chain shorter than the one placed before leaves no old
  // elements behind. Items beyond kNotchChainMax are not recorded in the block.
  for (int i = 0; i < kNotchChainMax; ++i) b.chain[i] = b.direction[i] = 0;
  for (int i = 1; i <= items; ++i) {
    const ValueHandle item = Item(chain, i);
    b.chain[i - 1] = ElementOf(item);
    ValueHandle sv, ev;
    PointF s, e, pick{};
    geometry::ValueEndPoints(item, sv, ev, s, e);
    geometry::ValuePointGet(geometry::ValuePickPoint(item), pick);
    // The direction is 1 when the pick point is nearer the item's start and -1 when it is nearer
    // the end or equally far from both.
    b.direction[i - 1] = geometry::PointDistanceD(pick, s) < geometry::PointDistanceD(pick, e)
                             ? int16_t{1}
                             : int16_t{-1};
  }
  const int16_t subtype = b.Subtype();
  const bool crossing = subtype == kNotchSubtypeCrossing || subtype == kNotchSubtypeCorner;
  ValueHandle oriented = chain;
  // Crossing and corner marks take their place from the reference element, so their chain is used
  // as handed in, without orienting it.
  if (!crossing) {
    const ValueHandle start = geometry::ValuePickPoint(Item(chain, 1));
    if (geometry::ChainOrient(orientMode, chain, start, oriented) != 0) return 1;
  }
  const NotchRuns runs = NotchRunsOf(spacings);
  std::vector<int16_t> made;
  const std::vector<float> fwd = runs.forward;
  int16_t result = 0;
  if (!fwd.empty())
    result = NotchMarkBuild(b, mode, oriented, existing, reference, headSize, headShape, strokes,
                            fwd.data(), ease, static_cast<int>(fwd.size()), made, blockNumber,
                            angles, copies);
  // Both runs append to the same list, and this count marks where the backward marks begin.
  const size_t forwardMade = made.size();
  if (mode == kNotchCreate) {
    // The lists are filled even when the build failed, so the block names the marks that were
    // stored. They are written after the build because a corner mark reads its side flags from
    // forward[2] and forward[3].
    b.forwardCount = static_cast<int16_t>(forwardMade);
    for (size_t i = 0; i < forwardMade; ++i) {
      b.forward[i] = made[i];
      b.forwardSpacing[i] = spacings[i];
      b.forwardExtra[i] = 0;
    }
  } else {
    // A rewrite leaves the mark numbers and counts alone and takes the first spacing from the
    // computed run, where a value such as 0.001 has become 0.
    for (size_t i = 0; i < fwd.size() && i < 10; ++i)
      b.forwardSpacing[i] = i == 0 ? fwd[0] : spacings[i];
  }
  const std::vector<float> back = crossing ? std::vector<float>{} : runs.backward;
  if (back.empty()) {
    if (mode == kNotchCreate) b.backwardCount = 0;
    return result;
  }
  // Backward marks are tried only after the forward run succeeded. After a failure in creation the
  // code below then records a backward count of 0.
  if (result == 0) {
    const ValueHandle reversed = NotchChainReversed(oriented);
    result = NotchMarkBuild(b, mode, reversed, existing, reference, headSize, headShape, strokes,
                            back.data(), ease, static_cast<int>(back.size()), made,
                            static_cast<int16_t>(-blockNumber), angles, copies);
  }
  if (mode == kNotchCreate) {
    const size_t backMade = made.size() - forwardMade;
    b.backwardCount = static_cast<int16_t>(backMade);
    for (size_t i = 0; i < backMade; ++i) {
      b.backward[i] = made[forwardMade + i];
      // Backward mark i belongs to the spacing counted from the end, so mark 0 takes spacings[4]
      // and mark 1 takes spacings[3].
      b.backwardSpacing[i] = spacings[4 - i];
      b.backwardExtra[i] = 0;
    }
  } else {
    for (size_t i = 0; i < back.size(); ++i)
      b.backwardSpacing[i] = i == 0 ? back[0] : spacings[4 - i];
  }
  return result;
}

int16_t NotchChainCrossings(int16_t orientMode, ValueHandle chain, ValueHandle list,
                            float lengths[5], int16_t& count, int16_t pairs[5][2]) {
  count = 0;
  if (store::ValueCount(chain) == 0) return 1;
  ValueHandle oriented;
  const ValueHandle start = geometry::ValuePickPoint(Item(chain, 1));
  if (geometry::ChainOrient(orientMode, chain, start, oriented) != 0) return 1;
  PointF points[5];
  for (int i = 1; i <= store::ValueCount(list) && count < 5; ++i) {
    ValueHandle item = Item(list, i);
    int16_t element = 0, partner = 0;
    PointF at{};
    // A plain point is used where it lies. An element reference is intersected with the chain even
    // if a point can be read from it.
    if (!geometry::ValuePointGet(item, at) || item.kind == store::kValueElementRef) {
      element = ElementOf(item);
      if (element != 0) {
        NotchEntry k;
        NotchEntryRead(element, k);
        if (k.kind == 3 || k.kind == 8 || k.kind > 32) continue;
        if (k.ownerCode == 3 && k.owner > 0) {
          NotchEntry other;
          // The partner is accepted only when both entries have owner code 3 and name each other.
          // With a one-sided link a line is kept without a partner, and an element of another kind
          // is skipped.
          if (NotchEntryRead(k.owner, other) && other.ownerCode == 3 && other.owner == element) {
            partner = k.owner;
          } else if (k.kind != store::kValueLine) {
            continue;
          }
        }
      }
      int16_t held = 0;
      if (geometry::ChainLineIntersect(oriented, item, geometry::ValuePickPoint(item), at, held) !=
              0 ||
          held == 0)
        continue;
    }
    points[count] = at;
    pairs[count][0] = element;
    pairs[count][1] = partner;
    ++count;
  }
  int16_t items[5] = {};
  // Unused lengths read as 0, whereas `pairs` is set only for the first `count` rows. A chain that
  // nothing crosses still returns 0, so callers must look at the count.
  for (int i = 0; i < 5; ++i) lengths[i] = 0;
  if (count > 0) geometry::ChainLengthToCrossings(oriented, points, count, lengths, items);
  return 0;
}

ValueHandle ChainNearestCrossing(ValueHandle chain, ValueHandle element, ValueHandle reference) {
  std::vector<ValueHandle> items;
  for (int i = 1; i <= store::ValueCount(chain); ++i) items.push_back(Item(chain, i));
  return ChainNearestCrossing(items, element, reference);
}

// Decodes each item once and passes the results on in the same order, which the search relies on
// to match geometry with items.
ValueHandle ChainNearestCrossing(const std::vector<ValueHandle>& items, ValueHandle element,
                                 ValueHandle reference) {
  std::vector<geometry::ValueGeom> geoms;
  geoms.reserve(items.size());
  for (const ValueHandle item : items) geoms.push_back(geometry::ValueGeomGet(item));
  return ChainNearestCrossing(items, geoms, element, reference);
}

ValueHandle ChainNearestCrossing(const std::vector<ValueHandle>& items,
                                 const std::vector<geometry::ValueGeom>& geoms, ValueHandle element,
                                 ValueHandle reference) {
  PointF ref{}, p{};
  if (!geometry::ValuePointGet(reference, ref)) return store::ValueEmpty();
  // The smoothing level is set before the element is decoded in the call below. Item geometry
  // arrives already decoded, so this call comes too late to affect that step.
  geometry::CurveSmoothLevelSet(3);
  if (!NearestCrossing(
          items.size(), [&items](size_t i) { return items[i]; }, geoms, nullptr,
          [element] { return element; }, geometry::ValueGeomGet(element), ref, p))
    return store::ValueEmpty();
  return geometry::PointValueMake(p.x, p.y);
}

bool ChainNearestCrossingPoint(const geometry::ChainRead& chain,
                               const std::function<ValueHandle()>& element,
                               const geometry::ValueGeom& decoded, PointF reference, PointF& p) {
  // The stored ends are used only if there are exactly two for each item. Otherwise the search
  // gets nullptr and reads the ends of an item when a candidate crossing needs them.
  const bool ends = chain.ends.size() == 2 * chain.items.size();
  return NearestCrossing(
      chain.items.size(),
      [&chain](size_t i) { return geometry::ChainReadItem(chain, static_cast<int>(i)); },
      chain.geoms, ends ? &chain.ends : nullptr, element, decoded, reference, p);
}

}  // namespace notches
