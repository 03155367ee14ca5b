// Seam-line generation: offsets, the cut of neighbouring seam lines to their
// crossing, the corners by corner code and the held corners.
#include "seams/generate/seam_generate.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/outlines/chain_orientation.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_geom_lease.h"
#include "geometry/values/value_measure.h"
#include "grading/run/graded_copies.h"
#include "notch_records/cut_notes.h"
#include "seams/corners/seam_corner.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_heap.h"
#include "seams/records/seam_size_run.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "store/values/heap_slot_modes.h"
#include "geometry/values/value_store_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using geometry::ValueGeom;

// Widths up to this size count as none: the edge is offset untrimmed.
constexpr float kZeroWidth = 0.01f;
// Mid points of copies farther than this from their base are no copies.
constexpr float kFarthest = 9999.0f;
// Ends of edges closer than this meet (the seam joint tolerance).
constexpr float kJointGap = 0.05f;
// Two edges that meet at a point from which the piece's outside opens
// between them by less than this (cosine of 60 degrees) are a dart's legs.
constexpr double kDartOpeningCos = 0.5;

store::ValueHandle generatedLast;

store::ValueHandle Ref(int16_t element) { return SeamRef(element); }
int16_t ElementOf(store::ValueHandle v) { return SeamElementOf(v); }

bool Geometric(int16_t kind) { return kind >= 1 && kind <= 99; }

// Writes geometry decoded from a value into the element `ref` names.
void GeometryWriteDecoded(store::ValueHandle ref, const ValueGeom& g) {
  if (!Geometric(g.kind)) return;
  geometry::ValueGeometryStore(geometry::kStoreOverReference, ref, g.kind, g.info.data(),
                               g.coords.data());
}

// Writes the geometry of `value` into the element `ref` names.
void GeometryWrite(store::ValueHandle ref, store::ValueHandle value) {
  GeometryWriteDecoded(ref, *geometry::ValueGeomLease(value));
}

// Stores decoded geometry as a new element with the current drawing
// attributes and appends its reference to `list`; its number (0 none).
int16_t StoreGeometry(int16_t kind, const int16_t* info, const float* coords,
                      store::ValueHandle& list) {
  const display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const store::ValueHandle ref =
      geometry::ValueGeometryStore(geometry::kStoreAsNew, store::ValueEmpty(), kind, info, coords);
  int16_t number = ElementOf(ref);
  if (number == 0) return 0;
  store::ElementUpdate(store::kUpdateColour, 1, 0, &number, attrs.colour, nullptr, nullptr);
  store::ElementUpdate(store::kUpdatePenKind, 1, 0, &number, attrs.penKind, nullptr, nullptr);
  store::ElementUpdate(store::kUpdateLineWidth, 1, 0, &number, attrs.width, nullptr, nullptr);
  list = store::ValueListAppend(list, ref);
  return number;
}

// Stores every item of `value` as an element with the current drawing
// attributes; the number of the first stored one (0 none) and the list of
// references.
int16_t StoreValue(store::ValueHandle value, store::ValueHandle& list) {
  int16_t first = 0;
  const int n = store::ValueCount(value);
  geometry::ValueGeomLease lease;
  ValueGeom& g = *lease;
  for (int i = 1; i <= n; ++i) {
    geometry::ValueGeomGetInto(store::ValueListItems(value, i, i), g);
    if (!Geometric(g.kind)) continue;
    const int16_t number = StoreGeometry(g.kind, g.info.data(), g.coords.data(), list);
    if (first == 0) first = number;
  }
  return first;
}

// The same for a line in plain points.
int16_t StoreLine(const geometry::LineEnds& line, store::ValueHandle& list) {
  PointF coords[3];
  geometry::LineRecToGeom(line.rec, coords);
  return StoreGeometry(store::kValueLine, nullptr, &coords[0].x, list);
}

// Marks generated element n: in the record's own size it is its own master
// (owner record `owner`, 0 while the record is not stored); in another
// size it is a copy of `base`, whose group it takes.
void MarkGenerated(int16_t n, bool baseSize, int16_t owner, int16_t base, SeamCopyIndex* copies) {
  SeamCopyIndexNote(copies, n, baseSize ? n : base);
  if (baseSize) {
    EntryOwnerWrite(n, kOwnerCodeSeam, owner, n);
    return;
  }
  EntryKeys bk;
  if (base != 0 && EntryKeysRead(base, bk)) EntryGroupWrite(n, bk.group);
  EntryOwnerWrite(n, kOwnerCodeSeam, 0, base);
}

// The end of an edge where it starts along the chain.
PointF ChainStart(store::ValueHandle edge, int16_t direction) {
  store::ValueHandle a, b;
  PointF first, last;
  geometry::ValueEndPoints(edge, a, b, first, last);
  return direction < 0 ? last : first;
}

void EndPoints(store::ValueHandle v, PointF& first, PointF& last) {
  store::ValueHandle a, b;
  geometry::ValueEndPoints(v, a, b, first, last);
}

store::ValueHandle Point(PointF p) { return geometry::PointValueMake(p.x, p.y); }

// The direction of entry i's edge copy `copy` along the chain: the entry's
// direction, turned round when the copy was drawn against its base edge.
int16_t CopyDirection(int i, int16_t copy, SeamCopyIndex* copies) {
  const SeamAllowanceRecord& r = SeamWork().record;
  const int16_t direction = r.direction[i] < 0 ? -1 : 1;
  if (copy == 0 || copy == r.edge[i]) return direction;
  PointF ends[2];
  SeamEdgeEndsOf(r.edge[i], ends, copies);
  float angle = 0.0f;
  grading::GradingEdgeAngle(grading::kEdgeAngleKeep, grading::kEdgeFromPoints, store::ValueEmpty(),
                            ends, angle);
  SeamEdgeEndsOf(copy, ends, copies);
  const int16_t same = grading::GradingEdgeAngle(
      grading::kEdgeAngleCompare, grading::kEdgeFromPoints, store::ValueEmpty(), ends, angle);
  return static_cast<int16_t>(same < 0 ? -direction : direction);
}

