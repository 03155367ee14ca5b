// The point edit: a numbered grading point is picked and moved to a place
// clicked or typed as a step from it (dx, dy). Every registered element
// that ends there follows it: a line, curve or arc keeps its other end and
// is stretched and turned onto the new place as a whole, a point or text is
// moved along; the graded copies of an element that is its sizes' master
// move their same end by the same step; the seam allowances and notches
// that use them are made again, and the elements' links are registered
// again from where they now lie. The table as the edit found it and as it
// left it is kept with the command's undo step.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "easyorder/easy_grade_commands.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/points/easy_grade_outline.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/easy_grade_text.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "grading/run/graded_copies_find.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/followup_modes.h"
#include "notches/followups/edit_followup.h"
#include "notches/snapshot_modes.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/undo_step_sides.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace easyorder {

namespace {

using geometry::PointF;

constexpr int16_t kInputModePoints = 1;
// One point at most: the right button ends the pick instead of giving one.
constexpr int16_t kOnePointOrEnd = -1;
constexpr int16_t kRedrawAll = 1;  // ViewRedraw: every window as it is
// Lines of "eggpnt1": its first two are the refusal of a second number.
constexpr int kLineTitle = 2;
constexpr int kLinePick = 3;
constexpr int kLinePlace = 4;
constexpr int kLineNoNumber = 5;
constexpr int kLineCollapse = 6;
// Closer than this, two ends are one point: an element whose moved end
// would land on its other end is refused.
constexpr double kShortest = 0.001;
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

std::string Line(int n) { return EasyGradeLine("eggpnt1", n); }

void Highlight(int16_t index) {
  const int16_t old = EasyGradeStateGet().highlighted;
  EasyGradeStateGet().highlighted = index;
  if (old != 0 && old != index) EasyGradePointMarkDraw(kMarksCurrent, old, 1);
  if (index != 0) EasyGradePointMarkDraw(kMarksCurrent, index, 1);
}

// One element that ends at the moved point, read before the change and
// reshaped in place.
struct Follower {
  int16_t element = 0;
  int16_t piece = 0;
  int16_t kind = 0;
  bool movable = false;
  std::unique_ptr<store::ElementScratchBuffers> record;
};

// Moves the whole record by (dx, dy).
void Shift(int16_t kind, float* rec, const int16_t* aux, double dx, double dy) {
  switch (kind) {
    case store::kKindLine:
      for (int k = 0; k < 4; k += 2) {
        rec[k] += static_cast<float>(dx);
        rec[k + 1] += static_cast<float>(dy);
      }
      return;
    case store::kKindCurve: {
      const int n = aux[0];
      for (int k = 0; k < n; ++k) {
        rec[2 * k] += static_cast<float>(dx);
        rec[2 * k + 1] += static_cast<float>(dy);
      }
      return;
    }
    default:  // arcs (their centre), points and texts (their place)
      rec[0] += static_cast<float>(dx);
      rec[1] += static_cast<float>(dy);
      return;
  }
}

// Reshapes the record so that its ends a[0], a[1] go to b[0], b[1] (one of
// them staying). false when the element would shrink to a point.
bool Stretch(int16_t kind, float* rec, int16_t* aux, const PointF a[2], const PointF b[2]) {
  const double ax = static_cast<double>(a[1].x) - a[0].x, ay = static_cast<double>(a[1].y) - a[0].y;
  const double bx = static_cast<double>(b[1].x) - b[0].x, by = static_cast<double>(b[1].y) - b[0].y;
  if (std::hypot(ax, ay) < kShortest || std::hypot(bx, by) < kShortest) return false;
  switch (kind) {
    case store::kKindLine:
      rec[0] = b[0].x, rec[1] = b[0].y, rec[2] = b[1].x, rec[3] = b[1].y;
      return true;
    case store::kKindCurve: {
      std::vector<PointF> through(static_cast<size_t>(aux[0]));
      for (size_t k = 0; k < through.size(); ++k) through[k] = {rec[2 * k], rec[2 * k + 1]};
      EasyGradeTwoPointTransform(a[0], a[1], b[0], b[1], through.data(), through.size());
      for (size_t k = 0; k < through.size(); ++k) {
        rec[2 * k] = through[k].x;
        rec[2 * k + 1] = through[k].y;
      }
      return true;
    }
    case store::kKindArc: {
      PointF centre{rec[0], rec[1]};
      EasyGradeTwoPointTransform(a[0], a[1], b[0], b[1], &centre, 1);
      const double scale = std::hypot(bx, by) / std::hypot(ax, ay);
      const double turn = (std::atan2(by, bx) - std::atan2(ay, ax)) * kDegrees;
      const double sweep = static_cast<double>(rec[4]) - rec[3];
      double start = std::fmod(static_cast<double>(rec[3]) + turn, 360.0);
      if (start < 0) start += 360.0;
      rec[0] = centre.x, rec[1] = centre.y;
      rec[2] = static_cast<float>(rec[2] * scale);
      rec[3] = static_cast<float>(start);
      rec[4] = static_cast<float>(start + sweep);
      return true;
    }
    default: return false;
  }
}

// Moves the ends the flags name by (dx, dy): both moved, the whole element
// is shifted; one, the element is stretched and turned onto it. false when
// refused.
bool EndsMove(Follower& f, bool first, bool second, double dx, double dy) {
  store::ElementScratchBuffers& r = *f.record;
  PointF ends[2];
  if (!EasyGradeElementEnds(f.kind, r.rec, r.aux, ends)) return true;
  if (first && second) {
    Shift(f.kind, r.rec, r.aux, dx, dy);
    return true;
  }
  const auto moved = [dx, dy](PointF p) {
    return PointF{static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)};
  };
  const PointF to[2] = {first ? moved(ends[0]) : ends[0], second ? moved(ends[1]) : ends[1]};
  return Stretch(f.kind, r.rec, r.aux, ends, to);
}

