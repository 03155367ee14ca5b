// Tucks.
#include "drafting/darts/tuck.h"

#include <cmath>

#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "drafting/cuts/design_cut.h"
#include "drafting/design_input.h"
#include "drafting/cuts/spread.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "notches/followups/edit_repair.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"

namespace drafting {

using store::ValueHandle;

namespace {

// Opens a piece at tuck lines by given widths while keeping its span along a base line. The input
// functions turn the picks into a layout, whose entries run from bs to be. TuckSolve models the
// piece as panels between neighbouring lines, spreads them, turns them step by step until the span
// fits its target and lays them back on the base line. The user confirms a preview of these
// panels, and only then does Apply cut the piece and move each part to its panel's place. The
// lines, widths, entries and panels must keep the same order throughout.
constexpr double kDegPerRad = 180.0 / 3.141592;
constexpr float kClose = 0.01f;
// One limit for the whole solution: TuckSolve and Close count in the same variable, so repeated
// width corrections do not start the count again.
constexpr int kPassesMax = 10000;

// Signed distance of p from the line a->b (positive on its left); 0 when a
// and b coincide.
double SideOf(PointF p, PointF a, PointF b) {
  geometry::LineEq e;
  // Callers take 0 as lying on the line, so a line without length gives no side rather than a
  // random one.
  if (geometry::LineEqFromPoints(a, b, e) != 0) return 0.0;
  return geometry::LineEqSignedDistance(p, e);
}

double Direction(PointF a, PointF b) {
  return std::atan2(double(b.y) - a.y, double(b.x) - a.x) * kDegPerRad;
}

// The panel table as one run of points, four a panel.
struct Table {
  std::vector<TuckPanel>& panels;
  // Index 4 * l + 2 is the far end of the line that closes panel l. Index 6, for example, is point
  // 2 of panel 1.
  PointF& At(size_t i) { return panels[i / 4].p[i % 4]; }
  size_t Size() const { return panels.size() * 4; }
  // The range excludes `to`, so Turn(0, 4 * l + 4, ...) takes panels 0 to l whole. The centre is
  // passed by value and does not change when it is itself a point in the range.
  void Turn(size_t from, size_t to, PointF c, double degrees) {
    for (size_t i = from; i < to; ++i) At(i) = PointTurned(At(i), c, degrees);
  }
  void Shift(size_t from, size_t to, double dx, double dy) {
    for (size_t i = from; i < to; ++i) {
      PointF& p = At(i);
      p = PointF{static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)};
    }
  }
};

int16_t GiveUp() {
  store::Beep(5);
  return 1;
}

// Opens the panels at every tuck line: the part before line l moves away
// from it by its width.
void Open(const TuckLayout& layout, std::vector<TuckPanel>& panels) {
  Table t{panels};
  for (size_t l = 0; l < layout.entries.size(); ++l) {
    // Line l is read from the panel after it, which this loop has not moved yet, so it still lies
    // where it was drawn.
    const PointF a = panels[l + 1].p[0], b = panels[l + 1].p[1];
    const double len = geometry::PointDistanceD(a, b);
    if (len < 1e-6) continue;
    // The unit normal on the side of the start panel (on the side away from
    // the next line when the start lies on this one).
    double side = SideOf(panels[0].p[0], a, b);
    // When the start lies on the line its side is undecided; the opposite of where the next line
    // lies is used instead.
    if (std::fabs(side) < 1e-6) side = -SideOf(panels[l + 1].p[2], a, b);
    const double sign = side < 0.0 ? -1.0 : 1.0;
    const double nx = -(double(b.y) - a.y) / len, ny = (double(b.x) - a.x) / len;
    const double w = layout.entries[l].width;
    // Shifts add up towards the start. With three parallel lines of width 2, panel 0 moves by 6,
    // panel 1 by 4, panel 2 by 2 and the last panel stays.
    t.Shift(0, 4 * l + 4, sign * w * nx, sign * w * ny);
  }
}

double Measured(const TuckLayout& layout, const std::vector<TuckPanel>& panels) {
  const TuckPanel& s = panels.front();
  const TuckPanel& l = panels.back();
  // Type 2 measures the last base point square to the starting edge; the other types measure
  // straight between the two base ends. The target in the layout is taken in the same way for each
  // type, so the two can be compared.
  if (layout.type == 2) return std::fabs(SideOf(l.p[3], s.p[0], s.p[1]));
  return geometry::PointDistanceD(s.p[1], l.p[3]);
}

// Turns the panels until the span is kept. 0; 1 when it cannot be done.
int16_t Close(const TuckLayout& layout, std::vector<TuckPanel>& panels, double total, int& passes) {
  Table t{panels};
  const size_t n = layout.entries.size();
  for (;;) {
    const double diff = Measured(layout, panels) - layout.target;
    if (std::fabs(diff) < kClose) return 0;
    // This also ends the loop when each line is too short to be turned and the difference can no
    // longer change.
    if (++passes >= kPassesMax) return GiveUp();
    for (size_t l = 0; l < n; ++l) {
      const PointF p2 = panels[l].p[2], p3 = panels[l].p[3];
      const double len = geometry::PointDistanceD(p2, p3);
      // The step divides by this length, so a line shrunk to a point is passed over.
      if (len * 10.0 < 0.01) continue;
      // Each line takes a share of the difference in proportion to its width, kept small so that
      // the span is approached in many passes. With diff 6, width 2 of a total of 4 and len 10,
      // the ratio is 1 / 100, a turn of about 0.57 degrees.
      const double ratio = (2.0 * diff * layout.entries[l].width / total / 6.0) / (10.0 * len);
      // A tuck line too short to turn by the step cannot be solved.
      if (!std::isfinite(ratio) || std::fabs(ratio) > 1.0) return GiveUp();
      double angle = std::asin(ratio) * kDegPerRad;
      const PointF pivot = panels[l + 1].p[0];
      // The sign makes a positive difference swing the base end of the line towards the next
      // panel, so the gap closes at the base whichever way the line was drawn.
      if (SideOf(pivot, p2, p3) < 0.0) angle = -angle;
      // The two sides turn by opposite angles, each about its own far end. Those two points are
      // the centres and stay put, so the opening at the far end keeps its width while the base end
      // closes. Turns at other lines carry both sides together and do not alter this either.
      t.Turn(0, 4 * l + 4, p2, angle);
      t.Turn(4 * l + 4, t.Size(), pivot, -angle);
    }
  }
}

// Lays the solved table onto the base line.
void Align(const TuckLayout& layout, std::vector<TuckPanel>& panels) {
  Table t{panels};
  if (layout.type == 2) {
    // c is both the centre of the turn and the point that is shifted, so it still holds after the
    // turn and the shift lands it exactly on be. The turn brings the starting edge back to its
    // drawn direction.
    const PointF c = panels.back().p[3];
    const double angle = Direction(layout.startPair[0], layout.startPair[1]) -
                         Direction(panels[0].p[0], panels[0].p[1]);
    t.Turn(0, t.Size(), c, angle);
    t.Shift(0, t.Size(), double(layout.be.x) - c.x, double(layout.be.y) - c.y);
    return;
  }
  // Here the start of the base is the fixed point and the line to the last base end takes the
  // direction from bs to be. That last end falls on be only if the target equals their distance.
  const PointF c = panels[0].p[1];
  const double angle = Direction(layout.bs, layout.be) - Direction(c, panels.back().p[3]);
  t.Turn(0, t.Size(), c, angle);
  t.Shift(0, t.Size(), double(layout.bs.x) - c.x, double(layout.bs.y) - c.y);
}

}  // namespace

