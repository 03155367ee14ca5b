// See easy_grade_sizes.h.
#include "easyorder/easy_grade_sizes.h"

#include <cstdlib>

#include "easyorder/easy_grade_points.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_work.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/work_file.h"

namespace easyorder {

// Carries grading points over to another size and moves mirror points after their main points. The
// rebind looks up each link's grading group, scans the work file for the first element of that
// group in the wanted size, then rewrites the link and its end points in the base table. The
// mirror step compares base and working positions of a main point and shifts only the working
// table. Rebinding remembers its last size, so a repeated call for that size does nothing.
int16_t EasyGradePointsRebind(int16_t size) {
  EasyGradeState& s = EasyGradeStateGet();
  if (s.links.empty() || size == s.reboundSize) return 1;
  const int16_t last = store::WorkFileSlot(1).elementCount;
  for (EasyGradeLink& link : s.links) {
    int16_t kind = 0, was = 0, group = 0;
    if (store::ElementKindOf(link.element, &kind, &was, &group) != 0 || group == 0) continue;
    // The n > 0 test ends the scan if n wraps negative after 32767.
    for (int16_t n = 1; n > 0 && n <= last; ++n) {
      int16_t size2 = 0, group2 = 0;
      if (store::ElementKindOf(n, &kind, &size2, &group2) != 0) continue;
      if (size2 != size || group2 != group) continue;
      store::ElementScratchBuffers& sc = store::ElementScratch();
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

int16_t EasyGradeMirrorPointsFollow() {
  EasyGradeState& s = EasyGradeStateGet();
  // The shift is added to the working position, so this runs once per size; a second call would
  // move the mirror points again.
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
    // If point 5 moved by (2, 3), point 20005 moves by (2, -3) and point 10005 by (-2, 3).
    s.working[i].x += m > kMirrorV ? dx : -dx;
    s.working[i].y += m > kMirrorV ? -dy : dy;
  }
  return 0;
}

}  // namespace easyorder