// Works out the turning sense of the work record's chain, clearing edges
// that are no pattern elements any more.
void TurningSenseCompute() {
  SeamAllowanceRecord& r = SeamWork().record;
  const int count = ElementCountOf(1);
  store::ValueHandle chain, start;
  for (int i = 0; i < r.Entries(); ++i) {
    if (r.edge[i] <= 0 || r.edge[i] > count) continue;
    EntryKeys k;
    if (!EntryKeysRead(r.edge[i], k) || k.kind < 1 || k.kind > 90) {
      r.edge[i] = 0;
      continue;
    }
    const store::ValueHandle edge = Ref(r.edge[i]);
    if (store::ValueIsEmpty(start)) start = Point(ChainStart(edge, r.direction[i]));
    chain = store::ValueListAppend(chain, edge);
  }
  SeamWork().turningSense =
      store::ValueIsEmpty(chain) ? 0 : geometry::ChainOrientationGet(chain, start);
}

// The crossing of a and b nearest the start of b; false when none. Two
// lines are crossed in plain points, others as values once the run has
// written the lines it holds.
bool CrossingAtStart(store::ValueHandle a, store::ValueHandle b, PointF& p, SeamSizeRun& run) {
  geometry::LineEnds la, lb;
  if (SeamLineRead(a, la, run) && SeamLineRead(b, lb, run)) {
    const PointF start = geometry::LineRecPointAt(lb.rec, PointF{lb.rec.x, lb.rec.y}, 0.0f);
    return geometry::LineIntersectionPick(la, lb, start, p);
  }
  run.WriteAll();
  const store::ValueHandle start = geometry::ElementPointAlong(b, 0.0f, store::ValueEmpty());
  if (store::ValueIsEmpty(start)) return false;
  return geometry::ValuePointGet(geometry::ElementIntersectionPick(a, b, start), p);
}

struct Saved {
  int16_t colour, size;
};
Saved Enter(int16_t size) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const Saved saved{attrs.colour, attrs.size};
  attrs.colour = SeamWork().record.colour;
  attrs.size = size;
  return saved;
}
void Leave(const Saved& saved) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  attrs.colour = saved.colour;
  attrs.size = saved.size;
}

// Every element whose master is `from` (other than itself) takes `to` as
// its master.
void CopiesRemaster(int16_t from, int16_t to, SeamCopyIndex* copies) {
  const int count = ElementCountOf(1);
  for (int16_t n = 1; n <= count; ++n) {
    EntryKeys k;
    if (n == from || !EntryKeysRead(n, k) || !k.Live() || k.master != from) continue;
    EntryOwnerWrite(n, -1, -1, to);
    SeamCopyIndexNote(copies, n, to);
  }
}

// Entry i's edge copy `e` (value `ev`) turned along the chain and offset
// by the entry's two widths to the seam side; empty for an edge that is
// no line, arc or curve.
// Entry i's two widths, to the left of the chain.
void EntryWidths(int i, float& w0, float& w1) {
  const SeamAllowanceRecord& r = SeamWork().record;
  w0 = r.width[i][0];
  w1 = r.width[i][1];
  if (SeamWork().turningSense == -1) {
    w0 = -w0;
    w1 = -w1;
  }
}

store::ValueHandle EntryOffset(int i, int16_t e, store::ValueHandle ev, SeamCopyIndex* copies) {
  const SeamAllowanceRecord& r = SeamWork().record;
  store::ValueHandle v = ev;
  if (std::fabs(r.width[i][0]) > kZeroWidth || std::fabs(r.width[i][1]) > kZeroWidth)
    v = SeamEdgeTrimApply(v);
  v = SeamEdgeReverse(CopyDirection(i, e, copies), v);
  float w0, w1;
  EntryWidths(i, w0, w1);
  store::ValueHandle o;
  SeamEdgeOffset(v, w0, w1, o);
  return o;
}

// EntryOffset of a line edge in plain points; false, with nothing done,
// for an edge that is no line.
bool EntryOffsetLine(int i, int16_t e, store::ValueHandle ev, geometry::LineEnds& out,
                     SeamCopyIndex* copies) {
  geometry::LineEnds edge;
  if (!SeamLineRead(ev, edge)) return false;
  const int16_t direction = CopyDirection(i, e, copies);
  float w0, w1;
  EntryWidths(i, w0, w1);
  SeamLineOffset(edge, direction, w0, w1, out);
  return true;
}

// The entry after entry i along the chain.
int NextOf(const SeamAllowanceRecord& r, int i) { return i + 1 < r.Entries() ? i + 1 : 0; }

// The darts of the chain in one size. A dart is two entries in a row, its
// legs, whose edges meet at its point with the piece's outside opening
// between them, narrower than kDartOpeningCos, and an ordinary entry on
// either side. An offset of the legs would run into the dart and cross
// itself or poke out past the seam line; instead the seam line bridges
// the opening: the first leg's seam line runs from the end of the seam
// line before the dart to the middle of the bridge, the second leg's on
// to the start of the seam line after it, and the dart's three joints
// get no corner.
class DartRoles {
 public:
  enum Role : int8_t { kNone = 0, kFirstLeg = 1, kSecondLeg = 2 };

