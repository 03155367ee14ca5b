// Grading points across sizes.
#include "easyorder/run/easy_grade_sizes.h"

#include <array>
#include <cstdlib>

#include "easyorder/points/easy_grade_outline.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_work.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace easyorder {

int16_t EasyGradePointsRebind(int16_t size) {
  EasyGradeState& s = EasyGradeStateGet();
  if (s.links.empty() || size == s.reboundSize) return 1;
  const int16_t last = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers sc;
  for (EasyGradeLink& link : s.links) {
    int16_t kind = 0, was = 0, group = 0;
    if (store::ElementKindOf(link.element, &kind, &was, &group) != 0 || group == 0) continue;
    for (int16_t n = 1; n > 0 && n <= last; ++n) {
      int16_t size2 = 0, group2 = 0;
      if (store::ElementKindOf(n, &kind, &size2, &group2) != 0) continue;
      if (size2 != size || group2 != group) continue;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0)
        continue;
      geometry::PointF ends[2];
      if (!EasyGradeElementEnds(kind, sc.rec, sc.aux, ends)) break;
      link.element = n;
      for (const auto& [slot, at] : {std::pair{link.start, ends[0]}, std::pair{link.end, ends[1]}})
        if (slot >= 1 && static_cast<size_t>(slot) <= s.points.size()) {
          s.points[static_cast<size_t>(slot - 1)].x = at.x;
          s.points[static_cast<size_t>(slot - 1)].y = at.y;
        }
      break;
    }
  }
  s.reboundSize = size;
  return 0;
}

namespace {

// A mirror number taken back to the number of its main point.
int MainNumber(int number) {
  const int m = std::abs(number);
  return m > kMirrorV ? m - kMirrorV : m > kMirrorH ? m - kMirrorH : m;
}

int NumberAt(int16_t slot) {
  const EasyGradeState& s = EasyGradeStateGet();
  return slot >= 1 && static_cast<size_t>(slot) <= s.points.size()
             ? std::abs(static_cast<int>(s.points[static_cast<size_t>(slot - 1)].number))
             : 0;
}

// The slot of main point `number` (0 none), as the element building finds
// an on-curve point.
int16_t MainSlot(int number) {
  const EasyGradeState& s = EasyGradeStateGet();
  for (size_t j = 0; j < s.points.size() && j < s.working.size(); ++j)
    if (s.points[j].number == -number) return static_cast<int16_t>(j + 1);
  return 0;
}

geometry::PointF WorkingAt(int16_t slot) {
  const EasyGradePoint& p = EasyGradeStateGet().working[static_cast<size_t>(slot - 1)];
  return {p.x, p.y};
}

// A temporary on-curve point for link f, numbered -number, behind every
// point of both tables.
void OnCurvePointAppend(EasyGradeTemporaryPoints& temporary, size_t f, int16_t number,
                        geometry::PointF at) {
  EasyGradeState& s = EasyGradeStateGet();
  if (s.points.size() != s.working.size() || s.points.size() >= static_cast<size_t>(kPointSlotsMax))
    return;
  if (temporary.aux < 0) {
    temporary.aux = s.auxCount;
    temporary.slots = s.points.size();
  }
  const EasyGradePoint p{static_cast<int16_t>(-number), at.x, at.y, 0};
  s.points.push_back(p);
  s.working.push_back(p);
  ++s.auxCount;
  ++s.numbersVersion;
  s.linkMarks[f][kMarkOnCurve] = number;
  s.linkMarks[f][kMarkOnCurveSlot] = static_cast<int16_t>(s.points.size());
}

// Carries the on-curve points and offsets the rules gave a segment to the
// segments that mirror it (the same main numbers at their ends).
void MirroredSegmentsCarry(EasyGradeTemporaryPoints& temporary) {
  EasyGradeState& s = EasyGradeStateGet();
  const size_t count = s.links.size();
  if (s.linkMarks.size() < count) s.linkMarks.resize(count);
  if (s.linkWidths.size() < count) s.linkWidths.resize(count, 0.0f);
  for (size_t r = 0; r < count; ++r) {
    const EasyGradeLink lr = s.links[r];
    const int a = MainNumber(NumberAt(lr.start)), b = MainNumber(NumberAt(lr.end));
    if (a == 0 || b == 0) continue;
    const int on = std::abs(static_cast<int>(s.linkMarks[r][kMarkOnCurve]));
    const int16_t derived = on >= 1 && on <= kAuxLast ? MainSlot(on) : int16_t{0};
    const std::array<int16_t, 5> marks = s.linkMarks[r];
    const float width = s.linkWidths[r];
    for (size_t f = 0; f < count; ++f) {
      if (f == r) continue;
      const EasyGradeLink& lf = s.links[f];
      const int af = MainNumber(NumberAt(lf.start)), bf = MainNumber(NumberAt(lf.end));
      const bool same = af == a && bf == b;
      if (!same && !(af == b && bf == a)) continue;
      if (derived != 0) {
        // Only a mirrored segment takes the mirrored point; a reversed one
        // takes it at its second end, by r's own offset.
        const int16_t from = same ? lf.start : lf.end;
        const int number = NumberAt(from);
        if (number <= kMirrorH) continue;
        const geometry::PointF d{WorkingAt(derived).x - WorkingAt(lr.start).x,
                                 WorkingAt(derived).y - WorkingAt(lr.start).y};
        const bool horizontal = number <= kMirrorV;
        const geometry::PointF at = WorkingAt(from);
        OnCurvePointAppend(temporary, f, horizontal ? kOnCurveMirrorH : kOnCurveMirrorV,
                           horizontal ? geometry::PointF{at.x - d.x, at.y + d.y}
                                      : geometry::PointF{at.x + d.x, at.y - d.y});
      } else if (marks[kMarkOffset] == 1) {
        if (same && NumberAt(lf.start) <= kMirrorH) continue;
        s.linkMarks[f][kMarkOffset] = marks[kMarkOffset];
        s.linkMarks[f][kMarkSide] = marks[kMarkSide];
        s.linkWidths[f] = same ? -width : width;
      }
    }
  }
}

}  // namespace

