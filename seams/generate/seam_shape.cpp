#include "seams/generate/seam_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/outlines/chain.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_corner_internal.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_entry.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_store_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using store::ValueHandle;

// Shape numbers without a builder build nothing.
int16_t NotBuilt(int16_t, int16_t, int16_t, int16_t, const SeamRunContext&) { return 1; }

int16_t RunOutBuild(int16_t mode, int16_t size, int16_t entry, int16_t record,
                    const SeamRunContext&);
int16_t CutShiftBuild(int16_t mode, int16_t size, int16_t entry, int16_t record,
                      const SeamRunContext&);
int16_t RunOutMatchBuild(int16_t mode, int16_t size, int16_t entry, int16_t record,
                         const SeamRunContext&);
int16_t CurveMatchBuild(int16_t mode, int16_t size, int16_t entry, int16_t record,
                        const SeamRunContext&);
int16_t SmoothJoinBuild(int16_t mode, int16_t size, int16_t entry, int16_t record,
                        const SeamRunContext&);
int16_t CutCopyBuild(int16_t mode, int16_t size, int16_t entry, int16_t record,
                     const SeamRunContext&);
int16_t HalfwayBuild(int16_t mode, int16_t size, int16_t entry, int16_t record,
                     const SeamRunContext&);

std::array<SeamShapeBuilder, kSeamShapesMax>& Builders() {
  static std::array<SeamShapeBuilder, kSeamShapesMax> builders = [] {
    std::array<SeamShapeBuilder, kSeamShapesMax> b;
    b.fill(&NotBuilt);
    b[0] = &SmoothJoinBuild;
    b[1] = &RunOutBuild;
    b[2] = &HalfwayBuild;
    b[3] = &CutCopyBuild;
    b[4] = &RunOutMatchBuild;
    b[5] = &CutShiftBuild;
    b[6] = &CurveMatchBuild;
    return b;
  }();
  return builders;
}

// A partner link read from an item names a live record holding that entry.
bool PartnerLive(int16_t record, int16_t entry) {
  SeamAllowanceRecord partner;
  return record != 0 && SeamRecordRead(record, partner) && partner.EntryOf(entry) >= 0;
}

}  // namespace

SeamShapeBuilder* SeamShapeBuilderOf(int16_t shape) {
  if (shape < 1 || shape > kSeamShapesMax) return nullptr;
  return &Builders()[static_cast<size_t>(shape - 1)];
}

void SeamShapeBuildersReset() {
  Builders().fill(&NotBuilt);
  Builders()[0] = &SmoothJoinBuild;
  Builders()[1] = &RunOutBuild;
  Builders()[2] = &HalfwayBuild;
  Builders()[3] = &CutCopyBuild;
  Builders()[4] = &RunOutMatchBuild;
  Builders()[5] = &CutShiftBuild;
  Builders()[6] = &CurveMatchBuild;
}

int16_t SeamCornerShapeApply(int16_t mode, int16_t size, int16_t entry, int16_t record,
                             const SeamRunContext& run) {
  SeamAllowanceRecord& work = SeamWork().record;
  if (work.EntryOf(entry) < 0 || work.corner[entry].shapeFlag != kShapeJoined) return 1;
  const SeamAllowanceRecord saved = work;
  struct Restore {
    SeamAllowanceRecord& work;
    const SeamAllowanceRecord& saved;
    ~Restore() { work = saved; }
  } restore{work, saved};

  int16_t leadRecord = record, leadEntry = entry;
  const bool follows = work.corner[entry].linkRole == kLinkFollows;
  if (follows) {
    leadRecord = work.corner[entry].partnerRecord;
    leadEntry = work.corner[entry].partnerEntry;
    // A link that names no live record, or an entry beyond its count, is no
    // leading corner.
    if (!PartnerLive(leadRecord, leadEntry) || !SeamRecordLoad(leadRecord)) return 1;
    // Which follower of its leader a following corner would rebuild in mode
    // 1 is not known: nothing is built.
    if (mode != 0) return 1;
  }
  const SeamAllowanceRecord leading = work;

  std::vector<SeamCornerPartner> list;
  if (mode == 0) {
    list.resize(kSeamPartnersMax);
    list.resize(static_cast<size_t>(
        SeamCornerPartnersFind(leadEntry, leadRecord, list.data(), kSeamPartnersMax)));
  } else {
    const SeamCornerItem& item = work.corner[leadEntry];
    list.push_back({item.partnerEntry, item.partnerRecord, item.partnerSide, item.shape});
  }

  int16_t result = 1;
  for (const SeamCornerPartner& p : list) {
    if (follows && (p.record != record || p.entry != entry)) continue;
    work = leading;
    SeamCornerItem& item = work.corner[leadEntry];
    if (mode == 0) {
      item.partnerRecord = p.record;
      item.partnerEntry = p.entry;
      item.partnerSide = p.side;
      item.shape = p.shape;
    }
    const SeamShapeBuilder* build = SeamShapeBuilderOf(item.shape);
    if (build == nullptr || !*build || !PartnerLive(item.partnerRecord, item.partnerEntry)) {
      result = 1;
      continue;
    }
    const int16_t partnerRecord = item.partnerRecord, partnerEntry = item.partnerEntry;
    result = (*build)(mode, size, leadEntry, leadRecord, run);
    if (!follows && result == 0 && SeamRecordLoad(partnerRecord))
      SeamEntryWrite(kEntryRefresh, size, partnerEntry, run.copies);
  }
  return result;
}

}  // namespace seams

namespace seams {

namespace {

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v) || store::ValueCount(v) == 0; }
ValueHandle Point(PointF p) { return geometry::PointValueMake(p.x, p.y); }
bool PointIn(ValueHandle v, PointF& p) {
  return !Empty(v) && geometry::ValuePointGet(store::ValueListItems(v, 1, 1), p);
}
bool Ends(ValueHandle v, PointF& start, PointF& end) {
  ValueHandle a, b;
  return !Empty(v) && geometry::ValueEndPoints(v, a, b, start, end) == 0;
}
PointF NearerEnd(ValueHandle v, PointF to, PointF* other = nullptr) {
  PointF a{}, b{};
  Ends(v, a, b);
  const bool first = geometry::PointDistance(a, to) <= geometry::PointDistance(b, to);
  if (other != nullptr) *other = first ? b : a;
  return first ? a : b;
}