  // The darts of the work record's chain in `size`.
  DartRoles(int16_t size, SeamCopyIndex* copies) : copies_(copies) {
    const SeamAllowanceRecord& r = SeamWork().record;
    const int n = r.Entries();
    role_.assign(static_cast<size_t>(n), kNone);
    if (n < 4) return;
    edges_.assign(static_cast<size_t>(n), 0);
    values_.assign(static_cast<size_t>(n), store::ValueEmpty());
    std::vector<int16_t> lines(static_cast<size_t>(n)), corners(static_cast<size_t>(n));
    std::vector<store::ValueHandle> lineValues(static_cast<size_t>(n)),
        cornerValues(static_cast<size_t>(n));
    SeamEntryElementsInSize(size, 0, static_cast<int16_t>(n - 1), edges_.data(), lines.data(),
                            corners.data(), values_.data(), lineValues.data(), cornerValues.data(),
                            nullptr, copies);
    std::vector<PointF> from(static_cast<size_t>(n)), to(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      if (edges_[At(i)] == 0) continue;
      EndPoints(values_[At(i)], from[At(i)], to[At(i)]);
      if (CopyDirection(i, edges_[At(i)], copies) < 0) std::swap(from[At(i)], to[At(i)]);
    }
    // The turning sense of the chain in this size, when the work record
    // does not hold it (worked out here without clearing any edge).
    int16_t sense = SeamWork().turningSense;
    if (sense == 0) {
      store::ValueHandle chain, start;
      for (int i = 0; i < n; ++i) {
        if (edges_[At(i)] == 0) continue;
        if (store::ValueIsEmpty(start)) start = Point(from[At(i)]);
        chain = store::ValueListAppend(chain, values_[At(i)]);
      }
      if (!store::ValueIsEmpty(chain)) sense = geometry::ChainOrientationGet(chain, start);
    }
    for (int second = 0; second < n; ++second) {
      const int first = r.Previous(second), before = r.Previous(first);
      const int after = NextOf(r, second);
      bool free = true;
      for (int k : {before, first, second, after})
        free = free && edges_[At(k)] != 0 && role_[At(k)] == kNone;
      if (!free || !PlainJoint(first) || !PlainJoint(second) || !PlainJoint(after)) continue;
      // Allowances on the piece's inside are left as they are.
      if (r.width[before][1] < -kZeroWidth || r.width[after][0] < -kZeroWidth) continue;
      const PointF a = from[At(first)], tip = to[At(first)], b = to[At(second)];
      if (geometry::PointDistanceF(tip, from[At(second)]) > kJointGap) continue;
      if (geometry::PointDistanceF(a, b) <= kJointGap) continue;  // a closed dart
      const double ax = a.x - tip.x, ay = a.y - tip.y, bx = b.x - tip.x, by = b.y - tip.y;
      // The chain turns toward the seam side at the point (the widths go to
      // the left times the turning sense).
      const double turn = (-ax) * by - (-ay) * bx;
      if (turn * sense <= 0) continue;
      const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
      if ((ax * bx + ay * by) / (la * lb) <= kDartOpeningCos) continue;
      role_[At(first)] = kFirstLeg;
      role_[At(second)] = kSecondLeg;
    }
  }

  bool Leg(int i) const { return role_[At(i)] != kNone; }
  // Joint j (at the start of entry j) is a mouth or the point of a dart.
  bool Joint(int j) const {
    return role_[At(j)] != kNone || role_[At(SeamWork().record.Previous(j))] == kSecondLeg;
  }
  // Entry i's seam line ends at a dart's mouth (its next entry is a first leg).
  bool EndsAtDart(int i) const { return role_[At(NextOf(SeamWork().record, i))] == kFirstLeg; }
  // Entry i's seam line starts at a dart's mouth.
  bool StartsAtDart(int i) const { return role_[At(SeamWork().record.Previous(i))] == kSecondLeg; }
  // Whether leg i's seam line follows from entry e: e is the leg itself,
  // the other leg of its dart or one of the dart's two neighbours.
  bool Follows(int i, int e) const {
    if (!Leg(i)) return false;
    const SeamAllowanceRecord& r = SeamWork().record;
    const int first = role_[At(i)] == kFirstLeg ? i : r.Previous(i);
    const int second = NextOf(r, first);
    return e == r.Previous(first) || e == first || e == second || e == NextOf(r, second);
  }

  // Leg i's seam line: its half of the bridge across the dart's opening,
  // from the seam line before the dart to the one after it; empty when
  // either offset fails.
  store::ValueHandle Bridge(int i) const {
    const SeamAllowanceRecord& r = SeamWork().record;
    const int first = role_[At(i)] == kFirstLeg ? i : r.Previous(i);
    const int before = r.Previous(first), after = NextOf(r, NextOf(r, first));
    const store::ValueHandle in =
        EntryOffset(before, edges_[At(before)], values_[At(before)], copies_);
    const store::ValueHandle out =
        EntryOffset(after, edges_[At(after)], values_[At(after)], copies_);
    if (store::ValueIsEmpty(in) || store::ValueIsEmpty(out)) return store::ValueEmpty();
    PointF unused, m1, m2;
    EndPoints(in, unused, m1);
    EndPoints(out, m2, unused);
    const PointF m{(m1.x + m2.x) / 2, (m1.y + m2.y) / 2};
    return i == first ? geometry::LineValueFromCoords(m1.x, m1.y, m.x, m.y)
                      : geometry::LineValueFromCoords(m.x, m.y, m2.x, m2.y);
  }

 private:
  static size_t At(int i) { return static_cast<size_t>(i); }
  // A joint the dart rule may take over: not held, no free chain end.
  static bool PlainJoint(int j) {
    const SeamCornerItem& c = SeamWork().record.corner[j];
    return c.hold != 1 && c.cornerCode != kCornerEndHorizontal &&
           c.cornerCode != kCornerEndVertical && c.cornerCode != kCornerEndSquare;
  }

  std::vector<int8_t> role_;
  std::vector<int16_t> edges_;              // the entries' edge copies in the size
  std::vector<store::ValueHandle> values_;  // references to them
  SeamCopyIndex* copies_;                   // the run's, or none
};