int16_t EasyGradeMirrorPointsFollow(EasyGradeTemporaryPoints& temporary) {
  EasyGradeState& s = EasyGradeStateGet();
  bool moved = false;
  for (size_t i = 0; i < s.points.size() && i < s.working.size(); ++i) {
    const int m = std::abs(static_cast<int>(s.points[i].number));
    if (m <= kMirrorH) continue;
    const int n = m > kMirrorV ? m - kMirrorV : m - kMirrorH;
    EasyGradePointArgs base, current;
    base.number[0] = current.number[0] = static_cast<int16_t>(n);
    if (EasyGradePointSet(kPointMainOf, base) != 0 || base.count == 0) continue;
    if (EasyGradeWorkPointSet(kWorkCurrentOf, current) != 0 || current.count == 0) continue;
    const float dx = current.points[0].x - base.points[0].x;
    const float dy = current.points[0].y - base.points[0].y;
    s.working[i].x += m > kMirrorV ? dx : -dx;
    s.working[i].y += m > kMirrorV ? -dy : dy;
    moved = moved || dx != 0 || dy != 0;
  }
  if (moved) MirroredSegmentsCarry(temporary);
  return 0;
}

void EasyGradeMirrorPointsDrop(EasyGradeTemporaryPoints& temporary) {
  if (temporary.aux < 0) return;
  EasyGradeState& s = EasyGradeStateGet();
  if (s.points.size() >= temporary.slots) s.points.resize(temporary.slots);
  if (s.working.size() >= temporary.slots) s.working.resize(temporary.slots);
  s.auxCount = static_cast<int16_t>(temporary.aux);
  ++s.numbersVersion;
  for (auto& m : s.linkMarks) m[kMarkOnCurveSlot] = 0;
  temporary.aux = -1;
}

}  // namespace easyorder