// One corner of a shape, read in a size from the work record as loaded:
// its shaped and adjacent seam lines, adjacent edge and corner line (the
// references, and free copies to build with), the corner point C and S.
struct Side {
  ValueHandle shapedRef, adjacentRef, edgeRef, cornerRef;
  ValueHandle shaped, adjacent, edge, corner;
  ValueHandle shapedEdge;        // the pattern edge of the shaped seam line
  int16_t previousSeamLine = 0;  // the seam line before the entry, in the size
  float widths[2] = {};          // of the entry of the adjacent edge
  PointF c{}, s{};
};

bool SideRead(int16_t size, int16_t entry, int16_t selector, Side& out, SeamCopyIndex* copies) {
  const SeamAllowanceRecord& w = SeamWork().record;
  if (w.EntryOf(entry) < 0) return false;
  SeamNeighbours nb;
  if (SeamEntryNeighbours(size, entry, kNeighboursFind, nb, nullptr, copies) != 0) return false;
  const int previous = w.Previous(entry);
  bool cAtEnd = false;
  if (selector == 0) {
    out.shapedRef = nb.seamLineValue;
    out.adjacentRef = nb.previousSeamLineValue;
    out.edgeRef = nb.previousEdgeValue;
    out.shapedEdge = geometry::ValueResolve(nb.edgeValue);
    cAtEnd = w.direction[previous] != -1;
  } else {
    out.shapedRef = nb.previousSeamLineValue;
    out.adjacentRef = nb.seamLineValue;
    out.edgeRef = nb.edgeValue;
    out.shapedEdge = geometry::ValueResolve(nb.previousEdgeValue);
    cAtEnd = w.direction[entry] == -1;
  }
  out.cornerRef = nb.cornerLineValue;
  out.previousSeamLine = nb.previousSeamLine;
  const int adjacentEntry = selector == 0 ? previous : entry;
  out.widths[0] = w.width[adjacentEntry][0];
  out.widths[1] = w.width[adjacentEntry][1];
  out.shaped = geometry::ValueResolve(out.shapedRef);
  out.adjacent = geometry::ValueResolve(out.adjacentRef);
  out.edge = geometry::ValueResolve(out.edgeRef);
  out.corner = Empty(out.cornerRef) ? store::ValueEmpty() : geometry::ValueResolve(out.cornerRef);
  PointF a{}, b{}, s1{}, s2{};
  if (!Ends(out.edge, a, b) || !Ends(out.shaped, s1, s2) || Empty(out.adjacent)) return false;
  out.c = cAtEnd ? b : a;
  out.s = selector == 0 ? s1 : s2;
  return true;
}

// The frame every builder shares: the size and the work record kept and
// put back on every way out, the own and the partner corner read.
class Frame {
 public:
  // `copies`: the run's copy index, or none.
  Frame(int16_t size, SeamCopyIndex* copies)
      : copies_(copies),
        savedSize_(display::DrawAttrsCurrent().size),
        savedWork_(SeamWork().record) {
    display::DrawAttrsCurrent().size = size;
  }
  ~Frame() {
    display::DrawAttrsCurrent().size = savedSize_;
    SeamWork().record = savedWork_;
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // Both corners; false when either cannot be read.
  bool Open(int16_t size, int16_t entry) {
    SeamAllowanceRecord& w = SeamWork().record;
    if (w.EntryOf(entry) < 0) return false;
    item_ = w.corner[entry];
    if (item_.shapeFlag == 0) return false;
    if (!SideRead(size, entry, item_.ownSide, own_, copies_)) return false;
    SeamAllowanceRecord partner;
    if (!SeamRecordRead(item_.partnerRecord, partner) || partner.EntryOf(item_.partnerEntry) < 0)
      return false;
    const SeamCornerItem& other = partner.corner[item_.partnerEntry];
    if (other.shapeFlag == 0 || other.hold == 1) return false;
    w = partner;
    return SideRead(size, item_.partnerEntry, item_.partnerSide, partner_, copies_);
  }
  const SeamCornerItem& Item() const { return item_; }
  Side& Own() { return own_; }
  Side& Partner() { return partner_; }

 private:
  SeamCopyIndex* copies_;
  int16_t savedSize_;
  SeamAllowanceRecord savedWork_;
  SeamCornerItem item_;
  Side own_, partner_;
};

// New geometry back into the element the reference names: in place when
// the kind is the same, else re-created under its number with its entry.
void Rewrite(ValueHandle ref, ValueHandle value) {
  if (Empty(ref) || Empty(value)) return;
  const geometry::ValueGeom now = geometry::ValueGeomGet(ref);
  const geometry::ValueGeom g = geometry::ValueGeomGet(value);
  if (now.kind == g.kind)
    geometry::ValueGeometryStore(geometry::kStoreOverReference, ref, g.kind, g.info.data(),
                                 g.coords.data());
  else
    geometry::ElementGeometryReplace(0, ref, value);
}

// The distance from the foot of the corner on its adjacent seam line
// (continued when short) to that line's end nearer it; false without a
// foot.
bool Gap(const Side& side, float& gap) {
  const ValueHandle c = Point(side.c);
  const ValueHandle u =
      corner::SquarePoint(side.edge, c, 5.0f, geometry::ElementMidPoint(side.adjacent));
  PointF x{};
  if (Empty(u) || !PointIn(geometry::ElementIntersection(side.adjacent, corner::Line(c, u), c), x))
    return false;
  gap = geometry::PointDistance(x, NearerEnd(side.adjacent, x));
  return true;
}

// The seven-point run-out curve from p leaving towards t and ending at e;
// empty when p and e are closer than 0.1.
ValueHandle RunOutCurve(PointF p, PointF t, PointF e) {
  if (geometry::PointDistance(p, e) < 0.1f) return store::ValueEmpty();
  ValueHandle points = Point(p);
  for (int k = 1; k <= 5; ++k) {
    const float f = static_cast<float>(k) / 6.0f;
    points = store::ValueListAppend(points, Point({p.x + f * (t.x - p.x) + (e.x - t.x) * f * f,
                                                   p.y + f * (t.y - p.y) + (e.y - t.y) * f * f}));
  }
  return geometry::CurveValueMake(store::ValueListAppend(points, Point(e)));
}

int PointCount(ValueHandle v) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(v);
  return g.kind == store::kValueCurve ? g.count() : 2;
}