// The offset of entry i's edge copy in the size, stored as a new seam line
// (create, or a seam line of another kind than its edge) or written into
// the seam line that exists.
void OffsetEntry(int16_t mode, int16_t size, int i, int16_t owner,
                 std::vector<store::ValueHandle>& created, const DartRoles& darts,
                 SeamSizeRun& run) {
  SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  const int next = i + 1 < n ? i + 1 : 0;
  if (r.edge[i] == 0) return;
  int16_t e = 0, l = 0, c = 0;
  store::ValueHandle ev, lv, cv;
  int16_t missing = SeamEntryElementsInSize(size, static_cast<int16_t>(i), static_cast<int16_t>(i),
                                            &e, &l, &c, &ev, &lv, &cv, &run, run.Copies());
  if (e == 0) return;
  if (mode == kGenerateRewrite) {
    if (l == 0) return;
    EntryKeys ek, lk;
    EntryKeysRead(e, ek);
    EntryKeysRead(l, lk);
    // A seam line of another kind than its edge (a dart leg's: than its
    // half of the bridge) is made anew.
    if ((darts.Leg(i) ? int16_t{store::kKindLine} : ek.kind) != lk.kind) missing = 1;
  }
  // A line edge is offset in plain points (a held corner below takes the
  // offset as a value).
  geometry::LineEnds line;
  const bool plain = !darts.Leg(i) && EntryOffsetLine(i, e, ev, line, run.Copies());
  store::ValueHandle o;
  if (!plain) {
    o = darts.Leg(i) ? darts.Bridge(i) : EntryOffset(i, e, ev, run.Copies());
    if (store::ValueIsEmpty(o)) return;
  }

  if (mode == kGenerateCreate || missing == 1) {
    // A new line of its own: only a seam line made anew touches another.
    if (missing == 1 && l != 0) run.WriteAll();
    store::ValueHandle stored;
    const int16_t made = plain ? StoreLine(line, stored) : StoreValue(o, stored);
    if (made == 0) return;
    if (plain) run.Know(made, line);
    created[i] = stored;
    EntryKeys mk;
    EntryKeysRead(made, mk);
    const bool baseSize = mk.size == r.size;
    MarkGenerated(made, baseSize, owner, r.seamLine[i], run.Copies());
    if (missing == 1 && l != 0) {
      // A base seam line made anew hands its copies in the other sizes to
      // the new line, so that they are rewritten there rather than lost.
      if (baseSize) CopiesRemaster(l, made, run.Copies());
      SeamElementUnlink(kUnlinkElement, l);
    }
    if (baseSize) r.seamLine[i] = made;
    return;
  }
  const bool heldHere = r.corner[i].hold == 1, heldNext = r.corner[next].hold == 1;
  if (plain && !heldHere && !heldNext) {
    SeamLineWrite(lv, line, run);
    return;
  }
  run.WriteAll();
  if (plain)
    o = geometry::LineValueFromCoords(line.ends[0].x, line.ends[0].y, line.ends[1].x,
                                      line.ends[1].y);
  if (heldHere || heldNext) {
    // A held corner keeps the seam line's old extent at that end.
    PointF o1, o2, s1, s2;
    EndPoints(o, o1, o2);
    EndPoints(lv, s1, s2);
    if (geometry::PointDistance(s1, o2) < geometry::PointDistance(s1, o1)) std::swap(s1, s2);
    store::ValueHandle p1 = Point(s1), p2 = Point(s2);
    if (heldHere) p1 = geometry::ElementFootPoint(o, p1, p1);
    if (heldNext) p2 = geometry::ElementFootPoint(o, p2, p2);
    SeamEdgePartBetween(o, p1, p2);
  }
  GeometryWrite(lv, o);
}

// Cuts every seam line between two plain corners (those flagged in `only`,
// when given) to run from its crossing with the previous seam line to its
// crossing with the next.
// A dart's legs are left as they are, and a seam line keeps its own end at
// a dart's mouth, where the bridge across the dart meets it.
void PreTrim(int16_t mode, int16_t size, const DartRoles& darts, SeamSizeRun& run,
             const std::vector<bool>* only = nullptr) {
  const SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  auto skips = [&](int k) {
    if (darts.Joint(k)) return false;
    const int16_t code = r.corner[k].cornerCode;
    return code == kCornerEndHorizontal || code == kCornerEndVertical || code == kCornerEndSquare ||
           code == kCornerCutOff || code == kCornerChamfer || code == kCornerSCurve ||
           r.corner[k].hold == 1;
  };
  for (int i = 0; i < n; ++i) {
    const int next = i + 1 < n ? i + 1 : 0;
    if ((only != nullptr && !(*only)[static_cast<size_t>(i)]) || skips(i) || skips(next) ||
        darts.Leg(i))
      continue;
    SeamNeighbours here, after;
    if (SeamEntryNeighbours(size, static_cast<int16_t>(i), mode, here, &run, run.Copies()) != 0)
      continue;
    PointF start, end, x, y;
    const bool dartStart = darts.StartsAtDart(i), dartEnd = darts.EndsAtDart(i);
    if (dartStart || dartEnd) {
      run.WriteAll();
      EndPoints(here.seamLineValue, start, end);
    }
    if (dartStart)
      x = start;
    else if (!CrossingAtStart(here.previousSeamLineValue, here.seamLineValue, x, run))
      continue;
    if (SeamEntryNeighbours(size, static_cast<int16_t>(next), mode, after, &run, run.Copies()) != 0)
      continue;
    if (dartEnd)
      y = end;
    else if (!CrossingAtStart(after.previousSeamLineValue, after.seamLineValue, y, run))
      continue;
    geometry::LineEnds line;
    if (SeamLineRead(after.previousSeamLineValue, line, run)) {
      if (SeamLinePartBetween(line, x, y)) SeamLineWrite(after.previousSeamLineValue, line, run);
      continue;
    }
    run.WriteAll();
    store::ValueHandle t = after.previousSeamLineValue;
    SeamEdgePartBetween(t, Point(x), Point(y));
    GeometryWrite(after.previousSeamLineValue, t);
  }
}

// Deletes the seam line element a corner builder emptied (written first as
// the steps before left it, where the run holds it).
void SeamLineDrop(int16_t element, SeamSizeRun& run) {
  run.Write(element);
  store::ElementDelete(1, element);
  SeamAllowanceRecord& r = SeamWork().record;
  for (int i = 0; i < r.Entries(); ++i)
    if (r.seamLine[i] == element) r.seamLine[i] = 0;
}