bool Movable(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve ||
         kind == store::kKindPoint || kind == store::kKindText;
}

// The notch groups and seam records of the moved elements made again from
// their new shapes, a snapshot's worth at a time.
void RecordsRerun(const std::vector<Follower>& moved) {
  const size_t n = moved.size();
  for (size_t first = 0; first < n; first += notches::kSnapshotRowsMax) {
    store::ValueHandle list = store::ValueEmpty();
    for (size_t i = first; i < n && i < first + notches::kSnapshotRowsMax; ++i)
      list =
          store::ValueListAppend(list, geometry::ElementRefValueMake(1, 0, moved[i].element, 0, 0));
    notches::EditSnapshot snapshot;
    notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, list);
    notches::EditFollowUpRun(snapshot, notches::kFollowUpRerun, store::ValueEmpty());
  }
}

bool Read(Follower& f) {
  f.record = std::make_unique<store::ElementScratchBuffers>();
  store::ElementScratchBuffers& r = *f.record;
  if (store::ElementGet(1, f.element, &f.kind, r.attrs, r.extent, r.rec, r.aux) != 0 ||
      f.kind < 1 || f.kind >= store::kKindRetired)
    return false;
  f.movable = Movable(f.kind);
  return true;
}

bool Registered(int16_t element) {
  const std::vector<EasyGradeLink>& links = EasyGradeStateGet().links;
  return std::any_of(links.begin(), links.end(),
                     [element](const EasyGradeLink& l) { return l.element == element; });
}

// The graded copies of a registered element in the other sizes: only an
// element that is its sizes' master (the one the copies were made from)
// carries them; an edit of one size's copy stays in that size.
std::vector<int16_t> CopiesOf(int16_t element) {
  int16_t master = 0;
  store::ElementInfoIo(1, store::kInfoRead, element, store::kInfoMaster, &master);
  if (master != element) return {};
  std::array<int16_t, grading::kGradedSizes + 1> table{};
  int16_t size = 0;
  if (grading::GradedCopiesFind(element, table, size) != 0) return {};
  std::vector<int16_t> copies;
  for (int16_t copy : table)
    if (copy != 0 && copy != element && !Registered(copy)) copies.push_back(copy);
  return copies;
}

}  // namespace

