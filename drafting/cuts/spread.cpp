// Spreading fullness over slash lines.
#include "drafting/cuts/spread.h"

#include <cmath>

#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/cuts/design_cut.h"
#include "drafting/design_input.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/input/highlight_modes.h"

namespace drafting {

using store::ValueHandle;

namespace {

// The solver and the cut angles go through this same factor, so an angle turned into degrees here
// and back in PointTurned loses nothing to the shortened pi.
constexpr double kDegPerRad = 180.0 / 3.141592;
constexpr float kTolerance = 0.05f;
constexpr int kParallelPasses = 200;
// Counts the parallel passes too, since the turning stage goes on with the same counter.
constexpr int kAllPasses = 500;

// Degrees from the direction a->b to the direction c->d.
double AngleBetween(PointF a, PointF b, PointF c, PointF d) {
  // The difference is not reduced to a half turn. PointTurned takes its cosine and sine, so 350
  // and -10 degrees give the same turn.
  return (double(geometry::PointAngleRad(c, d)) - geometry::PointAngleRad(a, b)) * kDegPerRad;
}

// The working polyline: 4 points an entry.
struct Work {
  // A reference, so every turn and shift moves the caller's entries directly.
  std::vector<SpreadEntry>& e;
  // Flat index 4 * entry + point: i = 6 is P2 of entry 1.
  PointF& At(size_t i) { return e[i / 4].p[i % 4]; }
  size_t Size() const { return e.size() * 4; }

  // Half-open range. The centre comes by value because callers pass points of this same polyline,
  // which the loop may rewrite.
  void Turn(size_t from, size_t to, PointF centre, double degrees) {
    for (size_t i = from; i < to; ++i) At(i) = PointTurned(At(i), centre, degrees);
  }
  void Shift(size_t from, size_t to, double dx, double dy) {
    for (size_t i = from; i < to; ++i) {
      PointF& p = At(i);
      p = PointF{static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)};
    }
  }
  // The points before entry i (its P0 and P1 included) and after it.
  void TurnBefore(size_t i, PointF centre, double degrees) { Turn(0, 4 * i + 2, centre, degrees); }
  // Together with TurnBefore this splits the polyline inside entry i, between P1 and P2. With
  // three entries and i = 1, points 0 to 5 go with the part before and 6 to 11 with the part
  // after, so the entry opens or closes while both parts stay rigid.
  void TurnAfter(size_t i, PointF centre, double degrees) {
    Turn(4 * i + 2, Size(), centre, degrees);
  }
};

int16_t Refused() {
  store::Beep(5);
  return 1;
}

}  // namespace

PointF PointTurned(PointF p, PointF centre, double degrees) {
  // Computed in double and narrowed once at the end. A positive angle turns x toward y: (1, 0)
  // about the origin by 90 degrees lands on about (0, 1).
  const double t = degrees / kDegPerRad, c = std::cos(t), s = std::sin(t);
  const double x = double(p.x) - centre.x, y = double(p.y) - centre.y;
  return PointF{static_cast<float>(centre.x + c * x - s * y),
                static_cast<float>(centre.y + s * x + c * y)};
}