int16_t RunOutBuild(int16_t, int16_t size, int16_t entry, int16_t, const SeamRunContext& run) {
  Frame frame(size, run.copies);
  if (!frame.Open(size, entry)) return 1;
  Side& own = frame.Own();
  Side& partner = frame.Partner();
  float ownGap = 0, partnerGap = 0;
  if (!Gap(own, ownGap) || !Gap(partner, partnerGap)) return 1;

  const ValueHandle b1 = partner.adjacent;
  PointF far{};
  const PointF near = NearerEnd(b1, partner.c, &far);
  PointF g{};
  if (!PointIn(geometry::ElementPointAlong(b1, geometry::ValueLength(b1) + ownGap - partnerGap,
                                           Point(far)),
               g))
    return 1;

  const ValueHandle a1 = partner.shaped;
  const PointF h = NearerEnd(a1, partner.c);
  const float length = frame.Item().runOutLength;
  PointF pa{}, pb{};
  if (!PointIn(geometry::ElementPointAlong(a1, length, Point(h)), pa) ||
      !PointIn(geometry::ElementPointAlong(a1, length - 0.2f, Point(h)), pb) ||
      geometry::PointDistance(pa, pb) <= 0.0f)
    return 1;
  const float d = geometry::PointDistance(pa, pb);
  const PointF t{pa.x + (pb.x - pa.x) * length / d, pa.y + (pb.y - pa.y) * length / d};
  const int n = PointCount(a1);

  PointF e = g;
  if (!Empty(partner.corner)) {
    const ValueHandle moved =
        geometry::ValueListMoveRotate(0, partner.corner, Point(near), 0.0f, Point(g));
    Rewrite(partner.cornerRef, moved);
    NearerEnd(moved, g, &e);
  }
  const ValueHandle runOut = RunOutCurve(pa, t, e);

  PointF a1Start{}, a1End{}, b1Start{}, b1End{};
  Ends(a1, a1Start, a1End);
  Ends(b1, b1Start, b1End);
  const bool side0 = frame.Item().partnerSide == 0;
  const ValueHandle part =
      side0 ? geometry::ValuePartBetween(a1, Point(pa), Point(pa), Point(a1End), Point(a1End))
            : geometry::ValuePartBetween(a1, Point(a1Start), Point(a1Start), Point(pa), Point(pa));
  if (Empty(part)) return 1;
  ValueHandle chain = part;
  if (!Empty(runOut))
    chain = side0 ? store::ValueListAppend(runOut, part) : store::ValueListAppend(part, runOut);
  ValueHandle shaped;
  if (geometry::ChainEqualDivide(chain, static_cast<int16_t>(std::min(n + 3, 15)), shaped) != 0)
    return 1;
  const ValueHandle adjacent =
      side0 ? geometry::ValuePartBetween(b1, Point(b1Start), Point(b1Start), Point(g), Point(g))
            : geometry::ValuePartBetween(b1, Point(g), Point(g), Point(b1End), Point(b1End));
  if (Empty(adjacent)) return 1;
  Rewrite(partner.adjacentRef, adjacent);
  Rewrite(partner.shapedRef, shaped);
  return 0;
}

// The crossing of the corner's edge line (from the point at the reference
// length along its adjacent edge through C, continued past the corner)
// with its corner line, or its shaped seam line without one, nearest S.
bool WidthPoint(const Side& side, float referenceLength, PointF& i) {
  const ValueHandle c = Point(side.c);
  PointF q{};
  if (!PointIn(geometry::ElementPointAlong(side.edge, referenceLength, c), q) ||
      geometry::PointDistance(q, side.c) <= 0.0f)
    return false;
  const ValueHandle target = Empty(side.corner) ? side.shaped : side.corner;
  return PointIn(geometry::ElementIntersection(target, corner::Line(Point(q), c), Point(side.s)),
                 i) &&
         geometry::PointDistance(i, side.c) > 0.0f;
}

