// Placing a grading file.
#include "grading/files/grading_place.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/input/drag_feedback_modes.h"
#include "display/input/drag_input.h"
#include "display/draw_attrs.h"
#include "display/draw/draw_pass_modes.h"
#include "display/draw/element_draw.h"
#include "display/input/menu_choices.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/draw/text_element.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/pattern_archive.h"
#include "geometry/element_queries.h"
#include "geometry/line_eq.h"
#include "geometry/units.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/files/grading_file.h"
#include "grading/files/grading_file_screens.h"
#include "grading/grading_input.h"
#include "grading/points/grading_marks.h"
#include "geometry/values/value_constructors.h"
#include "grading/grading_settings.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace grading {

using geometry::PointF;

namespace {

// Distances of the fitting: "near" is at most 3.0, a point closer than 0.05 to one already in its
// table is refused, and 9999.9 stands for no practical limit.
constexpr float kFitNear = 3.0f;
constexpr float kFitApart = 0.05f;
constexpr float kFarAway = 9999.9f;
constexpr float kMarkOverCandidate = 0.01f;
// The longest run of points that GradingControlLineMirror accepts: 7 points from the start of the
// list, the crossing and 7 images make 15 positions.
constexpr int kRunMax = 7;
constexpr int16_t kGradeSideFlag = 1;  // the side-file flag of "$$temp.grn"
constexpr int16_t kMarkColour = 5, kCandidateColour = 2, kCandidatePen = 2, kPreviewColour = 1;
constexpr float kFitZoom = 0.8f;
constexpr int16_t kFitPanelWidth = 670, kFitPanelHeight = 40;
constexpr int16_t kAlignCentre = 2, kAlignTop = 3;  // PanelPlace

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string Formatted(const char* key, const std::string& value) {
  const std::string format = GradingLine(key, 1);
  char out[256] = {};
  messages::MessageFormat(out, sizeof out, format.c_str(), "s", value.c_str());
  return out;
}

// The mapping of one axis.
float AxisMap(float v, float g0, float g1, float t0, float t1) {
  // Inside the group's span the value is scaled linearly, outside it the distance to the nearer
  // end is kept unscaled, so the mapping has no jump at either end. With a group span of 0 to 10
  // and a target of 100 to 120, 5 gives 110, -2 gives 98 and 13 gives 123.
  if (v < g0) return t0 - (g0 - v);
  if (v > g1) return t1 + (v - g1);
  // After the two tests above, a span without width leaves just v equal to g0, which goes to t0.
  // Without this line the scaling below would divide by zero.
  if (g1 - g0 <= 0.0f) return t0 + (v - g0);
  return t0 + (v - g0) * (t1 - t0) / (g1 - g0);
}

// Reads a grading point, moves its first position and rewrites it whole.
void GradingPointMove(int16_t element, PointF to) {
  // The element is read whole and handed back whole because the update takes the full record. Just
  // the first x and y change, so further positions of a value label stay where they are. An
  // element that can't be read, a label without positions and other kinds are left alone.
  store::ElementScratchBuffers b;
  int16_t kind = -1;
  if (store::ElementGet(1, element, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) return;
  if (kind == store::kKindValueLabel && b.aux[0] >= 1) {
    b.rec[0] = to.x;
    b.rec[1] = to.y;
  } else if (kind == store::kKindPoint) {
    b.rec[0] = to.x;
    b.rec[1] = to.y;
  } else {
    return;
  }
  int16_t number = element;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, b.rec, b.aux);
}

// Answers the 1-based index of the closest point, 0 when none qualifies. The limit itself still
// counts as within, and of two points equally far the earlier one wins because the comparison with
// the best is strict.
int16_t Nearest(const PointF* table, int16_t count, PointF p, float within) {
  float best = kFarAway;
  int16_t found = 0;
  for (int16_t i = 0; i < count; ++i) {
    const float d = Distance(table[i], p);
    if (d <= within && d < best) {
      best = d;
      found = static_cast<int16_t>(i + 1);
    }
  }
  return found;
}

void SegmentDraw(PointF a, PointF b, int16_t colour) {
  float rec[4] = {a.x, a.y, b.x, b.y};
  int16_t aux[2] = {};
  store::DrawColourSet(colour);
  display::ElementDraw(store::kKindLine, rec, aux);
}

// Changes the current colour and pen kind and doesn't put them back; the caller saves and restores
// the drawing attributes, as the draw mode of GradingFitPoints does.
void CandidateDraw(PointF p, int16_t colour) {
  float rec[2] = {p.x, p.y};
  int16_t aux[2] = {};
  store::DrawColourSet(colour);
  store::DrawAttrsCurrent().penKind = kCandidatePen;
  display::ElementDraw(store::kKindPoint, rec, aux);
}

geometry::LineEq LineOf(const ReferenceLine& line) {
  geometry::LineEq e{};
  geometry::LineEqFromPoints(line.a, line.b, e);
  return e;
}

// The foot on the line is the midpoint between the point and its image, hence twice the foot less
// the point. For (3, 4) and the x axis the foot is (3, 0) and the image (3, -4).
PointF Reflect(PointF p, const geometry::LineEq& e) {
  const PointF f = geometry::LineEqFoot(p, e);
  return {2.0f * f.x - p.x, 2.0f * f.y - p.y};
}

// Row i of the record copied to row j.
void RowCopy(GradingPointRecord& r, int from, int to) {
  // A row is spread over five parallel arrays that must travel together; a further array would
  // have to be added here and in GradingPointRowsSort.
  r.rowPoint[to] = r.rowPoint[from];
  r.rowFlag[to] = r.rowFlag[from];
  r.rowTextLength[to] = r.rowTextLength[from];
  std::memcpy(r.rowText[to], r.rowText[from], sizeof r.rowText[to]);
  std::memcpy(r.values[to], r.values[from], sizeof r.values[to]);
}

}  // namespace

// Boxes are held as low x, low y, high x, high y. The axes are mapped independently, so the
// group's proportions follow the target box and aren't kept.
PointF GroupPointMap(PointF p, const float group[4], const float target[4]) {
  return {AxisMap(p.x, group[0], group[2], target[0], target[2]),
          AxisMap(p.y, group[1], group[3], target[1], target[3])};
}

