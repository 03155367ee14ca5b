// The graded cut-and-open of the design page.
#include "drafting/cuts/graded_cut_open.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/group_modes.h"
#include "display/views/size_visible_modes.h"
#include "display/value_codes.h"
#include "drafting/cuts/design_cut.h"
#include "drafting/design_input.h"
#include "geometry/outlines/chain.h"
#include "geometry/point_angle_types.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_points.h"
#include "messages/message_text.h"
#include "notches/followups/design_cut_refs.h"
#include "platform/ui/dialogs.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace drafting {

namespace {

using store::ValueHandle;
// Sizes count from 1, so the per-size tables below have kSizes + 1 entries and entry 0 stays
// unused.
constexpr int kSizes = grading::kGradedSizes;
// Most cuts variant 3 makes, as the ungraded variant.
constexpr int kCutsMax = 100;
// The guide elements of variant 3, collected in array form.
constexpr int16_t kGuides = 2;

// The entry at the 1-based position i, taken as a range of one.
ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

// The element number of a value that refers to file 1. Anything else gives 0, which the callers
// read as no element.
int16_t ElementOf(ValueHandle v) {
  int16_t file = 0, element = 0;
  store::ValueElementRef(v, file, element);
  return file == 1 ? element : 0;
}

// -1 for element 0 or a failed lookup keeps those apart from 0, an element that has no group yet.
int16_t GroupOf(int16_t element) {
  int16_t kind = 0, size = 0, group = 0;
  if (element <= 0 || store::ElementKindOf(element, &kind, &size, &group) != 0) return -1;
  return group;
}

void GroupWrite(int16_t element, int16_t group) {
  store::ElementInfoIo(1, store::kInfoWrite, element, store::kInfoMaster, &group);
}

bool PointOf(ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }

// The message comes back as two fields of kWidth characters in one buffer, the text first and the
// title second. strnlen stops at the field width, so a text that fills its field does not run on
// into the title.
void BoxTell(const char* key) {
  constexpr int kWidth = 40;
  char raw[2 * kWidth] = {};
  messages::MessageLinesGet(12, key, raw, kWidth, 2);
  const std::string text(raw, strnlen(raw, kWidth));
  const std::string title(raw + kWidth, strnlen(raw + kWidth, kWidth));
  store::Input().MessageBoxShow(text.c_str(), title.c_str(), platform::ui::MB_OK);
}

// The copies of rows first.. first + n - 1 in a size; empty when one is
// missing.
ValueHandle RowsList(const grading::GradedPicks& picks, int first, int n, int size) {
  // All or nothing: one missing copy empties the result, so a size is cut with its complete set of
  // rows or skipped. Rows count from 0.
  ValueHandle list = store::ValueEmpty();
  for (int r = first; r < first + n; ++r) {
    const ValueHandle v = grading::GradedPickAt(picks, r, size);
    if (store::ValueIsEmpty(v)) return store::ValueEmpty();
    list = store::ValueListAppend(list, v);
  }
  return list;
}

// The sizes in the order of the passes: the reference size, then the rest.
std::vector<int> PassOrder(int reference) {
  // With reference 3 the order is 3, 1, 2, 4 and on. The reference size has to come first because
  // the other sizes take group numbers, the seam records and the display group from what it leaves
  // behind.
  std::vector<int> order{reference};
  for (int s = 1; s <= kSizes; ++s)
    if (s != reference) order.push_back(s);
  return order;
}

// What one variant cuts in one size: its cut lines (or the cut chain) and
// where each starts.
struct SizeCuts {
  // Runs parallel to fromEnd: entry k of both describes the same cut.
  std::vector<ValueHandle> cuts;
  std::vector<bool> fromEnd;  // variant 4: the cut runs from its last point
};

// The end value a cut runs from in its own direction, or from its other end.
ValueHandle CutStart(ValueHandle cut, bool fromEnd, ValueHandle& end) {
  // Passes the coordinates of the chosen end to DesignChainEnds as the point to start from. The
  // opposite end comes back in end; an empty result means the chain's ends could not be found, and
  // the caller skips the size.
  ValueHandle first, last, start;
  PointF a{}, b{};
  geometry::ValueEndPoints(cut, first, last, a, b);
  const PointF from = fromEnd ? b : a;
  if (geometry::DesignChainEnds(cut, geometry::PointValueMake(from.x, from.y), start, end) != 0)
    return store::ValueEmpty();
  return start;
}

}  // namespace