// Writes a seam line a corner builder gave back, or deletes its element
// when the builder emptied it. false when it was deleted.
bool SeamLineWriteBack(store::ValueHandle ref, store::ValueHandle value, SeamSizeRun& run) {
  const int16_t element = ElementOf(ref);
  if (element == 0) return false;
  const geometry::ValueGeomLease lease(value);
  const ValueGeom& g = *lease;
  if (!Geometric(g.kind)) {
    SeamLineDrop(element, run);
    return false;
  }
  GeometryWriteDecoded(ref, g);
  return true;
}

// The same for a line in plain points; nullptr: emptied.
bool SeamLineWriteBack(store::ValueHandle ref, const geometry::LineEnds* line, SeamSizeRun& run) {
  const int16_t element = ElementOf(ref);
  if (element == 0) return false;
  if (line == nullptr) {
    SeamLineDrop(element, run);
    return false;
  }
  SeamLineWrite(ref, *line, run);
  return true;
}

// The corner pass for joint j. false when the joint's neighbours are
// missing in the size.
// A dart's joints get no corner: the bridge across the dart joins its
// seam lines there.
bool CornerJoint(int16_t mode, int16_t size, int j, store::ValueHandle& output,
                 const DartRoles& darts, SeamSizeRun& run) {
  SeamAllowanceRecord& r = SeamWork().record;
  const SeamCornerItem item = r.corner[j];
  if (item.hold == 1) {
    run.WriteAll();
    store::ValueHandle held;
    const int16_t missing =
        SeamHeldCornerFit(mode, size, static_cast<int16_t>(j), held, run.Copies());
    output = store::ValueListAppend(output, held);
    return missing == 0;
  }
  SeamNeighbours nb;
  if (SeamEntryNeighbours(size, static_cast<int16_t>(j), mode, nb, &run, run.Copies()) != 0)
    return false;
  const bool baseSize = size == r.size;
  if (mode == kGenerateCreate && baseSize) {
    // Their elements went with the neighbours' lookup.
    r.cornerLine[j] = r.cornerLine2[j] = r.cornerLine3[j] = 0;
  }
  if (darts.Joint(j)) return true;
  const PointF at = ChainStart(nb.edgeValue, CopyDirection(j, nb.edge, run.Copies()));
  geometry::LineEnds l1, l2;
  bool kept1 = false, kept2 = false;
  if (item.cornerCode == kCornerCrossing &&
      SeamCornerCrossingLines(at, nb.previousEdgeValue, nb.edgeValue, nb.previousSeamLineValue,
                              nb.seamLineValue, static_cast<int16_t>(j), run, l1, kept1, l2,
                              kept2)) {
    // The crossing makes no corner line: the two seam lines are all.
    SeamLineWriteBack(nb.previousSeamLineValue, kept1 ? &l1 : nullptr, run);
    SeamLineWriteBack(nb.seamLineValue, kept2 ? &l2 : nullptr, run);
    return true;
  }
  run.WriteAll();
  const store::ValueHandle p = Point(at);
  store::ValueHandle s1 = nb.previousSeamLineValue, s2 = nb.seamLineValue, c;
  if (item.cornerCode < kCornerChordMirror) {
    SeamCornerBuild(item.cornerCode, p, nb.previousEdgeValue, nb.edgeValue, s1, s2, c,
                    static_cast<int16_t>(j), run.On());
  } else {
    const SeamCornerParams params{item.param1, item.param2, item.param3, item.angle, item.param5};
    SeamCornerCompute(item.cornerCode, p, nb.previousEdgeValue, nb.edgeValue, s1, s2, c,
                      static_cast<int16_t>(j), params);
  }
  const bool s1Kept = SeamLineWriteBack(nb.previousSeamLineValue, s1, run);
  SeamLineWriteBack(nb.seamLineValue, s2, run);

  const bool hasCorner = !store::ValueIsEmpty(c) && store::ValueCount(c) > 0;
  const bool hasOld = !store::ValueIsEmpty(nb.cornerLineValue);
  if (mode == kGenerateRewrite && hasCorner && hasOld) {
    geometry::ElementGeometryReplace(0, nb.cornerLineValue, c);
    output = store::ValueListAppend(output, nb.cornerLineValue);
    return true;
  }
  if (!hasCorner) return true;
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t colourBefore = attrs.colour;
  EntryKeys sk;
  const int16_t colourFrom = s1Kept ? nb.previousSeamLine : nb.seamLine;
  int16_t kind = 0, attrsOf[store::kAttrCount] = {};
  float extent[4];
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  if (colourFrom != 0 && EntryKeysRead(colourFrom, sk) &&
      store::ElementGet(1, colourFrom, &kind, attrsOf, extent, rec.data(), aux.data()) == 0)
    attrs.colour = attrsOf[store::kAttrColour];
  store::ValueHandle stored;
  const int16_t made = StoreValue(c, stored);
  attrs.colour = colourBefore;
  output = store::ValueListAppend(output, stored);
  if (made == 0) return true;
  MarkGenerated(made, baseSize, 0, r.cornerLine[j], run.Copies());
  if (baseSize) {
    r.cornerLine[j] = made;
    EntryOwnerWrite(made, kOwnerCodeSeam, -1, made);
  }
  return true;
}

// The length of `line` from its first end to the foot of `point` on it.
float LengthToFoot(store::ValueHandle line, store::ValueHandle point) {
  const store::ValueHandle foot = geometry::ElementFootPoint(line, point, point);
  PointF first, last;
  EndPoints(line, first, last);
  store::ValueHandle part = line;
  SeamEdgePartBetween(part, Point(first), foot);
  if (store::ValueIsEmpty(part)) return 0.0f;
  return geometry::ValueLength(part);
}