int16_t SpreadSolve(std::vector<SpreadEntry>& entries) {
  const size_t n = entries.size();
  if (n == 0) return 1;
  double total = 0.0;
  for (const SpreadEntry& e : entries) total += e.weight;
  // With no weight at all there is nothing to share the opening by.
  if (std::fabs(total) < 1e-9) return Refused();
  Work w{entries};
  SpreadEntry& first = entries.front();
  SpreadEntry& last = entries.back();
  // The near span d0 and far span d1 are the targets of the whole solve, so they must be measured
  // before closing the pairs moves anything. s0 and f0 are copied for the same reason; the final
  // step lays the result back on them.
  const double d0 = geometry::PointDistanceD(first.p[1], last.p[3]);
  const double d1 = geometry::PointDistanceD(first.p[0], last.p[2]);
  const PointF s0 = first.p[0], f0 = last.p[2];

  // Close the pairs.
  double g = 0.0;
  // Turning the part before a pair about the near end P1 makes its first leg parallel to the
  // second. Earlier pairs turn along rigidly and stay closed. g adds up the far widths taken out;
  // with no pairs it stays 0 and there is nothing to open.
  for (size_t q = 0; q < n; ++q) {
    if (!entries[q].pair) continue;
    SpreadEntry& e = entries[q];
    g += geometry::PointDistanceD(e.p[0], e.p[2]);
    w.TurnBefore(q, e.p[1], AngleBetween(e.p[1], e.p[0], e.p[3], e.p[2]));
  }

  // Open in parallel until the far span is back.
  int pass = 0;
  for (;;) {
    ++pass;
    if (pass >= kParallelPasses) return Refused();
    for (size_t i = 0; i < n; ++i) {
      const bool lastEntry = i + 1 == n;
      if (lastEntry && n < 2) continue;
      // The last entry has no next one, so it measures against the one before. That direction
      // points backwards, hence the minus sign on its share: the points after it still move away
      // from the rest.
      const size_t neighbour = lastEntry ? n - 2 : i + 1;
      // Each line takes its part of the missing far span by weight: with g = 4 and weights 1 and 3
      // the shifts are 1 and 3.
      const double share = (lastEntry ? -g : g) * entries[i].weight / total;
      geometry::LineEq line;
      if (geometry::LineEqFromPoints(entries[i].p[3], entries[i].p[2], line) != 0) continue;
      const PointF target = entries[neighbour].p[0];
      const PointF foot = geometry::LineEqFoot(target, line);
      const double l = geometry::PointDistanceD(foot, target);
      // With the neighbour's far end on the line itself there is no direction to open in, and the
      // division below would be by zero.
      if (l <= 0.0) continue;
      // Moves P2, P3 and all later points at right angles to the line, so the opening has the same
      // width at both ends.
      w.Shift(4 * i + 2, w.Size(), share * (double(target.x) - foot.x) / l,
              share * (double(target.y) - foot.y) / l);
    }
    // The shifts run in different directions, so the span rarely grows by exactly g. What is left
    // is shared out again, and a negative g moves the lines back.
    g = d1 - geometry::PointDistanceD(first.p[0], last.p[2]);
    if (std::fabs(g) <= kTolerance) break;
  }

  // Turn the lines until the near span is back too.
  double e = geometry::PointDistanceD(first.p[1], last.p[3]) - d0;
  double error = e;
  // Turning about the far ends changes the near openings and leaves the far ones alone; false
  // swaps the two roles.
  bool far = true;
  for (;;) {
    ++pass;
    if (pass >= kAllPasses) return Refused();
    for (size_t i = 0; i < n; ++i) {
      SpreadEntry& s = entries[i];
      if (s.weight == 0.0f) continue;
      const double l = geometry::PointDistanceD(s.p[0], s.p[1]);
      // Also keeps the division by l below away from zero.
      if (l < 0.01) continue;
      // Both sides of the entry turn, each taking a third of its share, so a pass aims at two
      // thirds of the error and approaches the target gradually. With e = 0.6, weight 2, total 4
      // and l = 10, the ratio is 0.6 * 2 / 12 / 10 = 0.01, about 0.57 degrees a side.
      const double ratio = e * s.weight / (3.0 * total) / l;
      // A line too short for the error it must take cannot turn that far.
      if (std::fabs(ratio) > 1.0) return Refused();
      double angle = std::asin(ratio) * kDegPerRad;
      geometry::LineEq line;
      // Which turn widens the entry depends on the side of the line P0 P1 on which its partner
      // lies, so the sign follows P2.
      if (geometry::LineEqFromPoints(s.p[1], s.p[0], line) == 0 &&
          geometry::LineEqSignedDistance(s.p[2], line) > 0.0f)
        angle = -angle;
      // When a pass corrects the far span, e holds only the size of g. A negative g means that
      // span is too long, so the turn is reversed here.
      if (std::fabs(error) < kTolerance && g < 0.0) angle = -angle;
      const PointF before = far ? s.p[0] : s.p[1];
      w.TurnBefore(i, before, angle);
      const PointF after = far ? s.p[2] : s.p[3];
      w.TurnAfter(i, after, -angle);
    }
    g = d1 - geometry::PointDistanceD(first.p[0], last.p[2]);
    error = geometry::PointDistanceD(first.p[1], last.p[3]) - d0;
    // The near span comes first; the far one is corrected only in passes where the near one fits.
    // Correcting one can disturb the other, so the loop ends only when both are within the
    // tolerance.
    if (std::fabs(error) > kTolerance) {
      e = error;
      far = true;
    } else if (std::fabs(g) > kTolerance) {
      e = std::fabs(g);
      far = false;
    } else {
      break;
    }
  }

  // Lay the solved polyline back so that its far span lies where it was.
  const PointF start = first.p[0];
  // Turning about the first far end sets the direction of the far span; the shift then puts that
  // end on s0. The last far end meets f0 to within the tolerance left in the span's length.
  w.Turn(0, w.Size(), start, AngleBetween(start, last.p[2], s0, f0));
  w.Shift(0, w.Size(), double(s0.x) - start.x, double(s0.y) - start.y);
  return 0;
}