int16_t EasyGradePointMoveTo(int16_t index, PointF to) {
  EasyGradeState& s = EasyGradeStateGet();
  if (index < 1 || index > AllCount()) return 1;
  const EasyGradePoint from = s.points[static_cast<size_t>(index - 1)];
  const double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
  // Every element ending at the point, and each graded copy of it, is read
  // and reshaped before anything changes: one that cannot follow leaves the
  // point and the pattern as they were. A copy's end moves by the same step
  // as its master's, so that the sizes keep their grading from it.
  std::vector<Follower> followers, copies;
  for (const EasyGradeLink& l : s.links) {
    if (l.start != index && l.end != index) continue;
    Follower f;
    f.element = l.element;
    f.piece = l.piece;
    if (!Read(f)) continue;
    const bool first = l.start == index, second = l.end == index;
    bool refused = false;
    if (f.movable) {
      PointF ends[2];
      store::ElementScratchBuffers& r = *f.record;
      // The step that brings the element's end onto the point's new place.
      double ex = dx, ey = dy;
      if (EasyGradeElementEnds(f.kind, r.rec, r.aux, ends)) {
        const PointF& end = first ? ends[0] : ends[1];
        ex = static_cast<double>(to.x) - end.x;
        ey = static_cast<double>(to.y) - end.y;
      }
      refused = !EndsMove(f, first, second, ex, ey);
      for (int16_t n : CopiesOf(f.element)) {
        Follower c;
        c.element = n;
        if (refused || !Read(c) || !c.movable) continue;
        refused = !EndsMove(c, first, second, ex, ey);
        copies.push_back(std::move(c));
      }
    }
    if (refused) {
      EasyGradeMessageBox("eggpnt1", kLineCollapse, kLineTitle, platform::ui::MB_OK);
      return 1;
    }
    followers.push_back(std::move(f));
  }
  const EasyGradeTableImage before = EasyGradeTableImageTake();
  EasyGradePointMove(index, to);
  std::vector<Follower> moved;
  store::ElementScratchBuffers sc;
  for (Follower& f : followers) {
    if (f.movable) {
      int16_t number = f.element;
      store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, f.record->rec, f.record->aux);
    }
    // The link is made again from the element as it lies now: a moved end
    // joins the moved point, an element that stayed keeps or gets a point
    // at its own end.
    EasyGradePointArgs a;
    a.handle = geometry::ElementRefValueMake(1, 0, f.element, 0, 0);
    a.piece = f.piece;
    EasyGradePointRegister(a, sc);
    if (f.movable) moved.push_back(std::move(f));
  }
  for (Follower& c : copies) {
    int16_t number = c.element;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, c.record->rec, c.record->aux);
    moved.push_back(std::move(c));
  }
  RecordsRerun(moved);
  // Undo and redo of the command's step take the table with the elements.
  auto back = std::make_shared<const EasyGradeTableImage>(before);
  auto left = std::make_shared<const EasyGradeTableImage>(EasyGradeTableImageTake());
  store::UndoStepSideAttach({[back, left] { EasyGradeTableImagePut(*back, *left); },
                             [back, left] { EasyGradeTableImagePut(*left, *back); }});
  return 0;
}

int16_t EasyGradePointEdit() {
  for (;;) {
    store::Input().InputModeSet(kInputModePoints);
    PointF at;
    if (!geometry::ValuePointGet(store::Input().Point(Line(kLinePick).c_str(), kOnePointOrEnd), at))
      break;
    EasyGradePointArgs a;
    a.points[0] = at;
    if (EasyGradePointSet(kPointNear, a) != 0) continue;
    if (a.number[0] == 0) {
      EasyGradeMessageBox("eggpnt1", kLineNoNumber, kLineTitle, platform::ui::MB_OK);
      continue;
    }
    const int16_t index = a.index;
    Highlight(index);
    const EasyGradePoint p = EasyGradeStateGet().points[static_cast<size_t>(index - 1)];
    // The point is made the last point: a step typed as dx, dy moves it
    // from where it is.
    geometry::PointValueMake(p.x, p.y);
    PointF to;
    const bool placed =
        geometry::ValuePointGet(store::Input().PointFrom(p.x, p.y, Line(kLinePlace).c_str()), to);
    Highlight(0);
    if (placed && EasyGradePointMoveTo(index, to) == 0) {
      display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
    } else {
      EasyGradePointMarkDraw(kMarksCurrent, index, 1);
    }
  }
  Highlight(0);
  return 0;
}

}  // namespace easyorder