// Cuts the seam line `ref` at the foot of `corner` and lengthens it by
// `overhang` beyond it; fromEnd: the part kept is the one at its second
// end (the line is measured from there).
void OverhangCut(store::ValueHandle ref, store::ValueHandle corner, float overhang, bool fromEnd) {
  store::ValueHandle v = SeamEdgeReverse(fromEnd ? 0 : 1, ref);
  PointF first, last;
  EndPoints(v, first, last);
  const store::ValueHandle foot = geometry::ElementFootPoint(v, corner, corner);
  SeamEdgePartBetween(v, Point(first), foot);
  if (store::ValueIsEmpty(v)) return;
  const float length = geometry::ValueLength(v) + overhang;
  store::ValueHandle whole = SeamEdgeReverse(fromEnd ? 0 : 1, ref);
  const store::ValueHandle at = geometry::ElementPointAlong(whole, length, store::ValueEmpty());
  if (store::ValueIsEmpty(at)) return;
  SeamEdgePartBetween(whole, Point(first), at);
  if (store::ValueIsEmpty(whole)) return;
  GeometryWrite(ref, SeamEdgeReverse(fromEnd ? 0 : 1, whole));
}

}  // namespace

store::ValueHandle SeamGeneratedLast() { return generatedLast; }

int16_t SeamEntryElementsInSize(int16_t size, int16_t first, int16_t last, int16_t* edges,
                                int16_t* seamLines, int16_t* cornerLines,
                                store::ValueHandle* edgeValues, store::ValueHandle* seamValues,
                                store::ValueHandle* cornerValues, const SeamSizeRun* held,
                                SeamCopyIndex* copies) {
  const SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  if (n == 0 || first > last || first < 0 || last >= n) return 1;
  const int m = last - first + 1;
  // Per element of the entries (edge, seam line, corner line): the base
  // element, its mid point, and the nearest copy found so far. One vector
  // for the four a call made: the generation asks once an entry and size.
  struct Wanted {
    int16_t base = 0;
    SeamMidPoint mid;
    float best = kFarthest;
    int16_t found = 0;
  };
  std::vector<Wanted> wanted(static_cast<size_t>(3 * m));
  for (int k = 0; k < m; ++k) {
    wanted[3 * k].base = r.edge[first + k];
    wanted[3 * k + 1].base = r.seamLine[first + k];
    wanted[3 * k + 2].base = r.cornerLine[first + k];
    for (int t = 0; t < 3; ++t)
      wanted[3 * k + t].mid = SeamMidPointOf(wanted[3 * k + t].base, held, copies);
  }
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotElementsInSize);
  std::vector<int16_t> candidates;
  bool indexed = true;
  for (const Wanted& w : wanted)
    indexed = SeamCopiesCollect(copies, w.base, candidates, size) && indexed;
  const int count = indexed ? static_cast<int>(candidates.size()) : ElementCountOf(1);
  for (int j = 1; j <= count; ++j) {
    const int16_t e = indexed ? candidates[j - 1] : static_cast<int16_t>(j);
    EntryKeys k;
    if (!EntryKeysRead(e, k) || k.kind < 1 || k.kind > 7 || k.size != size || k.master == 0)
      continue;
    for (Wanted& w : wanted) {
      if (w.base == 0 || w.base != k.master) continue;
      const float d = SeamMidDistance(SeamMidPointOf(e, held, copies), w.mid);
      if (d < w.best) {
        w.best = d;
        w.found = e;
      }
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotElementsInSize);
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotElementsInSize);
  bool complete = true;
  for (int k = 0; k < m; ++k) {
    edges[k] = wanted[3 * k].found;
    seamLines[k] = wanted[3 * k + 1].found;
    cornerLines[k] = wanted[3 * k + 2].found;
    edgeValues[k] = Ref(edges[k]);
    seamValues[k] = Ref(seamLines[k]);
    cornerValues[k] = Ref(cornerLines[k]);
    if (edges[k] == 0 || seamLines[k] == 0) complete = false;
  }
  return complete ? 0 : 1;
}

namespace {

// The owner record of the work record's seam lines (a rewrite needs one);
// false when no seam line names one.
bool RewriteOwner(int16_t& owner) {
  const SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  int i = 0;
  while (i < n && r.seamLine[i] == 0) ++i;
  EntryKeys k;
  if (i == n || !EntryKeysRead(r.seamLine[i], k) || k.owner == 0) return false;
  owner = k.owner;
  return true;
}

}  // namespace

int16_t SeamLinesGenerate(int16_t mode, int16_t size, int16_t entry, const SeamRunContext& ctx) {
  SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  if (n == 0) return 0;
  const Saved saved = Enter(size);
  std::optional<SeamCopyIndex> own;
  SeamCopyIndex* const copies = ctx.copies != nullptr ? ctx.copies : &own.emplace();
  int16_t owner = 0;
  if (mode == kGenerateRewrite && !RewriteOwner(owner)) {
    Leave(saved);
    return 0;
  }
  if (SeamWork().turningSense == 0) TurningSenseCompute();

  const bool one = mode == kGenerateRewrite && entry >= 0 && entry < n;
  const DartRoles darts(size, copies);
  SeamSizeRun run(ctx.feedbackOff, copies);
  std::vector<store::ValueHandle> created(n);
  // One entry takes along the bridge of a dart it borders.
  for (int i = 0; i < n; ++i)
    if (!one || i == entry || darts.Follows(i, entry))
      OffsetEntry(mode, size, i, owner, created, darts, run);

  if (!one) PreTrim(mode, size, darts, run);

  store::ValueHandle output;
  const int from = one ? entry : 0, to = one ? entry + 1 : n - 1;
  for (int k = from; k <= to; ++k) {
    if (k < n) output = store::ValueListAppend(output, created[k]);
    CornerJoint(mode, size, k < n ? k : 0, output, darts, run);
  }
  run.WriteAll();
  generatedLast = output;
  Leave(saved);
  return 0;
}