int16_t CutShiftBuild(int16_t, int16_t size, int16_t entry, int16_t, const SeamRunContext& run) {
  Frame frame(size, run.copies);
  if (!frame.Open(size, entry)) return 1;
  Side& own = frame.Own();
  Side& partner = frame.Partner();
  const float reference = frame.Item().referenceLength;
  PointF i0{}, i1{};
  if (Empty(partner.corner) || !WidthPoint(own, reference, i0) ||
      !WidthPoint(partner, reference, i1))
    return 1;
  const float width = geometry::PointDistance(own.c, i0);

  const PointF p1 = NearerEnd(partner.corner, partner.s);
  const float d1 = geometry::PointDistance(partner.c, i1);
  const PointF t{partner.c.x + (i1.x - partner.c.x) * width / d1,
                 partner.c.y + (i1.y - partner.c.y) * width / d1};
  const ValueHandle edgeLine = corner::Line(Point(partner.c), Point(i1));
  const ValueHandle u =
      corner::SquarePoint(edgeLine, Point(t), 5.0f, geometry::ElementMidPoint(partner.adjacent));
  PointF x{}, y{};
  if (Empty(u) ||
      !PointIn(geometry::ElementIntersection(partner.shaped, corner::Line(Point(t), u), Point(p1)),
               x))
    return 1;
  const ValueHandle moved =
      geometry::ValueListMoveRotate(0, partner.corner, Point(p1), 0.0f, Point(x));
  if (!PointIn(geometry::ElementIntersection(moved, partner.adjacent, Point(x)), y)) return 1;
  const ValueHandle cornerLine =
      geometry::ValuePartBetween(moved, Point(y), Point(y), Point(x), Point(x));

  PointF aStart{}, aEnd{}, bStart{}, bEnd{};
  Ends(partner.shaped, aStart, aEnd);
  Ends(partner.adjacent, bStart, bEnd);
  const bool side0 = frame.Item().partnerSide == 0;
  const ValueHandle adjacent = side0
                                   ? geometry::ValuePartBetween(partner.adjacent, Point(bStart),
                                                                Point(bStart), Point(y), Point(y))
                                   : geometry::ValuePartBetween(partner.adjacent, Point(y),
                                                                Point(y), Point(bEnd), Point(bEnd));
  const ValueHandle shaped = side0 ? geometry::ValuePartBetween(partner.shaped, Point(x), Point(x),
                                                                Point(aEnd), Point(aEnd))
                                   : geometry::ValuePartBetween(partner.shaped, Point(aStart),
                                                                Point(aStart), Point(x), Point(x));
  if (Empty(cornerLine) || Empty(adjacent) || Empty(shaped)) return 1;
  Rewrite(partner.cornerRef, cornerLine);
  Rewrite(partner.adjacentRef, adjacent);
  Rewrite(partner.shapedRef, shaped);
  return 0;
}

// The edge direction point of a corner: on its adjacent edge at the
// reference length from C.
bool EdgePoint(const Side& side, float referenceLength, PointF& q) {
  return PointIn(geometry::ElementPointAlong(side.edge, referenceLength, Point(side.c)), q) &&
         geometry::PointDistance(q, side.c) > 0.0f;
}

// Brings free values of the own corner into the partner's frame: mirrored
// across the own edge line when asked, then moved from C0 onto C1 and
// turned by the difference of the two edge directions.
class Overlay {
 public:
  Overlay(const Side& own, PointF q0, const Side& partner, PointF q1, bool mirror)
      : c0_(own.c), c1_(partner.c), q0_(q0), mirror_(mirror) {
    const float ownAngle = std::atan2(q0.y - c0_.y, q0.x - c0_.x);
    const float partnerAngle = std::atan2(q1.y - c1_.y, q1.x - c1_.x);
    turn_ = (partnerAngle - ownAngle) * 180.0f / 3.14159265f;
  }
  ValueHandle operator()(ValueHandle value) const {
    if (Empty(value)) return value;
    ValueHandle v = geometry::ValueResolve(value);
    if (mirror_) v = geometry::ValueListMirror(v, corner::Line(Point(q0_), Point(c0_)));
    return geometry::ValueListMoveRotate(0, v, Point(c0_), turn_, Point(c1_));
  }
  float Turn() const { return turn_; }

 private:
  PointF c0_, c1_, q0_;
  bool mirror_;
  float turn_ = 0;
};

// The curve through min(n + 3, 15) points at equal steps along the chain
// of the run-out and the kept part of the shaped seam line (the run-out
// first for side selector 0); empty when it cannot be made.
ValueHandle RunOutChain(ValueHandle shaped, PointF pa, ValueHandle runOut, bool side0) {
  PointF start{}, end{};
  if (!Ends(shaped, start, end)) return store::ValueEmpty();
  const ValueHandle part =
      side0 ? geometry::ValuePartBetween(shaped, Point(pa), Point(pa), Point(end), Point(end))
            : geometry::ValuePartBetween(shaped, Point(start), Point(start), Point(pa), Point(pa));
  if (Empty(part)) return store::ValueEmpty();
  ValueHandle chain = part;
  if (!Empty(runOut))
    chain = side0 ? store::ValueListAppend(runOut, part) : store::ValueListAppend(part, runOut);
  ValueHandle out;
  if (geometry::ChainEqualDivide(chain, static_cast<int16_t>(std::min(PointCount(shaped) + 3, 15)),
                                 out) != 0)
    return store::ValueEmpty();
  return out;
}

// The part of a seam line from its start to p (side selector 0) or from p
// to its end.
ValueHandle PartToward(ValueHandle line, PointF p, bool side0) {
  PointF start{}, end{};
  if (!Ends(line, start, end)) return store::ValueEmpty();
  return side0 ? geometry::ValuePartBetween(line, Point(start), Point(start), Point(p), Point(p))
               : geometry::ValuePartBetween(line, Point(p), Point(p), Point(end), Point(end));
}

// The product of the turning senses of `record` and of the record its
// corner `entry` is joined to (read before the frame loads other records):
// negative when the two pieces run opposite ways.
int16_t TurningSensesOf(int16_t record, int16_t entry) {
  const int16_t partnerRecord = SeamWork().record.corner[entry].partnerRecord;
  return static_cast<int16_t>(SeamRecordOrientation(record) * SeamRecordOrientation(partnerRecord));
}

