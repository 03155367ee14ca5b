// The duplicate-point and sewing check; see the header.
#include "grading/grading_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "geometry/chain_points.h"
#include "geometry/primitives.h"
#include "grading/graded_copies.h"
#include "grading/polyline_overlap.h"
#include "messages/message_text.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/operation_input.h"

namespace grading {

namespace {

using geometry::BoundBox;
using geometry::PointF;

// Compares the elements of each graded size pair by pair and records overlapping stretches and
// nearly joined ends as findings. GradingCheckRun resets the counts, has the variant tables built,
// runs PairsOfSize for each size and lets Count tally the findings section at the end. Elements
// are turned into point lists through ShapeRead, and the same shapes are cut to a stretch when
// OverlapGroup looks for an earlier finding to join. The counts and the area filter are file-wide
// state: a run resets the counts but leaves the filter as it was set.
constexpr float kJoined = 0.001f;
constexpr float kCircle = 0.001f;
constexpr int kPointsMax = 4096;

GradingCheckCounts gCounts;
GradingCheckArea gArea;

// Boxes that only touch count as meeting: x ranges 0 to 10 and 10 to 20 pass, because the
// comparisons are strict.
bool BoxesMeet(const BoundBox& a, const BoundBox& b) {
  return !(a.xmax < b.xmin || b.xmax < a.xmin || a.ymax < b.ymin || b.ymax < a.ymin);
}

BoundBox BoxUnion(const BoundBox& a, const BoundBox& b) {
  return {std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
          std::max(a.ymax, b.ymax)};
}

// An element's own geometry (a curve's trim pair in the slot behind its
// through-points) and its point list.
struct Shape {
  int16_t kind = 0;
  std::vector<PointF> geom;
  int geomCount = 0;
  std::vector<PointF> points;
};

// Rebuilds the point list from the current geometry, so it must run again after each change to
// geom. A failed conversion leaves the list empty, and fewer than two points count as failure.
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
bool ShapeRead(int16_t element, PointF from, Shape& s) {
  // The scratch buffers are shared and the next element read overwrites them, so the geometry is
  // copied into the shape before returning.
  store::ElementScratchBuffers& b = store::ElementScratch();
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
      s.geomCount = 5;
      s.geom.assign(p, p + 3);
      break;
    case store::kKindCurve: {
      const int n = std::clamp<int>(b.aux[0], 0, store::kCurveMaxPoints);
      if (n < 2) return false;
      s.geomCount = n;
      // Copies one slot more than the through-points, since the trim pair sits at index n;
      // ShapeToStretch later overwrites that slot.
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
      arc.start = stretch[0].x;
      arc.end = stretch[1].x;
      geometry::ArcRecToGeom(arc, s.geom.data());
      break;
    }
    default: s.geom[static_cast<size_t>(s.geomCount)] = {stretch[0].x, stretch[1].x}; break;
  }
  return ShapePoints(s, {geometry::kNoOrientX, 0.0f});
}

bool IsCircle(const GradedVariantEntry& e) {
  return e.kind == store::kKindArc && geometry::PointDistanceF(e.start, e.end) < kCircle;
}

// The stretch in the result is used as belonging to a, the shape whose geometry is passed along,
// so swapping the arguments would tie it to the wrong element.
int16_t OverlapFind(Shape& a, const Shape& b, OverlapResult& r) {
  return PolylineOverlapFind(a.kind, a.geom.data(), a.geomCount, a.points.data(),
                             static_cast<int>(a.points.size()), b.kind, b.points.data(),
                             static_cast<int>(b.points.size()), r);
}

// The first refused entry sets the full flag, which stops the pair loops and keeps the notice from
// showing more than once in a run.
bool Append(const GradedVariantEntry& f) {
  if (gCounts.full) return false;
  if (GradedVariantFindingAppend(f)) return true;
  gCounts.full = true;
  char lines[2][256] = {};
  messages::MessageLinesGet(messages::kCategorySizePanel, "gmstatfull", lines, 256);
  store::NoticeBoxShow(lines[0], lines[1]);
  return false;
}

// The overlap group of a new type-1 finding: that of the first earlier one
// in the size whose stretch overlaps the new stretch by more than the
// tolerance, else one above the largest.
int16_t OverlapGroup(const GradedVariantEntry& fresh, float tolerance) {
  int16_t largest = 0;
  const int32_t count = GradedVariantTablesGet().count[kFindingsSection];
  Shape mine;
  bool mineRead = false;
  for (int32_t n = 1; n <= count; ++n) {
    GradedVariantEntry f;
    GradedVariantBlockIo(kBlockRead, kFindingsSection, n, &f);
    if (f.state != kFindingOverlap) continue;
    largest = std::max(largest, f.group2);
    if (f.style != fresh.style) continue;
    if (!mineRead) {
      const PointF stretch[2] = {fresh.start, fresh.end};
      mineRead = ShapeRead(fresh.element, {geometry::kNoOrientX, 0.0f}, mine) &&
                 ShapeToStretch(mine, stretch);
      if (!mineRead) continue;
    }
    Shape other;
    const PointF stretch[2] = {f.start, f.end};
    if (!ShapeRead(f.element, {geometry::kNoOrientX, 0.0f}, other) ||
        !ShapeToStretch(other, stretch))
      continue;
    OverlapResult r;
    if (OverlapFind(other, mine, r) == 0 && r.length > tolerance) return f.group2;
  }
  return static_cast<int16_t>(largest + 1);
}

void PairsOfSize(int16_t size, float tolerance) {
  const int32_t count = GradedVariantTablesGet().count[static_cast<size_t>(size)];
  // The block counts from 1, so slot 0 stays unused and the vectors are one longer than the count.
  std::vector<GradedVariantEntry> entries(static_cast<size_t>(std::max(count, 0)) + 1);
  for (int32_t i = 1; i <= count; ++i)
    GradedVariantBlockIo(kBlockRead, size, i, &entries[static_cast<size_t>(i)]);
  // Each element turned into points once, from its start.
  std::vector<Shape> shapes(entries.size());
  // 0 means not tried yet, 1 read and -1 failed; remembering the failure avoids reading an
  // unusable element again for each partner.
  std::vector<int8_t> read(entries.size(), 0);
  auto shapeOf = [&](int32_t k) -> const Shape* {
    const size_t at = static_cast<size_t>(k);
    if (read[at] == 0)
      read[at] = ShapeRead(entries[at].element, entries[at].start, shapes[at]) ? 1 : -1;
    return read[at] == 1 ? &shapes[at] : nullptr;
  };
  for (int32_t i = 1; i < count && !gCounts.full; ++i) {
    const GradedVariantEntry& a = entries[static_cast<size_t>(i)];
    if (a.kind == store::kKindNotchMark || GradingCheckAreaExcluded(a.box) != 0) continue;
    if (shapeOf(i) == nullptr) continue;
    // Works on a copy because OverlapFind takes its first shape as changeable, and the cached one
    // must stay intact.
    Shape sa = *shapeOf(i);
    const PointF ref[2] = {a.start, a.end};
    // Starting at i + 1 tests each pair once: four entries give at most six pairs.
    for (int32_t j = i + 1; j <= count && !gCounts.full; ++j) {
      const GradedVariantEntry& b = entries[static_cast<size_t>(j)];
      if (b.kind == store::kKindNotchMark || !BoxesMeet(a.box, b.box) ||
          GradingCheckAreaExcluded(b.box) != 0)
        continue;
      // The direction of a has to be kept before that of b is compared with it; the answer -1 is
      // treated as running the opposite way.
      GradingEdgeAngle(kEdgeAngleKeep, kEdgeFromPoints, {}, ref);
      const PointF dir[2] = {b.start, b.end};
      const bool opposite = GradingEdgeAngle(kEdgeAngleCompare, kEdgeFromPoints, {}, dir) == -1;
      const Shape* cached = shapeOf(j);
      if (cached == nullptr) continue;
      Shape sb = *cached;
      // Both point lists should run the same way for the overlap search. Only the copy is
      // reversed, since later partners use the cached order.
      if (opposite) std::reverse(sb.points.begin(), sb.points.end());
      OverlapResult r;
      if (OverlapFind(sa, sb, r) == 0 && r.length > tolerance) {
        GradedVariantEntry f;
        f.state = kFindingOverlap;
        f.kind = a.kind;
        f.style = size;
        f.element = a.element;
        f.group = b.element;
        f.detail1 = r.endFlags[0];
        // The sign records the direction: an end flag of 2 is stored as -2 when the elements run
        // opposite ways.
        f.detail2 = static_cast<int16_t>(opposite ? -r.endFlags[1] : r.endFlags[1]);
        f.start = r.stretch[0];
        f.end = r.stretch[1];
        f.box = BoxUnion(a.box, b.box);
        f.group2 = OverlapGroup(f, tolerance);
        Append(f);
        // A pair that overlaps is not tested for open joints as well.
        continue;
      }
      // A circle's start and end coincide, so it has no open end. The joint test is skipped when a
      // is a circle, or when b is one and a is not an arc; an arc against a circle is still
      // measured.
      if (IsCircle(a) || (a.kind != store::kKindArc && IsCircle(b))) continue;
      const PointF aEnds[2] = {a.start, a.end}, bEnds[2] = {b.start, b.end};
      float d[4];
      bool joined = false;
      for (int k = 0; k < 4; ++k) {
        // k / 2 selects the end of a and k % 2 that of b, so k = 1 measures a's start against b's
        // end.
        d[k] = geometry::PointDistanceF(aEnds[k / 2], bEnds[k % 2]);
        joined = joined || d[k] < kJoined;
      }
      // One pair of ends that already meets clears the whole pair, even if other ends lie within
      // the tolerance.
      if (joined) continue;
      for (int k = 0; k < 4; ++k) {
        // Each close pair of ends gives its own finding, so one element pair can add several. For
        // k = 2 the details are 2 and 1: a's end and b's start. A tolerance of 0.001 or less
        // leaves no range for a finding.
        if (!(d[k] > kJoined && d[k] <= tolerance)) continue;
        GradedVariantEntry f;
        f.state = kFindingOpenJoint;
        f.kind = a.kind;
        f.style = size;
        f.element = a.element;
        f.group = b.element;
        f.detail1 = static_cast<int16_t>(k / 2 + 1);
        f.detail2 = static_cast<int16_t>(k % 2 + 1);
        f.start = aEnds[k / 2];
        f.end = bEnds[k % 2];
        f.box = {std::min(f.start.x, f.end.x), std::min(f.start.y, f.end.y),
                 std::max(f.start.x, f.end.x), std::max(f.start.y, f.end.y)};
        Append(f);
      }
    }
  }
}

// Overlaps are counted by distinct group, the other types by finding: three overlaps in groups 1,
// 1 and 2 count as 2.
void Count() {
  gCounts.count.fill(0);
  std::set<int16_t> groups;
  const int32_t count = GradedVariantTablesGet().count[kFindingsSection];
  for (int32_t n = 1; n <= count; ++n) {
    GradedVariantEntry f;
    GradedVariantBlockIo(kBlockRead, kFindingsSection, n, &f);
    if (f.state == kFindingOverlap) groups.insert(f.group2);
    if (f.state >= kFindingOpenJoint && f.state <= kFindingSeam)
      ++gCounts.count[static_cast<size_t>(f.state)];
  }
  gCounts.count[kFindingOverlap] = static_cast<int16_t>(groups.size());
}

}  // namespace

const GradingCheckCounts& GradingCheckCountsGet() { return gCounts; }

GradingCheckArea& GradingCheckAreaFilter() { return gArea; }

int16_t GradingCheckAreaExcluded(const BoundBox& box) {
  return gArea.on && !BoxesMeet(box, gArea.box) ? 1 : 0;
}

int16_t GradingCheckRun(float tolerance) {
  // Clearing the full flag matters as much as clearing the numbers, since a flag left set would
  // make the pair loops stop at once.
  gCounts = GradingCheckCounts{};
  if (GradedVariantsBuild(kPurposeCheck, tolerance) != 0) return 1;
  const std::vector<int16_t> sizes = GradedVariantTablesGet().sizes;
  for (int16_t s : sizes) PairsOfSize(s, tolerance);
  // Runs even when the block filled up, so the counts match the findings that were stored.
  Count();
  return 0;
}

bool GradingFindingGet(int32_t n, GradedVariantEntry& finding) {
  if (n < 1 || n > GradedVariantTablesGet().count[kFindingsSection]) return false;
  GradedVariantBlockIo(kBlockRead, kFindingsSection, n, &finding);
  return true;
}

}  // namespace grading
