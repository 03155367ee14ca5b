// The element transform of the editing page; see the header.
#include "editing/transform/element_transform.h"

#include <cmath>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "editing/edit_messages.h"
#include "notch_records/notch_groups.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/records.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "macros/record/macro_record.h"
#include "macros/variables/var_panel.h"
#include "messages/message_text.h"
#include "notches/mark_display.h"
#include "notches/notch_regenerate.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_update.h"
#include "notches/seam_carry.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Capacity given to the notch group collection for each of its two handle arrays. OwnersAppend and
// StretchFollowUp read at most the first kCollectRead of them.
constexpr int kCollectSlots = 1000;
constexpr int kCollectRead = 250;
// Cap on the owner list as a whole: seam lines and marks are appended to the same vector, so 300
// owners from the first leave room for 200 from the second.
constexpr int kTouchedMax = 500;
// Highest size that can be chosen as the target of a copy into sizes. The flags are indexed by the
// size itself, so their array has one entry more and entry 0 stays unused.
constexpr int kSizesDone = 100;
// Half the side of the pick box around a joint. The box is deliberately wider than
// kJointTolerance, which then decides by distance which of the picked elements really end at the
// joint.
constexpr float kJointBox = 0.5f;
constexpr float kJointTolerance = 0.1f;
constexpr float kMirrorShortest = 0.001f;
constexpr float kTiny = 0.00001f;
constexpr int16_t kOwnerNotchLine = 3;
constexpr int16_t kOwnerSeamLine = 21;
constexpr int16_t kOwnerNotchMark = 33;
constexpr int kNotchMarkFloats = 10;
// Kinds from here on are records (notch definitions, seam allowances), not
// geometry: they are never transformed.
constexpr int16_t kRecordKinds = store::kKindNotchDef;

// Positions count from 1, so the callers loop from 1 up to and including ValueCount.
ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

bool PointOf(ValueHandle v, PointF& p) { return geometry::ValuePointGet(Item(v, 1), p); }

// The two points of a list value of two points.
bool TwoPoints(ValueHandle v, PointF& a, PointF& b) {
  if (store::ValueCount(v) != 2) return false;
  return geometry::ValuePointGet(Item(v, 1), a) && geometry::ValuePointGet(Item(v, 2), b);
}

// Rejects a value of another kind as well as an infinite or NaN number. In the second case x has
// already been written, so callers must not use it after a false result.
bool NumberOf(ValueHandle v, float& x) {
  const ValueHandle n = Item(v, 1);
  if (n.kind != store::kValueNumber) return false;
  x = store::ValueNumberGet(n);
  return std::isfinite(x);
}

// The ends of an element value: the one nearer `near` first.
bool EndsFrom(ValueHandle element, PointF near, PointF& nearEnd, PointF& farEnd) {
  ValueHandle sv, ev;
  PointF s{}, e{};
  if (store::ValueIsEmpty(element) || geometry::ValueEndPoints(element, sv, ev, s, e) != 0)
    return false;
  // A tie goes to the start point: an element whose two ends are equally far from `near` reports
  // its start as the near end.
  if (geometry::PointDistanceF(s, near) <= geometry::PointDistanceF(e, near)) {
    nearEnd = s;
    farEnd = e;
  } else {
    nearEnd = e;
    farEnd = s;
  }
  return true;
}

// The end of a picked element nearer its pick point, and its other end.
bool PickedEnds(ValueHandle element, PointF& nearEnd, PointF& farEnd) {
  PointF pick{};
  if (!geometry::ValuePointGet(geometry::ValuePickPoint(element), pick)) return false;
  return EndsFrom(element, pick, nearEnd, farEnd);
}

// Graded copies carry the number of their master in kInfoMaster, and a master carries its own. A
// failed read, a zero link and a link to itself all give back the element, so the result can be
// used without a further test.
int16_t MasterOf(int16_t file, int16_t element) {
  int16_t master = 0;
  if (store::ElementInfoIo(file, store::kInfoRead, element, store::kInfoMaster, &master) != 0)
    return element;
  return master != 0 && master != element ? master : element;
}

// The parameters of one transform.
struct Params {
  // Where a command needs a number instead of a point, such as an angle or a scale factor, it
  // travels in the x of one of the points and the y stays 0. Which point that is depends on kind
  // and subtype.
  int16_t kind = 0;  // 1 move, 2 turn, 3 move and turn, 4 mirror, 5 scale, 6 none
  int16_t subtype = 0;
  PointF p1{}, p2{}, p3{}, p4{};
};