int16_t PanelQuadDraw(const PointF* records, int16_t n, int16_t colour) {
  std::vector<ValueHandle> lines;
  for (int16_t k = 0; k < n; ++k) {
    const PointF* q = records + 4 * k;
    // P0 and P2 are the far corners, P1 and P3 the near ones, so these four segments form the
    // outline without diagonals.
    const int pairs[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
    for (const auto& p : pairs)
      lines.push_back(geometry::LineValueFromCoords(q[p[0]].x, q[p[0]].y, q[p[1]].x, q[p[1]].y));
  }
  if (!lines.empty())
    display::ValueHighlight(display::kHighlightAlways,
                            store::ValueListAppendArray(store::ValueEmpty(), lines.data(),
                                                        static_cast<int>(lines.size())),
                            colour);
  return 0;
}

namespace {

struct SpreadInput {
  ValueHandle pieces;
  std::vector<SpreadEntry> entries;
  std::vector<ValueHandle> lines;  // slot k: the line of entry k (0-based)
  ValueHandle lastPartner;         // the second line of a pair that is last
};

ValueHandle FirstItem(ValueHandle v) {
  return store::ValueCount(v) == 0 ? store::ValueEmpty() : store::ValueListItems(v, 1, 1);
}

// The near end (toward R) and the far end of a picked line.
bool Ends(ValueHandle line, ValueHandle r, PointF& nearEnd, PointF& farEnd) {
  // Both ends are measured from R, so a line's own drawing direction does not matter. The solver
  // depends on P0 being far and P1 near throughout.
  const ValueHandle p1 = geometry::ElementPointAlong(line, 0.0f, r);
  const ValueHandle p0 = geometry::ElementPointAlong(line, geometry::ValueLength(line), r);
  return geometry::ValuePointGet(p1, nearEnd) && geometry::ValuePointGet(p0, farEnd);
}

// 0 with the entries; 1 when the user ended or input was missing.
int16_t Collect(SpreadInput& in) {
  const ValueHandle box = store::Input().Point(DesignPrompt("butazh1"), 2);
  if (store::ValueCount(box) != 2) return 1;
  in.pieces = store::Input().BoxPick(store::kBoxInsideOrCrossing, store::ValueListItems(box, 1, 1),
                                     store::ValueListItems(box, 2, 2));
  if (store::ValueCount(in.pieces) == 0 || PieceTooLarge(in.pieces)) return 1;
  const ValueHandle r = FirstItem(store::Input().Point(DesignPrompt("butazh2"), 1));
  if (store::ValueIsEmpty(r)) return 1;
  for (;;) {
    const ValueHandle choice = FirstItem(store::Input().Number(DesignPrompt("butazh3"), 1));
    if (store::ValueIsEmpty(choice)) return 1;
    const float x = store::ValueNumberGet(choice);
    // The range check comes before the cast because converting a huge or non-finite float to int
    // is undefined. Such input becomes -1 and the question is asked again; 1.7 is cut to 1.
    const int which = std::isfinite(x) && std::fabs(x) < 100.0f ? static_cast<int>(x) : -1;
    if (which == 0) return 1;
    if (which == 3) {
      if (!in.entries.empty()) return 0;
      // Nothing given yet: say so and start the list again.
      store::Beep(1);
      // The number entered here is dropped; the prompt only holds the message until the user
      // replies.
      store::Input().Number(DesignPrompt("butazh8"), 1);
      continue;
    }
    if (which != 1 && which != 2) continue;
    // A full list refuses further lines but does not end the input, so the user can still choose 3
    // and go on with what was given.
    if (in.entries.size() >= static_cast<size_t>(kSpreadEntriesMax)) {
      store::Beep(1);
      continue;
    }
    SpreadEntry entry;
    entry.pair = which == 2;
    const ValueHandle line =
        FirstItem(store::Input().Pick(DesignPrompt(entry.pair ? "butazh4" : "butazh6"), 1));
    if (store::ValueIsEmpty(line)) return 1;
    ValueHandle partner = store::ValueEmpty();
    if (entry.pair) {
      partner = FirstItem(store::Input().Pick(DesignPrompt("butazh5"), 1));
      if (store::ValueIsEmpty(partner)) return 1;
    }
    const ValueHandle weight = FirstItem(store::Input().Number(DesignPrompt("butazh7"), 1));
    if (store::ValueIsEmpty(weight)) return 1;
    entry.weight = store::ValueNumberGet(weight);
    if (!std::isfinite(entry.weight)) return 1;
    if (!Ends(line, r, entry.p[1], entry.p[0])) return 1;
    if (entry.pair) {
      if (!Ends(partner, r, entry.p[3], entry.p[2])) return 1;
    } else {
      // The two sides of a single line start on top of each other; the solver opens the line by
      // moving them apart.
      entry.p[2] = entry.p[0];
      entry.p[3] = entry.p[1];
    }
    // The solver moves p, while Apply needs the original position to work out each panel's move.
    entry.picked[0] = entry.p[0];
    entry.picked[1] = entry.p[1];
    // Entries and lines are appended together, after every check has passed, so the same index
    // fits both.
    in.entries.push_back(entry);
    in.lines.push_back(line);
    in.lastPartner = partner;
  }
}

void Preview(const std::vector<SpreadEntry>& entries, int16_t colour) {
  std::vector<PointF> quads;
  // A panel lies between the partner side of one entry and the first side of the next, so n
  // entries give n - 1 panels. The outermost two lines are drawn separately below.
  for (size_t k = 0; k + 1 < entries.size(); ++k) {
    quads.push_back(entries[k].p[2]);
    quads.push_back(entries[k].p[3]);
    quads.push_back(entries[k + 1].p[0]);
    quads.push_back(entries[k + 1].p[1]);
  }
  if (!quads.empty()) PanelQuadDraw(quads.data(), static_cast<int16_t>(quads.size() / 4), colour);
  const SpreadEntry& f = entries.front();
  const SpreadEntry& l = entries.back();
  const ValueHandle ends = store::ValueListCombine(
      geometry::LineValueFromCoords(f.p[0].x, f.p[0].y, f.p[1].x, f.p[1].y),
      geometry::LineValueFromCoords(l.p[2].x, l.p[2].y, l.p[3].x, l.p[3].y));
  display::ValueHighlight(display::kHighlightAlways, ends, colour);
}

// true to apply, false to end.
bool Confirmed(const std::vector<SpreadEntry>& entries) {
  return DesignPreviewConfirmed([&](int16_t colour) { Preview(entries, colour); });
}

int16_t ElementOf(ValueHandle v) {
  int16_t file = 0, element = 0;
  store::ValueElementRef(v, file, element);
  // Elements of any other file give 0, which Delete takes as nothing to delete.
  return file == 1 ? element : 0;
}

void Delete(ValueHandle v) {
  const int16_t n = ElementOf(v);
  if (n > 0) store::ElementDelete(1, n);
}

// s0, f0 and n0 are positions from before the solve: the first far end, and the far and near ends
// of the last entry's partner side.
void Apply(SpreadInput& in, PointF s0, PointF f0, PointF n0) {
  std::vector<SpreadEntry>& e = in.entries;
  const size_t n = e.size();
  const PointF far1 = e[0].picked[0];
  const PointF far2 = n > 1 ? e[1].picked[0] : far1;
  // A point 0.1 off the first far end on both axes, away from the second line's far end: with far
  // ends at x = 10 and x = 30 it lies at x = 9.9. A lone entry gets plus 0.1.
  PointF side{s0.x + (far1.x < far2.x ? -0.1f : 0.1f), s0.y + (far1.y < far2.y ? -0.1f : 0.1f)};
  ValueHandle pieces = in.pieces;
  ValueHandle staying, moving;
  PointF reference = side;
  // A first cut along the first line with no shift and no turn. What it leaves in staying is the
  // input of the loop.
  DesignCutApply(far1, far1, 0.0f, pieces, in.lines[0], side, reference, kCutStayingOnly, staying,
                 moving);
  pieces = staying;
  const int16_t copies = store::ValueCount(moving);
  if (copies > 0) Delete(store::ValueListItems(moving, copies, copies));
  for (size_t i = 0; i < n; ++i) {
    // The turn from the picked to the solved direction of the entry's first side. With the move
    // from picked[0] to p[0] it describes where the edge before this line has gone.
    const float angle =
        static_cast<float>(AngleBetween(e[i].picked[1], e[i].picked[0], e[i].p[1], e[i].p[0]));
    reference = side;
    DesignCutApply(e[i].picked[0], e[i].p[0], angle, pieces, in.lines[i], side, reference,
                   kCutStayingOnly, staying, moving);
    // Every cut works on what the one before left, so the entries must be taken in order.
    pieces = staying;
    if (e[i].pair) {
      // The first leg of a closed pair goes; its moved copy closes the panel
      // before it.
      Delete(in.lines[i]);
    }
  }
  const SpreadEntry& l = e.back();
  // The loop placed parts by P0 and P1 only. What lies beyond the last line belongs to P2 and P3,
  // so it needs this further cut; for a single line that is the same line a second time.
  const float angle = static_cast<float>(AngleBetween(n0, f0, l.p[3], l.p[2]));
  const ValueHandle lastLine = l.pair ? in.lastPartner : in.lines.back();
  reference = side;
  DesignCutApply(f0, l.p[2], angle, pieces, lastLine, side, reference, kCutStayingOnly, staying,
                 moving);
  Delete(lastLine);
}

}  // namespace

int16_t SpreadLinesRun() {
  const int16_t colour = store::DrawAttrsCurrent().colour;
  auto finish = [colour](int16_t answer) {
    store::DrawAttrsCurrent().colour = colour;
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    return answer;
  };
  SpreadInput in;
  if (Collect(in) != 0) return finish(1);
  // Taken before SpreadSolve, which overwrites these points in place.
  const PointF s0 = in.entries.front().p[0];
  const PointF f0 = in.entries.back().p[2];
  const PointF n0 = in.entries.back().p[3];
  if (SpreadSolve(in.entries) != 0) return finish(1);
  if (!Confirmed(in.entries)) return finish(1);
  Apply(in, s0, f0, n0);
  return finish(0);
}

}  // namespace drafting