// The single entry to the fitting tables. Indexes are 1-based, with 0 meaning the whole table when
// drawing or "none" as the answer of a search; a failed get, set or add answers -1. Marks, homes
// and element numbers are parallel arrays: entry i of each belongs to the same placed grading
// point.
int16_t GradingFitPoints(GradingFitTables& f, int16_t mode, int16_t table, int16_t index,
                         PointF* point, int16_t element) {
  PointF* points = table == kFitCandidates ? f.candidates : table == kFitHomes ? f.homes : f.marks;
  // Homes have no count of their own and use the one of the marks. It is a reference, so that
  // adding below raises the table's real count.
  int16_t& count = table == kFitCandidates ? f.candidateCount : f.markCount;
  switch (mode) {
    case kFitEmpty: f.markCount = f.candidateCount = 0; return 0;
    case kFitGet:
      if (index < 1 || index > count) return -1;
      if (point != nullptr) *point = points[index - 1];
      // For a mark the answer is the number of its element; the other tables answer 0 on success.
      return table == kFitMarks ? f.elements[index - 1] : int16_t{0};
    case kFitSet:
      if (index < 1 || index > count || point == nullptr) return -1;
      points[index - 1] = *point;
      // Moving a mark also moves its stored element at once, so the table and the drawing stay in
      // step and there is no later commit step.
      if (table == kFitMarks) GradingPointMove(f.elements[index - 1], *point);
      return 0;
    case kFitAdd: {
      if (point == nullptr || count >= kFitPointsMax) return -1;
      // A point closer than 0.05 to an entry of the same table is refused, so corners shared by
      // neighbouring elements give one candidate. Marks are compared at their current positions.
      for (int16_t i = 0; i < count; ++i)
        if (Distance(points[i], *point) < kFitApart) return -1;
      points[count] = *point;
      if (table == kFitMarks) {
        f.elements[count] = element;
        // The position at the time of adding is kept as the home, from which the fitting measures
        // and to which it can return.
        f.homes[count] = *point;
      }
      // The new count is also the 1-based index of the point just added, so a positive answer
      // means success.
      return ++count;
    }
    case kFitNearWithin: return point == nullptr ? 0 : Nearest(points, count, *point, kFitNear);
    case kFitNearest: return point == nullptr ? 0 : Nearest(points, count, *point, kFarAway);
    case kFitDraw:
    case kFitErase: {
      int16_t saved[6] = {};
      store::DrawAttrsSave(saved);
      // Erasing is the same drawing repeated in colour 0, so it must be done before a mark's
      // position changes; afterwards the old segment could no longer be traced.
      const bool erase = mode == kFitErase;
      // Index 0 selects the whole table, another index that one entry. The loop's conditions also
      // reject an index outside the table, so nothing is drawn for it.
      const int16_t first = index == 0 ? 1 : index, last = index == 0 ? count : index;
      for (int16_t i = first; i >= 1 && i <= last && i <= count; ++i) {
        if (table == kFitCandidates) {
          // A candidate with a mark on it, within 0.01, is left out of the drawing.
          bool under = false;
          for (int16_t m = 0; m < f.markCount; ++m)
            under = under || Distance(f.marks[m], points[i - 1]) <= kMarkOverCandidate;
          if (!under) CandidateDraw(points[i - 1], erase ? 0 : kCandidateColour);
        } else {
          // A mark is shown as the segment from its home to its current position, so one that
          // hasn't been moved gives a segment without length.
          SegmentDraw(f.homes[i - 1], f.marks[i - 1], erase ? 0 : kMarkColour);
        }
      }
      store::DrawAttrsRestore(saved);
      return 0;
    }
    default: return 0;
  }
}

// Every mark goes back to its home first and the candidate is searched from there, so repeating
// the command gives the same result and marks don't creep from candidate to candidate. With a home
// at (10, 10), a candidate at (12, 10) takes the mark, one at (14, 10) is beyond 3.0 and the mark
// stays home. Several marks may end on the same candidate.
void GradingFitAll(GradingFitTables& f, bool candidates) {
  for (int16_t m = 1; m <= f.markCount; ++m) {
    PointF home = f.homes[m - 1];
    GradingFitPoints(f, kFitSet, kFitMarks, m, &home);
    if (!candidates) continue;
    const int16_t c = GradingFitPoints(f, kFitNearWithin, kFitCandidates, 0, &home);
    if (c == 0) continue;
    PointF to = f.candidates[c - 1];
    GradingFitPoints(f, kFitSet, kFitMarks, m, &to);
  }
}

// No distance limit applies here, since the pair was chosen by hand; indexes outside their tables
// are ignored.
void GradingFitOne(GradingFitTables& f, int16_t mark, int16_t candidate) {
  if (mark < 1 || mark > f.markCount || candidate < 1 || candidate > f.candidateCount) return;
  PointF to = f.candidates[candidate - 1];
  GradingFitPoints(f, kFitSet, kFitMarks, mark, &to);
}

// Selection sort by point number, ascending, swapping all five arrays of a row. Rows with equal
// point numbers may change their relative order.
void GradingPointRowsSort(GradingPointRecord& r) {
  const int n = std::clamp<int>(r.rowCount, 0, kGradingRowsMax);
  for (int i = 0; i < n; ++i) {
    int low = i;
    for (int j = i + 1; j < n; ++j)
      if (r.rowPoint[j] < r.rowPoint[low]) low = j;
    if (low == i) continue;
    std::swap(r.rowPoint[i], r.rowPoint[low]);
    std::swap(r.rowFlag[i], r.rowFlag[low]);
    std::swap(r.rowTextLength[i], r.rowTextLength[low]);
    std::swap(r.rowText[i], r.rowText[low]);
    std::swap(r.values[i], r.values[low]);
  }
}

