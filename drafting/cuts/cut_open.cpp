// Cut-and-open.
#include "drafting/cuts/cut_open.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/cuts/design_cut.h"
#include "drafting/design_input.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "notches/followups/design_cut_refs.h"
#include "seams/records/seam_record.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/group_modes.h"
#include "geometry/point_angle_types.h"

namespace drafting {

using store::ValueHandle;

namespace {

// Carries out a cut-and-open from its collected input values. PieceCutOpenRun sends them to the
// routine for the variant, which finds the cut lines, picks the piece from the box and has the
// shared design cut compute the pivot and apply it. A single line is cut directly, while several
// go through Successive, where the part moved by one cut becomes the piece of the next. A return
// of 1 means the inputs were refused, and 0 covers both a finished run and one with nothing to do.
ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

// The piece: every element inside the box of the value's two points.
ValueHandle PieceInBox(ValueHandle box) {
  // Anything but a list of two points gives the empty value, which the callers count as a piece
  // without elements and answer with 0.
  if (store::ValueCount(box) != 2) return store::ValueEmpty();
  return store::Input().BoxPick(store::kBoxInsideOrCrossing, Item(box, 1), Item(box, 2));
}

int16_t ElementOf(ValueHandle v) {
  int16_t file = 0, element = 0;
  store::ValueElementRef(v, file, element);
  return file == 1 ? element : 0;
}

ValueHandle PointValue(PointF p) { return geometry::PointValueMake(p.x, p.y); }

// One cut with a pivot of its own; the moving list, or empty.
struct CutResult {
  // Tells a rejected pivot apart from a cut that moved nothing, since moving is empty in both
  // cases.
  bool refused = false;
  ValueHandle moving;
};

CutResult CutOnce(int16_t mode, ValueHandle line, ValueHandle start, const ValueHandle amounts[2],
                  ValueHandle side, ValueHandle pieces, int16_t cutMode) {
  CutResult r;
  PointF a{}, b{}, sidePoint{}, reference{};
  float angle = 0.0f;
  if (DesignPivotCompute(mode, line, start, amounts, side, a, b, angle) != 0) {
    r.refused = true;
    return r;
  }
  geometry::ValuePointGet(side, sidePoint);
  geometry::ValuePointGet(start, reference);
  ValueHandle staying;
  DesignCutApply(a, b, angle, pieces, line, sidePoint, reference, cutMode, staying, r.moving);
  return r;
}

int16_t OneLine(int16_t variant, int16_t mode, const ValueHandle* v) {
  const ValueHandle line = variant == 2 ? v[3] : v[1];
  const ValueHandle side = variant == 2 ? v[1] : v[2];
  // From here on the three variants share one set of names; the second amount sits in slot 4 for
  // each of them.
  const ValueHandle amounts[2] = {variant == 2 ? v[2] : v[3], v[4]};
  if (store::ValueIsEmpty(line)) return 1;
  ValueHandle start, end;
  if (geometry::DesignChainEnds(line, geometry::ValuePickPoint(line), start, end) != 0) return 1;
  PointF a{}, b{};
  float angle = 0.0f;
  // The pivot comes before the box pick, so a rejected amount returns 1 even when the box holds
  // nothing.
  if (DesignPivotCompute(mode, line, start, amounts, side, a, b, angle) != 0) return 1;
  const ValueHandle pieces = PieceInBox(v[0]);
  if (store::ValueCount(pieces) == 0) return 0;
  if (PieceTooLarge(pieces)) return 1;
  PointF sidePoint{}, reference{};
  geometry::ValuePointGet(side, sidePoint);
  geometry::ValuePointGet(start, reference);
  ValueHandle staying, moving;
  DesignCutApply(a, b, angle, pieces, line, sidePoint, reference,
                 variant == 5 ? kCutSeparate : kCutMovingOnly, staying, moving);
  if (store::ValueCount(moving) > 0) {
    int16_t group = 0;
    display::ElementGroupControl(display::kGroupPutNew, group, moving);
  }
  if (variant == 2) display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 0;
}

// The side point of cut i of n: asked when there is one cut, else 1 from the
// cut's start toward the next cut (the last: away from the one before).
ValueHandle SidePointOf(const std::vector<ValueHandle>& lines, size_t i, ValueHandle start,
                        const char* key) {
  const size_t n = lines.size();
  if (n == 1) {
    return store::Input().Point(DesignPrompt(key), 1);
  }
  if (i + 1 < n)
    return geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, lines[i], start, 1.0f,
                                  geometry::ElementMidPoint(lines[i + 1]));
  return geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, lines[i], start, -1.0f,
                                geometry::ElementMidPoint(lines[i - 1]));
}

// Cuts along each line in turn, each further cut working on the part the
// one before moved. A line's start (its first end, or its last when
// fromEnd) is taken when its cut comes: an earlier cut may have moved it.
int16_t Successive(int16_t mode, const std::vector<ValueHandle>& lines,
                   const std::vector<bool>& fromEnd, const ValueHandle amounts[2],
                   ValueHandle pieces, const char* key) {
  for (size_t i = 0; i < lines.size(); ++i) {
    ValueHandle first, last, start, end;
    PointF a{}, b{};
    geometry::ValueEndPoints(lines[i], first, last, a, b);
    // Leaving the loop here or further down undoes nothing: cuts made in earlier rounds stay.
    if (geometry::DesignChainEnds(lines[i], PointValue(fromEnd[i] ? b : a), start, end) != 0)
      return 0;
    const ValueHandle side = SidePointOf(lines, i, start, key);
    if (store::ValueIsEmpty(side)) return 0;
    const CutResult r = CutOnce(mode, lines[i], start, amounts, side, pieces, kCutMovingOnly);
    if (r.refused) return 1;
    // Later cut lines that travel with the part keep their element numbers when they are not split
    // themselves, because the cut updates them in place, so their handles still refer to them. If
    // nothing moved, the list is empty and the cuts that follow change nothing.
    pieces = r.moving;
  }
  return 0;
}