// Keeps one column of new elements per size; row k of the columns is taken to be the same element
// in different sizes, purely by order of appending. Tie then writes the number in row k of the
// given size's column as the group of row k in each size. If the reference column is 41, 42 and
// size 4 holds 57, 58, then 57 gets group 41 and 58 gets group 42. Returns 1 when an append ran
// out of rows.
int16_t GradedNewElementsLink(CutNewElements& made, int16_t mode, ValueHandle list, int16_t size) {
  auto& table = made.columns;
  if (size < 1 || size > kSizes) return 0;
  auto& column = table[static_cast<size_t>(size)];
  if (mode == kNewElementsAppend) {
    int16_t full = 0;
    for (const ValueHandle v : store::ValueListHandles(list)) {
      const int16_t e = ElementOf(v);
      // Only elements with group 0 count as new; one already tied to its copies in other sizes
      // keeps its group.
      if (e == 0 || GroupOf(e) != 0) continue;
      // A part cut several times hands in the same elements again. A second entry would shift the
      // rows after it and pair the wrong elements.
      if (std::find(column.begin(), column.end(), e) != column.end()) continue;
      if (column.size() >= static_cast<size_t>(kNewElementRows)) {
        // The loop goes on without storing, so the elements already in the column keep their rows
        // and the caller learns that some were left out.
        full = 1;
        continue;
      }
      column.push_back(e);
    }
    return full;
  }
  if (mode != kNewElementsTie) return 0;
  for (size_t k = 0; k < column.size(); ++k) {
    const int16_t group = column[k];
    // The given size is among these, so its own element gets its own number as group. Rows beyond
    // the end of a shorter column are passed over.
    for (int s = 1; s <= kSizes; ++s) {
      const auto& other = table[static_cast<size_t>(s)];
      if (k < other.size()) GroupWrite(other[k], group);
    }
  }
  return 0;
}