int16_t GradingControlLineMirror(const ReferenceLine& line, const GradingPointRecord& in,
                                 GradingPointRecord& out) {
  // All work is done on a copy and the result is handed over at the very end, so each -1 on the
  // way leaves the caller's output untouched. The steps: find the run of points on the kept side,
  // turn the list so the run leads towards the line, add the crossing, append the reflected
  // points, then double the rows.
  GradingPointRecord r = in;
  const geometry::LineEq e = LineOf(line);
  // The sign of this distance tells the kept side: a point belongs to it when the product of both
  // distances is positive. A point exactly on the line gives 0 and doesn't count as kept.
  const float dS = geometry::LineEqSignedDistance(line.side, e);
  int n = std::clamp<int>(r.pointCount, 0, kGradingPositionsMax);
  // Finds the first unbroken stretch of kept points as 0-based indexes, both -1 when there is
  // none. It reads the working copy by reference, so it can be asked again after the list is
  // reversed.
  auto run = [&](int& r0, int& r1) {
    r0 = -1;
    r1 = -1;
    for (int i = 0; i < n; ++i) {
      const bool kept = geometry::LineEqSignedDistance(r.points[i], e) * dS > 0.0f;
      if (kept && r0 < 0) r0 = i;
      if (kept) r1 = i;
      if (!kept && r0 >= 0) break;
    }
  };
  int r0 = 0, r1 = 0;
  run(r0, r1);
  if (r0 < 0 || r1 - r0 + 1 > kRunMax) return -1;
  const float d0 = std::fabs(geometry::LineEqSignedDistance(r.points[r0], e));
  const float d1 = std::fabs(geometry::LineEqSignedDistance(r.points[r1], e));
  // The run has to end at the line, since the crossing and the images are attached behind it. If
  // its last point is the farther one, the list is reversed; a run of one point at the end of the
  // list is thereby brought to the front.
  if ((r0 == r1 && r0 != 0) || d1 > d0) {
    std::reverse(r.points, r.points + n);
    // Row keys are 1-based point numbers and must follow the reversal: with 5 points, key 2
    // becomes 4. That turns their order round too, hence the sort, on which the row handling below
    // relies.
    for (int k = 0; k < r.rowCount; ++k)
      r.rowPoint[k] = static_cast<int16_t>(n + 1 - r.rowPoint[k]);
    GradingPointRowsSort(r);
    run(r0, r1);
    if (r0 < 0) return -1;
  }
  // True when two rows, at the first and the last point, hold the same formula or the same values,
  // so the grading is constant along the line. It has to be worked out before the keys are changed
  // below; the mirrored line then needs no extra rows, just its second key moved to the new end.
  const bool uniform =
      r.rowCount == 2 && r.rowPoint[0] == 1 && r.rowPoint[1] == n && r.rowFlag[0] == r.rowFlag[1] &&
      (r.rowFlag[0] != 0
           ? (r.rowTextLength[0] == r.rowTextLength[1] &&
              std::memcmp(r.rowText[0], r.rowText[1],
                          static_cast<size_t>(
                              std::clamp<int16_t>(r.rowTextLength[0], 0, kGradingTextBytes))) == 0)
           : std::equal(r.values[0],
                        r.values[0] + std::clamp<int16_t>(r.valuesPerRow, 0, kGradingSizes),
                        r.values[1]));
  PointF crossing;
  int m = 0;  // the crossing's index
  // The list goes on past the run, so the crossing lies on the segment leaving it and takes the
  // place of the first point beyond. More than two rows within the run are refused, as are
  // segments that don't meet the line in one point.
  if (r1 < n - 1) {
    int atOrBefore = 0;
    for (int k = 0; k < r.rowCount; ++k) atOrBefore += r.rowPoint[k] <= r1 + 1 ? 1 : 0;
    if (atOrBefore > 2) return -1;
    geometry::LineEq leave{};
    if (geometry::LineEqFromPoints(r.points[r1], r.points[r1 + 1], leave) != 0 ||
        geometry::LineEqIntersect(leave, e, crossing) != 1)
      return -1;
    m = r1 + 1;
    // The first row beyond the run keys the crossing and ends the rows.
    int kept = 0;
    // Relies on ascending keys. With the run ending at point 3 and keys 1, 3, 5 and 6, rows 1 and
    // 3 stay, 5 becomes 4, the crossing's key, and 6 is dropped with the points it belonged to.
    for (int k = 0; k < r.rowCount; ++k) {
      if (r.rowPoint[k] <= r1 + 1) {
        RowCopy(r, k, kept++);
      } else {
        RowCopy(r, k, kept);
        r.rowPoint[kept++] = static_cast<int16_t>(m + 1);
        break;
      }
    }
    r.rowCount = static_cast<int16_t>(kept);
  } else {
    // The run reaches the end of the list, so the last segment is extended to the line and the
    // crossing is appended. This needs at least two points to give a direction.
    if (r.rowCount > 2 || n < 2) return -1;
    geometry::LineEq last{};
    if (geometry::LineEqFromPoints(r.points[n - 2], r.points[n - 1], last) != 0 ||
        geometry::LineEqIntersect(last, e, crossing) != 1)
      return -1;
    m = n;
  }
  // Checked before anything is written, because the crossing and the images fill the indexes m to
  // 2m of a fixed array.
  if (2 * m + 1 > kGradingPositionsMax) return -1;
  r.points[m] = crossing;
  // The images are appended nearest first, so the list runs to the line and out again on the other
  // side. With m = 3, points 2, 1 and 0 are reflected into 4, 5 and 6.
  for (int j = 0; j < m; ++j) r.points[m + 1 + j] = Reflect(r.points[m - 1 - j], e);
  const int total = 2 * m + 1;
  if (uniform) {
    r.rowPoint[1] = static_cast<int16_t>(total);
  } else {
    // The row count is fixed beforehand so that appended rows aren't searched as originals. The
    // point with key i + 1 has its image at key 2m - i + 1: for m = 3, keys 1, 3 and 4 gain 7 and
    // 5. The crossing's own row, key m + 1, isn't doubled.
    const int rows = r.rowCount;
    for (int i = 0; i < m; ++i) {
      int found = -1;
      for (int k = 0; k < rows && found < 0; ++k)
        if (r.rowPoint[k] == i + 1) found = k;
      if (found < 0) continue;
      if (r.rowCount >= kGradingRowsMax) return -1;
      RowCopy(r, found, r.rowCount);
      r.rowPoint[r.rowCount] = static_cast<int16_t>(2 * m - i + 1);
      ++r.rowCount;
    }
  }
  r.pointCount = static_cast<int16_t>(total);
  GradingPointRowsSort(r);
  out = r;
  return 0;
}