// The transform kind of each command group (0: none).
int16_t KindOfGroup(int16_t group) {
  static constexpr int16_t kKinds[8] = {0, 0, 1, 2, 4, 3, 6, 5};
  // Indexed by the group number itself, entry 0 being a filler. For example, group 4 gives 4
  // (mirror) and group 5 gives 3 (move and turn), which the two stretches later replace by 5.
  return group >= 1 && group <= 7 ? kKinds[group] : 0;
}

// Fills the parameters from the inputs; false when they do not fit. The
// stretches (group 5 items 2 and 4) take their points per element later.
bool ParamsSet(int16_t group, int16_t variant, const ValueHandle* v, Params& p) {
  // The variant is the item number modulo 10, so a command and its copying twin, such as items 3
  // and 13, share one branch here. Inputs start at v[1], since v[0] is the element list.
  p = Params{};
  p.kind = KindOfGroup(group);
  PointF a{}, b{}, c{}, d{};
  float x = 0.0f;
  switch (group) {
    case 2:
      if (variant == 1) {
        if (!TwoPoints(v[1], a, b)) return false;
        p.subtype = 1;
        p.p1 = a;
        p.p2 = b;
      } else if (variant >= 2 && variant <= 5) {
        if (!NumberOf(v[1], x)) return false;
        // The four single-number moves, variants 2 to 5, become subtypes 4 to 7 in the same order.
        p.subtype = static_cast<int16_t>(variant + 2);
        p.p1.x = x;
      } else if (variant == 6) {
        if (!TwoPoints(v[1], a, b) || !NumberOf(v[2], x)) return false;
        p.subtype = 8;
        p.p1 = a;
        p.p2 = b;
        p.p3.x = x;
      } else {
        return false;
      }
      return true;
    case 3:
      if (!PointOf(v[1], a)) return false;
      p.p1 = a;
      switch (variant) {
        case 1:
          if (!NumberOf(v[2], x)) return false;
          p.subtype = 1;
          p.p2.x = x;
          return true;
        case 2:
          if (!PointOf(v[2], b) || !NumberOf(v[3], x) || !PointOf(v[4], c)) return false;
          p.subtype = 4;
          p.p2 = b;
          p.p3 = c;
          // The number goes into p4.x here because p2 and p3 are already taken by points.
          p.p4.x = x;
          return true;
        case 3:
          if (!TwoPoints(v[2], b, c)) return false;
          p.subtype = 3;
          p.p2 = b;
          p.p3 = c;
          return true;
        case 4:
        case 5: {
          if (!PointOf(v[2], b)) return false;
          const ValueHandle e = Item(v[3], 1);
          if (store::ValueIsEmpty(e)) return false;
          // The turn is given by a crossing: a circle is built from the points a and b, and its
          // intersection with the picked element, chosen with the help of the pick point, becomes
          // the second direction point. From there on this is the same turn as variant 3 (subtype
          // 3).
          const ValueHandle circle = geometry::CircleValueMake(
              2, geometry::PointValueMake(a.x, a.y), geometry::PointValueMake(b.x, b.y), 0.0f);
          const ValueHandle crossing =
              geometry::ElementIntersection(circle, e, geometry::ValuePickPoint(e));
          PointF xp{};
          if (!geometry::ValuePointGet(crossing, xp)) return false;
          p.subtype = 3;
          // Variants 4 and 5 differ only in direction: 4 turns from b to the crossing, 5 from the
          // crossing to b.
          p.p2 = variant == 4 ? b : xp;
          p.p3 = variant == 4 ? xp : b;
          return true;
        }
        default: return false;
      }
    case 4:
      // Subtype 3 mirrors about a line through two points, which variant 1 gets as points and
      // variant 4 takes from an element. Variants 2 and 3 need a single point. Any other variant
      // gets a subtype here too but is refused in the last branch below.
      p.subtype = variant == 1 || variant == 4 ? 3 : (variant == 2 ? 2 : 1);
      if (variant == 1) {
        if (!TwoPoints(v[1], a, b)) return false;
        p.p1 = a;
        p.p2 = b;
      } else if (variant == 2 || variant == 3) {
        if (!PointOf(v[1], a)) return false;
        p.p1 = a;
      } else if (variant == 4) {
        const ValueHandle e = Item(v[1], 1);
        if (store::ValueIsEmpty(e)) return false;
        // The axis runs through the points at length 0 and at full length of the element, so a
        // bent element serves as the straight line between its two ends.
        const float length = geometry::ValueLength(e);
        if (!geometry::ValuePointGet(geometry::ElementPointAlong(e, 0.0f, store::ValueEmpty()),
                                     a) ||
            !geometry::ValuePointGet(geometry::ElementPointAlong(e, length, store::ValueEmpty()),
                                     b))
          return false;
        // Ends this close together give no usable axis direction, as with a closed element whose
        // start and end coincide.
        if (geometry::PointDistanceF(a, b) < kMirrorShortest) return false;
        p.p1 = a;
        p.p2 = b;
      } else {
        return false;
      }
      return true;
    case 5:
      p.subtype = 2;
      if (variant == 1) {
        if (!TwoPoints(v[1], a, b) || !TwoPoints(v[2], c, d)) return false;
        p.p1 = a;
        p.p2 = b;
        p.p3 = c;
        p.p4 = d;
        return true;
      }
      // Only the new place of the picked end is known at this point. The run fills p1, p2 and p4
      // from the ends of each element and leaves p3 as set here.
      if (variant == 2) {
        if (!PointOf(v[1], c)) return false;
        p.kind = 5;
        p.p3 = c;
        return true;
      }
      // For the joint stretch even p3 differs per element: it is that element's own near end plus
      // the common displacement.
      if (variant == 4) {
        p.kind = 5;
        return true;
      }
      {
        // All remaining variants come here. The picked end of a reference element is matched to c
        // and its other end gives the direction, which is aligned with the y axis: for c = (10,
        // 20) the target pair is (10, 20) and (10, 21).
        const ValueHandle e = Item(v[1], 1);
        const int16_t kind = geometry::ValueGeomGet(e).kind;
        if (kind < 2 || kind > 7 || !PointOf(v[2], c)) return false;
        if (!PickedEnds(e, a, b)) return false;
        p.p1 = a;
        p.p2 = b;
        p.p3 = c;
        p.p4 = PointF{c.x, c.y + 1.0f};
      }
      return true;
    case 6:
      // Both variants leave the geometry as it is (kind 6). They make sense only as copies, and
      // ElementsTransformRun turns away the items below 11.
      if (variant != 1 && variant != 2) return false;
      p.subtype = variant;
      return true;
    case 7:
      if (!PointOf(v[1], a) || !NumberOf(v[2], x)) return false;
      p.subtype = 1;
      p.p1 = a;
      p.p2.x = x;
      return true;
    default: return false;
  }
}