// Collects the copies of the cuts and of the piece in each size, prepares the cuts per size, then
// runs DesignCutApply cut by cut, reference size first. v[0] holds the two box corners. The cuts
// are in v[3] for variant 2 and in v[1] otherwise, where variant 3 has its two guides. Variants
// other than 4 read up to v[4], variant 4 up to v[3]. Returns 0 when there is nothing to cut and 1
// for unfit input, mismatched copies or a refused cut.
int16_t GradedPartSeparate(int16_t variant, int16_t item, const ValueHandle* v) {
  if (v == nullptr || variant < 1 || variant > 5) return 1;
  grading::GradedPicks picks;
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  // The drawing size is switched for storing and cutting below and has to be put back to this
  // value on each way out.
  const int16_t current = attrs.size;
  seams::SeamWork().currentSeamWidth = 0.0f;
  CutLink link;
  // These variants join the picked cut elements into one chain and cut once; variants 3 and 4 make
  // one cut per line.
  const bool single = variant == 1 || variant == 2 || variant == 5;

  // The cut elements, or the two guides.
  const ValueHandle cutsValue = variant == 2 ? v[3] : v[1];
  int n = 1;
  if (variant == 3) {
    // Stays 0 when v[2] is neither a number nor a list, which ends the command below without a
    // message.
    float number = 0.0f;
    if (v[2].kind == store::kValueNumber || v[2].kind == store::kValueList)
      number = store::ValueNumberGet(v[2].kind == store::kValueList ? Item(v[2], 1) : v[2]);
    if (!std::isfinite(number) || number < 1.0f) return 0;
    // Tested before the conversion to int, so 100.5 is refused while 4.7 makes 4 cuts.
    if (number > kCutsMax) {
      DesignNotice("At most 100 cut lines can be made.");
      return 1;
    }
    n = static_cast<int>(number);
    if (store::ValueCount(cutsValue) != 2) return 1;
  }
  const int cutRows = store::ValueIsEmpty(cutsValue) ? 0 : store::ValueCount(cutsValue);
  if (cutRows == 0) return 0;
  int16_t reference = 0;
  int16_t collected = 0;
  if (variant == 3) {
    const ValueHandle guides[2] = {Item(cutsValue, 1), Item(cutsValue, 2)};
    collected = grading::GradedPointsCollect(picks, guides, kGuides, 0, reference);
  } else {
    collected =
        grading::GradedPointsCollect(picks, &cutsValue, grading::kCollectList, 0, reference);
  }
  if (reference == 0) reference = current;
  // A mismatch is only noted here and reported after the box pick, so an empty box ends quietly
  // with 0 first.
  bool match =
      collected > 0 && grading::GradedRowsCheck(picks, 0, static_cast<int16_t>(cutRows)) > 0;

  // The piece: what the box holds in the reference size.
  display::ViewSizeVisible(display::kSingleSizeSet, 0, reference);
  const ValueHandle piece =
      store::ValueCount(v[0]) == 2
          ? store::Input().BoxPick(store::kBoxInsideOrCrossing, Item(v[0], 1), Item(v[0], 2))
          : store::ValueEmpty();
  display::ViewSizeVisible(display::kSingleSizeClear, 0, 0);
  const int pieceRows = store::ValueIsEmpty(piece) ? 0 : store::ValueCount(piece);
  if (pieceRows == 0) return 0;
  if (PieceTooLarge(piece)) return 1;
  if (match) {
    int16_t pieceReference = 0;
    // The piece's rows follow the cut's: rows 0 to cutRows - 1 are the cuts or guides, and the
    // piece starts at row cutRows. RowsList and GradedPickAt rely on this split later.
    match = grading::GradedPointsCollect(picks, &piece, grading::kCollectList,
                                         static_cast<int16_t>(cutRows), pieceReference) > 0 &&
            grading::GradedRowsCheck(picks, static_cast<int16_t>(cutRows),
                                     static_cast<int16_t>(pieceRows)) > 0;
  }
  if (!match) {
    BoxTell("gmbusepa1");
    return 1;
  }

  // The cuts of each size.
  std::array<SizeCuts, kSizes + 1> sizeCuts{};
  const std::vector<int> order = PassOrder(reference);
  if (variant == 3) {
    std::vector<int16_t> referenceLines;
    for (const int s : order) {
      const ValueHandle g1 = grading::GradedPickAt(picks, 0, s),
                        g2 = grading::GradedPickAt(picks, 1, s);
      if (store::ValueIsEmpty(g1) || store::ValueIsEmpty(g2)) continue;
      const float l1 = geometry::ValueLength(g1), l2 = geometry::ValueLength(g2);
      std::vector<ValueHandle> lines;
      for (int k = 1; k <= n; ++k) {
        // Dividing by n + 1 leaves the guides' ends free: 3 cuts lie at 0.25, 0.5 and 0.75 of each
        // guide's length. Lengths are taken per size, so the spacing grades with the guides.
        const float f = static_cast<float>(k) / static_cast<float>(n + 1);
        lines.push_back(geometry::LineValueFromPoints(
            geometry::ElementPointAlong(g1, f * l1, geometry::ValuePickPoint(g1)),
            geometry::ElementPointAlong(g2, f * l2, geometry::ValuePickPoint(g2))));
      }
      attrs.size = static_cast<int16_t>(s);
      const ValueHandle stored = store::Input().ElementsStore(
          store::ValueListAppendArray(store::ValueEmpty(), lines.data(), n));
      attrs.size = current;
      // A size whose lines were not all stored gets no cuts, and the main loop passes it over.
      if (store::ValueCount(stored) != n) continue;
      for (int k = 1; k <= n; ++k) {
        const int16_t e = ElementOf(Item(stored, k));
        if (s == reference) referenceLines.push_back(e);
        const size_t at = static_cast<size_t>(k - 1);
        GroupWrite(e, s == reference ? e : at < referenceLines.size() ? referenceLines[at] : e);
        sizeCuts[static_cast<size_t>(s)].cuts.push_back(Item(stored, k));
        sizeCuts[static_cast<size_t>(s)].fromEnd.push_back(false);
      }
    }
  } else if (variant == 4) {
    std::vector<bool> fromEnd;
    for (int k = 1; k <= cutRows; ++k) {
      const ValueHandle cut = Item(cutsValue, k);
      ValueHandle first, last;
      PointF a{}, b{}, near{};
      geometry::ValueEndPoints(cut, first, last, a, b);
      PointOf(geometry::ElementPointAlong(cut, 0.0f, geometry::ValuePickPoint(cut)), near);
      // The point at distance 0 is the end the pick selects. If it lies 0.01 or more from the
      // first end, the cut runs from its last point; the choice made on the picked cut holds for
      // its copies in the other sizes.
      fromEnd.push_back(std::hypot(near.x - a.x, near.y - a.y) >= 0.01f);
    }
    for (const int s : order) {
      if (store::ValueIsEmpty(grading::GradedPickAt(picks, 0, s))) continue;
      for (int k = 0; k < cutRows; ++k) {
        const ValueHandle copy = grading::GradedPickAt(picks, k, s);
        if (store::ValueIsEmpty(copy)) continue;
        sizeCuts[static_cast<size_t>(s)].cuts.push_back(copy);
        sizeCuts[static_cast<size_t>(s)].fromEnd.push_back(fromEnd[static_cast<size_t>(k)]);
      }
    }
    n = cutRows;
  } else {
    for (const int s : order) {
      const ValueHandle chain = RowsList(picks, 0, cutRows, s);
      if (store::ValueIsEmpty(chain)) continue;
      sizeCuts[static_cast<size_t>(s)].cuts.push_back(chain);
      sizeCuts[static_cast<size_t>(s)].fromEnd.push_back(false);
    }
  }

  // Variants 1, 2, 5: the pivot moves with the cut's copies from size to size.
  const ValueHandle pivotGiven = variant == 2 ? v[1] : v[2];
  // The offset from the foot on the cut to the pivot is what stays constant from size to size.
  PointF pivotV{}, footF{};
  if (single) {
    PointOf(pivotGiven, pivotV);
    PointOf(geometry::ElementFootPoint(cutsValue, pivotGiven, pivotGiven), footF);
  }
  PointF pivotPrev = pivotV;
  // Kept outside the loops so that one answer serves the remaining sizes and cuts.
  ValueHandle asked = store::ValueEmpty();
  const char* key = variant == 3 ? "busepa1" : "busepa2";
  const ValueHandle amounts[2] = {variant == 2 ? v[2] : v[3], variant == 4 ? v[3] : v[4]};
  const ValueHandle amountsV4[2] = {v[2], v[3]};

  link.size = reference;
  CutNewElements made;
  std::array<ValueHandle, kSizes + 1> pieces{};
  std::array<bool, kSizes + 1> started{};
  int16_t status = 0, group = 0;
  bool otherDone = false, untied = false;
  const int cutsCount = single ? 1 : n;
  // The cut number is the outer loop because link holds only the new elements of the last cut in
  // the reference size: the other sizes must make cut k before the reference makes cut k + 1.
  for (int k = 0; k < cutsCount; ++k) {
    for (int pass = 1; pass <= 2; ++pass) {
      for (const int s : order) {
        if ((pass == 1) != (s == reference)) continue;
        const SizeCuts& sc = sizeCuts[static_cast<size_t>(s)];
        const size_t si = static_cast<size_t>(s);
        ValueHandle list;
        // A size starts from its full piece and afterwards continues with the part the previous
        // cut moved. The flag is needed because an empty moving part must end the size, not start
        // it over with the full piece.
        if (!started[si]) {
          list = RowsList(picks, cutRows, pieceRows, s);
          if (store::ValueIsEmpty(list)) continue;
          // The stored cut lines join the piece, so the cut sorts and moves them along with its
          // other elements.
          if (variant == 3)
            list =
                store::ValueListAppendArray(list, sc.cuts.data(), static_cast<int>(sc.cuts.size()));
        } else {
          list = pieces[si];
          if (store::ValueIsEmpty(list)) continue;
        }
        if (static_cast<size_t>(k) >= sc.cuts.size()) continue;
        started[si] = true;
        if (pass == 2) otherDone = true;
        const ValueHandle cut = sc.cuts[static_cast<size_t>(k)];
        ValueHandle start, end;
        if (single) {
          if (geometry::DesignChainEnds(cut, geometry::ValuePickPoint(Item(cut, 1)), start, end) !=
              0)
            continue;
        } else {
          start = CutStart(cut, sc.fromEnd[static_cast<size_t>(k)], end);
          if (store::ValueIsEmpty(start)) continue;
        }
        ValueHandle pivot;
        if (single) {
          PointF fNow{};
          PointOf(geometry::ElementFootPoint(
                      cut, geometry::PointValueMake(pivotPrev.x, pivotPrev.y), store::ValueEmpty()),
                  fNow);
          // With the pivot at (10, 5) and its foot at (10, 0), a foot at (12, 1) in this size puts
          // the pivot at (12, 6). The next size looks for its foot from there, so the pivot
          // follows the grading step by step.
          const PointF here{pivotV.x - footF.x + fNow.x, pivotV.y - footF.y + fNow.y};
          pivotPrev = here;
          pivot = geometry::PointValueMake(here.x, here.y);
        } else if (sc.cuts.size() == 1) {
          // Up to one point: the right button gives none, and the next size
          // cut asks again.
          if (store::ValueIsEmpty(asked))
            asked = store::ValueListItems(store::Input().Point(DesignPrompt(key), -1), 1, 1);
          pivot = asked;
          if (store::ValueIsEmpty(pivot)) continue;
        } else if (static_cast<size_t>(k) + 1 < sc.cuts.size()) {
          // The side to move is the one toward the next cut. The last cut has no next one, so it
          // measures from the previous cut with distance -1, which keeps the same side. Of three
          // cuts, the first looks to the second, the second to the third and the third away from
          // the second.
          pivot = geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, cut, start, 1.0f,
                                         geometry::ElementMidPoint(sc.cuts[k + 1]));
        } else {
          pivot = geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, cut, start, -1.0f,
                                         geometry::ElementMidPoint(sc.cuts[k - 1]));
        }
        PointF a{}, b{};
        float angle = 0.0f;
        status = DesignPivotCompute(item, cut, start, variant == 4 ? amountsV4 : amounts, pivot, a,
                                    b, angle);
        if (status != 0) {
          if (variant == 3) continue;
          break;
        }
        // DesignCutApply moves chainReference to the end of the cut, so each cut gets a fresh copy
        // of the start.
        PointF pivotPoint{}, chainReference{};
        PointOf(pivot, pivotPoint);
        PointOf(start, chainReference);
        attrs.size = static_cast<int16_t>(s);
        ValueHandle staying, moving;
        const int16_t cutStatus =
            DesignCutApply(a, b, angle, list, cut, pivotPoint, chainReference,
                           variant == 5 ? kCutSeparate : kCutBoth, staying, moving, link);
        if (cutStatus == 1) {
          attrs.size = current;
          return 1;
        }
        // The reference pass leaves the seam records it found in link; the other sizes regenerate
        // theirs from them after their own cut.
        if (pass == 2) seams::SeamRecordRegenerateInSize(link.seamRecords, static_cast<int16_t>(s));
        // The reference size opens a display group for its moving part, and the other sizes' parts
        // join it. If the reference moved nothing, group stays 0 and the others are left
        // ungrouped.
        if (single && store::ValueCount(moving) > 0) {
          if (s == reference)
            display::ElementGroupControl(display::kGroupPutNew, group, moving);
          else if (group != 0)
            display::ElementGroupControl(display::kGroupPut, group, moving);
        }
        attrs.size = current;
        pieces[si] = moving;
        // Moving before staying in each size keeps the rows of the columns matched. When the
        // moving list fills the column the staying list is not tried, as no row is left for it.
        if (GradedNewElementsLink(made, kNewElementsAppend, moving, static_cast<int16_t>(s)) != 0 ||
            GradedNewElementsLink(made, kNewElementsAppend, staying, static_cast<int16_t>(s)) != 0)
          untied = true;
      }
    }
  }
  // Waits until the last cut is done, when the columns are complete; with only the reference size
  // cut there is nothing to tie.
  if (otherDone) GradedNewElementsLink(made, kNewElementsTie, store::ValueEmpty(), reference);
  attrs.size = current;
  if (untied) BoxTell("gmbusepa2");
  // The result of the last DesignPivotCompute call, or 0 when none was reached.
  return status;
}

}  // namespace drafting