std::vector<TuckPanel> TuckPanelsMake(const TuckLayout& layout) {
  const auto& e = layout.entries;
  std::vector<TuckPanel> panels;
  if (e.empty()) return panels;
  // Points 0 and 1 are the far and base end of the panel's first line, 2 and 3 those of its
  // second. Each tuck line is stored twice, as the end of one panel and the start of the next, so
  // the two copies can part. Three lines give four panels.
  panels.push_back({{layout.startPair[0], layout.startPair[1], e[0].farEnd, e[0].baseEnd}});
  for (size_t l = 1; l < e.size(); ++l)
    panels.push_back({{e[l - 1].farEnd, e[l - 1].baseEnd, e[l].farEnd, e[l].baseEnd}});
  panels.push_back({{e.back().farEnd, e.back().baseEnd, layout.endPair[0], layout.endPair[1]}});
  return panels;
}

int16_t TuckSolve(TuckLayout& layout, std::vector<TuckPanel>& panels) {
  if (layout.entries.empty()) return 1;
  int passes = 0;
  for (;;) {
    double total = 0.0;
    for (const TuckEntry& e : layout.entries) total += e.width;
    // Close divides by the total. It can be zero with no zero width among the entries, for
    // instance with 2 and -2.
    if (std::fabs(total) < 1e-9) return GiveUp();
    // Each round starts again from the drawn positions, because Open, Close and Align have moved
    // the previous table.
    panels = TuckPanelsMake(layout);
    Open(layout, panels);
    if (Close(layout, panels, total, passes) != 0) return 1;
    Align(layout, panels);
    if (layout.type != 3 && layout.type != 4) return 0;
    // Between two edges the common width is found too: the start panel must
    // open at the cross line by the width.
    const TuckPanel& s = panels.front();
    // f turns the distance positive on the side of the starting edge that faces away from the
    // panel, where the opening is expected.
    const double f = SideOf(s.p[3], s.p[1], s.p[0]) < 0.0 ? 1.0 : -1.0;
    const double w = layout.entries.front().width;
    const double out = f * SideOf(layout.y, s.p[1], s.p[0]) - w;
    if (std::fabs(out) < kClose) return 0;
    if (++passes >= kPassesMax) return GiveUp();
    // The correction is spread over the number of panels. With width 2, an excess of 0.6 and three
    // panels, the next width is 2.2. It is written into the caller's layout, so the found width
    // remains there.
    const float next = static_cast<float>(w + out / double(panels.size()));
    for (TuckEntry& e : layout.entries) e.width = next;
  }
}