// The first stored point of an element's geometry (an arc's start point).
PointF FirstStoredPoint(int16_t kind, const float* rec) {
  // Records are float arrays holding x and y in turn, so they are read as points. An arc is the
  // exception, as its ends have to be worked out from the record.
  const PointF* g = reinterpret_cast<const PointF*>(rec);
  if (kind == store::kKindArc) {
    PointF s{}, e{};
    geometry::GeomRecEnds(kind, g, s, e);
    return s;
  }
  return g[0];
}

// The first and last stored points of a line, arc or curve.
bool StoredEnds(int16_t kind, const float* rec, const int16_t* aux, PointF& first, PointF& last) {
  const PointF* g = reinterpret_cast<const PointF*>(rec);
  switch (kind) {
    case store::kKindLine:
      first = g[0];
      last = g[1];
      return true;
    case store::kKindArc: geometry::GeomRecEnds(kind, g, first, last); return true;
    case store::kKindCurve:
    case store::kKindPolyline:
      // aux[0] is the number of points of a curve or polyline. Without this test a count of 0
      // would index the point before the record.
      if (aux[0] < 1) return false;
      first = g[0];
      last = g[aux[0] - 1];
      return true;
    default: return false;
  }
}

bool LimitReached() {
  // Element numbers are int16_t, so the limit of 32700 stops the work shortly before 32767, the
  // largest number that type holds. The refusal is reported here, and callers only have to leave.
  if (store::WorkFileSlot(1).elementCount < kTransformElementLimit) return false;
  store::ElementStoreLimitRefuse(kTransformElementLimit);
  return true;
}

int16_t Transform(const Params& p, int16_t kind, float* rec, const int16_t* aux) {
  // Kind 6 is a copy in place, so the record stays untouched. Every other kind changes rec itself,
  // which is why anything needed from the old geometry must be read before this call.
  if (p.kind == 6) return 0;
  return geometry::ElementPointsTransform(p.kind, p.subtype, p.p1, p.p2, p.p3, p.p4, kind,
                                          reinterpret_cast<PointF*>(rec), aux[0]);
}