int16_t SeamLinesRegenerateSome(int16_t size, const std::vector<bool>& lines,
                                const SeamRunContext& ctx) {
  SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  if (n == 0 || lines.size() != static_cast<size_t>(n)) return 1;
  const Saved saved = Enter(size);
  std::optional<SeamCopyIndex> own;
  SeamCopyIndex* const copies = ctx.copies != nullptr ? ctx.copies : &own.emplace();
  int16_t owner = 0;
  if (!RewriteOwner(owner)) {
    Leave(saved);
    return 0;
  }
  if (SeamWork().turningSense == 0) TurningSenseCompute();
  // The same steps as a whole run, in its order, on the flagged lines and
  // the joints at their ends; a flagged line takes along the bridge of a
  // dart it borders.
  const DartRoles darts(size, copies);
  std::vector<bool> flagged = lines;
  for (int i = 0; i < n; ++i)
    for (int e = 0; e < n; ++e)
      if (lines[static_cast<size_t>(e)] && darts.Follows(i, e))
        flagged[static_cast<size_t>(i)] = true;
  SeamSizeRun run(ctx.feedbackOff, copies);
  std::vector<store::ValueHandle> created(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    if (flagged[static_cast<size_t>(i)])
      OffsetEntry(kGenerateRewrite, size, i, owner, created, darts, run);
  PreTrim(kGenerateRewrite, size, darts, run, &flagged);
  store::ValueHandle output;
  for (int k = 0; k < n; ++k) {
    const bool here = flagged[static_cast<size_t>(k)];
    if (!here && !flagged[static_cast<size_t>(k > 0 ? k - 1 : n - 1)]) continue;
    if (here) output = store::ValueListAppend(output, created[static_cast<size_t>(k)]);
    CornerJoint(kGenerateRewrite, size, k, output, darts, run);
  }
  run.WriteAll();
  generatedLast = output;
  Leave(saved);
  return 0;
}

int16_t SeamWorkTurningSense() {
  if (SeamWork().turningSense == 0) TurningSenseCompute();
  return SeamWork().turningSense;
}

int16_t SeamEntryOffsetRewrite(int16_t size, int16_t entry) {
  SeamAllowanceRecord& r = SeamWork().record;
  if (entry < 0 || entry >= r.Entries()) return 1;
  const Saved saved = Enter(size);
  SeamCopyIndex copiesOwn;
  SeamCopyIndex* const copies = &copiesOwn;
  if (SeamWork().turningSense == 0) TurningSenseCompute();
  const DartRoles darts(size, copies);
  std::vector<store::ValueHandle> created(static_cast<size_t>(r.Entries()));
  {
    SeamSizeRun run(false, copies);
    for (int i = 0; i < r.Entries(); ++i)
      if (i == entry || darts.Follows(i, entry))
        OffsetEntry(kGenerateRewrite, size, i, 0, created, darts, run);
  }
  Leave(saved);
  return 0;
}

int16_t SeamCornerRebuild(int16_t size, int16_t joint, int16_t mode) {
  SeamAllowanceRecord& r = SeamWork().record;
  if (joint < 0 || joint >= r.Entries()) return 1;
  const Saved saved = Enter(size);
  SeamCopyIndex copiesOwn;
  SeamCopyIndex* const copies = &copiesOwn;
  store::ValueHandle output;
  bool done = false;
  {
    SeamSizeRun run(false, copies);
    done = CornerJoint(mode, size, joint, output, DartRoles(size, copies), run);
  }
  Leave(saved);
  return done ? 0 : 1;
}

int16_t SeamHeldCornerFit(int16_t mode, int16_t size, int16_t joint, store::ValueHandle& list,
                          SeamCopyIndex* copies) {
  list = store::ValueEmpty();
  const SeamAllowanceRecord& r = SeamWork().record;
  SeamNeighbours nb;
  if (SeamEntryNeighbours(size, joint, kNeighboursFind, nb, nullptr, copies) != 0) return 1;
  const int16_t corners[3] = {r.cornerLine[joint], r.cornerLine2[joint], r.cornerLine3[joint]};
  if (corners[0] == 0 && corners[1] == 0 && corners[2] == 0) {
    PointF first, last;
    EndPoints(nb.seamLineValue, first, last);
    const store::ValueHandle x =
        geometry::ElementIntersectionPick(nb.previousSeamLineValue, nb.seamLineValue, Point(first));
    if (store::ValueIsEmpty(x)) return 0;
    PointF p1, p2;
    EndPoints(nb.previousSeamLineValue, p1, p2);
    store::ValueHandle s1 = nb.previousSeamLineValue, s2 = nb.seamLineValue;
    SeamEdgePartBetween(s1, Point(p1), x);
    EndPoints(nb.seamLineValue, p1, p2);
    SeamEdgePartBetween(s2, x, Point(p2));
    if (!store::ValueIsEmpty(s1)) GeometryWrite(nb.previousSeamLineValue, s1);
    if (!store::ValueIsEmpty(s2)) GeometryWrite(nb.seamLineValue, s2);
    return 0;
  }
  if (mode == kGenerateCreate && size != r.size) {
    const int previous = r.Previous(joint);
    const store::ValueHandle baseCorner = Point(ChainStart(Ref(r.edge[joint]), r.direction[joint]));
    const store::ValueHandle sizeCorner =
        Point(ChainStart(nb.edgeValue, CopyDirection(joint, nb.edge, copies)));
    const store::ValueHandle base1 = Ref(r.seamLine[previous]);
    const float over1 = geometry::ValueLength(base1) - LengthToFoot(base1, baseCorner);
    // Entry J's seam line is measured from its second end.
    const store::ValueHandle base2 = SeamEdgeReverse(0, Ref(r.seamLine[joint]));
    const float over2 = geometry::ValueLength(base2) - LengthToFoot(base2, baseCorner);
    OverhangCut(nb.previousSeamLineValue, sizeCorner, over1, false);
    OverhangCut(nb.seamLineValue, sizeCorner, over2, true);
    int16_t colour = 0, kind = 0, attrs[store::kAttrCount] = {};
    float extent[4];
    std::vector<float> rec(store::kElementRecFloats);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    if (store::ElementGet(1, nb.previousSeamLine, &kind, attrs, extent, rec.data(), aux.data()) ==
        0)
      colour = attrs[store::kAttrColour];
    for (int16_t c : corners) {
      if (c == 0 || store::ElementGet(1, c, &kind, attrs, extent, rec.data(), aux.data()) != 0)
        continue;
      attrs[store::kAttrSize] = size;
      attrs[store::kAttrColour] = colour;
      int16_t made = 0;
      if (store::ElementStore(1, kind, attrs, rec.data(), aux.data(), &made) != 0 || made == 0)
        continue;
      MarkGenerated(made, false, 0, c, copies);
    }
  }
  PointF b1, b2, unused, a1, a2;
  EndPoints(nb.previousSeamLineValue, unused, b1);
  EndPoints(nb.seamLineValue, b2, unused);
  bool firstCorner = true;
  for (int16_t c : corners) {
    if (c == 0) continue;
    int16_t copy = 0;
    SeamSizeOfElement(size, c, copy);
    if (copy == 0) continue;
    const store::ValueHandle ref = Ref(copy);
    list = store::ValueListAppend(list, ref);
    PointF e1, e2;
    EndPoints(ref, e1, e2);
    if (firstCorner) {
      const bool firstNearer = geometry::PointDistance(e1, b1) < geometry::PointDistance(e2, b1);
      a1 = firstNearer ? e1 : e2;
      a2 = firstNearer ? e2 : e1;
      firstCorner = false;
    } else {
      a2 = geometry::PointDistance(e2, a2) > geometry::PointDistance(e1, a2) ? e2 : e1;
    }
  }
  if (!firstCorner) CornerElementsRefit(list, a1, a2, b1, b2);
  return 0;
}

int16_t CornerElementsRefit(store::ValueHandle elements, PointF a1, PointF a2, PointF b1,
                            PointF b2) {
  const double ax = a2.x - a1.x, ay = a2.y - a1.y, bx = b2.x - b1.x, by = b2.y - b1.y;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la < 0.00001 || lb < 0.00001) return 0;
  // z -> b1 + (z - a1) * q with q = (b2 - b1) / (a2 - a1) as complex numbers.
  const double qr = (bx * ax + by * ay) / (la * la), qi = (by * ax - bx * ay) / (la * la);
  auto map = [&](PointF p) {
    const double dx = p.x - a1.x, dy = p.y - a1.y;
    return PointF{static_cast<float>(b1.x + dx * qr - dy * qi),
                  static_cast<float>(b1.y + dx * qi + dy * qr)};
  };
  const int n = store::ValueCount(elements);
  for (int i = 1; i <= n; ++i) {
    const store::ValueHandle ref = store::ValueListItems(elements, i, i);
    EntryKeys k;
    const int16_t element = ElementOf(ref);
    if (element == 0 || !EntryKeysRead(element, k)) continue;
    if (k.kind == store::kKindLine) {
      PointF p, q;
      EndPoints(ref, p, q);
      p = map(p);
      q = map(q);
      GeometryWrite(ref, geometry::LineValueFromCoords(p.x, p.y, q.x, q.y));
    } else if (k.kind == store::kKindCurve) {
      ValueGeom g = geometry::ValueGeomGet(SeamEdgeTrimApply(ref));
      PointF* pts = g.points();
      for (int t = 0; t < g.count(); ++t) pts[t] = map(pts[t]);
      geometry::ValueGeometryStore(geometry::kStoreOverReference, ref, g.kind, g.info.data(),
                                   g.coords.data());
    }
  }
  return 0;
}