// Computes the mirrored record without touching the element. The answer tells the caller whether
// to rewrite that element, to store a second one beside it or to do nothing; the record is filled
// in the first two cases alone.
int16_t GradingPointMirror(int16_t element, const ReferenceLine& line, GradingPointRecord& record) {
  if (!line.set) return kMirrorNone;
  float angle = std::atan2(line.b.y - line.a.y, line.b.x - line.a.x);
  const float pi = 3.14159265f;
  // The angle is folded into 0 up to pi so the order in which the line's two ends were given
  // doesn't matter: -170 degrees and 10 degrees are the same line.
  if (angle < 0.0f) angle += pi;
  if (angle >= pi) angle -= pi;
  // 1 for a line closer to the x axis, 2 for one closer to the y axis; exactly 45 or 135 degrees
  // counts as 2.
  const int q = (angle < pi / 4.0f || angle > 3.0f * pi / 4.0f) ? 1 : 2;
  GradingPointRecord r;
  if (GradingPointLoad(element, r) != kPointRead) return kMirrorNone;
  if ((r.kind == kGradingXLine && q == 1) || (r.kind == kGradingYLine && q == 2)) {
    // A control line of the matching direction is extended across the reference line in its own
    // element. The mirror counts rows up to the run's end and cuts those after it, which needs
    // them in ascending order.
    GradingPointRowsSort(r);
    if (GradingControlLineMirror(line, r, record) != 0) return kMirrorNone;
    return kMirrorRewrite;
  }
  const geometry::LineEq e = LineOf(line);
  for (int i = 0; i < r.pointCount && i < kGradingPositionsMax; ++i)
    r.points[i] = Reflect(r.points[i], e);
  if (GradingAreaClass(r.kind)) {
    // Reflection turns round the offset across the line, so for a line along x the row keyed 2 is
    // negated, otherwise the row keyed 1. Without such a row the positions alone are mirrored.
    const int row = GradingPointRowFind(r, static_cast<int16_t>(q == 1 ? 2 : 1)) - 1;
    if (row >= 0) {
      // A row holds either a formula or a value for each size. The formula is negated by wrapping,
      // "A+B" becoming "-(A+B)"; the brackets are needed because a bare minus would apply to the
      // first term only. The three added characters must fit in the fixed text field.
      if (r.rowFlag[row] != 0) {
        const int length = std::clamp<int16_t>(r.rowTextLength[row], 0, kGradingTextBytes);
        if (length + 3 > kGradingTextBytes) {
          const std::string text(r.rowText[row], static_cast<size_t>(length));
          store::NoticeBoxShow(("The formula \"" + text +
                                "\" is too long to be negated; that grading point is placed "
                                "unmirrored.")
                                   .c_str(),
                               "Grading file");
          return kMirrorNone;
        }
        const std::string wrapped =
            "-(" + std::string(r.rowText[row], static_cast<size_t>(length)) + ")";
        // The text field has a fixed width and no terminator, so the rest is filled with blanks
        // and the length is kept separately.
        std::memset(r.rowText[row], ' ', kGradingTextBytes);
        std::memcpy(r.rowText[row], wrapped.data(), wrapped.size());
        r.rowTextLength[row] = static_cast<int16_t>(length + 3);
      } else {
        for (int s = 0; s < std::clamp<int16_t>(r.valuesPerRow, 0, kGradingSizes); ++s)
          r.values[row][s] = -r.values[row][s];
      }
    }
  }
  record = r;
  return kMirrorNew;
}