// Rewrites an element of work file 1 from the buffers it was read into and
// transformed in; the width of a decorative line follows a scale.
void Rewrite(store::ElementScratchBuffers& sc, int16_t number, int16_t group, const Params& p,
             const int16_t* attrs) {
  int16_t n = number;
  store::ElementUpdate(store::kUpdateGeometry, 1, 1, &n, 0, sc.rec, sc.aux);
  // Only a scale (group 7) goes on from here, and only for line kinds from kDecorStyleFirst to
  // 255. Other elements are finished once their geometry is written.
  if (group != 7 || attrs[store::kAttrLineKind] < store::kDecorStyleFirst ||
      attrs[store::kAttrLineKind] > 255)
    return;
  const float f = p.p2.x;
  // Factors that are zero, negative or very small leave the width alone. Written as a negated
  // comparison, the test also catches NaN.
  if (!(f >= 0.0001f)) return;
  const int16_t stored = attrs[store::kAttrLineWidth];
  // A stored width outside 1 to 255 counts as 20. The result is held within 1 to 255 and then cut
  // to a whole number: width 15 at factor 0.5 gives 7.5 and is stored as 7, while width 200 at
  // factor 2 is stored as 255.
  const float w = stored >= 1 && stored <= 255 ? stored : 20.0f;
  const float scaled = std::fmin(std::fmax(w * f, 1.0f), 255.0f);
  n = number;
  store::ElementUpdate(store::kUpdateLineWidth, 1, 1, &n, static_cast<int16_t>(scaled), nullptr,
                       nullptr);
}

// Moves every graded copy of the master by the joint stretch's displacement;
// sc is the walk's buffer, its contents are overwritten.
void JointCopiesStretch(store::ElementScratchBuffers& sc, int16_t master, int orientation,
                        PointF d) {
  const int16_t count = store::WorkFileSlot(1).elementCount;
  // The test n >= 1 ends the loop if the int16_t counter wraps to a negative number after 32767.
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    // A master links to itself and would match the test below. It has already been stretched by
    // the caller, so it must not be moved a second time.
    if (n == master) continue;
    int16_t link = 0;
    if (store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoMaster, &link) != 0 ||
        link != master)
      continue;
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1 ||
        kind >= kRecordKinds)
      continue;
    PointF first{}, last{};
    if (!StoredEnds(kind, sc.rec, sc.aux, first, last)) continue;
    Params p;
    p.kind = 5;
    p.subtype = 2;
    // The orientation found on the master is applied to each copy: positive means the joint lies
    // at the first stored point, negative at the last. This relies on copies being stored in the
    // same direction as their master.
    p.p1 = orientation > 0 ? first : last;
    p.p2 = orientation > 0 ? last : first;
    // With p4 equal to p2 the far end stays fixed. For a copy from (0, 0) to (100, 0) and d = (5,
    // 2), p1 = (0, 0) goes to p3 = (5, 2) while (100, 0) remains.
    p.p4 = p.p2;
    p.p3 = PointF{p.p1.x + d.x, p.p1.y + d.y};
    if (LimitReached()) return;
    Transform(p, kind, sc.rec, sc.aux);
    int16_t number = n;
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
  }
}

// The owner records of the first handles of a collection, up to the first
// empty one.
void OwnersAppend(const ValueHandle* handles, std::vector<int16_t>& out) {
  for (int i = 0; i < kCollectRead && !store::ValueIsEmpty(handles[i]); ++i) {
    int16_t file = 0, element = 0, owner = 0;
    // A handle that refers to no element is passed over, whereas an empty handle ends the list.
    // Owners are not checked for duplicates, so the length of out counts handles, not distinct
    // records.
    if (store::ValueElementRef(Item(handles[i], 1), file, element) != 0) continue;
    store::ElementInfoIo(file, store::kInfoRead, element, store::kInfoOwner, &owner);
    if (static_cast<int>(out.size()) < kTouchedMax) out.push_back(owner);
  }
}