int16_t SeamRecordRegenerateInSize(const notches::CutResultSeamRecordPair& pair, int16_t size) {
  const display::DrawAttrs before = display::DrawAttrsCurrent();
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotRegenerate);
  int16_t result = 0;
  for (int16_t record : {pair.oldRecord, pair.newRecord}) {
    if (record == 0) continue;
    SeamWork().record.Clear();
    SeamWork().turningSense = 0;
    if (!SeamRecordLoad(record) || SeamWork().record.size == size) {
      result = 1;
      break;
    }
    SeamAllowanceRecord& r = SeamWork().record;
    display::DrawAttrsCurrent().colour = r.colour;
    SeamLinesGenerate(kGenerateCreate, size, 0);
    int16_t kind = 0, attrs[store::kAttrCount] = {};
    float extent[4];
    std::vector<float> rec(store::kElementRecFloats);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    for (int i = 0; i < r.Entries(); ++i) {
      if (r.corner[i].markState != kMarkStateMade || r.cornerMark[i] == 0) continue;
      if (store::ElementGet(1, r.cornerMark[i], &kind, attrs, extent, rec.data(), aux.data()) !=
              0 ||
          kind != kSeamMarkKind)
        continue;
      SeamMarkBlockFromFloats(rec.data(), SeamWork().currentMark);
      display::DrawAttrsCurrent().colour = attrs[store::kAttrColour];
      SeamEntryWrite(kEntryMake, size, static_cast<int16_t>(i));
    }
    for (int slot = 0; slot < kSeamNotchSlots; ++slot) {
      if (r.notchMark[slot] == 0) continue;
      if (store::ElementGet(1, r.notchMark[slot], &kind, attrs, extent, rec.data(), aux.data()) !=
              0 ||
          kind != kSeamMarkKind)
        continue;
      SeamMarkBlockFromFloats(rec.data(), SeamWork().currentMark);
      SeamWork().lastNotchSlot = static_cast<int16_t>(slot);
      SeamEntryWrite(kEntryMake, size, SeamWork().currentMark.entry);
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotRegenerate);
  display::DrawAttrsCurrent().colour = before.colour;
  return result;
}

}  // namespace seams
