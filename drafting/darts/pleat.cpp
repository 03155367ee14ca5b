// Pleats.
#include "drafting/darts/pleat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "drafting/cuts/design_cut.h"
#include "drafting/design_input.h"
#include "drafting/cuts/spread.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "notches/followups/edit_repair.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"

namespace drafting {

using store::ValueHandle;

namespace {

// Stitch lines a sub-fold draws at most: the count is typed into the form.
constexpr int kStitchLinesMax = 50;
// Points of an edge of several elements.
constexpr int16_t kEdgePoints = 15;

ValueHandle PointValue(PointF p) { return geometry::PointValueMake(p.x, p.y); }

bool PointOf(ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }

// The two ends of a value: its start and the point at its length.
bool EndsOf(ValueHandle v, PointF& s, PointF& e) {
  // The start s has to be filled before the second call, which uses it as its reference: measured
  // from s, the full length leads to the opposite end.
  return PointOf(geometry::ElementPointAlong(v, 0.0f, store::ValueEmpty()), s) &&
         PointOf(geometry::ElementPointAlong(v, geometry::ValueLength(v), PointValue(s)), e);
}

// The straight line through a value's ends.
ValueHandle ChordOf(ValueHandle v) {
  // When either end cannot be found the result is empty, which FoldLine takes as a reason to leave
  // that fold line out.
  PointF s{}, e{};
  if (!EndsOf(v, s, e)) return store::ValueEmpty();
  return geometry::LineValueFromCoords(s.x, s.y, e.x, e.y);
}

// Moves a copy, so the caller's value keeps its place: SubFold still needs the unmoved fold line
// after F1 has been made from it. The motion is the one PleatTransform::Apply gives for a point,
// and an empty value comes back empty.
ValueHandle Carried(ValueHandle v, const PleatTransform& t) {
  const ValueHandle copy = geometry::ValueResolve(v);
  if (store::ValueIsEmpty(copy)) return copy;
  geometry::ValueListMoveRotate(0, copy, PointValue(t.a), t.angle, PointValue(t.b));
  return copy;
}

// Also works on a copy, because the same bounding edge is mirrored afresh for each sub-fold and
// must not drift.
ValueHandle Mirrored(ValueHandle v, ValueHandle line) {
  const ValueHandle copy = geometry::ValueResolve(v);
  if (store::ValueIsEmpty(copy)) return copy;
  geometry::ValueListMirror(copy, line);
  return copy;
}

ValueHandle Along(ValueHandle line, float d, ValueHandle from) {
  return geometry::ElementPointAlong(line, d, from);
}

}  // namespace

PointF PleatTransform::Apply(PointF p) const {
  // The turn about a leaves a itself in place, so the shift by b - a afterwards brings a exactly
  // to b.
  const PointF q = PointTurned(p, a, angle);
  return PointF{q.x + (b.x - a.x), q.y + (b.y - a.y)};
}

// A turn with a shift is fixed by its angle and by where one point goes, so the angles add up and
// b is first.a sent through both. If first shifts (0,0) to (2,0) and this one turns by 180 about
// (0,0) without a shift, the result has a (0,0), angle 180 and b (-2,0).
PleatTransform PleatTransform::After(const PleatTransform& first) const {
  PleatTransform t;
  t.a = first.a;
  t.angle = first.angle + angle;
  t.b = Apply(first.Apply(first.a));
  return t;
}

ValueHandle PleatStitchLines(int16_t form, int16_t direction, int16_t count, float first,
                             float depth, float spacing, ValueHandle current, ValueHandle f1,
                             ValueHandle f2, ValueHandle i1) {
  ValueHandle out = store::ValueEmpty();
  // With first 1, depth 3 and spacing 5 the offset pairs run (1,4), (6,9), (11,14).
  float o1 = first, o2 = first + depth;
  auto add = [&](ValueHandle l1, float d1, ValueHandle l2, float d2) {
    // An offset that yields no point on its line drops that one stitch line; the others are still
    // made.
    const ValueHandle a = Along(l1, d1, i1), b = Along(l2, d2, i1);
    if (!store::ValueIsEmpty(a) && !store::ValueIsEmpty(b))
      out = store::ValueListAppend(out, geometry::LineValueFromPoints(a, b));
  };
  // A count of zero or less makes no lines and leaves the list empty, which SubFold checks before
  // appending.
  for (int k = 0; k < std::min<int>(count, kStitchLinesMax); ++k) {
    if (form == 2 || form == 3) {
      // Forms 2 and 3 ignore the direction. Both lines end at the same offset b on F1, so each
      // pair meets in a point on the inner fold.
      const float a = form == 2 ? o2 : o1, b = form == 2 ? o1 : o2;
      add(current, a, f1, b);
      add(f2, a, f1, b);
    } else if (direction == 1) {
      add(current, o1, f2, o2);
    } else {
      add(current, o2, f2, o1);
    }
    o1 += spacing;
    o2 += spacing;
  }
  return out;
}

namespace {

struct Edge {
  ValueHandle value;  // a free copy: a single element, or 15 points along a chain
  ValueHandle pick;   // where it was picked
};

// Reads one bounding edge. The pick point is taken from the first item even for a chain, since
// later crossings and cuts are chosen nearest to it. Returns false for an empty pick, a chain that
// cannot be divided or an empty copy, and InputRead then gives up.
bool EdgeRead(const char* key, Edge& edge) {
  const ValueHandle list = store::Input().Pick(DesignPrompt(key), -99);
  const int16_t n = store::ValueCount(list);
  if (n == 0) return false;
  edge.pick = geometry::ValuePickPoint(store::ValueListItems(list, 1, 1));
  if (n == 1) {
    edge.value = geometry::ValueResolve(store::ValueListItems(list, 1, 1));
  } else if (geometry::ChainEqualDivide(list, kEdgePoints, edge.value) != 0) {
    return false;
  }
  return !store::ValueIsEmpty(edge.value);
}

// The crossing of the fold line with an edge nearest its pick point, or the
// far stand-in point when they do not cross.
PointF CrossingOr(ValueHandle fold, const Edge& edge, PointF far) {
  PointF p{};
  if (PointOf(geometry::ElementIntersection(fold, edge.value, edge.pick), p)) return p;
  return far;
}

// The part of the edge between two lines, cut nearest the reference.
ValueHandle EdgePart(ValueHandle edge, ValueHandle from, ValueHandle to, ValueHandle near) {
  return geometry::ValuePartBetween(edge, from, near, to, near);
}

// State of one run. InputRead fills it, and FoldLine then replaces pieces, g1 and g2 after each
// cut, so the fold lines have to be worked through in order. signs runs parallel to folds.
struct Pleat {
  PleatParams params;
  PleatLayout layout;
  int16_t kind = 1;
  int16_t stitches = 0;
  std::vector<ValueHandle> folds;
  std::vector<int16_t> signs;
  Edge g1, g2;
  PointF t{};
  ValueHandle pieces;
};

// The side point of fold line i (0-based): 20 beyond the foot of the middle
// of the neighbouring fold line (or of T) on the later one.
bool SidePoint(const Pleat& pl, size_t i, PointF& p) {
  const size_t n = pl.folds.size();
  PointF from{}, foot{};
  ValueHandle on;
  if (n == 1) {
    from = pl.t;
    on = pl.folds[0];
  } else {
    const size_t mid = i + 1 < n ? i : n - 2, target = i + 1 < n ? i + 1 : n - 1;
    if (!PointOf(geometry::ElementMidPoint(pl.folds[mid]), from)) return false;
    on = pl.folds[target];
  }
  if (!PointOf(geometry::ElementFootPoint(ChordOf(on), PointValue(from), PointValue(from)), foot))
    return false;
  const double len = std::hypot(double(foot.x) - from.x, double(foot.y) - from.y);
  // With the foot on the point itself there is no direction to extend, and the division below
  // would be by zero.
  if (len < 1e-6) return false;
  p = PointF{static_cast<float>(foot.x + (foot.x - from.x) / len * 20.0),
             static_cast<float>(foot.y + (foot.y - from.y) / len * 20.0)};
  return true;
}

// One sub-fold of fold line `current` (a free line): its lines in the
// sub-fold's own frame and its transform.
bool SubFold(const Pleat& pl, int16_t direction, int s, bool lastOfAll, ValueHandle current,
             PointF i1, PointF i2, PointF& side, ValueHandle& lines, PleatTransform& local) {
  // Each sub-fold owns two neighbouring floats, start depth and end depth. For choice 5
  // (firstDepth 6) sub-fold 2 reads floats 8 and 9.
  const float* depth = pl.params.floats + pl.layout.firstDepth + 2 * (s - 1);
  const ValueHandle amounts[2] = {store::ValueNumberMake(depth[0]),
                                  store::ValueNumberMake(depth[1])};
  PointF a1{}, b1{}, a2{}, b2{};
  float phi1 = 0.0f, phi2 = 0.0f;
  const ValueHandle i1v = PointValue(i1), i2v = PointValue(i2);
  // The same pair of depths is applied twice: first from the current line to F1, then from F1 to
  // F2. One sub-fold therefore takes up two layers of underlay. If either step fails, nothing is
  // added to lines and the caller skips the sub-fold.
  if (DesignPivotCompute(kPivotTwoAmounts, current, i1v, amounts, PointValue(side), a1, b1, phi1) !=
      0)
    return false;
  const PleatTransform t1{a1, b1, phi1};
  const ValueHandle f1 = Carried(current, t1);
  if (DesignPivotCompute(kPivotTwoAmounts, f1, PointValue(b1), amounts, PointValue(side), a2, b2,
                         phi2) != 0)
    return false;
  const PleatTransform t2{a2, b2, phi2};
  const ValueHandle f2 = Carried(f1, t2);
  local = t2.After(t1);
  // side belongs to the caller and is moved along here, so the next sub-fold starts from the moved
  // point.
  side = PleatTransform{a1, b2, phi1 + phi2}.Apply(side);

  const ValueHandle m1 = ChordOf(current), m2 = ChordOf(f1);
  ValueHandle e1 = pl.g1.value, e2 = pl.g2.value;
  // In direction 1 the edges are first mirrored in the current fold line, so the first layer takes
  // their reflected course; direction 2 uses them as they run.
  if (direction == 1) {
    e1 = Mirrored(e1, m1);
    e2 = Mirrored(e2, m1);
  }
  const ValueHandle p1 = EdgePart(e1, current, m2, i1v), p2 = EdgePart(e2, current, m2, i2v);
  // The second layer is the first one folded back over F1: the cut strip is mirrored in F1 and
  // then trimmed between F1 and F2.
  const ValueHandle q1 = EdgePart(Mirrored(p1, m2), m2, ChordOf(f2), i1v);
  const ValueHandle q2 = EdgePart(Mirrored(p2, m2), m2, ChordOf(f2), i2v);
  for (ValueHandle v : {p1, p2, q1, q2})
    if (!store::ValueIsEmpty(v)) lines = store::ValueListAppend(lines, v);
  // The inner fold: F1 between the cut edges (or its ends nearest them).
  PointF c1{}, c2{};
  if (store::ValueIsEmpty(p1) || !PointOf(geometry::ElementIntersection(f1, p1, i1v), c1))
    PointOf(Along(f1, 0.0f, i1v), c1);
  if (store::ValueIsEmpty(p2) || !PointOf(geometry::ElementIntersection(f1, p2, i2v), c2))
    PointOf(Along(f1, 0.0f, i2v), c2);
  lines = store::ValueListAppend(lines, geometry::LineValueFromCoords(c1.x, c1.y, c2.x, c2.y));
  // F2 of the last sub-fold is exactly where the total motion carries the fold line itself, so it
  // is left out there; between sub-folds it is a fold of its own and is kept.
  if (!lastOfAll) lines = store::ValueListAppend(lines, f2);
  if (pl.stitches > 0) {
    // The offset between the two ends of a stitch line comes from the start depth alone, even when
    // the end depth differs.
    const ValueHandle st =
        PleatStitchLines(pl.layout.form, direction, pl.stitches, pl.params.floats[19], depth[0],
                         pl.params.floats[20], current, f1, f2, i1v);
    if (store::ValueCount(st) > 0) lines = store::ValueListAppend(lines, st);
  }
  return true;
}

// Folds and cuts fold line i (0-based); the piece list becomes its moving
// part and the edges follow it.
void FoldLine(Pleat& pl, size_t i) {
  const ValueHandle current = ChordOf(pl.folds[i]);
  if (store::ValueIsEmpty(current)) return;
  PointF side{};
  if (!SidePoint(pl, i, side)) return;
  // SubFold moves side, while the cut below needs the point in its place before any folding, so a
  // copy is kept.
  const PointF cutSide = side;
  const PointF i1 = CrossingOr(current, pl.g1, PointF{0.0f, 1000.0f});
  const PointF i2 = CrossingOr(current, pl.g2, PointF{0.0f, -1000.0f});
  const int passes = pl.layout.passes;
  int16_t direction = 1;
  // With a single pass the direction is 1 when the side point and the reference point given by the
  // user lie on the same side of the fold line (the reverse for kind 3, whose signs are negated).
  // A point on the line gives 0 and so direction 2.
  if (passes == 1)
    direction = geometry::ChainPointSide(current, PointValue(side)) * pl.signs[i] > 0 ? 1 : 2;
  const int subFolds = pl.layout.subFolds;
  ValueHandle generated = store::ValueEmpty();
  PleatTransform total;
  bool started = false;
  for (int pass = 1; pass <= passes; ++pass) {
    if (passes == 2) direction = static_cast<int16_t>(pass);
    for (int k = 0; k < subFolds; ++k) {
      // Direction 2 takes the sub-folds in reverse. Three sub-folds in two passes run 1, 2, 3, 3,
      // 2, 1.
      const int s = direction == 1 ? k + 1 : subFolds - k;
      const bool lastOfAll = pass == passes && k == subFolds - 1;
      ValueHandle lines = store::ValueEmpty();
      PleatTransform local;
      // A sub-fold that fails is left out and the others go on. If none succeeds, started stays
      // false and the piece is not cut.
      if (!SubFold(pl, direction, s, lastOfAll, current, i1, i2, side, lines, local)) continue;
      if (!started) {
        // Starts with a motion that changes nothing but already has its final centre; a stays the
        // same from here on, only angle and b grow.
        total = PleatTransform{local.a, local.a, 0.0f};
        started = true;
      }
      for (int16_t j = 1; j <= store::ValueCount(lines); ++j) {
        // SubFold works from the unmoved fold line, so its lines are carried by what the earlier
        // sub-folds have added up to. This must happen before total takes in the present one.
        const ValueHandle v = Carried(store::ValueListItems(lines, j, j), total);
        if (!store::ValueIsEmpty(v)) generated = store::ValueListAppend(generated, v);
      }
      // This sub-fold's turn is taken in the frame the last ones left.
      PleatTransform next;
      next.a = total.a;
      next.angle = total.angle + local.angle;
      // The new sub-fold is applied to the point first and the earlier total after it; swapping
      // them would give another place as soon as there is a turn. With two pure shifts of 4 along
      // x from (0,0), b goes to (4,0) and then (8,0).
      next.b = total.Apply(local.Apply(total.a));
      total = next;
    }
  }
  if (!started) return;
  ValueHandle staying, moving;
  PointF reference = i1;
  // The cut follows the picked fold line itself, not its chord. One cut with the summed motion
  // opens the whole pleat, and keeping the moving part means the next fold line cuts only what
  // lies beyond this one.
  DesignCutApply(total.a, total.b, total.angle, pl.pieces, pl.folds[i], cutSide, reference,
                 kCutMovingOnly, staying, moving);
  pl.pieces = moving;
  // The edges and their pick points go with the moving part; otherwise the next fold line would
  // look for its crossings where the piece used to be.
  pl.g1.value = Carried(pl.g1.value, total);
  pl.g2.value = Carried(pl.g2.value, total);
  pl.g1.pick = PointValue([&] {
    PointF p{};
    PointOf(pl.g1.pick, p);
    return total.Apply(p);
  }());
  pl.g2.pick = PointValue([&] {
    PointF p{};
    PointOf(pl.g2.pick, p);
    return total.Apply(p);
  }());
  if (store::ValueCount(generated) > 0) store::Input().ElementsStore(generated);
}

ValueHandle FirstItem(ValueHandle v) {
  return store::ValueCount(v) == 0 ? store::ValueEmpty() : store::ValueListItems(v, 1, 1);
}

// The inputs after the form. false when one is missing.
bool InputRead(Pleat& pl) {
  // The box corners are asked for first, but the elements inside are collected only after the
  // other inputs are complete.
  const ValueHandle box = store::Input().Point(DesignPrompt("buhida1"), 2);
  if (store::ValueCount(box) != 2) return false;
  const ValueHandle folds = store::Input().Pick(DesignPrompt("buhida2"), -10);
  const int16_t n = store::ValueCount(folds);
  if (n < 1) return false;
  for (int16_t k = 1; k <= n; ++k) pl.folds.push_back(store::ValueListItems(folds, k, k));
  if (!EdgeRead("buhida3", pl.g1) || !EdgeRead("buhida4", pl.g2)) return false;
  PointF r{};
  const bool formFour = pl.layout.form == 4;
  // Form 4 folds in both directions and needs no reference point to choose one.
  if (!formFour && !PointOf(FirstItem(store::Input().Point(DesignPrompt("buhida5"), 1)), r))
    return false;
  if (n == 1) {
    if (!PointOf(FirstItem(store::Input().Point(DesignPrompt("buhida6"), 1)), pl.t)) return false;
  }
  const float count = pl.params.floats[18];
  // The value is clamped before the cast, because converting a float outside the range of int16_t
  // is undefined. 2.9 gives 2, -3 gives 0 and 80 gives 50; a value that is no number gives 0.
  pl.stitches = pl.params.shorts[1] == 1 || !std::isfinite(count)
                    ? int16_t{0}
                    : static_cast<int16_t>(std::clamp(count, 0.0f, float(kStitchLinesMax)));
  pl.pieces = store::Input().BoxPick(store::kBoxInsideOrCrossing, store::ValueListItems(box, 1, 1),
                                     store::ValueListItems(box, 2, 2));
  if (store::ValueCount(pl.pieces) == 0 || PieceTooLarge(pl.pieces)) return false;
  if (notches::PieceSeamLinesAskDelete(pl.pieces) != 0) return false;
  for (ValueHandle f : pl.folds) {
    // Form 4 has two passes in each of its layouts, so FoldLine does not read this sign for it and
    // 1 is just a filler.
    int16_t sign = formFour ? int16_t{1} : geometry::ChainPointSide(ChordOf(f), PointValue(r));
    if (pl.kind == 3) sign = static_cast<int16_t>(-sign);
    pl.signs.push_back(sign);
  }
  return true;
}

}  // namespace

// Runs in stages: settings, form, layout, inputs, then the fold lines one after another. A fold
// line that cannot be folded is skipped without changing the result, so 0 means that the inputs
// were complete, not that each line was opened.
int16_t PleatRun(int16_t kind) {
  if (kind < 1 || kind > 3) return 1;
  static const char* const kForms[3] = {"sys$khda", "sys$bhda", "sys$phda"};
  Pleat pl;
  pl.kind = kind;
  PleatParamsRead(pl.params);
  // The form opens on the first choice of its kind, 1, 4 or 7, whatever choice the file held;
  // depths and stitch settings come from the file.
  pl.params.shorts[0] = static_cast<int16_t>(3 * (kind - 1) + 1);
  int16_t choices[3] = {0, pl.params.shorts[0], pl.params.shorts[1]};
  const int16_t answer =
      display::PanelDialogRun(kForms[kind - 1], 0, 1, nullptr, 0, pl.params.floats, 2, choices,
                              {0, static_cast<int16_t>(kPleatFloats), 3});
  pl.params.shorts[0] = choices[1];
  pl.params.shorts[1] = choices[2];
  // The settings are kept whatever comes next.
  PleatParamsWrite(pl.params);
  if (answer < 1 || answer == 2) return 1;
  if (!PleatLayoutOf(pl.params.shorts[0], pl.layout)) return 1;
  const int16_t colour = store::DrawAttrsCurrent().colour;
  // From here on each return goes through finish, so the drawing colour is put back and the view
  // redrawn after a missing input too.
  auto finish = [colour](int16_t result) {
    store::DrawAttrsCurrent().colour = colour;
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    return result;
  };
  if (!InputRead(pl)) return finish(1);
  for (size_t i = 0; i < pl.folds.size(); ++i) FoldLine(pl, i);
  return finish(0);
}

}  // namespace drafting