int16_t GradingFileTargetBox(GradingFitTables& fit, const std::string& group,
                             const std::vector<int16_t>& targets, int16_t reference, float box[4],
                             ReferenceLine* line) {
  store::ElementScratchBuffers b;
  std::vector<std::array<float, 4>> extents;
  // Elements for which no extent is found are left out of the box but are still looked at for
  // candidates further down.
  for (const int16_t t : targets) {
    std::array<float, 4> extent{};
    if (GradingElementExtent(t, extent.data())) extents.push_back(extent);
  }
  auto extend = [](float into[4], const float* e, bool first) {
    into[0] = first ? e[0] : std::min(into[0], e[0]);
    into[1] = first ? e[1] : std::min(into[1], e[1]);
    into[2] = first ? e[2] : std::max(into[2], e[2]);
    into[3] = first ? e[3] : std::max(into[3], e[3]);
  };
  *line = ReferenceLine{};
  PointF list[geometry::kElementPointListMax];
  const int16_t points =
      reference > 0 ? geometry::ElementPointList(1, reference, list) : int16_t{0};
  // Without a reference, or with one that gives fewer than two points, the box simply encloses all
  // target extents and the line stays unset, which later turns mirroring off.
  if (points < 2) {
    for (size_t i = 0; i < extents.size(); ++i) extend(box, extents[i].data(), i == 0);
  } else {
    line->set = true;
    line->a = list[0];
    // Just the first and last points count, so a curved reference is replaced by its chord.
    line->b = list[points - 1];
    const geometry::LineEq e = LineOf(*line);
    // The environment's point tolerance, kept within its range.
    const float tolerance =
        std::clamp(store::JoinTolerance(), 0.00001f, 1.0f) * geometry::UnitFactor();
    // The corners of all extents are sorted by side of the line into two boxes. An element
    // crossing the line thus contributes to both, and a corner on the line within the tolerance
    // goes to the positive one.
    float positive[4] = {}, negative[4] = {};
    int plus = 0, minus = 0;
    for (const auto& x : extents) {
      const PointF corners[4] = {{x[0], x[1]}, {x[2], x[1]}, {x[0], x[3]}, {x[2], x[3]}};
      for (const PointF c : corners) {
        const float cb[4] = {c.x, c.y, c.x, c.y};
        if (geometry::LineEqSignedDistance(c, e) > -tolerance)
          extend(positive, cb, plus++ == 0);
        else
          extend(negative, cb, minus++ == 0);
      }
    }
    if (plus == 0) {
      line->side = {negative[2], negative[3]};
      std::copy(negative, negative + 4, box);
    } else if (minus == 0) {
      line->side = {positive[0], positive[1]};
      std::copy(positive, positive + 4, box);
    } else {
      // The targets lie on both sides, so the operator points at the side to grade. Without a
      // point the answer is -1 and the group isn't placed.
      const store::ValueHandle v = store::Input().Point(Formatted("gfload3", group).c_str(), 1);
      PointF side;
      if (!PointOf(v, side)) return -1;
      line->side = side;
      std::copy(geometry::LineEqSignedDistance(side, e) > 0.0f ? positive : negative,
                (geometry::LineEqSignedDistance(side, e) > 0.0f ? positive : negative) + 4, box);
      const float ends[4] = {std::min(line->a.x, line->b.x), std::min(line->a.y, line->b.y),
                             std::max(line->a.x, line->b.x), std::max(line->a.y, line->b.y)};
      // The box of the chosen side is widened to take in the ends of the line, so that it reaches
      // the line the marks are mirrored across.
      extend(box, ends, false);
    }
  }
  // The candidates: the first and last points of the target elements.
  for (const int16_t t : targets) {
    int16_t kind = -1;
    if (store::ElementGet(1, t, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) continue;
    PointF first, last;
    int count = 0;
    switch (kind) {
      case store::kKindLine:
        first = {b.rec[0], b.rec[1]};
        last = {b.rec[2], b.rec[3]};
        count = 2;
        break;
      case store::kKindArc:
      case store::kKindText:
        first = last = {b.rec[0], b.rec[1]};
        count = 1;
        break;
      case store::kKindCurve: {
        const int16_t n = geometry::ElementPointList(1, t, list);
        // Leaves the switch and goes on with the next target, as the default case does.
        if (n < 1) continue;
        first = list[0];
        last = list[n - 1];
        count = n;
        break;
      }
      default: continue;  // no candidate from other kinds
    }
    // The answer is ignored on purpose of the table's rules: a point too close to an earlier
    // candidate, or one beyond the table's capacity, is simply not added.
    GradingFitPoints(fit, kFitAdd, kFitCandidates, 0, &first);
    if (count != 1) GradingFitPoints(fit, kFitAdd, kFitCandidates, 0, &last);
  }
  return 0;
}

namespace {

// A point (mark kind 11 only) or a grading point of a mark entry mapped and
// stored as a new element; its number, 0 when the entry is not placed.
int16_t MarkStore(int16_t kind, store::ElementScratchBuffers& b, const float group[4],
                  const float target[4], bool mapped) {
  // The number of positions also decides acceptance: points with another pen kind, other element
  // kinds and labels without positions keep 0 and nothing is stored.
  int positions = 0;
  if (kind == store::kKindPoint && b.attrs[store::kAttrPenKind] == kPitchBasePen) positions = 1;
  if (kind == store::kKindValueLabel) positions = b.aux[0];
  if (positions == 0) return 0;
  if (mapped)
    for (int i = 0; i < positions; ++i) {
      const PointF p = GroupPointMap({b.rec[2 * i], b.rec[2 * i + 1]}, group, target);
      b.rec[2 * i] = p.x;
      b.rec[2 * i + 1] = p.y;
    }
  // The group number that came with the entry isn't carried over to the new element.
  b.attrs[store::kAttrGroup] = 0;
  int16_t number = 0;
  store::ElementStore(1, kind, b.attrs, b.rec, b.aux, &number);
  return number;
}

bool HasFormula(const store::ElementScratchBuffers& b) {
  // With n rows, the entries from 6 + 2n on hold one text length per row, and a length above 0
  // means a formula. For 3 rows these are entries 12 to 14.
  const int n = b.aux[4];
  for (int r = 0; r < n; ++r)
    if (b.aux[6 + 2 * n + r] > 0) return true;
  return false;
}

// The grading point's record stored as a new element beside it, or
// rewritten in place.
int16_t RecordStore(int16_t answer, int16_t element, const GradingPointRecord& record) {
  if (answer == kMirrorRewrite) {
    GradingPointSave(element, record);
    return element;
  }
  store::ElementScratchBuffers b;
  int16_t kind = -1;
  // The original is read again to give the new element its attributes; the encoding then replaces
  // its geometry with that of the mirrored record.
  store::ElementGet(1, element, &kind, b.attrs, b.extent, b.rec, b.aux);
  GradingPointRecord copy = record;
  display::ValueLabelDecode(kLabelEncode, b.rec, b.aux, &copy);
  b.attrs[store::kAttrGroup] = 0;
  int16_t number = 0;
  store::ElementStore(1, store::kKindValueLabel, b.attrs, b.rec, b.aux, &number);
  return number;
}

// The group's outline drawn mapped from the group box into a box, in
// colour 1, each element in its own attributes otherwise.
void OutlineDraw(GradingFileReader& reader, const GradingFileGroup& group, const float target[4],
                 bool texts) {
  // A copy of the group's position advances through the entries, so the same group can be drawn
  // again and again, as the drag image and the fitting do.
  formula::BlockFilePos at = group.elements;
  store::ElementScratchBuffers b;
  int16_t saved[6] = {};
  store::DrawAttrsSave(saved);
  for (int e = 0; e < group.elementCount; ++e) {
    int16_t kind = 0;
    const int16_t r = GradingFileElementRead(reader, kEntryElement, &at, &kind, &b);
    if (r == kEntryDamaged) break;
    if (r != kEntryRead || (kind == store::kKindText && !texts)) continue;
    int count = 0;
    if (kind == store::kKindLine) count = 2;
    if (kind == store::kKindArc || kind == store::kKindText) count = 1;
    if (kind == store::kKindCurve) count = b.aux[0];
    for (int i = 0; i < count; ++i) {
      const PointF p = GroupPointMap({b.rec[2 * i], b.rec[2 * i + 1]}, group.box, target);
      b.rec[2 * i] = p.x;
      b.rec[2 * i + 1] = p.y;
    }
    // The element's own attributes are made current first and the colour is then overruled; in the
    // other order the colour would be lost.
    store::DrawAttrsRestore(b.attrs);
    store::DrawColourSet(kPreviewColour);
    display::ElementDraw(kind, b.rec, b.aux);
  }
  store::DrawAttrsRestore(saved);
}

void PlaceAt(const GradingFileSet& w, GradingFileReader& reader, PointF at) {
  // The low corner of the whole file's box is moved to the chosen point. All groups get the same
  // shift and no scaling, so they keep their positions relative to each other.
  const float dx = at.x - w.box[0], dy = at.y - w.box[1];
  const int16_t size = store::DrawAttrsCurrent().size;
  store::ElementScratchBuffers b;
  for (int g = 0; g < w.groupCount; ++g) {
    formula::BlockFilePos pos = w.groups[g].elements;
    for (int e = 0; e < w.groups[g].elementCount; ++e) {
      int16_t kind = 0;
      const int16_t r = GradingFileElementRead(reader, kEntryElement, &pos, &kind, &b);
      // A damaged entry ends the whole placing; what was stored before it stays in the drawing.
      if (r == kEntryDamaged) return;
      int count = 0;
      if (kind == store::kKindLine) count = 2;
      if (kind == store::kKindArc) count = 1;
      if (kind == store::kKindCurve) count = b.aux[0];
      if (r != kEntryRead || count == 0) continue;
      for (int i = 0; i < count; ++i) {
        b.rec[2 * i] += dx;
        b.rec[2 * i + 1] += dy;
      }
      // Outline elements take the size that was current when placing began, whereas the marks
      // below keep the size from the file.
      b.attrs[store::kAttrSize] = size;
      b.attrs[store::kAttrGroup] = 0;
      int16_t number = 0;
      store::ElementStore(1, kind, b.attrs, b.rec, b.aux, &number);
    }
    pos = w.groups[g].marks;
    for (int e = 0; e < w.groups[g].markCount; ++e) {
      int16_t kind = 0;
      const int16_t r = GradingFileElementRead(reader, kEntryMark, &pos, &kind, &b);
      if (r == kEntryDamaged) return;
      if (r != kEntryRead) continue;
      const int positions = kind == store::kKindPoint ? 1 : b.aux[0];
      for (int i = 0; i < positions; ++i) {
        b.rec[2 * i] += dx;
        b.rec[2 * i + 1] += dy;
      }
      b.attrs[store::kAttrGroup] = 0;
      int16_t number = 0;
      store::ElementStore(1, kind, b.attrs, b.rec, b.aux, &number);
    }
  }
}

// The group's outline as the inverted drag image, mapped into a preview box
// of half the group box's width and height about a centre.
class GroupImage {
 public:
  GroupImage(GradingFileReader& reader, const GradingFileGroup& group)
      : reader_(reader), group_(group) {
    // The class keeps references, so the reader and the group must outlive the image. The
    // destructor hides it, which clears the outline on every way out of the wait.
    display::DrawModeSet(display::kDrawIntoView);
  }
  GroupImage(const GroupImage&) = delete;
  GroupImage& operator=(const GroupImage&) = delete;
  ~GroupImage() { Hide(); }
  void Show(PointF centre) {
    Hide();
    const float* box = group_.box;
    // A quarter of the width to each side of the centre: a group 100 wide is previewed 50 wide.
    const float hw = 0.25f * (box[2] - box[0]), hh = 0.25f * (box[3] - box[1]);
    const float preview[4] = {centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh};
    display::DragFeedback(display::kDragOutlineStart, nullptr);
    OutlineDraw(reader_, group_, preview, false);
    display::DragFeedback(display::kDragOutlineClose, nullptr);
    display::DragFeedback(display::kDragOutlineDraw, nullptr);
    shown_ = true;
  }
  void Hide() {
    // Drawn a second time the inverted outline is gone.
    if (shown_) display::DragFeedback(display::kDragOutlineDraw, nullptr);
    display::DragFeedback(display::kDragOutlineEmpty, nullptr);
    shown_ = false;
  }

 private:
  GradingFileReader& reader_;
  const GradingFileGroup& group_;
  // Guards the inverted drawing: a second drawing removes the outline, but one made while nothing
  // is shown would put it on the screen.
  bool shown_ = false;
};

// The characters that end a wait on the prompt line (Escape, Ctrl+E).
constexpr char kEscapeCharacter = 27, kCtrlECharacter = 5;

PointF ViewCentre() {
  const display::ViewTable& t = display::ViewTableCurrent();
  // The slot is brought into the valid range before it indexes the table.
  const int slot = std::clamp<int>(t.currentSlot, 1, display::kViewSlotMax);
  const geometry::BoundBox& world = t.world[slot];
  return {0.5f * (world.xmin + world.xmax), 0.5f * (world.ymin + world.ymax)};
}

// The wait at "gfload4": the group's outline follows the pointer, starting
// about the view's centre; the wheel and the middle button page or zoom the
// view, and the keys of view commands (F6 to F10 with or without Shift,
// Insert, Delete, the page and arrow keys) and the menu choices of their
// commands run them, after which the prompt and the outline come back.
// 1 place the group (left button, any key or typed character), 0 skip it
// (right button with the reference-line option), -1 stop (Escape or Ctrl+E,
// which end a wait on the prompt line everywhere).
// With the macro facility on the group is taken at once.
int16_t GroupOffered(GradingFileReader& reader, const GradingFileGroup& group, int16_t option) {
  if (store::MacroState().mode == store::kMacroOn) return 1;
  // The name field may be filled to its last byte without a terminator, so its length is bounded
  // by the field.
  const std::string name(group.name, strnlen(group.name, kGroupNameBytes));
  store::Input().PromptShow(nullptr, 0, 0);
  const std::string prompt = Formatted("gfload4", name);
  store::Input().PromptShow(prompt.c_str(), static_cast<int16_t>(prompt.size()), 0);
  display::DrawFontOutlineSuspend();
  int16_t answer = 1;
  {
    // The image and the menu registration live in this block so that both are gone before the font
    // outlines are resumed below.
    GroupImage image(reader, group);
    image.Show(ViewCentre());
    // A menu choice of a view command runs during the drag as its key would.
    const display::MenuChoicesTaken menus(display::KeyMakesCommandCode);
    for (;;) {
      display::DragInput in;
      // A failed read is handled as the right button, so the loop can't wait forever: the group is
      // skipped with the reference-line option and placed otherwise.
      if (!display::DragInputNext(in)) in.kind = display::DragInput::kRight;
      if (in.kind == display::DragInput::kMove) {
        image.Show(display::DragCursorWorld(in.x, in.y));
        continue;
      }
      // A character of 0 separates a pure function key from typed text, which would place the
      // group instead of running a view command.
      const bool keyCommand = in.kind == display::DragInput::kKey && in.character == 0 &&
                              display::KeyMakesCommandCode(in.key);
      if (in.kind == display::DragInput::kView || keyCommand) {
        // The outline has to be removed while the view is still the one it was drawn in; after
        // paging or zooming, the second drawing would miss the first.
        image.Hide();
        if (keyCommand)
          display::DragKeyCommand(in.key);
        else
          display::DragViewCommand(in.event);
        if (keyCommand || display::MenuChoiceEvent(in.event)) {
          // The nested command left its own prompt: the group's is shown
          // again.
          store::Input().PromptShow(nullptr, 0, 0);
          store::Input().PromptShow(prompt.c_str(), static_cast<int16_t>(prompt.size()), 0);
        }
        image.Show(display::DragCursorWorld(in.x, in.y));
        continue;
      }
      if (in.kind == display::DragInput::kRight)
        answer = option == kOptionReference ? int16_t{0} : int16_t{1};
      if (in.kind == display::DragInput::kKey &&
          (in.character == kEscapeCharacter || in.character == kCtrlECharacter))
        answer = -1;
      break;
    }
  }
  display::DrawFontOutlineResume();
  return answer;
}

void GroupOnto(GradingFileReader& reader, const GradingFileGroup& group, int16_t option) {
  const std::string name(group.name, strnlen(group.name, kGroupNameBytes));
  // The fitting of this group, filled by the target box and the marks.
  GradingFitTables fit;
  store::Input().InputModeSet(0);
  const std::vector<store::ValueHandle> corners =
      ListItems(store::Input().Point(Formatted("gfload1", name).c_str(), 2));
  PointF a, b;
  // Both corners of the target box are needed; otherwise this group is passed over and the caller
  // goes on with the next.
  if (corners.size() != 2 || !PointOf(corners[0], a) || !PointOf(corners[1], b)) return;
  std::vector<int16_t> targets;
  for (const store::ValueHandle item :
       ListItems(store::Input().BoxPick(store::kBoxInside, geometry::PointValueMake(a.x, a.y),
                                        geometry::PointValueMake(b.x, b.y))))
    if (ElementOf(item) != 0) targets.push_back(ElementOf(item));
  if (targets.empty()) return;
  int16_t reference = 0;
  if (option == kOptionReference) {
    const std::vector<store::ValueHandle> picked =
        ListItems(store::Input().Pick(Formatted("gfload2", name).c_str(), 1));
    // An empty pick leaves the reference 0, and the group is then placed without mirroring.
    if (!picked.empty()) reference = ElementOf(picked[0]);
  }
  float target[4] = {};
  ReferenceLine line;
  if (GradingFileTargetBox(fit, name, targets, reference, target, &line) != 0) return;
  if (group.markCount == 0) return;
  formula::BlockFilePos pos = group.marks;
  store::ElementScratchBuffers buf;
  bool registered = false;
  for (int e = 0; e < group.markCount; ++e) {
    int16_t kind = 0;
    const int16_t r = GradingFileElementRead(reader, kEntryMark, &pos, &kind, &buf);
    if (r == kEntryDamaged) break;
    if (r != kEntryRead) continue;
    const bool point = kind == store::kKindValueLabel;
    const int16_t type = point ? buf.aux[1] : int16_t{0};
    // One mark with a formula is enough to set the flag, and it isn't cleared here for later marks
    // or groups.
    if (point && HasFormula(buf)) files::SideFileFlags()[kGradeSideFlag] = 1;
    const int16_t made = MarkStore(kind, buf, group.box, target, true);
    if (made == 0) continue;
    // Takes a stored element into the fitting, if it is a plain grading point. Its stored position
    // becomes the home, and the group gets a fitting panel once at least one mark was accepted.
    auto enlist = [&](int16_t element) {
      GradingPointRecord r;
      if (GradingPointLoad(element, r) != kPointRead) return;
      if (r.kind != kGradingPoint || r.pointCount < 1) return;
      PointF home = r.points[0];
      if (GradingFitPoints(fit, kFitAdd, kFitMarks, 0, &home, element) > 0) registered = true;
    };
    if (point && type == kGradingPoint) enlist(made);
    // The mark has to be stored before this, since the mirroring loads it by its element number. A
    // rewritten control line keeps its number and isn't fitted; a new mirrored grading point is
    // enlisted like its original.
    if (point && line.set) {
      GradingPointRecord mirrored;
      const int16_t answer = GradingPointMirror(made, line, mirrored);
      if (answer == kMirrorNone) continue;
      const int16_t stored = RecordStore(answer, made, mirrored);
      if (answer == kMirrorNew && stored != 0 && mirrored.kind == kGradingPoint) enlist(stored);
    }
  }
  if (registered) GradingFileFit(reader, fit, group, target);
}

}  // namespace

// Answers 1 when there is no group or the reader can't be opened, and 0 otherwise, even when the
// operator stopped before placing anything.
int16_t GradingFilePlace(const GradingFileSet& w, int16_t mode, store::ValueHandle value,
                         int16_t option) {
  if (w.groupCount <= 0) return 1;
  display::ViewSizesShow(kSizesAlso, 0, kGradingMarkSize, kGradingMarkSize);
  GradingFileReader reader{w.path};
  if (GradingFileElementRead(reader, kEntryReaderOpen, nullptr, nullptr, nullptr) != 0) return 1;
  if (mode == kLoadAt) {
    PointF at;
    PointOf(value, at);
    PlaceAt(w, reader, at);
  } else {
    for (int g = 0; g < w.groupCount; ++g) {
      const int16_t offered = GroupOffered(reader, w.groups[g], option);
      // Stopping ends the loop but not the function: groups already placed stay, and the reader is
      // still closed and the temporary sheet written.
      if (offered < 0) break;
      if (offered == 0) continue;
      GroupOnto(reader, w.groups[g], option);
    }
  }
  GradingFileElementRead(reader, kEntryReaderClose, nullptr, nullptr, nullptr);
  GradingSheetTemp(kSheetTempWrite);
  return 0;
}

int16_t GradingFileLoad(int16_t mode, store::ValueHandle value) {
  PointF at;
  // The point is checked before the list is shown, so a bad value ends the command without any
  // dialogue.
  if (mode == kLoadAt && !PointOf(value, at)) return 1;
  std::string name, folder;
  int16_t option = kOptionMarksOnly;
  if (GradingFileList(&name, &folder, &option) != 0) {
    GradingSheetTemp(kSheetTempRead);
    return 0;
  }
  GradingFileSet w;
  if (GradingFileIo(w, kGradingFileRead, folder.c_str(), name.c_str()) != 0 || w.groupCount <= 0) {
    store::NoticeBoxShow("The grading file holds no groups or is damaged; nothing was placed.",
                         "Grading file");
    GradingSheetTemp(kSheetTempRead);
    return 1;
  }
  return GradingFilePlace(w, mode, value, option);
}

int16_t GradingFileFit(GradingFileReader& reader, GradingFitTables& fit,
                       const GradingFileGroup& group, const float target[4]) {
  // The level and the whole view table are changed for the fitting and put back at the end, so
  // zooms made meanwhile don't last. Moves of the marks do, because each was stored as it was
  // made.
  const int16_t level = GradingSettingsCurrent().level;
  GradingSettingsCurrent().level = 2;
  const display::ViewTable kept = display::ViewTableCurrent();
  const int16_t window = display::ViewWindowOfCurrentSlot();
  float box[4] = {target[0], target[1], target[2], target[3]};
  float zoom = kFitZoom;
  display::ViewBoxAccess(display::kBoxSet, window, box, nullptr);
  display::ViewBoxAccess(display::kBoxZoom, window, nullptr, &zoom);
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  display::ViewSelect(window);
  // Each pass draws the outline, marks and candidates, waits on the panel and carries out one
  // answer. The redraw at the end wipes those temporary drawings, which the next pass then draws
  // again.
  for (bool going = true; going;) {
    OutlineDraw(reader, group, target, true);
    GradingFitPoints(fit, kFitDraw, kFitMarks, 0, nullptr);
    GradingFitPoints(fit, kFitDraw, kFitCandidates, 0, nullptr);
    display::PanelsReset(kPanelsStart);
    const std::string title = GradingLine("gfpfit1", 5);
    // One row of four buttons, 670 by 40 pixels, over the top of the view.
    display::PanelPlace(1, 0, 0, kFitPanelWidth, kFitPanelHeight, title.c_str(),
                        static_cast<int16_t>(title.size()), kAlignCentre, kAlignTop);
    SheetItems(1, display::kPanelButton, 1, 1, -14, 12,
               {GradingLine("gfpfit1", 1), GradingLine("gfpfit1", 2), GradingLine("gfpfit1", 3),
                GradingLine("gfpfit1", 4)});
    int16_t panel = 0, item = 0;
    // The wait has ended the panel's input; a new reset here would take
    // the clicks of "one by one" for the panel again.
    store::ValueHandle v;
    {
      // A menu choice of a view command runs from inside the panel.
      const display::MenuChoicesTaken menus(ScreenKeyCommand);
      v = display::PanelsWait(1, &panel, &item);
    }
    // A view command (a key, a popup item, the wheel) runs and the marks
    // are drawn again over the view it leaves.
    if (ScreenCommandTake(v, panel, item)) continue;
    display::ValueCommandCode(0);
    // Leaving by Escape or an empty answer has the same effect as the fourth button: the marks
    // stay where the fitting has put them.
    if (panel == 0 && (item == 0 || display::PanelsWaitEscaped(panel, item))) break;
    if (panel != 1) continue;
    switch (item) {
      case 1:
      case 3:
        // The segments are erased while the table still holds the positions they were drawn with.
        // The first button then fits to the near candidates, the third sends all marks back home.
        GradingFitPoints(fit, kFitErase, kFitMarks, 0, nullptr);
        GradingFitAll(fit, item == 1);
        break;
      case 2:
        for (;;) {
          store::Input().PromptShow(GradingLine("gfpfit2", 1).c_str(),
                                    static_cast<int16_t>(GradingLine("gfpfit2", 1).size()), 6);
          PointF p;
          // One point at most: the right button ends the repetition.
          if (!PointOf(store::Input().Point(GradingLine("gfpfit2", 1).c_str(), -1), p)) break;
          // The nearest mark is taken without the 3.0 limit, so a rough click is enough; the same
          // goes for the candidate below.
          const int16_t mark = GradingFitPoints(fit, kFitNearest, kFitMarks, 0, &p);
          if (mark == 0) break;
          PointF from;
          // The mark's current position is the base from which the second point is asked.
          GradingFitPoints(fit, kFitGet, kFitMarks, mark, &from);
          const store::ValueHandle second =
              store::Input().PointFrom(from.x, from.y, GradingLine("gfpfit2", 2).c_str());
          PointF q;
          if (!PointOf(second, q)) break;
          const int16_t candidate = GradingFitPoints(fit, kFitNearest, kFitCandidates, 0, &q);
          if (candidate == 0) break;
          // Erase, move, draw: the old segment can be erased only while the table still holds the
          // mark's old position.
          GradingFitPoints(fit, kFitErase, kFitMarks, mark, nullptr);
          GradingFitOne(fit, mark, candidate);
          GradingFitPoints(fit, kFitDraw, kFitMarks, mark, nullptr);
        }
        break;
      case 4: going = false; break;
      default: break;
    }
    display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  }
  GradingSettingsCurrent().level = level;
  display::ViewTableCurrent() = kept;
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return 0;
}

}  // namespace grading