int16_t RunOutMatchBuild(int16_t, int16_t size, int16_t entry, int16_t record,
                         const SeamRunContext& run) {
  Frame frame(size, run.copies);
  const int16_t senses = TurningSensesOf(record, entry);
  if (!frame.Open(size, entry)) return 1;
  Side& own = frame.Own();
  Side& partner = frame.Partner();
  if (Empty(partner.corner)) return 1;
  const SeamCornerItem& item = frame.Item();
  const PointF p1 = NearerEnd(partner.corner, partner.s);
  PointF q0{}, q1{};
  if (!EdgePoint(own, item.referenceLength, q0) || !EdgePoint(partner, item.referenceLength, q1))
    return 1;
  ValueHandle guide;
  if (!Empty(own.corner)) {
    guide = corner::Line(Point(own.c), Point(own.s));
  } else {
    PointF i{};
    if (!PointIn(geometry::ElementIntersection(own.shaped, corner::Line(Point(q0), Point(own.c)),
                                               Point(own.s)),
                 i))
      return 1;
    guide = corner::Line(Point(own.c), Point(i));
  }
  const Overlay overlay(own, q0, partner, q1, senses < 0);
  PointF x{};
  if (!PointIn(geometry::ElementIntersection(overlay(guide), overlay(own.shaped), Point(partner.s)),
               x))
    return 1;

  const float length = item.runOutLength;
  PointF pa{}, pb{};
  if (!PointIn(geometry::ElementPointAlong(partner.shaped, length, Point(partner.s)), pa) ||
      !PointIn(geometry::ElementPointAlong(partner.shaped, length - 0.2f, Point(partner.s)), pb) ||
      geometry::PointDistance(pa, pb) <= 0.0f)
    return 1;
  const float d = geometry::PointDistance(pa, pb);
  const PointF t{pa.x + (pb.x - pa.x) * length / d, pa.y + (pb.y - pa.y) * length / d};
  const bool side0 = item.partnerSide == 0;
  const ValueHandle moved =
      geometry::ValueListMoveRotate(0, partner.corner, Point(p1), 0.0f, Point(x));
  PointF y{}, z{};
  NearerEnd(moved, x, &y);
  if (!PointIn(geometry::ElementIntersection(partner.adjacent, moved, Point(y)), z)) return 1;
  const ValueHandle shaped = RunOutChain(partner.shaped, pa, RunOutCurve(pa, t, x), side0);
  const ValueHandle adjacent = PartToward(partner.adjacent, z, side0);
  if (Empty(shaped) || Empty(adjacent)) return 1;
  Rewrite(partner.cornerRef, moved);
  Rewrite(partner.adjacentRef, adjacent);
  Rewrite(partner.shapedRef, shaped);
  return 0;
}

int16_t CurveMatchBuild(int16_t, int16_t size, int16_t entry, int16_t record,
                        const SeamRunContext& run) {
  Frame frame(size, run.copies);
  const int16_t senses = TurningSensesOf(record, entry);
  if (!frame.Open(size, entry)) return 1;
  Side& own = frame.Own();
  Side& partner = frame.Partner();
  if (Empty(own.corner)) return 1;
  const SeamCornerItem& item = frame.Item();
  PointF q0{}, q1{}, i{};
  if (!EdgePoint(own, item.referenceLength, q0) || !EdgePoint(partner, item.referenceLength, q1))
    return 1;
  ValueHandle a0 = own.shaped;
  if (senses < 0) {
    const ValueHandle edgeLine = corner::Line(Point(q0), Point(own.c));
    a0 = geometry::ValueListMirror(geometry::ValueResolve(a0), edgeLine);
  }
  if (!PointIn(
          geometry::ElementIntersection(a0, corner::Line(Point(q0), Point(own.c)), Point(own.s)),
          i) ||
      geometry::PointDistance(i, own.c) <= 0.0f)
    return 1;
  // The own edge continued past the corner by the corner's seam depth.
  const float depth = geometry::PointDistance(own.c, own.s);
  const float reach = geometry::PointDistance(own.c, i);
  const PointF t0{own.c.x + (i.x - own.c.x) * depth / reach,
                  own.c.y + (i.y - own.c.y) * depth / reach};
  const Overlay overlay(own, q0, partner, q1, false);
  const ValueHandle a0Laid = overlay(a0);
  const ValueHandle guide = overlay(corner::Line(Point(own.c), Point(t0)));
  PointF y{}, z{};
  if (!PointIn(geometry::ElementIntersection(partner.adjacent, a0Laid, Point(partner.s)), y))
    return 1;
  NearerEnd(guide, partner.c, &z);
  if (geometry::PointDistance(y, z) < 0.01f) return 1;

  const ValueHandle c1 = Point(partner.c);
  const ValueHandle u =
      corner::SquarePoint(partner.shapedEdge, c1, 5.0f, geometry::ElementMidPoint(partner.shaped));
  PointF w{}, w2{};
  if (Empty(u) ||
      !PointIn(geometry::ElementIntersection(partner.shaped, corner::Line(u, c1), c1), w))
    return 1;
  const ValueHandle s1 = Point(partner.s);
  const ValueHandle toW = geometry::ValuePartBetween(partner.shaped, s1, s1, Point(w), Point(w));
  const float along = Empty(toW) ? 0.0f : geometry::ValueLength(toW);
  if (!PointIn(geometry::ElementPointAlong(partner.shaped, along + item.extraLength, s1), w2))
    return 1;
  const bool line = geometry::ValueGeomGet(partner.shaped).kind == store::kValueLine;
  const int n = line ? 7 : PointCount(partner.shaped);
  const ValueHandle curve =
      geometry::CurveValueMake(store::ValueListCombine(Point(y), Point(z), Point(w2)));

  const bool side0 = item.partnerSide == 0;
  PointF start{}, end{};
  if (Empty(curve) || !Ends(partner.shaped, start, end)) return 1;
  const ValueHandle part = side0 ? geometry::ValuePartBetween(partner.shaped, Point(w2), Point(w2),
                                                              Point(end), Point(end))
                                 : geometry::ValuePartBetween(partner.shaped, Point(start),
                                                              Point(start), Point(w2), Point(w2));
  if (Empty(part)) return 1;
  ValueHandle shaped;
  if (geometry::ChainEqualDivide(
          side0 ? store::ValueListAppend(curve, part) : store::ValueListAppend(part, curve),
          static_cast<int16_t>(std::min(n + 3, 15)), shaped) != 0)
    return 1;
  const ValueHandle adjacent = PartToward(partner.adjacent, y, side0);
  if (Empty(adjacent)) return 1;
  Rewrite(partner.adjacentRef, adjacent);
  Rewrite(partner.shapedRef, shaped);
  return 0;
}