int16_t DividedEdges(int16_t mode, const ValueHandle* v) {
  float number = 0.0f;
  if (v[2].kind == store::kValueNumber || v[2].kind == store::kValueList)
    number = store::ValueNumberGet(v[2].kind == store::kValueList ? Item(v[2], 1) : v[2]);
  // isfinite keeps NaN and infinity away from the cast below. The limit is tested before the
  // fraction is dropped, so 3.7 makes 3 lines but 100.5 is refused.
  if (!std::isfinite(number) || number < 1.0f) return 0;
  if (number > kCutOpenLinesMax) {
    DesignNotice("At most 100 cut lines can be made.");
    return 1;
  }
  const int n = static_cast<int>(number);
  if (store::ValueCount(v[1]) != 2) return 1;
  const ValueHandle e1 = Item(v[1], 1), e2 = Item(v[1], 2);
  const float l1 = geometry::ValueLength(e1), l2 = geometry::ValueLength(e2);
  const ValueHandle pick1 = geometry::ValuePickPoint(e1), pick2 = geometry::ValuePickPoint(e2);
  std::vector<ValueHandle> lines;
  for (int i = 1; i <= n; ++i) {
    // Dividing by n + 1 keeps the lines off both edge ends: with n = 3 and edges 20 and 40 long,
    // they join the points at 5, 10 and 15 to those at 10, 20 and 30.
    const float f = static_cast<float>(i) / static_cast<float>(n + 1);
    const ValueHandle p = geometry::ElementPointAlong(e1, f * l1, pick1);
    const ValueHandle q = geometry::ElementPointAlong(e2, f * l2, pick2);
    lines.push_back(geometry::LineValueFromPoints(p, q));
  }
  const ValueHandle made =
      store::ValueListAppendArray(store::ValueEmpty(), lines.data(), static_cast<int>(n));
  const ValueHandle stored = store::Input().ElementsStore(made);
  if (store::ValueCount(stored) != n) return 0;
  ValueHandle pieces = PieceInBox(v[0]);
  if (store::ValueCount(pieces) == 0) return 0;
  if (PieceTooLarge(pieces)) return 1;
  // The cut lines just made belong to the piece (each further cut carries
  // the ones beyond it), whether or not the box pick sees them yet.
  std::vector<int16_t> inBox;
  for (int16_t i = 1; i <= store::ValueCount(pieces); ++i)
    inBox.push_back(ElementOf(Item(pieces, i)));
  std::vector<ValueHandle> missing;
  for (int i = 1; i <= n; ++i) {
    // A line that the box did pick must not be listed twice, as it could then be carried twice by
    // the same cut.
    if (std::find(inBox.begin(), inBox.end(), ElementOf(Item(stored, i))) == inBox.end())
      missing.push_back(Item(stored, i));
  }
  pieces = store::ValueListAppendArray(pieces, missing.data(), static_cast<int>(missing.size()));
  std::vector<ValueHandle> cuts;
  for (int i = 1; i <= n; ++i) cuts.push_back(Item(stored, i));
  const ValueHandle amounts[2] = {v[3], v[4]};
  // Each line was built from edge 1 to edge 2, so false takes the end on edge 1 as its start.
  return Successive(mode, cuts, std::vector<bool>(cuts.size(), false), amounts, pieces, "busepa1");
}

int16_t PickedLines(int16_t mode, const ValueHandle* v) {
  const int16_t n = store::ValueCount(v[1]);
  if (n == 0) return 0;
  const ValueHandle pieces = PieceInBox(v[0]);
  if (store::ValueCount(pieces) == 0) return 0;
  if (PieceTooLarge(pieces)) return 1;
  std::vector<ValueHandle> lines;
  std::vector<bool> fromEnd;
  for (int16_t i = 1; i <= n; ++i) {
    const ValueHandle line = Item(v[1], i);
    ValueHandle first, last;
    PointF startPoint{}, endPoint{};
    geometry::ValueEndPoints(line, first, last, startPoint, endPoint);
    PointF near{};
    geometry::ValuePointGet(geometry::ElementPointAlong(line, 0.0f, geometry::ValuePickPoint(line)),
                            near);
    lines.push_back(line);
    // Noted now as a flag rather than a point, because a cut before this one may move the line.
    // For a line from (0,0) to (10,0), near at (10,0) is 10 away from the first end and gives
    // true.
    fromEnd.push_back(std::hypot(near.x - startPoint.x, near.y - startPoint.y) > 0.01f);
  }
  const ValueHandle amounts[2] = {v[2], v[3]};
  return Successive(mode, lines, fromEnd, amounts, pieces, "busepa2");
}

}  // namespace

int16_t PieceCutOpenRun(int16_t variant, int16_t mode, const ValueHandle* values) {
  // Cleared ahead of the checks, so even a refused call resets the width.
  seams::SeamWork().currentSeamWidth = 0.0f;
  if (values == nullptr) return 1;
  switch (variant) {
    case 1:
    case 2:
    case 5: return OneLine(variant, mode, values);
    case 3: return DividedEdges(mode, values);
    case 4: return PickedLines(mode, values);
    default: return 1;
  }
}

}  // namespace drafting