namespace {

ValueHandle FirstItem(ValueHandle v) {
  return store::ValueCount(v) == 0 ? store::ValueEmpty() : store::ValueListItems(v, 1, 1);
}

bool PointOf(ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }

// The end of the element nearer the reference point and its other end.
bool Ends(ValueHandle element, PointF reference, PointF& nearEnd, PointF& farEnd) {
  // Both points are measured from the end nearer the reference, so distance 0 is the near end and
  // the full length the far one.
  const ValueHandle r = geometry::PointValueMake(reference.x, reference.y);
  return PointOf(geometry::ElementPointAlong(element, 0.0f, r), nearEnd) &&
         PointOf(geometry::ElementPointAlong(element, geometry::ValueLength(element), r), farEnd);
}

bool Crossing(ValueHandle a, ValueHandle b, ValueHandle near, PointF& p) {
  return PointOf(geometry::ElementIntersection(a, b, near), p);
}

void Delete(ValueHandle v) {
  int16_t file = 0, element = 0;
  store::ValueElementRef(v, file, element);
  // A value that refers to no element of file 1 is passed over.
  if (file == 1 && element > 0) store::ElementDelete(1, element);
}

// lines and widths run in parallel. The first and last pick show which way the user worked along
// the base line, and made keeps the lines stored by type 3 so that TuckRun can remove them.
struct TuckInput {
  ValueHandle pieces, base;
  std::vector<ValueHandle> lines;
  std::vector<float> widths;
  PointF firstPick{}, lastPick{};
  ValueHandle made;  // type 3: the tuck lines it stored
  PointF pe1{};
};

// Types 1 and 2: lists of tuck lines, each with its width, until an empty
// pick or 20 lines. false when an input was missing.
bool ListsRead(int16_t type, TuckInput& in) {
  while (in.lines.size() < static_cast<size_t>(kTuckLinesMax)) {
    const ValueHandle list =
        store::Input().Pick(DesignPrompt(type == 1 ? "butack9" : "butack10"), -20);
    const int16_t count = store::ValueCount(list);
    // An empty pick is the normal end and returns true even with no lines yet; the caller checks
    // for that.
    if (count == 0) return true;
    const ValueHandle width = FirstItem(store::Input().Number(DesignPrompt("butack11"), 1));
    if (store::ValueIsEmpty(width)) return false;
    const float w = store::ValueNumberGet(width);
    // No width (or none that is a number): the list is asked again.
    if (!std::isfinite(w) || w == 0.0f) continue;
    for (int16_t k = 1; k <= count; ++k) {
      if (in.lines.size() >= static_cast<size_t>(kTuckLinesMax)) {
        // The rest of the list would pass the limit: it is dropped.
        store::Beep(1);
        break;
      }
      // One width applies to each line of its list, and the pick order becomes the panel order.
      const ValueHandle line = store::ValueListItems(list, k, k);
      PointF pick{};
      PointOf(geometry::ValuePickPoint(line), pick);
      if (in.lines.empty()) in.firstPick = pick;
      in.lastPick = pick;
      in.lines.push_back(line);
      in.widths.push_back(w);
    }
  }
  return true;
}

// The entries of the tuck lines on the base line; false (with the message)
// when a line misses it.
bool EntriesMake(const TuckInput& in, ValueHandle baseLine, TuckLayout& layout) {
  // The middle of the base line serves as the reference for choosing a crossing.
  const ValueHandle mid = geometry::ElementMidPoint(baseLine);
  for (size_t i = 0; i < in.lines.size(); ++i) {
    PointF x{};
    if (!Crossing(in.lines[i], baseLine, mid, x)) {
      store::Beep(1);
      DesignNotice(DesignPrompt("butack13"));
      return false;
    }
    TuckEntry e;
    // baseEnd is the line's own end nearer the crossing, not the crossing itself, so a line that
    // runs past the base keeps its full length.
    if (!Ends(in.lines[i], x, e.baseEnd, e.farEnd)) return false;
    e.width = in.widths[i];
    layout.entries.push_back(e);
  }
  return true;
}

// The tuck lines of type 3: N lines between the edge and the cross line,
// stored and added to the piece list.
bool LinesMake(int16_t n, ValueHandle e1, ValueHandle kPart, PointF pe1, PointF q, TuckInput& in) {
  // n lines divide the edge into n + 1 equal parts. With n = 3 and a length of 40 the points lie
  // 30, 20 and 10 from pe1, so the first line is the one nearest the start at the crossing of the
  // edges, as the panel order requires.
  const float stepE = geometry::ValueLength(e1) / float(n + 1);
  const float stepK = geometry::ValueLength(kPart) / float(n + 1);
  const ValueHandle r1 = geometry::PointValueMake(pe1.x, pe1.y);
  const ValueHandle r2 = geometry::PointValueMake(q.x, q.y);
  ValueHandle made = store::ValueEmpty();
  for (int k = 1; k <= n; ++k) {
    const ValueHandle a = geometry::ElementPointAlong(e1, float(n + 1 - k) * stepE, r1);
    const ValueHandle b = geometry::ElementPointAlong(kPart, float(n + 1 - k) * stepK, r2);
    made = store::ValueListAppend(made, geometry::LineValueFromPoints(a, b));
  }
  // Stored in the input record before the count is checked, so that the caller can delete these
  // lines even when this returns false.
  in.made = store::Input().ElementsStore(made);
  const int16_t count = store::ValueCount(in.made);
  if (count != n) return false;
  for (int16_t k = 1; k <= count; ++k) in.lines.push_back(store::ValueListItems(in.made, k, k));
  // The new lines join the piece list and so take part in the cut along the base line.
  in.pieces = store::ValueListAppend(in.pieces, in.made);
  return true;
}

// Input of types 1 and 2. false when it ended.
bool InputOnBase(int16_t type, TuckInput& in, TuckLayout& layout, PointF& r0) {
  const ValueHandle box = store::Input().Point(DesignPrompt("butack1"), 2);
  if (store::ValueCount(box) != 2) return false;
  in.pieces = store::Input().BoxPick(store::kBoxInsideOrCrossing, store::ValueListItems(box, 1, 1),
                                     store::ValueListItems(box, 2, 2));
  if (store::ValueCount(in.pieces) == 0 || PieceTooLarge(in.pieces)) return false;
  if (notches::PieceSeamLinesAskDelete(in.pieces) != 0) return false;
  in.base = FirstItem(store::Input().Pick(DesignPrompt("butack3"), 1));
  if (store::ValueIsEmpty(in.base)) return false;
  PointF b0{}, b1{};
  ValueHandle limit = store::ValueEmpty();
  if (type == 2) {
    limit = FirstItem(store::Input().Pick(DesignPrompt("butack4"), 1));
    if (store::ValueIsEmpty(limit)) return false;
    if (!Crossing(in.base, limit, geometry::ValuePickPoint(limit), r0)) return false;
  } else {
    // The base line's start: the first point of its geometry.
    if (!PointOf(geometry::ElementPointAlong(in.base, 0.0f, store::ValueEmpty()), r0)) return false;
  }
  if (!Ends(in.base, r0, b0, b1)) return false;
  if (!ListsRead(type, in) || in.lines.empty()) return false;
  layout.bs = b0;
  layout.be = b1;
  // The panels have to follow the order of the picks. If the first line was picked 30 from b0 and
  // the last 10 from it, the base is reversed and starts at b1. A single line compares equal and
  // leaves it as it is.
  if (geometry::PointDistanceD(in.lastPick, b0) < geometry::PointDistanceD(in.firstPick, b0))
    std::swap(layout.bs, layout.be);
  if (!EntriesMake(in, in.base, layout)) return false;
  if (type == 1) {
    // Type 1 has no edge at its ends, so the first and last panels come to a point on the base
    // line. The target is the drawn distance, so the base keeps its span after the tucks are
    // added.
    layout.startPair[0] = layout.startPair[1] = layout.bs;
    layout.target = static_cast<float>(geometry::PointDistanceD(layout.bs, layout.be));
  } else {
    PointF m0{}, m1{};
    // m0 is the end of the limit line on the side of the first tuck line's far end, which makes
    // the starting edge run far to base like the tuck lines.
    if (!Ends(limit, layout.entries.front().farEnd, m0, m1)) return false;
    layout.startPair[0] = m0;
    layout.startPair[1] = r0;
    layout.target = static_cast<float>(std::fabs(SideOf(layout.be, m0, r0)));
  }
  layout.endPair[0] = layout.endPair[1] = layout.be;
  return true;
}

// Input of types 3 and 4. false when it ended (tuck lines made by type 3
// stay in `in.made`).
bool InputBetweenEdges(int16_t type, TuckInput& in, TuckLayout& layout, PointF& r0) {
  in.pieces = store::Input().Pick(DesignPrompt("butack2"), -999);
  if (store::ValueCount(in.pieces) == 0 || PieceTooLarge(in.pieces)) return false;
  in.base = FirstItem(store::Input().Pick(DesignPrompt("butack3"), 1));
  if (store::ValueIsEmpty(in.base)) return false;
  const ValueHandle edges = store::Input().Pick(DesignPrompt("butack5"), -2);
  if (store::ValueCount(edges) != 2) return false;
  const ValueHandle e1 = store::ValueListItems(edges, 1, 1);
  const ValueHandle e2 = store::ValueListItems(edges, 2, 2);
  const ValueHandle k = FirstItem(store::Input().Pick(DesignPrompt("butack6"), 1));
  if (store::ValueIsEmpty(k)) return false;
  int16_t n = 0;
  ValueHandle picked = store::ValueEmpty();
  if (type == 3) {
    const ValueHandle v = FirstItem(store::Input().Number(DesignPrompt("butack7"), 1));
    if (store::ValueIsEmpty(v)) return false;
    const float x = store::ValueNumberGet(v);
    // The range is tested on the float before the cast; 2.7 then becomes 2.
    if (!std::isfinite(x) || x < 1.0f || x >= float(kTuckLinesMax + 1)) return false;
    n = static_cast<int16_t>(x);
  } else {
    picked = store::Input().Pick(DesignPrompt("butack8"), -20);
    n = store::ValueCount(picked);
  }
  if (n < 1 || n > kTuckLinesMax) return false;
  PointF x{}, pe1{}, pe2{}, dummy{};
  if (!Crossing(e1, e2, geometry::ValuePickPoint(e1), x)) return false;
  if (!Ends(e1, x, dummy, pe1) || !Ends(e2, x, dummy, pe2)) return false;
  // If the two edges already end at the same place there is no difference for the tucks to take
  // up.
  if (geometry::PointDistanceD(pe1, pe2) < 0.02) return false;
  // Only a first estimate, which TuckSolve then corrects. A gap of 12 and three lines start with a
  // width of 3.
  const float w = static_cast<float>(geometry::PointDistanceD(pe1, pe2) / (n + 1));
  PointF y{}, q{}, kFar{};
  if (!Crossing(in.base, k, geometry::ValuePickPoint(in.base), y)) return false;
  if (!Ends(k, pe1, q, kFar)) return false;
  const ValueHandle yv = geometry::PointValueMake(y.x, y.y);
  const ValueHandle qv = geometry::PointValueMake(q.x, q.y);
  // Only the stretch of the cross line from the base line to its end nearer pe1 is divided for the
  // tuck lines.
  const ValueHandle kPart = geometry::ValuePartBetween(k, yv, yv, qv, qv);
  if (store::ValueIsEmpty(kPart)) return false;
  if (type == 3) {
    if (!LinesMake(n, e1, kPart, pe1, q, in)) return false;
  } else {
    for (int16_t i = 1; i <= n; ++i) in.lines.push_back(store::ValueListItems(picked, i, i));
  }
  in.widths.assign(in.lines.size(), w);
  r0 = x;
  in.pe1 = pe1;
  layout.bs = x;
  layout.be = pe1;
  layout.y = y;
  // The first edge plays the part of the base line here. The picks of type 4 are not sorted, so
  // they should run from the crossing of the edges towards pe1.
  if (!EntriesMake(in, e1, layout)) return false;
  layout.startPair[0] = y;
  layout.startPair[1] = x;
  layout.endPair[0] = q;
  layout.endPair[1] = pe1;
  // The first edge is to open until its ends are as far apart as those of the second edge.
  layout.target = static_cast<float>(geometry::PointDistanceD(x, pe2));
  return true;
}

void Preview(const std::vector<TuckPanel>& panels, int16_t colour) {
  // Passes the points of the first panel with the number of panels, and so relies on the panels
  // lying one after another in the vector.
  PanelQuadDraw(panels.front().p, static_cast<int16_t>(panels.size()), colour);
}

// true to apply; false when answered no.
bool Confirmed(const std::vector<TuckPanel>& panels) {
  return DesignPreviewConfirmed([&](int16_t colour) { Preview(panels, colour); });
}

void Apply(int16_t type, const TuckInput& in, const TuckLayout& layout,
           const std::vector<TuckPanel>& panels, PointF r0) {
  const PointF side = type <= 2 ? in.firstPick : in.pe1;
  ValueHandle staying, moving;
  PointF reference = r0;
  // The first cut moves nothing: it separates the side of the base line to be tucked, and only
  // that part goes on.
  DesignCutApply(PointF{}, PointF{}, 0.0f, in.pieces, in.base, side, reference, kCutMovingOnly,
                 staying, moving);
  ValueHandle pieces = moving;
  const size_t n = layout.entries.size();
  for (size_t i = 0; i < n; ++i) {
    const TuckEntry& e = layout.entries[i];
    const float angle = static_cast<float>(Direction(panels[i].p[2], panels[i].p[3]) -
                                           Direction(e.farEnd, e.baseEnd));
    // The reference is set again before each cut, so nothing an earlier call may have written to
    // it is carried on.
    reference = r0;
    // Cuts off the part on the bs side and moves it to its solved panel. The staying rest is still
    // in its drawn place, so the drawn entry remains valid for the next line. A difference of
    // angles such as 358 degrees has the same effect as -2.
    DesignCutApply(e.farEnd, panels[i].p[2], angle, pieces, in.lines[i], layout.bs, reference,
                   kCutStayingOnly, staying, moving);
    pieces = staying;
  }
  const TuckEntry& e = layout.entries.back();
  const TuckPanel& last = panels.back();
  const float angle =
      static_cast<float>(Direction(last.p[0], last.p[1]) - Direction(e.farEnd, e.baseEnd));
  reference = r0;
  // After the loop only the last panel is left. It is placed by using the last tuck line a second
  // time, now with the side of be.
  DesignCutApply(e.farEnd, last.p[0], angle, pieces, in.lines.back(), layout.be, reference,
                 kCutStayingOnly, staying, moving);
  // Must wait until here, because that line serves in both of the last two cuts.
  Delete(in.lines.back());
}

}  // namespace