// The turn at c from the direction c->from to c->to, 0 to 360 degrees.
float TurnAt(PointF c, PointF from, PointF to) {
  return geometry::ValueAngleMeasure(1, Point(c), Point(from), Point(to), 0.0f);
}

int16_t SmoothJoinBuild(int16_t, int16_t size, int16_t entry, int16_t record,
                        const SeamRunContext& run) {
  Frame frame(size, run.copies);
  const int16_t senses = TurningSensesOf(record, entry);
  if (!frame.Open(size, entry)) return 1;
  Side& own = frame.Own();
  Side& partner = frame.Partner();
  if (Empty(own.corner) || Empty(partner.corner)) return 1;
  const SeamCornerItem& item = frame.Item();
  PointF q0{}, q1{};
  if (!EdgePoint(own, item.referenceLength, q0) || !EdgePoint(partner, item.referenceLength, q1))
    return 1;
  PointF r1{}, r0{}, f0{}, f1{};
  const PointF p1 = NearerEnd(partner.corner, partner.s, &r1);
  const bool mirror = senses < 0;
  const Overlay overlay(own, q0, partner, q1, mirror);
  ValueHandle a0 = overlay(own.shaped), b0 = overlay(own.adjacent), k0 = overlay(own.corner);
  const PointF p0 = NearerEnd(k0, partner.s, &r0);
  const ValueHandle edgeLine = corner::Line(Point(partner.c), Point(q1));
  NearerEnd(a0, p0, &f0);
  NearerEnd(partner.shaped, p1, &f1);

  const ValueHandle c1 = Point(partner.c);
  PointF foot0{}, foot1{};
  if (!PointIn(geometry::ElementFootPoint(a0, c1, c1), foot0) ||
      !PointIn(geometry::ElementFootPoint(partner.shaped, c1, c1), foot1))
    return 1;
  const bool side0 = item.partnerSide == 0;
  const ValueHandle part0 =
      side0 ? geometry::ValuePartBetween(a0, Point(f0), Point(f0), Point(foot0), Point(foot0))
            : geometry::ValuePartBetween(a0, Point(foot0), Point(foot0), Point(f0), Point(f0));
  const ValueHandle part1 = side0 ? geometry::ValuePartBetween(partner.shaped, Point(foot1),
                                                               Point(foot1), Point(f1), Point(f1))
                                  : geometry::ValuePartBetween(partner.shaped, Point(f1), Point(f1),
                                                               Point(foot1), Point(foot1));
  ValueHandle joined;
  if (Empty(part0) || Empty(part1) ||
      geometry::ChainEqualDivide(
          side0 ? store::ValueListAppend(part0, part1) : store::ValueListAppend(part1, part0), 10,
          joined) != 0)
    return 1;
  PointF x{};
  // A join that does not cross the partner's edge line gives no shape.
  if (!PointIn(geometry::ElementIntersectionPick(joined, edgeLine, Point(p1)), x)) return 1;
  const ValueHandle newA0 =
      side0 ? geometry::ValuePartBetween(joined, Point(f0), Point(f0), Point(x), Point(x))
            : geometry::ValuePartBetween(joined, Point(x), Point(x), Point(f0), Point(f0));
  const ValueHandle newA1 =
      side0 ? geometry::ValuePartBetween(joined, Point(x), Point(x), Point(f1), Point(f1))
            : geometry::ValuePartBetween(joined, Point(f1), Point(f1), Point(x), Point(x));
  if (Empty(newA0) || Empty(newA1)) return 1;
  a0 = SeamEdgeTrimApply(newA0);
  const ValueHandle a1 = SeamEdgeTrimApply(newA1);

  // Each corner line moved to the join and turned; its seam line follows.
  const ValueHandle k1 = geometry::ValueListMoveRotate(
      0, geometry::ValueResolve(partner.corner), Point(p1), TurnAt(partner.c, p1, x), Point(x));
  const ValueHandle b1 =
      ValueEndMoveToPoint(geometry::ValueResolve(partner.adjacent), Point(NearerEnd(k1, r1)));
  k0 = geometry::ValueListMoveRotate(0, k0, Point(p0), TurnAt(partner.c, p0, x), Point(x));
  b0 = ValueEndMoveToPoint(b0, Point(NearerEnd(k0, r0)));

  // Back into the own frame.
  const float back = -overlay.Turn();
  auto reverse = [&](ValueHandle v) {
    if (Empty(v)) return v;
    if (mirror) v = geometry::ValueListMirror(v, edgeLine);
    return geometry::ValueListMoveRotate(0, v, Point(partner.c), back, Point(own.c));
  };
  k0 = reverse(k0);
  a0 = reverse(a0);
  b0 = reverse(b0);
  if (Empty(k0) || Empty(a0) || Empty(b0) || Empty(k1) || Empty(a1) || Empty(b1)) return 1;
  Rewrite(own.cornerRef, k0);
  Rewrite(own.shapedRef, a0);
  Rewrite(own.adjacentRef, b0);
  Rewrite(partner.cornerRef, k1);
  Rewrite(partner.shapedRef, a1);
  Rewrite(partner.adjacentRef, b1);
  return 0;
}

