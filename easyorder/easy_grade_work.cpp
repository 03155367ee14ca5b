// The working point table of the size being run.
#include "easyorder/easy_grade_work.h"

#include <cstdlib>

#include "easyorder/easy_grade_state.h"

namespace easyorder {

namespace {

// Reads and places point positions in the table of the size being run. Each size starts from a
// copy of the base table, so a slot index means the same point in both, and the difference between
// them is the point's move. Several slots can share a number: the main point holds it negated, the
// sub points hold it positive. Once a main point is placed, the follow step carries its sub points
// along.
int Abs(int n) { return std::abs(n); }

int16_t CurrentOf(EasyGradePointArgs& a) {
  EasyGradeState& s = EasyGradeStateGet();
  if (s.storedCount >= kPointSlotsMax) return 1;
  const int n = Abs(a.number[0]);
  if (n == 0) return 1;
  const std::vector<int32_t>& slots = EasyGradeSlotsOf(static_cast<int16_t>(n));
  const int count = static_cast<int>(slots.size());
  if (count == 0) return 1;
  const size_t only = static_cast<size_t>(slots.front() - 1);
  if (count == 1) {
    // A number with a single slot is its own main point, so the base table marks it negative.
    s.points[only].number = static_cast<int16_t>(-n);
    a.points[0] = {s.working[only].x, s.working[only].y};
    a.index = static_cast<int16_t>(only + 1);
    a.count = 1;
    return 0;
  }
  a.count = 0;
  // The search runs from the last slot back, so the latest main point wins. With none found the
  // answer is still 0 but count is 0, so callers test both.
  for (auto k = slots.rbegin(); k != slots.rend(); ++k) {
    const size_t i = static_cast<size_t>(*k - 1);
    if (i >= static_cast<size_t>(s.storedCount) || i >= s.working.size()) continue;
    if (s.working[i].number == -n) {
      a.points[0] = {s.working[i].x, s.working[i].y};
      a.index = static_cast<int16_t>(i + 1);
      a.count = 1;
      break;
    }
  }
  return 0;
}

int16_t Place(EasyGradePointArgs& a) {
  EasyGradeState& s = EasyGradeStateGet();
  // Base copies and appended points share one limit.
  const size_t all = s.working.size() + s.workingAppended.size();
  if (all >= static_cast<size_t>(kPointSlotsMax)) return 1;
  const int n = Abs(a.number[0]);
  // The working numbers are the base table's, signs aside.
  int count = 0;
  size_t only = 0;
  for (const int32_t k : EasyGradeSlotsOf(static_cast<int16_t>(n))) {
    const size_t i = static_cast<size_t>(k - 1);
    if (i < s.working.size() && Abs(s.working[i].number) == n) {
      ++count;
      only = i;
    }
  }
  const geometry::PointF at = a.points[0];
  if (count == 1) {
    EasyGradePoint& w = s.working[only];
    w.number = static_cast<int16_t>(-n);
    w.x = at.x;
    w.y = at.y;
    // An auxiliary point keeps its computed position as its base.
    if (n > kAuxBase && n <= kAuxLast && only < s.points.size()) {
      s.points[only].x = at.x;
      s.points[only].y = at.y;
    }
  } else if (count > 1) {
    for (const int32_t k : EasyGradeSlotsOf(static_cast<int16_t>(n))) {
      const size_t i = static_cast<size_t>(k - 1);
      if (i >= static_cast<size_t>(s.storedCount) || i >= s.working.size()) continue;
      // The sign picks the target: placing 7 moves the slots holding -7, while placing -7 moves
      // those holding 7.
      if (s.working[i].number == -a.number[0]) {
        s.working[i].x = at.x;
        s.working[i].y = at.y;
      }
    }
  } else {
    // Appended points stay apart from the auxiliary slots, which keep
    // describing the same points as the base table's.
    bool found = false;
    for (EasyGradePoint& p : s.workingAppended)
      if (Abs(p.number) == n) {
        p.x = at.x;
        p.y = at.y;
        found = true;
      }
    // The count answered is taken before this append, so 0 tells that the number was not in the
    // working table.
    if (!found) s.workingAppended.push_back({static_cast<int16_t>(-n), at.x, at.y, 0});
  }
  a.count = static_cast<int16_t>(count);
  return 0;
}

}  // namespace

int16_t EasyGradeWorkPointSet(int16_t op, EasyGradePointArgs& a) {
  switch (op) {
    case kWorkCurrentOf: return CurrentOf(a);
    case kWorkPlace: return Place(a);
    default: return 1;
  }
}

void EasyGradePointFollow(int16_t number) {
  EasyGradeState& s = EasyGradeStateGet();
  EasyGradePointArgs main;
  main.number[0] = number;
  if (EasyGradePointSet(kPointMainOf, main) != 0 || main.count == 0 || main.index < 1) return;
  const size_t i = static_cast<size_t>(main.index - 1);
  if (i >= s.working.size()) return;
  const double dx = static_cast<double>(s.working[i].x) - main.points[0].x;
  const double dy = static_cast<double>(s.working[i].y) - main.points[0].y;
  EasyGradePointArgs current;
  current.number[0] = number;
  // Its answer is not used here, but the call runs even without a move, because it marks a lone
  // point in the base table.
  EasyGradeWorkPointSet(kWorkCurrentOf, current);
  if (dx == 0 && dy == 0) return;
  const int16_t sub = static_cast<int16_t>(Abs(number));
  for (const int32_t slot : EasyGradeSlotsOf(sub)) {
    const size_t k = static_cast<size_t>(slot - 1);
    if (k >= static_cast<size_t>(s.storedCount) || k >= s.working.size()) continue;
    if (s.working[k].number == sub) {
      // The move is added to the base position, so repeating the call does not add up: a main
      // point going from 100 to 103 takes a sub point from 110 to 113.
      s.working[k].x = static_cast<float>(s.points[k].x + dx);
      s.working[k].y = static_cast<float>(s.points[k].y + dy);
    }
  }
}

void EasyGradeWorkStart() {
  EasyGradeState& s = EasyGradeStateGet();
  s.working = s.points;
  s.workingAppended.clear();
  for (auto& m : s.linkMarks) m = {};
  // Widths are sized anew to the links, while the marks above are only blanked in place.
  s.linkWidths.assign(s.links.size(), 0.0f);
}

}  // namespace easyorder