// After a stretch: the notch groups and seam allowances on the stretched
// elements are made again; the pattern variables are re-applied once at
// the end of the series.
void StretchFollowUp(ValueHandle list, const ValueHandle* seamLines, const ValueHandle* marks) {
  // Notch groups come before the seam allowances. Each regeneration is followed by
  // VarPanelRefresh(0), and the call with -1 at the end closes the series.
  for (int i = 0; i < kCollectRead && !store::ValueIsEmpty(marks[i]); ++i) {
    notches::NotchGroupRegenerate(1, marks[i]);
    macros::VarPanelRefresh(0);
  }
  for (int i = 0; i < kCollectRead && !store::ValueIsEmpty(seamLines[i]); ++i) {
    int16_t file = 0, element = 0, owner = 0;
    if (store::ValueElementRef(Item(seamLines[i], 1), file, element) != 0) continue;
    store::ElementInfoIo(file, store::kInfoRead, element, store::kInfoOwner, &owner);
    if (!seams::SeamRecordLoad(owner)) continue;
    // This is a reference into the shared seam work area that SeamRecordLoad has just filled, not
    // a copy of the record.
    const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (int k = 1; k <= store::ValueCount(list); ++k) {
      int16_t lf = 0, le = 0;
      if (store::ValueElementRef(Item(list, k), lf, le) != 0) continue;
      for (int e = 0; e < r.Entries(); ++e) {
        // An entry counts when its edge is the stretched element and a seam line exists for it, 0
        // meaning none. The first match is enough, so each element of the list leads to at most
        // one update per collected seam line.
        if (r.edge[e] != le || r.seamLine[e] == 0) continue;
        seams::SeamAllowanceUpdate(seams::kUpdatePicked,
                                   geometry::ElementRefValueMake(1, 0, r.seamLine[e], 0.0f, 0.0f));
        macros::VarPanelRefresh(0);
        break;
      }
    }
  }
  macros::VarPanelRefresh(-1);
}

// With the default values this describes the ordinary copy: it gets a remapped group number and no
// link to a master. The two sizes matter only when intoSize is set.
struct CopyRules {
  bool plain = false;      // group 6 item 11
  bool intoSize = false;   // group 6 item 12
  int16_t savedSize = 0;   // the current size before the command
  int16_t chosenSize = 0;  // the size copied into
};

// Stores the copy of the element read into sc; its number, 0 when the store
// refused it, -1 when the element is not copied.
int16_t CopyStore(store::ElementScratchBuffers& sc, int16_t file, int16_t number, int16_t kind,
                  const CopyRules& rules) {
  int16_t ownerCode = 0, owner = 0;
  store::ElementInfoIo(file, store::kInfoRead, number, store::kInfoOwnerCode, &ownerCode);
  store::ElementInfoIo(file, store::kInfoRead, number, store::kInfoOwner, &owner);
  // The owner code and record are read from the source before anything is stored, since they
  // decide both the form of the copy and what it inherits. A notch line of work file 2 that is not
  // a plain line is left out altogether.
  if (file == 2 && ownerCode == kOwnerNotchLine) {
    if (kind != store::kKindLine) return -1;
    // A single-stroke notch line of the second work file comes over as a
    // notch mark: its two ends and their midpoint.
    const float x1 = sc.rec[0], y1 = sc.rec[1], x2 = sc.rec[2], y2 = sc.rec[3];
    // The ends were saved above because the whole notch mark record is cleared before it is
    // filled. A stroke from (0, 0) to (4, 2) becomes those two points followed by the midpoint (2,
    // 1).
    for (int i = 0; i < kNotchMarkFloats; ++i) sc.rec[i] = 0.0f;
    sc.rec[0] = x1;
    sc.rec[1] = y1;
    sc.rec[2] = x2;
    sc.rec[3] = y2;
    sc.rec[4] = (x1 + x2) / 2.0f;
    sc.rec[5] = (y1 + y2) / 2.0f;
    kind = store::kKindNotchMark;
  }
  int16_t attrs[store::kAttrCount];
  for (int i = 0; i < store::kAttrCount; ++i) attrs[i] = sc.attrs[i];
  // The order matters: in macro mode 1 the copy takes the current size instead of that of its
  // source, and a size chosen for copying into overrides both.
  if (store::MacroState().mode == 1) attrs[store::kAttrSize] = store::DrawAttrsCurrent().size;
  if (rules.intoSize) attrs[store::kAttrSize] = rules.chosenSize;
  if (rules.plain)
    attrs[store::kAttrGroup] = 0;
  else
    attrs[store::kAttrGroup] =
        display::ElementGroupRemap(1, store::ValueEmpty(), attrs[store::kAttrGroup]);
  int16_t copy = 0;
  if (store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &copy) != 0 || copy < 1) return 0;
  // The new element starts without a master, whatever its source had. Only a copy into another
  // size is linked again further down.
  int16_t zero = 0;
  store::ElementInfoIo(1, store::kInfoWrite, copy, store::kInfoMaster, &zero);
  // The owner code and record are handled separately: a seam line keeps its code unless the copy
  // is plain, but its record number is dropped in either case, so the copy does not claim the
  // allowance of its source.
  int16_t code = rules.plain && ownerCode == kOwnerSeamLine ? 0 : ownerCode;
  store::ElementInfoIo(1, store::kInfoWrite, copy, store::kInfoOwnerCode, &code);
  int16_t record = ownerCode == kOwnerSeamLine || ownerCode == kOwnerNotchMark ? 0 : owner;
  store::ElementInfoIo(1, store::kInfoWrite, copy, store::kInfoOwner, &record);
  // Master links are numbers within work file 1, so a copy taken from file 2 stays unlinked.
  if (file == 2) return copy;
  if (rules.intoSize && rules.chosenSize != rules.savedSize) {
    int16_t link = 0;
    store::ElementInfoIo(1, store::kInfoRead, number, store::kInfoMaster, &link);
    // A source without a master becomes its own, and the copy then takes the same link, which
    // keeps the links one level deep. Copying element 12 to 40 gives 12 and 40 the link 12, and
    // copying 40 to 41 later gives 41 the link 12 as well.
    if (link == 0 || link == number) {
      link = number;
      store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoMaster, &link);
    }
    store::ElementInfoIo(1, store::kInfoWrite, copy, store::kInfoMaster, &link);
  }
  return copy;
}

}  // namespace