int16_t CutCopyBuild(int16_t, int16_t size, int16_t entry, int16_t record,
                     const SeamRunContext& run) {
  // Allowances of the two corners must be of one width, each even along
  // its edge.
  constexpr float kWidthTolerance = 0.1f;
  Frame frame(size, run.copies);
  const int16_t partnerRecord = SeamWork().record.corner[entry].partnerRecord;
  const int16_t senses = TurningSensesOf(record, entry);
  if (!frame.Open(size, entry)) return 1;
  Side& own = frame.Own();
  Side& partner = frame.Partner();
  if (Empty(own.corner)) return 1;
  for (const Side* side : {&own, &partner})
    if (std::fabs(side->widths[0] - side->widths[1]) > kWidthTolerance) return 1;
  if (std::fabs(own.widths[0] - partner.widths[0]) > kWidthTolerance) return 1;
  const SeamCornerItem& item = frame.Item();
  const int16_t partnerEntry = item.partnerEntry;
  PointF q0{}, q1{};
  if (!EdgePoint(own, item.referenceLength, q0) || !EdgePoint(partner, item.referenceLength, q1))
    return 1;
  const ValueHandle k0 = Overlay(own, q0, partner, q1, senses > 0)(own.corner);

  PointF fb{}, fa{}, i{}, j{};
  const PointF nb = NearerEnd(partner.adjacent, partner.c, &fb);
  const PointF na = NearerEnd(partner.shaped, partner.c, &fa);
  if (!PointIn(geometry::ElementIntersection(partner.adjacent, k0, Point(nb)), i) ||
      !PointIn(geometry::ElementIntersection(partner.shaped, k0, Point(na)), j))
    return 1;
  const bool side0 = item.partnerSide == 0;
  const ValueHandle adjacent =
      side0
          ? geometry::ValuePartBetween(partner.adjacent, Point(fb), Point(fb), Point(i), Point(i))
          : geometry::ValuePartBetween(partner.adjacent, Point(i), Point(i), Point(fb), Point(fb));
  const ValueHandle shaped =
      side0 ? geometry::ValuePartBetween(partner.shaped, Point(j), Point(j), Point(fa), Point(fa))
            : geometry::ValuePartBetween(partner.shaped, Point(fa), Point(fa), Point(j), Point(j));
  const ValueHandle cornerLine =
      geometry::ValuePartBetween(k0, Point(i), Point(i), Point(j), Point(j));
  if (Empty(adjacent) || Empty(shaped) || Empty(cornerLine)) return 1;
  Rewrite(partner.adjacentRef, adjacent);
  Rewrite(partner.shapedRef, shaped);

  // The corner line takes the colour of the seam line before the entry.
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  if (partner.previousSeamLine > 0 &&
      store::ElementGet(1, partner.previousSeamLine, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) ==
          0 &&
      kind > 0)
    attrs.colour = sc.attrs[store::kAttrColour];
  if (!Empty(partner.cornerRef)) {
    geometry::ElementGeometryReplace(0, partner.cornerRef, cornerLine);
  } else {
    const geometry::ValueGeom g = geometry::ValueGeomGet(cornerLine);
    const int16_t n = SeamElementOf(geometry::ValueGeometryStore(
        geometry::kStoreAsNew, store::ValueEmpty(), g.kind, g.info.data(), g.coords.data()));
    if (n > 0) {
      int16_t number = n;
      store::ElementUpdate(store::kUpdateColour, 1, 0, &number, attrs.colour, nullptr, nullptr);
      SeamAllowanceRecord& w = SeamWork().record;
      if (size == w.size) {
        // In the record's own size the new line is the entry's corner line.
        w.cornerLine[partnerEntry] = n;
        EntryOwnerWrite(n, kOwnerCodeSeam, partnerRecord, n);
        SeamRecordStore(kSeamStoreUpdate, partnerRecord, SeamWork().record);
      } else {
        // In a graded size it is the copy of the base size's corner line.
        EntryOwnerWrite(n, kOwnerCodeSeam, 0, w.cornerLine[partnerEntry]);
      }
    }
  }
  attrs.colour = colour;
  return 0;
}

// The corner of `entry` of the work record rebuilt in `size` by its base
// corner code, its two seam lines and its corner line rewritten in place.
void CornerRebuild(int16_t size, int16_t entry, const SeamRunContext& run) {
  const SeamAllowanceRecord& w = SeamWork().record;
  SeamNeighbours nb;
  if (w.EntryOf(entry) < 0 ||
      SeamEntryNeighbours(size, entry, kNeighboursFind, nb, nullptr, run.copies) != 0)
    return;
  PointF a{}, b{};
  if (!Ends(geometry::ValueResolve(nb.edgeValue), a, b)) return;
  const PointF c = w.direction[entry] == -1 ? b : a;
  ValueHandle s1 = geometry::ValueResolve(nb.previousSeamLineValue);
  ValueHandle s2 = geometry::ValueResolve(nb.seamLineValue);
  ValueHandle k;
  SeamCornerBuild(w.corner[entry].cornerCode, Point(c), nb.previousEdgeValue, nb.edgeValue, s1, s2,
                  k, entry, run.feedbackOff);
  Rewrite(nb.previousSeamLineValue, s1);
  Rewrite(nb.seamLineValue, s2);
  if (!Empty(nb.cornerLineValue)) Rewrite(nb.cornerLineValue, k);
}

// The value mapped so that `from` goes to `to` while `centre` stays
// (scaled about the centre and turned); a line comes back as a line. The
// value itself when the distances are too short to scale by.
ValueHandle ScaleOnto(ValueHandle value, PointF centre, PointF from, PointF to) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(value);
  const bool line = g.kind == store::kValueLine;
  const int n = line ? 2 : g.kind == store::kValueCurve ? g.count() : 0;
  const double fx = double(from.x) - centre.x, fy = double(from.y) - centre.y;
  const double tx = double(to.x) - centre.x, ty = double(to.y) - centre.y;
  const double lf = std::hypot(fx, fy), lt = std::hypot(tx, ty);
  if (n < 2 || lf < 0.00001 || lt < 0.00001 || lt / lf < 0.0001) return value;
  // The complex ratio (to - centre) / (from - centre): scale and turn.
  const double re = (tx * fx + ty * fy) / (lf * lf), im = (ty * fx - tx * fy) / (lf * lf);
  std::vector<PointF> points(static_cast<size_t>(n));
  // A line's geometry is not its two points: take its ends.
  if (line && !Ends(value, points[0], points[1])) return value;
  for (int k = 0; k < n; ++k) {
    const PointF q = line ? points[static_cast<size_t>(k)] : g.point(k);
    const double dx = double(q.x) - centre.x, dy = double(q.y) - centre.y;
    points[static_cast<size_t>(k)] = PointF{static_cast<float>(centre.x + re * dx - im * dy),
                                            static_cast<float>(centre.y + im * dx + re * dy)};
  }
  if (line)
    return geometry::LineValueFromCoords(points[0].x, points[0].y, points[1].x, points[1].y);
  return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(n), points.data());
}