// Runs input, solution, preview and cutting in that order, and cuts no part of the piece before
// the preview is confirmed. Returns 1 for a type outside 1 to 4, an incomplete input, an unsolved
// layout or a refused preview.
int16_t TuckRun(int16_t type) {
  if (type < 1 || type > 4) return 1;
  const int16_t colour = store::DrawAttrsCurrent().colour;
  auto finish = [colour](int16_t answer) {
    store::DrawAttrsCurrent().colour = colour;
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    return answer;
  };
  TuckInput in;
  TuckLayout layout;
  layout.type = type;
  PointF r0{};
  const bool given =
      type <= 2 ? InputOnBase(type, in, layout, r0) : InputBetweenEdges(type, in, layout, r0);
  if (!given) {
    // Lines that type 3 made before the input failed are deleted again:
    // nothing changes.
    for (int16_t k = store::ValueCount(in.made); k >= 1; --k)
      Delete(store::ValueListItems(in.made, k, k));
    return finish(1);
  }
  std::vector<TuckPanel> panels;
  // Lines made by type 3 stay when the solver fails: the user sees where
  // the tucks would be.
  if (TuckSolve(layout, panels) != 0) {
    display::ScreenTextAtCell(10, 10, 1, DesignPrompt("butack12"), 22);
    return finish(1);
  }
  if (!Confirmed(panels)) {
    // Refusing the preview removes the stored tuck lines again; only type 3 puts lines in this
    // list.
    for (int16_t k = store::ValueCount(in.made); k >= 1; --k)
      Delete(store::ValueListItems(in.made, k, k));
    return finish(1);
  }
  Apply(type, in, layout, panels, r0);
  return finish(0);
}

}  // namespace drafting
