// The duplicate-point and sewing check; see the header.
#include "grading/checks/grading_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "geometry/outlines/chain_points.h"
#include "geometry/element_extent.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_copies.h"
#include "grading/checks/polyline_overlap.h"
#include "grading/checks/polyline_point_on.h"
#include "store/environment/drawing_attributes.h"
#include "messages/message_text.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"

namespace grading {

namespace {

using geometry::BoundBox;
using geometry::PointF;

// Searches the graded sizes for overlapping elements, open joints, notch marks off their chain and
// seam records that do not fit. GradingCheckRun builds the variant tables first, since each pass
// reads its entries from them, then runs the pair, notch and seam passes. These append to one
// findings section, which Count reads back at the end. Once that section refuses an entry,
// counts.full is set and nothing more is added. Notch blocks, seam records and piece boxes come
// from callbacks in gSources, and an unset callback makes its step do nothing.
constexpr float kJoined = 0.001f;
// An arc whose start and end lie closer together than this counts as a full circle.
constexpr float kCircle = 0.001f;
constexpr int kPointsMax = 4096;

GradingCheckSources gSources;

// Notch blocks with longer lists than these are passed over.
constexpr int kNotchListMax = 10;
// A notch mark is lengthened by this at each end and must cross its chain
// within this of both.
constexpr float kMarkExtension = 0.01f;
constexpr float kMarkOnChain = 0.05f;
// The least seam width the seam test works with.
constexpr float kSeamWidthLeast = 0.5f;

// Boxes that only touch also meet, because the comparisons are strict: one ending at x = 5 meets
// one starting at x = 5.
bool BoxesMeet(const BoundBox& a, const BoundBox& b) {
  return !(a.xmax < b.xmin || b.xmax < a.xmin || a.ymax < b.ymin || b.ymax < a.ymin);
}

// A box with minimum 1e30 and maximum -1e30 is the neutral start for a union: the first real box
// replaces it entirely.
BoundBox BoxUnion(const BoundBox& a, const BoundBox& b) {
  return {std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
          std::max(a.ymax, b.ymax)};
}

BoundBox BoxOfPoints(PointF a, PointF b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// An element's own geometry (a curve's trim pair in the slot behind its
// through-points) and its point list.
struct Shape {
  int16_t kind = 0;
  std::vector<PointF> geom;
  int geomCount = 0;
  std::vector<PointF> points;
};

// Builds the point list from the geometry as it stands, so it must run again after geom changes. A
// failed build counts as no points, and the result is true only with at least two points, that is
// one segment. The static buffer is shared, so two calls must not run at the same time.
bool ShapePoints(Shape& s, PointF from) {
  // One work buffer for every element: the lists are copied out at their
  // own length.
  static std::vector<PointF> work(kPointsMax);
  int n = 0;
  const int16_t kind = s.kind == store::kKindArc ? geometry::kPointsArcDense : s.kind;
  if (geometry::ElementPointsMake(kind, s.geom.data(), s.geomCount, from, work.data(), kPointsMax,
                                  n) != 0)
    n = 0;
  s.points.assign(work.begin(), work.begin() + std::max(n, 0));
  return n >= 2;
}

// Element n read as a shape whose points run from the end nearer `from`.
bool ShapeRead(int16_t element, PointF from, Shape& s, store::ElementScratchBuffers& b) {
  int16_t kind = 0;
  if (store::ElementGet(1, element, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) return false;
  s.kind = kind;
  const PointF* p = reinterpret_cast<const PointF*>(b.rec);
  switch (kind) {
    case store::kKindLine:
      s.geomCount = 2;
      s.geom.assign(p, p + 2);
      break;
    case store::kKindArc:
      // For an arc the count is not the number of points copied: the arc's values are packed into
      // the three points, and ArcRecFromGeom unpacks them.
      s.geomCount = 5;
      s.geom.assign(p, p + 3);
      break;
    case store::kKindCurve: {
      // The clamp bounds the copy below whatever count the record holds; a curve with fewer than
      // two through-points is refused.
      const int n = std::clamp<int>(b.aux[0], 0, store::kCurveMaxPoints);
      if (n < 2) return false;
      s.geomCount = n;
      // One point more than n is copied: the trim pair at index geomCount, which ShapeToStretch
      // overwrites.
      s.geom.assign(p, p + n + 1);
      break;
    }
    default: return false;
  }
  s.geom.push_back({0.0f, 0.0f});
  return ShapePoints(s, from);
}

// The shape cut down to an overlap stretch: a line to its two points, an
// arc to its angles, a curve to its positions as the trim pair.
bool ShapeToStretch(Shape& s, const PointF stretch[2]) {
  switch (s.kind) {
    case store::kKindLine:
      s.geom[0] = stretch[0];
      s.geom[1] = stretch[1];
      break;
    case store::kKindArc: {
      geometry::ArcRec arc = geometry::ArcRecFromGeom(s.geom.data());
      // For an arc only the x of each stretch point is used, as an angle; y is ignored.
      arc.start = stretch[0].x;
      arc.end = stretch[1].x;
      geometry::ArcRecToGeom(arc, s.geom.data());
      break;
    }
    default: s.geom[static_cast<size_t>(s.geomCount)] = {stretch[0].x, stretch[1].x}; break;
  }
  // The old point list no longer matches the cut geometry, so it is made anew. False means the
  // stretch gave no usable segment.
  return ShapePoints(s, {geometry::kNoOrientX, 0.0f});
}

bool IsCircle(const GradedVariantEntry& e) {
  return e.kind == store::kKindArc && geometry::PointDistanceF(e.start, e.end) < kCircle;
}

// Only a hands over its geometry besides its points. The stretch in the result is later applied to
// the element stored first in the finding, so a must be that element.
int16_t OverlapFind(Shape& a, const Shape& b, OverlapResult& r) {
  return PolylineOverlapFind(a.kind, a.geom.data(), a.geomCount, a.points.data(),
                             static_cast<int>(a.points.size()), b.kind, b.points.data(),
                             static_cast<int>(b.points.size()), r);
}

// The first refusal sets counts.full and shows the notice; later calls return before it, so the
// user sees it once per run.
bool Append(const GradedVariantEntry& f, GradingCheckCounts& counts) {
  if (counts.full) return false;
  if (GradedVariantFindingAppend(f)) return true;
  counts.full = true;
  char lines[2][256] = {};
  messages::MessageLinesGet(messages::kCategorySizePanel, "gmstatfull", lines, 256);
  store::NoticeBoxShow(lines[0], lines[1]);
  return false;
}

// A finding of the type on the first element of the size, with the second
// element, the two details, its two points and its box.
struct FindingParts {
  // The call sites fill this by position, and seven members in a row share one type, so a changed
  // order would still compile but swap values.
  int16_t type, kind, size, first, second, detail1, detail2;
  PointF start, end;
  BoundBox box;
};
// Findings reuse the layout of a table entry: state carries the finding type, style the size and
// group the second element.
GradedVariantEntry FindingMake(const FindingParts& p) {
  GradedVariantEntry f;
  f.state = p.type;
  f.kind = p.kind;
  f.style = p.size;
  f.element = p.first;
  f.group = p.second;
  f.detail1 = p.detail1;
  f.detail2 = p.detail2;
  f.start = p.start;
  f.end = p.end;
  f.box = p.box;
  return f;
}

// The overlap group of a new type-1 finding: that of the first earlier one
// in the size whose stretch overlaps the new stretch by more than the
// tolerance, else one above the largest.
int16_t OverlapGroup(const GradedVariantEntry& fresh, float tolerance,
                     store::ElementScratchBuffers& sc) {
  // Starting from 0 gives the very first overlap group 1.
  int16_t largest = 0;
  const int32_t count = GradedVariantTablesGet().count[kFindingsSection];
  Shape mine;
  bool mineRead = false;
  for (int32_t n = 1; n <= count; ++n) {
    GradedVariantEntry f;
    GradedVariantBlockIo(kBlockRead, kFindingsSection, n, &f);
    if (f.state != kFindingOverlap) continue;
    // Taken before the size test, so that group numbers are not reused in another size. If size 1
    // ended with group 2, the first overlap of size 2 gets 3.
    largest = std::max(largest, f.group2);
    if (f.style != fresh.style) continue;
    // The new stretch is prepared only when an earlier overlap of the same size turns up. If it
    // cannot be read, no finding is compared and it gets a group of its own.
    if (!mineRead) {
      const PointF stretch[2] = {fresh.start, fresh.end};
      mineRead = ShapeRead(fresh.element, {geometry::kNoOrientX, 0.0f}, mine, sc) &&
                 ShapeToStretch(mine, stretch);
      if (!mineRead) continue;
    }
    Shape other;
    const PointF stretch[2] = {f.start, f.end};
    if (!ShapeRead(f.element, {geometry::kNoOrientX, 0.0f}, other, sc) ||
        !ShapeToStretch(other, stretch))
      continue;
    OverlapResult r;
    if (OverlapFind(other, mine, r) == 0 && r.length > tolerance) return f.group2;
  }
  return static_cast<int16_t>(largest + 1);
}

void PairsOfSize(int16_t size, float tolerance, const GradingCheckArea& area,
                 GradingCheckCounts& counts) {
  const int32_t count = GradedVariantTablesGet().count[static_cast<size_t>(size)];
  // Slot 0 stays unused, so that indexes here equal the table's entry numbers, which start at 1.
  std::vector<GradedVariantEntry> entries(static_cast<size_t>(std::max(count, 0)) + 1);
  for (int32_t i = 1; i <= count; ++i)
    GradedVariantBlockIo(kBlockRead, size, i, &entries[static_cast<size_t>(i)]);
  // Each element turned into points once, from its start.
  std::vector<Shape> shapes(entries.size());
  // 0 means not tried yet, 1 read and -1 failed, so an unreadable element is not read again for
  // each partner.
  std::vector<int8_t> read(entries.size(), 0);
  store::ElementScratchBuffers sc;
  auto shapeOf = [&](int32_t k) -> const Shape* {
    const size_t at = static_cast<size_t>(k);
    if (read[at] == 0)
      read[at] = ShapeRead(entries[at].element, entries[at].start, shapes[at], sc) ? 1 : -1;
    return read[at] == 1 ? &shapes[at] : nullptr;
  };
  // The partner index starts above i, so each pair is looked at once.
  for (int32_t i = 1; i < count && !counts.full; ++i) {
    const GradedVariantEntry& a = entries[static_cast<size_t>(i)];
    if (a.kind == store::kKindNotchMark || GradingCheckAreaExcluded(area, a.box) != 0) continue;
    if (shapeOf(i) == nullptr) continue;
    // A copy, because OverlapFind takes its first shape as changeable and the cached one must stay
    // as read.
    Shape sa = *shapeOf(i);
    const PointF ref[2] = {a.start, a.end};
    for (int32_t j = i + 1; j <= count && !counts.full; ++j) {
      const GradedVariantEntry& b = entries[static_cast<size_t>(j)];
      if (b.kind == store::kKindNotchMark || !BoxesMeet(a.box, b.box) ||
          GradingCheckAreaExcluded(area, b.box) != 0)
        continue;
      float angle = 0.0f;
      // The keep call has to come first: it puts the direction of a into angle, and the compare
      // call below measures b against it, giving -1 when b runs the other way.
      GradingEdgeAngle(kEdgeAngleKeep, kEdgeFromPoints, {}, ref, angle);
      const PointF dir[2] = {b.start, b.end};
      const bool opposite =
          GradingEdgeAngle(kEdgeAngleCompare, kEdgeFromPoints, {}, dir, angle) == -1;
      const Shape* cached = shapeOf(j);
      if (cached == nullptr) continue;
      Shape sb = *cached;
      // Both point lists have to run the same way for the overlap search. Only the copy is turned,
      // so the cached shape still runs from its own start.
      if (opposite) std::reverse(sb.points.begin(), sb.points.end());
      OverlapResult r;
      if (OverlapFind(sa, sb, r) == 0 && r.length > tolerance) {
        // The sign of the second detail records the direction: an end flag of 1 is stored as -1
        // when b runs against a.
        GradedVariantEntry f =
            FindingMake({kFindingOverlap, a.kind, size, a.element, b.element, r.endFlags[0],
                         static_cast<int16_t>(opposite ? -r.endFlags[1] : r.endFlags[1]),
                         r.stretch[0], r.stretch[1], BoxUnion(a.box, b.box)});
        // The group is looked up before the finding is appended; afterwards the search would come
        // upon the finding itself.
        f.group2 = OverlapGroup(f, tolerance, sc);
        Append(f, counts);
        // An overlapping pair is not tested for an open joint as well.
        continue;
      }
      if (IsCircle(a) || (a.kind != store::kKindArc && IsCircle(b))) continue;
      const PointF aEnds[2] = {a.start, a.end}, bEnds[2] = {b.start, b.end};
      float d[4];
      bool joined = false;
      // k / 2 picks the end of a and k % 2 the end of b, so k = 0 to 3 covers start-start,
      // start-end, end-start and end-end.
      for (int k = 0; k < 4; ++k) {
        d[k] = geometry::PointDistanceF(aEnds[k / 2], bEnds[k % 2]);
        joined = joined || d[k] < kJoined;
      }
      // One pair of ends that meets is enough to call the elements connected, even if another pair
      // lies within the tolerance.
      if (joined) continue;
      for (int k = 0; k < 4; ++k) {
        // With a tolerance of 0.5, ends 0.3 apart are reported, while ends 0.7 apart are taken as
        // separate. Two end pairs within the tolerance give two findings.
        if (!(d[k] > kJoined && d[k] <= tolerance)) continue;
        const PointF p = aEnds[k / 2], q = bEnds[k % 2];
        // The details number the ends from 1: k = 2 gives 2 and 1, the end of a and the start of
        // b.
        Append(FindingMake({kFindingOpenJoint, a.kind, size, a.element, b.element,
                            static_cast<int16_t>(k / 2 + 1), static_cast<int16_t>(k % 2 + 1), p, q,
                            BoxOfPoints(p, q)}),
               counts);
      }
    }
  }
}

GradedVariantEntry EntryAt(int16_t size, int32_t n) {
  GradedVariantEntry e;
  GradedVariantBlockIo(kBlockRead, size, n, &e);
  return e;
}

// The distance from p to the nearest point of a point list.
float DistanceToPoints(const std::vector<PointF>& points, PointF p) {
  // Stays this large for an empty list, so a caller's distance limit is not met.
  float best = 1e30f;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const PointF a = points[i], b = points[i + 1];
    const float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // The position along the segment of the point nearest p, limited to the segment's ends. From
    // (0, 0) to (10, 0) with p = (12, 3), t is 1.2, cut to 1, and the distance runs to (10, 0),
    // about 3.6. A segment of zero length uses its first point.
    float t = l2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    best = std::min(best, geometry::PointDistanceF(p, {a.x + t * dx, a.y + t * dy}));
  }
  // A single point forms no segment, so the loop above has not measured it.
  if (points.size() == 1) best = geometry::PointDistanceF(p, points[0]);
  return best;
}

// Whether a notch mark (entry of kind 20) crosses one of the chain entries:
// the crossing of its segment, lengthened at both ends, with the element
// nearest its first point must lie on both. The chain entries it meets
// grow the box.
bool MarkCrossesChain(const GradedVariantEntry& mark, int16_t size,
                      const std::vector<int32_t>& chain, const GradingCheckArea& area,
                      BoundBox& box, store::ElementScratchBuffers& sc) {
  const PointF d = {mark.end.x - mark.start.x, mark.end.y - mark.start.y};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // A mark without length has no direction to lengthen; the caller then reports it as not
  // crossing.
  if (len <= 0.0f) return false;
  // A mark from (0, 0) to (0, 2) gives u = (0, 0.01), and the segment runs from -0.01 to 2.01.
  const PointF u = {d.x / len * kMarkExtension, d.y / len * kMarkExtension};
  const PointF seg[2] = {{mark.start.x - u.x, mark.start.y - u.y},
                         {mark.end.x + u.x, mark.end.y + u.y}};
  // Decoded as a mark: the crossing reads it as the line through its two
  // points.
  geometry::ValueGeom line(store::kValueGeometryInfoShorts + 2, 8);
  line.kind = store::kValueNotchMark;
  line.info[0] = 2;
  line.coords = {seg[0].x, seg[0].y, seg[1].x, seg[1].y, 0.0f, 0.0f, 0.0f, 0.0f};
  bool good = false;
  // The loop goes on after a hit, so the box takes in each chain entry with a crossing, not just
  // the first.
  for (int32_t at : chain) {
    if (at == 0) continue;
    const GradedVariantEntry c = EntryAt(size, at);
    if (GradingCheckAreaExcluded(area, c.box) != 0) continue;
    const geometry::ValueGeom g = geometry::ElementGeomGet(c.element);
    PointF p{};
    if (geometry::ElementCrossingDecoded(line, g, mark.start, p) != geometry::kCrossingPoint)
      continue;
    // Done before the distance tests, so a finding's box also shows a chain element whose crossing
    // lies too far from the mark.
    box = BoxUnion(box, c.box);
    Shape shape;
    if (!ShapeRead(c.element, c.start, shape, sc)) continue;
    // The mark is measured by its distance, not through the segment's box:
    // a mark that stops short of its chain by less than the tolerance is
    // placed as meant.
    const std::vector<PointF> markPoints(seg, seg + 2);
    if (DistanceToPoints(markPoints, p) <= kMarkOnChain &&
        PolylinePointOnTest(shape.points.data(), static_cast<int>(shape.points.size()), p,
                            kMarkOnChain) == 0)
      good = true;
  }
  return good;
}

void NotchMarksCheck(const std::vector<int16_t>& sizes, const GradingCheckArea& area,
                     GradingCheckCounts& counts) {
  if (!gSources.notchBlocks) return;
  store::ElementScratchBuffers sc;
  for (const CheckNotchBlock& b : gSources.notchBlocks()) {
    // A negative count also rules the block out.
    if (b.chainCount < 0 || b.chainCount > kNotchListMax || b.forwardCount < 0 ||
        b.forwardCount > kNotchListMax || b.backwardCount < 0 || b.backwardCount > kNotchListMax)
      continue;
    for (int16_t size : sizes) {
      std::vector<int32_t> chain, marks;
      GradedVariantEntriesFind(b.chain, size, chain);
      GradedVariantEntriesFind(b.marks, size, marks);
      for (int32_t at : marks) {
        // 0 means the listed element has no entry in this size, which is not a finding.
        if (at == 0 || counts.full) continue;
        const GradedVariantEntry m = EntryAt(size, at);
        if (m.kind != store::kKindNotchMark || GradingCheckAreaExcluded(area, m.box) != 0) continue;
        BoundBox box = BoxOfPoints(m.start, m.end);
        if (MarkCrossesChain(m, size, chain, area, box, sc)) continue;
        // There is no second element, so 0 is stored; the details lead back to the notch
        // definition and block.
        Append(FindingMake({kFindingNotch, m.kind, size, m.element, 0, b.definition, b.block,
                            m.start, m.end, box}),
               counts);
      }
    }
  }
}

// One record in one size: the entries of its edges and seam lines there.
struct SeamInSize {
  // Both lists run parallel to the record's entries and hold table entry numbers, with 0 where the
  // size has none.
  std::vector<int32_t> edge, seam;
};

void SeamFinding(int16_t size, const CheckSeamRecord& r, int entry, int32_t at, const BoundBox& box,
                 GradingCheckCounts& counts) {
  const GradedVariantEntry e = EntryAt(size, at);
  // Entries count from 0 in the record but from 1 in the finding.
  const int16_t number = static_cast<int16_t>(entry + 1);
  Append(FindingMake({kFindingSeam, e.kind, size, e.element, r.element, number, number, e.start,
                      e.end, box}),
         counts);
}

// Accepts an entry when its seam line passes near both ends of its edge. Failing that, the edge
// and the seam line must each join a neighbour in the record, and the one that does not is
// reported.
void SeamRecordInSize(const CheckSeamRecord& r, int16_t size, const GradingCheckArea& area,
                      store::ElementScratchBuffers& sc, GradingCheckCounts& counts) {
  const int n = static_cast<int>(r.entries.size());
  std::vector<int16_t> edges, seams;
  for (const CheckSeamEntry& e : r.entries) {
    edges.push_back(e.edge);
    seams.push_back(e.seamLine);
  }
  SeamInSize in;
  GradedVariantEntriesFind(edges, size, in.edge);
  GradedVariantEntriesFind(seams, size, in.seam);
  // The record's box in this size, so that a finding zooms where it is.
  BoundBox box{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < n; ++i) {
    if (in.edge[static_cast<size_t>(i)] != 0)
      box = BoxUnion(box, EntryAt(size, in.edge[static_cast<size_t>(i)]).box);
    if (in.seam[static_cast<size_t>(i)] != 0)
      box = BoxUnion(box, EntryAt(size, in.seam[static_cast<size_t>(i)]).box);
  }
  // Ends of an entry's edge in its direction, of its seam line as stored.
  auto edgeEnds = [&](int i, PointF& s, PointF& e) {
    const int32_t at = in.edge[static_cast<size_t>(i)];
    if (at == 0) return false;
    const GradedVariantEntry v = EntryAt(size, at);
    const bool back = r.entries[static_cast<size_t>(i)].direction == -1;
    s = back ? v.end : v.start;
    e = back ? v.start : v.end;
    return true;
  };
  auto seamEnds = [&](int i, PointF& s, PointF& e) {
    const int32_t at = in.seam[static_cast<size_t>(i)];
    if (at == 0) return false;
    const GradedVariantEntry v = EntryAt(size, at);
    s = v.start;
    e = v.end;
    return true;
  };
  // Joining at one side is enough: the start near the end of the entry before, or the end near the
  // start of the entry after. A neighbour missing in this size simply does not join.
  auto joins = [&](int i, float reach, const std::function<bool(int, PointF&, PointF&)>& ends) {
    PointF s, e, ps, pe, ns, ne;
    if (!ends(i, s, e)) return false;
    // The record is treated as a closed ring: with four entries, entry 0 has neighbours 3 and 1.
    // Adding n keeps the remainder from going negative.
    const int prev = (i + n - 1) % n, next = (i + 1) % n;
    if (ends(prev, ps, pe) && geometry::PointDistanceF(s, pe) < reach) return true;
    return ends(next, ns, ne) && geometry::PointDistanceF(e, ns) < reach;
  };
  for (int i = 0; i < n && !counts.full; ++i) {
    const CheckSeamEntry& entry = r.entries[static_cast<size_t>(i)];
    const int32_t edgeAt = in.edge[static_cast<size_t>(i)],
                  seamAt = in.seam[static_cast<size_t>(i)];
    // An entry wholly absent from this size is passed over; only one with just its edge or just
    // its seam line is a finding.
    if (edgeAt == 0 && seamAt == 0) continue;
    const GradedVariantEntry edgeE = edgeAt != 0 ? EntryAt(size, edgeAt) : GradedVariantEntry{};
    const GradedVariantEntry seamE = seamAt != 0 ? EntryAt(size, seamAt) : GradedVariantEntry{};
    if (GradingCheckAreaExcluded(area, edgeAt != 0 ? edgeE.box : seamE.box) != 0) continue;
    if (edgeAt == 0 || seamAt == 0) {
      SeamFinding(size, r, i, edgeAt != 0 ? edgeAt : seamAt, box, counts);
      continue;
    }
    // The larger of the two widths, but at least 0.5. Widths of 0.2 and 0.3 give 0.5, hence limits
    // of 0.75 for the seam line's distance, 0.5 for joining edges and 1.0 for joining seam lines.
    const float w = std::max({entry.width[0], entry.width[1], kSeamWidthLeast});
    Shape seam;
    // A seam line that cannot be read does not pass here and goes on to the joining test.
    if (ShapeRead(seamE.element, seamE.start, seam, sc) &&
        DistanceToPoints(seam.points, edgeE.start) < 1.5f * w &&
        DistanceToPoints(seam.points, edgeE.end) < 1.5f * w)
      continue;
    const bool edgeJoins = joins(i, w, edgeEnds), seamJoins = joins(i, 2.0f * w, seamEnds);
    if (!edgeJoins) SeamFinding(size, r, i, edgeAt, box, counts);
    if (!seamJoins) SeamFinding(size, r, i, seamAt, box, counts);
  }
}

void SeamRecordsCheck(const std::vector<int16_t>& sizes, const GradingCheckArea& area,
                      const std::vector<BoundBox>& pieceAreas, GradingCheckCounts& counts) {
  if (!gSources.seamRecords) return;
  std::vector<CheckSeamRecord> records = gSources.seamRecords();
  // Runs before the sizes are walked, so that dropped records are not checked. It also deletes
  // them from the store, so the check itself can change the drawing.
  GradingSeamRecordsDedupe(records, pieceAreas);
  store::ElementScratchBuffers sc;
  for (const CheckSeamRecord& r : records)
    for (int16_t size : sizes) SeamRecordInSize(r, size, area, sc, counts);
}

// The extent of a record's edges and seam lines as stored; empty (min
// above max) when none can be read.
BoundBox RecordBox(const CheckSeamRecord& r, store::ElementScratchBuffers& b) {
  BoundBox box{1e30f, 1e30f, -1e30f, -1e30f};
  for (const CheckSeamEntry& e : r.entries)
    for (int16_t element : {e.edge, e.seamLine}) {
      int16_t kind = 0;
      // Empty slots, unreadable elements and retired kinds add nothing to the box.
      if (element <= 0 ||
          store::ElementGet(1, element, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind < 1 ||
          kind >= store::kKindRetired)
        continue;
      BoundBox extent{1e30f, 1e30f, -1e30f, -1e30f};
      geometry::ElementExtent(kind, b.rec, b.aux, &extent);
      if (extent.xmin <= extent.xmax) box = BoxUnion(box, extent);
    }
  return box;
}

bool BoxHolds(const BoundBox& outer, const BoundBox& inner) {
  // An empty inner box fails at once, so a record with nothing readable lies in no area.
  return inner.xmin <= inner.xmax && inner.xmin >= outer.xmin && inner.xmax <= outer.xmax &&
         inner.ymin >= outer.ymin && inner.ymax <= outer.ymax;
}

// Overlaps are counted by group and the other types by finding: overlaps in groups 1, 1 and 2
// count as 2.
void Count(GradingCheckCounts& counts) {
  counts.count.fill(0);
  std::set<int16_t> groups;
  const int32_t count = GradedVariantTablesGet().count[kFindingsSection];
  for (int32_t n = 1; n <= count; ++n) {
    GradedVariantEntry f;
    GradedVariantBlockIo(kBlockRead, kFindingsSection, n, &f);
    if (f.state == kFindingOverlap) groups.insert(f.group2);
    // This relies on the type numbers from open joint to seam being consecutive and valid as
    // indexes into the count array.
    if (f.state >= kFindingOpenJoint && f.state <= kFindingSeam)
      ++counts.count[static_cast<size_t>(f.state)];
  }
  counts.count[kFindingOverlap] = static_cast<int16_t>(groups.size());
}

}  // namespace

int16_t GradingCheckAreaExcluded(const GradingCheckArea& area, const BoundBox& box) {
  // With the area switched off nothing is excluded. A box that only partly lies in the area, or
  // touches it, is still checked.
  return area.on && !BoxesMeet(box, area.box) ? 1 : 0;
}

void GradingCheckSourcesSet(GradingCheckSources sources) { gSources = std::move(sources); }
const GradingCheckSources& GradingCheckSourcesGet() { return gSources; }

// Gives one area for each piece of the current size, widened by the boxes it meets in the other
// sizes. No callback, or no list for the current size, gives an empty result.
std::vector<BoundBox> GradingPieceAreasBuild() {
  std::vector<BoundBox> areas;
  if (!gSources.pieceBoxes) return areas;
  const std::vector<std::vector<BoundBox>> pieces = gSources.pieceBoxes();
  const int current = store::DrawAttrsCurrent().size;
  auto boxesOf = [&](int s) -> const std::vector<BoundBox>* {
    return s >= 0 && static_cast<size_t>(s) < pieces.size() ? &pieces[static_cast<size_t>(s)]
                                                            : nullptr;
  };
  const std::vector<BoundBox>* own = boxesOf(current);
  if (own == nullptr) return areas;
  // Sizes are visited downwards from the current one, then upwards: for size 3 that is 2, 1, 4, 5
  // and so on. The order matters because each union widens the area that the next size is tested
  // against.
  std::vector<int> order;
  for (int s = current - 1; s >= 1; --s) order.push_back(s);
  for (int s = current + 1; s <= kVariantSizes; ++s) order.push_back(s);
  for (BoundBox area : *own) {
    for (int s : order) {
      const std::vector<BoundBox>* other = boxesOf(s);
      if (other == nullptr) continue;
      for (const BoundBox& b : *other)
        if (BoxesMeet(area, b)) {
          area = BoxUnion(area, b);
          // At most one box of each size is joined, the first that meets the area.
          break;
        }
    }
    areas.push_back(area);
  }
  return areas;
}

int16_t GradedVariantEntriesFind(const std::vector<int16_t>& elements, int16_t size,
                                 std::vector<int32_t>& entries) {
  // Filled with zeros before any return, so callers can use the list without looking at the
  // result.
  entries.assign(elements.size(), 0);
  const GradedVariantTables& t = GradedVariantTablesGet();
  if (size < 1 || size > kVariantSizes) return 1;
  const int32_t count = t.count[static_cast<size_t>(size)];
  if (elements.empty() || count <= 0) return 1;
  for (int32_t i = 1; i <= count; ++i) {
    const GradedVariantEntry e = EntryAt(size, i);
    for (size_t k = 0; k < elements.size(); ++k) {
      if (elements[k] <= 0 || entries[k] != 0) continue;
      // An entry with a group is matched by that group alone; its own element number counts only
      // when the group is 0. The first match is kept, and an element listed twice gets the same
      // entry in both slots.
      if (e.group == elements[k] || (e.group == 0 && e.element == elements[k])) entries[k] = i;
    }
  }
  return 0;
}

// Two records are rivals when they share a named element. If either has empty slots, the one with
// more of them goes; if both are complete, each one outside all areas goes, so both may stay or
// both may go. Dropped records leave the list and the store, and the rest keep their order.
void GradingSeamRecordsDedupe(std::vector<CheckSeamRecord>& records,
                              const std::vector<BoundBox>& areas) {
  // Each record's edges and seam lines once, sorted, and its empty slots:
  // every pair is compared by a walk over two sorted lists, not by lists
  // built again for each pair.
  struct Named {
    std::vector<int16_t> elements;  // the named elements (> 0), sorted, each once
    std::ptrdiff_t empty = 0;       // edge and seam-line slots holding 0
  };
  std::vector<Named> named(records.size());
  for (size_t k = 0; k < records.size(); ++k) {
    Named& n = named[k];
    for (const CheckSeamEntry& e : records[k].entries)
      for (int16_t v : {e.edge, e.seamLine}) {
        if (v > 0) n.elements.push_back(v);
        // Adds 1 for a zero slot; a negative number counts neither as a name nor as empty.
        n.empty += v == 0;
      }
    std::sort(n.elements.begin(), n.elements.end());
    n.elements.erase(std::unique(n.elements.begin(), n.elements.end()), n.elements.end());
  }
  auto shareAny = [](const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
      if (a[i] == b[j]) return true;
      // Moving past the smaller value is right only because both lists are sorted.
      a[i] < b[j] ? ++i : ++j;
    }
    return false;
  };
  store::ElementScratchBuffers sc;
  // Gives the number of the first area holding the whole record, counted from 1, or 0 for none.
  auto areaOf = [&](const CheckSeamRecord& r) {
    const BoundBox box = RecordBox(r, sc);
    for (size_t a = 0; a < areas.size(); ++a)
      if (BoxHolds(areas[a], box)) return static_cast<int>(a) + 1;
    return 0;
  };
  std::vector<bool> dropped(records.size(), false);
  auto drop = [&](size_t k) {
    store::ElementDelete(1, records[k].element);
    dropped[k] = true;
  };
  for (size_t i = 0; i < records.size(); ++i) {
    // Ends as soon as record i is dropped, so a dropped record cannot push out later ones.
    for (size_t j = i + 1; j < records.size() && !dropped[i]; ++j) {
      if (dropped[j] || !shareAny(named[i].elements, named[j].elements)) continue;
      const std::ptrdiff_t emptyI = named[i].empty, emptyJ = named[j].empty;
      if (emptyI > 0 || emptyJ > 0) {
        // Empty slots of 2 against 1 drop i; on a tie the later record j goes.
        drop(emptyI > emptyJ ? i : j);
        continue;
      }
      // Both are judged before either is dropped, because RecordBox reads the elements from the
      // store.
      const bool inI = areaOf(records[i]) != 0, inJ = areaOf(records[j]) != 0;
      if (!inI) drop(i);
      if (!inJ) drop(j);
    }
  }
  std::vector<CheckSeamRecord> kept;
  for (size_t k = 0; k < records.size(); ++k)
    if (!dropped[k]) kept.push_back(std::move(records[k]));
  records = std::move(kept);
}

int16_t GradingCheckRun(float tolerance, const GradingCheckArea& area,
                        const std::vector<BoundBox>& pieceAreas, GradingCheckCounts& counts) {
  // Also clears the full flag of an earlier run, which would otherwise block each new finding.
  counts = GradingCheckCounts{};
  if (GradedVariantsBuild(kPurposeCheck, tolerance) != 0) return 1;
  // A copy, so the passes walk a fixed list while findings are added to the tables.
  const std::vector<int16_t> sizes = GradedVariantTablesGet().sizes;
  for (int16_t s : sizes) PairsOfSize(s, tolerance, area, counts);
  NotchMarksCheck(sizes, area, counts);
  SeamRecordsCheck(sizes, area, pieceAreas, counts);
  Count(counts);
  return 0;
}

// Returns -1 when the two cannot be compared, 0 when the overlap search does not succeed, and
// otherwise the overlap length.
double GradingContourOverlap(const geometry::ContourSegment& candidate,
                             const std::vector<PointF>& candidatePoints,
                             const geometry::ContourSegment& last) {
  if (candidate.workFile != 1 || candidatePoints.empty() || last.points.empty()) return -1.0;
  Shape a;
  store::ElementScratchBuffers sc;
  // Needed for the kind and geometry only; the points compared below are the caller's.
  if (!ShapeRead(candidate.element, candidatePoints.front(), a, sc)) return -1.0;
  // The last segment's kind only tells a bent element from a straight one.
  int16_t kindB = store::kKindCurve, size = 0, master = 0;
  if (last.workFile == 1) store::ElementKindOf(last.element, &kindB, &size, &master);
  OverlapResult r;
  if (PolylineOverlapFind(a.kind, a.geom.data(), a.geomCount, candidatePoints.data(),
                          static_cast<int>(candidatePoints.size()), kindB, last.points.data(),
                          static_cast<int>(last.points.size()), r) != 0)
    return 0.0;
  return r.length;
}

bool GradingElementPoints(int16_t element, std::vector<PointF>& points,
                          store::ElementScratchBuffers& buffers) {
  Shape s;
  // Emptied before the read, so after a failure the caller holds no old points.
  points.clear();
  if (!ShapeRead(element, {geometry::kNoOrientX, 0.0f}, s, buffers)) return false;
  points = std::move(s.points);
  return true;
}

float GradingElementLength(int16_t element) {
  Shape s;
  store::ElementScratchBuffers sc;
  if (!ShapeRead(element, {geometry::kNoOrientX, 0.0f}, s, sc)) return 0.0f;
  // Adds up the straight pieces between the element's points, so for an arc or curve the length is
  // an approximation. An unreadable element has returned 0 above.
  float length = 0.0f;
  for (size_t i = 0; i + 1 < s.points.size(); ++i)
    length += geometry::PointDistanceF(s.points[i], s.points[i + 1]);
  return length;
}

void GradingFindingClear(int32_t n) {
  GradedVariantEntry f;
  if (!GradingFindingGet(n, f)) return;
  // Only the state is cleared; the entry keeps its place, so the numbers of the other findings do
  // not shift.
  f.state = 0;
  GradedVariantBlockIo(kBlockWrite, kFindingsSection, n, &f);
}

bool GradingFindingGet(int32_t n, GradedVariantEntry& finding) {
  // Findings count from 1, and a number out of range leaves the caller's entry untouched.
  if (n < 1 || n > GradedVariantTablesGet().count[kFindingsSection]) return false;
  GradedVariantBlockIo(kBlockRead, kFindingsSection, n, &finding);
  return true;
}

}  // namespace grading