// One corner of the halfway shape moved along its adjacent seam line:
// the corner line turned and scaled about its end on the shaped seam line
// so that its other end reaches `depth` along the adjacent seam line from
// that line's far end, then cut at the adjacent seam line, which is cut
// there too. False when the corner line no longer crosses it.
bool HalfwayMove(const Side& side, float shift, bool side0) {
  const PointF p = NearerEnd(side.shaped, side.c);
  PointF v{};
  const PointF u = NearerEnd(side.adjacent, side.c, &v);
  PointF z{}, x{};
  if (!PointIn(geometry::ElementPointAlong(side.adjacent,
                                           geometry::ValueLength(side.adjacent) + shift, Point(v)),
               z))
    return false;
  const ValueHandle scaled = ScaleOnto(side.corner, p, u, z);
  Rewrite(side.cornerRef, scaled);
  if (!PointIn(geometry::ElementIntersection(scaled, side.adjacent, Point(z)), x)) return false;
  const ValueHandle cornerLine =
      geometry::ValuePartBetween(scaled, Point(p), Point(p), Point(x), Point(x));
  const ValueHandle adjacent =
      side0 ? geometry::ValuePartBetween(side.adjacent, Point(v), Point(v), Point(x), Point(x))
            : geometry::ValuePartBetween(side.adjacent, Point(x), Point(x), Point(v), Point(v));
  if (Empty(cornerLine) || Empty(adjacent)) return false;
  Rewrite(side.cornerRef, cornerLine);
  Rewrite(side.adjacentRef, adjacent);
  return true;
}

int16_t HalfwayBuild(int16_t, int16_t size, int16_t entry, int16_t record,
                     const SeamRunContext& run) {
  // The two allowances that meet at each corner must be as wide as those
  // of the other corner they are sewn to.
  constexpr float kWidthTolerance = 0.1f;
  Frame frame(size, run.copies);
  SeamAllowanceRecord& w = SeamWork().record;
  if (w.EntryOf(entry) < 0 || w.corner[entry].shapeFlag == 0) return 1;
  const int16_t senses = TurningSensesOf(record, entry);
  const int16_t ownCode = w.corner[entry].cornerCode;
  const float ownWidths[2] = {w.width[w.Previous(entry)][0], w.width[entry][0]};
  // The own corner is rebuilt by its code before the partner is looked at:
  // that rebuild stays even when the partner does not fit.
  CornerRebuild(size, entry, run);
  if (!frame.Open(size, entry)) return 1;
  const SeamCornerItem& item = frame.Item();
  const int16_t partnerEntry = item.partnerEntry;
  if (ownCode != kCornerMirror || w.corner[partnerEntry].cornerCode != kCornerMirror) return 1;
  const float partnerWidths[2] = {w.width[w.Previous(partnerEntry)][0], w.width[partnerEntry][0]};
  const bool crossed = item.ownSide != item.partnerSide;
  if (std::fabs(ownWidths[0] - partnerWidths[crossed ? 1 : 0]) > kWidthTolerance ||
      std::fabs(ownWidths[1] - partnerWidths[crossed ? 0 : 1]) > kWidthTolerance)
    return 1;
  CornerRebuild(size, partnerEntry, run);
  Side& own = frame.Own();
  Side& partner = frame.Partner();
  if (!SideRead(size, partnerEntry, item.partnerSide, partner, run.copies)) return 1;
  if (Empty(own.corner) || Empty(partner.corner)) return 1;
  PointF q0{}, q1{};
  if (!EdgePoint(own, item.referenceLength, q0) || !EdgePoint(partner, item.referenceLength, q1))
    return 1;

  // Half the distance between the ends of the two corner lines on their
  // adjacent seam lines, the own one laid onto the partner's corner; the
  // sign says which way the partner's end must go to meet the own one.
  PointF r1{}, r0{}, y{};
  const PointF p1 = NearerEnd(partner.corner, partner.c, &r1);
  NearerEnd(Overlay(own, q0, partner, q1, senses > 0)(own.corner), p1, &r0);
  const float h = geometry::PointDistance(r1, r0) / 2.0f;
  const float length = geometry::ValueLength(partner.adjacent);
  NearerEnd(partner.adjacent, r1, &y);
  const float sign = geometry::PointDistance(r0, y) > length ? -1.0f : 1.0f;

  if (!HalfwayMove(own, sign * h, item.ownSide == 0)) return 1;
  if (!HalfwayMove(partner, -sign * h, item.partnerSide == 0)) return 1;
  return 0;
}

}  // namespace

ValueHandle ValueEndMoveToPoint(ValueHandle value, ValueHandle point) {
  PointF p{}, start{}, end{};
  if (!PointIn(point, p) || !Ends(value, start, end)) return value;
  const bool last = geometry::PointDistance(end, p) <= geometry::PointDistance(start, p);
  if (geometry::PointDistance(last ? end : start, p) < 0.001f) return value;
  const geometry::ValueGeom g = geometry::ValueGeomGet(value);
  if (g.kind == store::kValueLine)
    return last ? geometry::LineValueFromCoords(start.x, start.y, p.x, p.y)
                : geometry::LineValueFromCoords(p.x, p.y, end.x, end.y);
  if (g.kind != store::kValueCurve) return value;
  geometry::ValueGeom plain = geometry::ValueGeomGet(SeamEdgeTrimApply(value));
  const int n = plain.count();
  if (n < 2) return value;
  std::vector<PointF> points(plain.points(), plain.points() + n);
  (last ? points.back() : points.front()) = p;
  return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(n), points.data());
}

}  // namespace seams