int16_t ElementsTransformRun(int16_t group, int16_t item, const ValueHandle* values) {
  if (values == nullptr || store::ValueIsEmpty(values[0])) return 1;
  ValueHandle v[5];
  // Five handles are read whatever the command, so the caller's array must have five entries, with
  // unused ones present.
  for (int i = 0; i < 5; ++i) v[i] = values[i];
  const int n0 = store::ValueCount(v[0]);
  if (n0 < 1) return 1;
  // Only copies are limited in length, as only they keep old and new numbers by list position.
  if (item >= 11 && n0 > kTransformListMax) {
    EditMessageBox(messages::kCategoryViews, "qtran2", 0, 1);
    return 1;
  }
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  CopyRules rules;
  rules.savedSize = attrs.size;
  bool sizesDone[kSizesDone + 1] = {};
  // The current size counts as done from the start, so it cannot be picked as a target for its own
  // elements.
  if (rules.savedSize >= 1 && rules.savedSize <= kSizesDone) sizesDone[rules.savedSize] = true;
  const bool copy = item >= 11;
  const int16_t variant = static_cast<int16_t>(item % 10);
  rules.plain = group == 6 && item == 11;
  rules.intoSize = group == 6 && item == 12;
  const bool joint = group == 5 && variant == 4;
  const bool stretch = group == 5 && (variant == 2 || joint);

  ValueHandle list = v[0];
  PointF displacement{}, jointPoint{};
  if (joint) {
    const ValueHandle first = Item(v[0], 1);
    PointF p0{}, far{};
    if (!PickedEnds(first, p0, far)) return 1;
    ValueHandle sv, ev;
    PointF s{}, e{};
    if (geometry::ValueEndPoints(first, sv, ev, s, e) != 0) return 1;
    // Remembers which end was picked, start or end point, so that the same end can be found on the
    // master, whose coordinates differ from those of a graded copy.
    const bool firstEnd = geometry::PointDistanceF(s, p0) <= geometry::PointDistanceF(e, p0);
    const std::string prompt = EditMessageLine(messages::kCategoryViews, "qtran1", 0);
    v[1] = store::Input().Point(prompt.c_str(), 1);
    PointF q{};
    if (!PointOf(v[1], q)) return 1;
    // The joint moves by a difference, not to a fixed place: a picked end at (10, 10) and a given
    // point (12, 9) yield (2, -1), which is then added to every element's own end.
    displacement = PointF{q.x - p0.x, q.y - p0.y};
    int16_t file = 0, element = 0;
    if (store::ValueElementRef(first, file, element) != 0) return 1;
    const int16_t master = MasterOf(file, element);
    PointF ms{}, me{};
    if (geometry::ValueEndPoints(geometry::ElementRefValueMake(file, 0, master, 0.0f, 0.0f), sv, ev,
                                 ms, me) != 0)
      return 1;
    // The joint is searched at the master even if a graded copy was picked. From here on the list
    // is what the box around that point catches, so its length n may differ from n0.
    jointPoint = firstEnd ? ms : me;
    list = store::Input().BoxPick(
        store::kBoxInsideOrCrossing,
        geometry::PointValueMake(jointPoint.x - kJointBox, jointPoint.y - kJointBox),
        geometry::PointValueMake(jointPoint.x + kJointBox, jointPoint.y + kJointBox));
    if (store::ValueCount(list) < 1) return 1;
  }
  const int n = store::ValueCount(list);

  std::vector<ValueHandle> seamLines(kCollectSlots), marks(kCollectSlots);
  std::vector<int16_t> touched;
  bool collected = false;
  if (!(group == 6 && (item == 11 || item == 12))) {
    collected = notches::ListNotchGroupsCollect(list, seamLines.data(), kCollectSlots, marks.data(),
                                                kCollectSlots) == 0;
    if (collected) {
      OwnersAppend(seamLines.data(), touched);
      // When one element was given and one seam line owner was found, that owner is dropped from
      // the list. Owners of notch marks are appended afterwards and are not affected.
      if (n0 == 1 && touched.size() == 1) touched.clear();
      OwnersAppend(marks.data(), touched);
    }
  }

  Params base;
  if (!ParamsSet(group, variant, v, base)) return 1;
  if (!copy && group == 6) return 1;
  if (rules.intoSize && !copy) return 1;

  std::vector<int16_t> oldNumbers, newNumbers;
  store::ElementScratchBuffers sc;
  // Copying into sizes repeats this loop until the user ends the size choice, which restores the
  // working size and returns 1. The other commands leave it after one pass.
  for (;;) {
    if (rules.intoSize) {
      for (;;) {
        const int16_t size = store::Input().SizeChoose(7);
        if (size < 1 || size > 255) {
          attrs.size = rules.savedSize;
          store::Input().SizeBarSet(4);
          display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
          return 1;
        }
        // Sizes above 100 hold no graded copies; such a choice is asked again.
        if (size > kSizesDone || sizesDone[size]) continue;
        sizesDone[size] = true;
        rules.chosenSize = size;
        attrs.size = size;
        break;
      }
    }
    ValueHandle made = store::ValueEmpty();
    oldNumbers.assign(static_cast<size_t>(n), 0);
    newNumbers.assign(static_cast<size_t>(n), 0);
    // Has to precede the copying, because CopyStore asks the remap for each copy's group number.
    // It is repeated for every pass, as is the clearing of the number lists, where 0 marks a
    // position without a copy.
    if (copy) display::ElementGroupRemap(0, list, 0);

    bool stopped = false;
    const std::vector<ValueHandle> items = store::ValueListHandles(list);
    for (int k = 1; k <= n && k <= static_cast<int>(items.size()) && !stopped; ++k) {
      const ValueHandle it = items[static_cast<size_t>(k - 1)];
      int16_t file = 0, number = 0;
      if (store::ValueElementRef(it, file, number) != 0 || number < 1) continue;
      int16_t entryKind = 0;
      uint8_t entry[32] = {};
      // Record kinds are sorted out by their entry alone, before any ends are computed or geometry
      // is read.
      if (store::ElementEntryIo(file, store::kEntryRead, number, &entryKind, entry) != 0 ||
          entryKind < 1 || entryKind >= kRecordKinds)
        continue;
      // Each element works on its own copy of the parameters, because a stretch overwrites the
      // points with the ends of that element.
      Params p = base;
      int orientation = 1;
      if (stretch) {
        PointF nearEnd{}, farEnd{};
        const bool ends =
            joint ? EndsFrom(it, jointPoint, nearEnd, farEnd) : PickedEnds(it, nearEnd, farEnd);
        if (!ends) continue;
        // The box also catches elements that merely pass by or end near the joint. An end 0.3
        // away, for instance, lies inside the box but is beyond the tolerance of 0.1 and is
        // skipped.
        if (joint && geometry::PointDistanceF(nearEnd, jointPoint) > kJointTolerance) continue;
        p.p1 = nearEnd;
        p.p2 = farEnd;
        p.p4 = farEnd;
        if (joint) p.p3 = PointF{nearEnd.x + displacement.x, nearEnd.y + displacement.y};
      }
      int16_t kind = 0;
      if (store::ElementGet(file, number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          kind < 1 || kind >= kRecordKinds)
        continue;
      // Must be found before Transform, while sc.rec still holds the old first point.
      if (joint)
        orientation =
            geometry::PointDistanceF(p.p1, FirstStoredPoint(kind, sc.rec)) <= kJointTolerance ? 1
                                                                                              : -1;
      if (LimitReached()) return 1;
      Transform(p, kind, sc.rec, sc.aux);
      if (!copy) {
        // Rewriting in place is confined to work file 1. Elements of other files in the list stay
        // unchanged.
        if (file != 1) continue;
        int16_t elementAttrs[store::kAttrCount];
        for (int i = 0; i < store::kAttrCount; ++i) elementAttrs[i] = sc.attrs[i];
        Rewrite(sc, number, group, p, elementAttrs);
        if (joint) {
          int16_t link = 0;
          store::ElementInfoFieldIo(1, store::kInfoRead, number, store::kInfoMaster, &link);
          // Only a master takes its graded copies along. This comes last for the element because
          // the walk over the copies reuses sc and destroys its contents.
          if (link == number) JointCopiesStretch(sc, number, orientation, displacement);
        }
        continue;
      }
      const int16_t made1 = CopyStore(sc, file, number, kind, rules);
      if (made1 < 0) continue;
      // A refusal by the store ends the pass, but copies already made remain. A result of -1
      // concerns a single element and only leaves zeros at its position.
      if (made1 == 0) {
        stopped = true;
        break;
      }
      oldNumbers[static_cast<size_t>(k - 1)] = number;
      newNumbers[static_cast<size_t>(k - 1)] = made1;
      if (file == 1 && store::MacroState().mode == 1)
        made = store::ValueListAppend(made, geometry::ElementRefValueMake(1, 0, made1, 0.0f, 0.0f));
    }

    // The macro gets the copies of the whole pass as one list, so a later step can refer to them
    // together.
    if (store::MacroState().mode == 1 && copy && store::MacroState().runState != -1)
      macros::MacroRecordPick(&made, -2);
    if (!rules.intoSize) break;
  }

  // The old and new numbers are matched by list position, and the touched owners say which records
  // are concerned. Plain copies are left out, as they are detached from their seam allowances.
  if (copy && !rules.plain) {
    notches::SeamRecordsCarryOver(1, static_cast<int16_t>(n), static_cast<int16_t>(touched.size()),
                                  touched.data(), oldNumbers.data(), newNumbers.data());
  }
  if (stretch && collected) StretchFollowUp(list, seamLines.data(), marks.data());
  if (!touched.empty() && notches::MarkDisplayMode() >= 1)
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  attrs.size = rules.savedSize;
  return 0;
}

int16_t BoxPickDeleteListed(ValueHandle cornerA, ValueHandle cornerB, ValueHandle list,
                            int16_t& count, ValueHandle& result) {
  count = 0;
  result = store::ValueEmpty();
  const ValueHandle picked = store::Input().BoxPick(store::kBoxInsideOrCrossing, cornerA, cornerB);
  std::vector<int16_t> listed;
  for (int i = 1; i <= store::ValueCount(list); ++i) {
    int16_t file = 0, element = 0;
    // The numbers are gathered before any deletion, so the comparison below does not depend on
    // elements that may be gone by then.
    if (store::ValueElementRef(Item(list, i), file, element) == 0) listed.push_back(element);
  }
  for (int i = 1; i <= store::ValueCount(picked); ++i) {
    const ValueHandle it = Item(picked, i);
    int16_t file = 0, element = 0;
    if (store::ValueElementRef(it, file, element) != 0) continue;
    bool isListed = false;
    for (int16_t e : listed) isListed = isListed || e == element;
    if (isListed) {
      store::ElementDelete(1, element);
    } else {
      result = store::ValueListAppend(result, it);
      ++count;
    }
  }
  // The result tells only whether unlisted elements remain: if the box held nothing but listed
  // ones, they are deleted and 1 is returned.
  return count >= 1 ? 0 : 1;
}

}  // namespace editing

namespace editing {

int16_t ElementCopyStore(store::ElementScratchBuffers& sc, int16_t file, int16_t number,
                         int16_t kind) {
  // The default rules are neither plain nor into a size, so the source element is left without a
  // new master link.
  return CopyStore(sc, file, number, kind, CopyRules{});
}

}  // namespace editing
