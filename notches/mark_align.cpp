// Notch marks turned to follow an element, carried out to the seam-allowance
// line, and notch groups switched between following and ignoring edits.
#include "notches/mark_align.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/outlines/chain.h"
#include "geometry/element_queries.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/checks/polyline_point_on.h"
#include "notches/notch_display.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notch_records/ref_index.h"
#include "seams/generate/seam_pair.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Turns notch marks onto an element, carries a stroke out to a seam-allowance line, and flips the
// follow mode of notch groups. NotchMarkAlignRun takes the copies of a mark size by size, pairs
// each with the element's copy of that size, turns it about its seam point and, if the group's
// option asks for it, calls NotchMarkExtendToSeamLine. That call reads the mark from the store
// again, so the turned mark has to be written first. Nothing is kept here between calls.
constexpr double kAlignedDegrees = 0.1;
constexpr float kOutward = 0.1f;
constexpr float kReach = 15.0f;
constexpr float kOnTolerance = 0.05f;
constexpr float kOnEnd = 0.001f;

double Degrees(PointF from, PointF to) {
  return std::atan2(double(to.y) - from.y, double(to.x) - from.x) * 180.0 / M_PI;
}

// a - b brought into (-180, 180]: the turn that takes direction b onto a.
double Turn(double a, double b) {
  // For a = 170 and b = -170 the difference 340 becomes -20, the short way round; exactly -180
  // comes out as 180.
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

PointF Rotated(PointF p, PointF about, double degrees) {
  const double r = degrees * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
  const double dx = double(p.x) - about.x, dy = double(p.y) - about.y;
  return PointF{static_cast<float>(about.x + dx * c - dy * s),
                static_cast<float>(about.y + dx * s + dy * c)};
}

ValueHandle RefOf(int16_t n) {
  const std::vector<PointF> p = NotchElementPoints(n);
  const PointF at = p.empty() ? PointF{0, 0} : p.front();
  return geometry::ElementRefValueMake(1, 0, n, at.x, at.y);
}

bool LineLike(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

int16_t FirstElement(ValueHandle list) {
  int16_t workFile = 0, element = 0;
  if (store::ValueElementRef(store::ValueListItems(list, 1, 1), workFile, element) != 0 ||
      workFile != 1)
    return 0;
  return element;
}

// The turn of the mark's body onto the direction of element q at its end
// nearer the seam point; false when q has no usable ends.
bool TurnOnto(const NotchMarkBody& body, int16_t q, double& turn) {
  const std::vector<PointF> p = NotchElementPoints(q);
  if (p.size() < 2) return false;
  const PointF first = p.front(), last = p.back();
  // The second end when both are equally far.
  const PointF n =
      geometry::PointDistance(first, body.seam) < geometry::PointDistance(last, body.seam) ? first
                                                                                           : last;
  PointF x;
  if (!geometry::ValuePointGet(
          geometry::ElementPointAlong(RefOf(q), -1.0f, geometry::PointValueMake(n.x, n.y)), x))
    return false;
  // Either end of the stroke may point along the element. With the element at 100 degrees and end
  // B at -90 the turn would be -170, so end A, lying opposite at 90, is used and gives a turn of
  // 10.
  const double a = Degrees(n, x);
  double b = Degrees(body.seam, body.endB);
  if (std::fabs(Turn(a, b)) > 90.0) b = Degrees(body.seam, body.endA);
  turn = Turn(a, b);
  return true;
}

// The seam-allowance records (kind 92) that use the element as an edge.
void SeamRecordsOf(int16_t element, std::set<int16_t>& out) {
  if (element <= 0) return;
  std::vector<ElementRefEntry> rows(256);
  int32_t count = 0;
  // The records name master elements, so both callers pass their number through MasterOf first; a
  // graded copy's own number would miss the records.
  RefIndexUsersFind(kRefByNumber, element, store::ValueEmpty(), rows.data(),
                    static_cast<int32_t>(rows.size()), count);
  for (int32_t i = 0; i < count; ++i) {
    NotchEntry k;
    if (rows[i].type == kRefSeamEdge && NotchEntryRead(rows[i].record, k) &&
        k.kind == seams::kSeamRecordKind)
      out.insert(rows[i].record);
  }
}

int16_t MasterOf(int16_t n) {
  NotchEntry k;
  NotchEntryRead(n, k);
  return k.master > 0 ? k.master : n;
}

}  // namespace

int16_t NotchMarkExtendToSeamLine(int16_t mark, int16_t seamElement) {
  NotchMarkBody body;
  NotchEntry markEntry;
  if (!NotchMarkRead(mark, body) || !NotchEntryRead(mark, markEntry)) return 1;
  std::set<int16_t> records;
  SeamRecordsOf(MasterOf(seamElement), records);
  NotchRecord r;
  const int16_t record = NotchRecordOfMark(mark);
  if (record != 0 && NotchRecordRead(record, r)) {
    const int b = std::clamp<int>(body.block, 1, r.blockCount) - 1;
    if (r.blocks[b].Subtype() == kNotchSubtypeCorner)
      SeamRecordsOf(MasterOf(r.blocks[b].ReferenceElement()), records);
  }
  if (records.empty()) return 1;

  const PointF p1 = body.endA, p2 = body.endB, s = body.seam;
  const double len = geometry::PointDistance(p1, p2);
  if (len <= 0) return 1;
  const PointF e{static_cast<float>(p1.x + (double(p1.x) - p2.x) / len * kOutward),
                 static_cast<float>(p1.y + (double(p1.y) - p2.y) / len * kOutward)};
  const ValueHandle stroke = geometry::LineValueFromCoords(p1.x, p1.y, p2.x, p2.y);
  const ValueHandle near = geometry::PointValueMake(s.x, s.y);
  const ValueHandle seamChain = RefOf(seamElement);
  const int16_t p1Side = geometry::ChainPointSide(seamChain, geometry::PointValueMake(p1.x, p1.y));
  double best = kReach * geometry::UnitFactor();
  bool found = false;
  PointF crossing{};
  const int16_t count = NotchElementCount();
  for (int16_t n = 1; n <= count && n > 0; ++n) {
    NotchEntry k;
    if (!NotchEntryRead(n, k) || !LineLike(k.kind) || k.size != markEntry.size ||
        k.ownerCode != seams::kOwnerCodeSeam)
      continue;
    NotchEntry m;
    const int16_t master = k.master > 0 ? k.master : n;
    // The owning record is read from the line's master, so a graded copy is matched through the
    // element that the record names.
    if (!NotchEntryRead(master, m) || records.count(m.owner) == 0) continue;
    PointF x;
    if (!geometry::ValuePointGet(
            seams::EntityPairIntersect(seams::kPairAny, RefOf(n), stroke, near), x))
      continue;
    const double d = geometry::PointDistance(x, s);
    // best starts as the reach and shrinks to the nearest hit, so it is both limit and result; of
    // two equally near lines the one with the lower element number stays.
    if (d > best) continue;
    if (geometry::ChainPointSide(seamChain, geometry::PointValueMake(x.x, x.y)) == p1Side) continue;
    const std::vector<PointF> points = NotchElementPoints(n);
    // An answer of 0 means that the point lies on the line within 0.05; a crossing off the line
    // itself is dropped here.
    if (grading::PolylinePointOnTest(points.data(), static_cast<int>(points.size()), x,
                                     kOnTolerance) != 0)
      continue;
    if (!found || d < best) {
      best = d;
      crossing = x;
      found = true;
    }
  }
  if (!found) return 1;
  body.endB = crossing;
  // With the crossing on end A both ends would coincide and the stroke would lose its direction. A
  // therefore moves 0.1 away from the old end B: from (0, 0) to (-0.1, 0) when B was at (10, 0).
  if (geometry::PointDistance(crossing, p1) < kOnEnd) body.endA = e;
  return NotchMarkRewrite(mark, body) == 0 ? int16_t{0} : int16_t{1};
}

int16_t NotchMarkAlignRun(ValueHandle marks, ValueHandle elements) {
  const int16_t a = FirstElement(marks), b = FirstElement(elements);
  NotchEntry ka, kb;
  if (!NotchEntryRead(a, ka) || ka.kind != kNotchMarkKind) return 1;
  if (!NotchEntryRead(b, kb) || !kb.Live()) return 1;
  const int16_t masterA = ka.master > 0 ? ka.master : a;
  int16_t option = 0;
  NotchRecord r;
  const int16_t record = NotchRecordOfMark(a);
  // Only the first block's option is read, and it holds for all copies; a mark without a readable
  // record keeps option 0 and is not extended.
  if (record != 0 && NotchRecordRead(record, r)) option = r.blocks[0].seamOption;

  const NotchCopyIndex copies;
  std::vector<int16_t> copiesA = NotchCopiesOf(masterA, 0, &copies);
  // Adds the picked mark if the lookup did not return it, so that it is handled in any case.
  if (std::find(copiesA.begin(), copiesA.end(), a) == copiesA.end()) copiesA.push_back(a);
  std::sort(copiesA.begin(), copiesA.end());
  for (int16_t i : copiesA) {
    NotchEntry ki;
    if (!NotchEntryRead(i, ki) || ki.kind != kNotchMarkKind) continue;
    // An element never linked (master field 0) is followed alone, in its
    // own size: it is no copy of anything else.
    std::vector<int16_t> partners;
    if (kb.master > 0)
      partners = NotchCopiesOf(kb.master, ki.size, &copies);
    else if (kb.size == ki.size)
      partners.push_back(b);
    for (int16_t q : partners) {
      NotchMarkBody body;
      // Read again for each partner, so a second partner of the same size starts from the mark as
      // the first one left it.
      if (!NotchMarkRead(i, body)) continue;
      double d = 0;
      if (!TurnOnto(body, q, d)) continue;
      // A smaller turn leaves the stored mark untouched, but the extension below still follows
      // when the option is 2.
      if (std::fabs(d) >= kAlignedDegrees) {
        // Both ends turn about the seam point by the same amount, which keeps the stroke's length
        // and its place on the seam. The angle is only added to, not brought back into a range:
        // 350 turned by 20 is stored as 370.
        body.endB = Rotated(body.endB, body.seam, d);
        body.endA = Rotated(body.endA, body.seam, d);
        body.angle = static_cast<float>(body.angle + d);
        NotchMarkRewrite(i, body);
      }
      // Each copy goes out to the seam-allowance line of its own size.
      if (option == 2) NotchMarkExtendToSeamLine(i, q);
    }
  }
  return 0;
}

int16_t NotchFollowModeToggle(ValueHandle picked) {
  int16_t saved[6];
  display::DrawAttrsSave(saved);
  std::set<int16_t> handled;
  for (int i = 1; i <= store::ValueCount(picked); ++i) {
    int16_t workFile = 0, n = 0;
    if (store::ValueElementRef(store::ValueListItems(picked, i, i), workFile, n) != 0 ||
        workFile != 1)
      continue;
    NotchEntry k;
    if (!NotchEntryRead(n, k) || k.kind != kNotchMarkKind) continue;
    const int16_t record = NotchRecordOfMark(n);
    // Several marks of one group may be picked. A second flip would undo the first, so a record
    // already in the set is passed over.
    if (record == 0 || !handled.insert(record).second) continue;
    NotchRecord r;
    if (!NotchRecordRead(record, r)) continue;
    for (int b = r.blockCount - 1; b >= 0; --b) {
      // Each block flips by itself: modes 0, 2 and 3 become 2, 1 and 3, and a second toggle makes
      // them 1, 2 and 3, so a 0 does not come back.
      int16_t& mode = r.blocks[b].followMode;
      if (mode <= 1)
        mode = 2;
      else if (mode == 2)
        mode = 1;
    }
    // Stored before the group is shown, since NotchGroupShow is given only the record number and
    // not the changed blocks.
    NotchDefStore(0, r.blockCount, record, r.blocks);
    NotchGroupShow(0, record, 1);
  }
  display::DrawAttrsRestore(saved);
  return 0;
}

}  // namespace notches
