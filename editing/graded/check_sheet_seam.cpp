// The seam-allowance items of the grading check sheet ("nuisro") run over the sizes in use.
#include "editing/graded/check_sheet_seam.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "display/element_names.h"
#include "display/input/highlight_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "formula/formula.h"
#include "geometry/line_eq.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_actions.h"
#include "grading/checksheet/check_sheet_measure.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/run/grading_run.h"
#include "grading/run/size_element_count.h"
#include "seams/seam_command.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_corner_assign.h"
#include "seams/seam_create.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_elements.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Two heap slots are needed because the states nest: the first is restored between attempts to
// find the home size, the second between the sizes generated afterwards, which must keep what the
// home build and the mapping left.
constexpr int16_t kHeapSlotItem = 5;
constexpr int16_t kHeapSlotSizes = 6;
constexpr int16_t kErrorNoPiece = 8;
constexpr int16_t kOffsetColour = 3;
constexpr int16_t kNamesOff = -1;
constexpr int16_t kMainView = 1;
constexpr int kAreasMax = 120;
// Corner types 4 to 6 (codes 5 to 7 by the rule) are the end cuts 10 to 12.
constexpr int16_t kEndCutFirstType = 4, kEndCutLastType = 6;
constexpr float kAngleMin = 10.0f, kAngleMax = 170.0f, kSquareAngle = 90.0f;
// A width of at most this size counts as none when deciding whether a curve edge is trimmed before
// its offset.
constexpr float kZeroWidth = 0.01f;

// Table and item counts are brought into the range of their arrays before they bound a loop: with
// a maximum of 120, a count of 130 becomes 120 and a negative one 0.
int16_t Clamped(int16_t count, int max) {
  return static_cast<int16_t>(std::clamp<int>(count, 0, max));
}

bool Geometric(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

void Draw(ValueHandle v, int16_t colour) {
  if (!store::ValueIsEmpty(v)) display::ValueHighlight(display::kHighlightAlways, v, colour);
}

// 0 stands for everything that is not an element of work file 1, so callers need only one test.
int16_t ElementOf(ValueHandle item) {
  int16_t file = 0, n = 0;
  if (store::ValueElementRef(item, file, n) != 0 || file != 1) return 0;
  return n;
}

// What a visit of one size came to.
enum class Visit { kPassOver, kBuilt, kStop };

void NoPiece(int row, int16_t size) {
  const grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  grading::CheckSheetError(kErrorNoPiece, size, t.names[row], t.tags[row], nullptr);
}

// The first named area whose box (or its border band) holds the point; -1
// when none.
int AreaOf(PointF p) {
  // Where boxes overlap, the area earlier in the table wins.
  const store::AreaTable& areas = store::AreaTableMain();
  for (int i = 0; i < Clamped(areas.count, kAreasMax); ++i) {
    const float* b = areas.boxes[i];
    if (geometry::PointInBoxTest(p, {b[0], b[1]}, {b[2], b[3]}) != 0) return i;
  }
  return -1;
}

// The old seam allowance of the piece: the first seam line in the box takes
// its record's generated elements with it.
void OldSeamDelete(ValueHandle listed) {
  for (const ValueHandle item : store::ValueListHandles(listed)) {
    const int16_t n = ElementOf(item);
    int16_t kind = 0, size = 0, master = 0, owner = 0;
    if (n == 0 || store::ElementKindOf(n, &kind, &size, &master) != 0 || !Geometric(kind)) continue;
    // Piece lines and seam lines are of the same kinds; only the owner code tells them apart.
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &owner);
    if (owner != seams::kOwnerCodeSeam) continue;
    seams::SeamGeneratedElementsDelete(n);
    // One seam line is enough to remove the generated elements of its record. The list may now
    // name deleted elements, so it is not read further.
    return;
  }
}

// The piece outline made the seam chain of `t` and of the work record `w`.
bool ChainFromOutline(ValueHandle outline, seams::SeamCreationTables& t, seams::SeamWorkRecord& w) {
  // The work record is shared by all items, so what the item before left in it is cleared before
  // the new chain goes in.
  w.record.Clear();
  for (seams::SeamMarkBlock& b : w.markTable) b = seams::SeamMarkBlock{};
  if (seams::SeamEdgeChainSet(t, outline) != 0) return false;
  seams::SeamAllowanceRecord& r = w.record;
  r.count = t.n;
  int16_t kind = 0, size = 0, master = 0;
  store::ElementKindOf(t.edge[1], &kind, &size, &master);
  r.size = size;
  w.turningSense = t.turningSense;
  // The creation tables count from 1 and the record from 0, so edge[1] of the tables becomes
  // edge[0] of the record. Each edge is also written as its own master, which makes this size the
  // home of the whole outline.
  for (int k = 1; k <= t.n; ++k) {
    r.edge[k - 1] = t.edge[k];
    r.direction[k - 1] = t.direction[k];
    int16_t own = t.edge[k];
    store::ElementInfoIo(1, store::kInfoWrite, own, store::kInfoMaster, &own);
  }
  return true;
}

// The steps build on each other: the home size is settled, the piece is found and its old seam
// removed, the outline becomes the chain, the widths make the offset lines, the corners cut them,
// and the lines are generated. Up to the home test nothing is changed, so a passed-over size stays
// as it was.
Visit SizeVisit(const grading::CheckSheetNameMap& map, int row, const grading::SeamItem& item,
                int16_t size, seams::SeamCreationTables& t, seams::SeamWorkRecord& w) {
  PointF p{}, far{};
  ValueHandle value;
  const int16_t first =
      grading::CheckSheetElementMeasure(map, size, static_cast<int16_t>(row), item.widthNames[0],
                                        item.widthEnds[0], &value, &p, &far);
  if (first == 0) return Visit::kStop;
  int16_t kind = 0, own = 0, master = 0;
  store::ElementKindOf(first, &kind, &own, &master);
  // An element copied from another gets home 0, which no size in use equals, so sizes that hold
  // only the copy are passed over.
  const int16_t home = master == 0 || master == first ? own : 0;
  if (home != size) return Visit::kPassOver;
  const int area = AreaOf(p);
  if (area < 0) {
    NoPiece(row, size);
    return Visit::kStop;
  }
  const float* b = store::AreaTableMain().boxes[area];
  display::ViewSelect(kMainView);
  // With only this size shown, the pick and the outline below are limited to its elements.
  display::ViewSizesShow(display::kSizesShowOnly, kMainView, size, size);
  const ValueHandle low = geometry::PointValueMake(b[0], b[1]);
  const ValueHandle high = geometry::PointValueMake(b[2], b[3]);
  const ValueHandle listed = store::Input().BoxPick(store::kBoxInside, low, high);
  if (store::ValueCount(listed) == 0) {
    NoPiece(row, size);
    return Visit::kStop;
  }
  // The old seam lines lie in the same box, so they are removed before the outline is traced.
  OldSeamDelete(listed);
  const ValueHandle outline = store::OutlineThrough(low, high);
  if (store::ValueCount(outline) == 0 || !ChainFromOutline(outline, t, w)) {
    NoPiece(row, size);
    return Visit::kStop;
  }
  seams::SeamWidths widths;
  // The widths come before the corners because the corners are built from the offset lines made
  // here. An item of which no width reaches an edge stops the run.
  if (CheckSheetSeamWidthsSet(map, size, static_cast<int16_t>(row), item, t, widths) != 0)
    return Visit::kStop;
  seams::SeamAllowanceRecord& r = w.record;
  // Every corner starts with side 1; the corner step that follows overwrites the whole entry for
  // the points the item names.
  for (int k = 1; k <= t.n; ++k) {
    r.width[k - 1][0] = widths.w[k][0];
    r.width[k - 1][1] = widths.w[k][1];
    r.corner[k - 1].side = 1;
  }
  CheckSheetSeamCornersSet(map, size, static_cast<int16_t>(row), item, t, r);
  r.colour = grading::CheckSheetSeamMode();
  display::DrawAttrsCurrent().colour = r.colour;
  // The lines are generated under the draw size and colour set here. Both stay changed until
  // CheckSheetSeamRun puts the saved attributes back.
  store::DrawSizeSet(size);
  seams::SeamLinesGenerate(seams::kGenerateCreate, r.size, 0);
  return Visit::kBuilt;
}

// One item: built in the first size that is its first element's home, then
// mapped to every other size in use and stored. 1 stops the run.
int16_t ItemRun(const grading::CheckSheetNameMap& map, int row, const grading::SeamItem& item,
                const std::vector<int16_t>& inUse) {
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotItem);
  seams::SeamWorkRecord& w = seams::SeamWork();
  seams::SeamCreationTables t;
  bool built = false;
  for (const int16_t k : inUse) {
    // A visit that was passed over may have left values on the heap, so each attempt starts again
    // from the state saved for the item.
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotItem);
    const Visit v = SizeVisit(map, row, item, k, t, w);
    if (v == Visit::kStop) return 1;
    if (v == Visit::kBuilt) {
      built = true;
      break;
    }
  }
  // No size built it: the work record holds nothing of this item, so
  // nothing is mapped or stored for it.
  if (!built) return 0;
  seams::SeamAllowanceRecord& r = w.record;
  // The home size leads the list and the others follow in ascending order: home 3 with sizes 1, 3
  // and 5 in use gives 3, 1, 5. The loop over the copies relies on this and starts at index 1,
  // since the home lines already exist.
  std::vector<int16_t> sizes{r.size};
  for (const int16_t k : inUse)
    if (k != r.size) sizes.push_back(k);
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotSizes);
  // The edges need counterparts in the other sizes before any seam lines can be generated there.
  if (sizes.size() >= 2)
    seams::SeamEdgesMapToSizes(r.edge, r.count, sizes.data(), static_cast<int16_t>(sizes.size()));
  {
    // One index serves all the copied sizes, so it is declared outside the loop.
    seams::SeamCopyIndex copies;
    for (size_t i = 1; i < sizes.size(); ++i) {
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotSizes);
      seams::SeamLinesGenerate(seams::kGenerateCreate, sizes[i], 0,
                               seams::SeamRunContext{.copies = &copies});
    }
  }
  // The record is taken over and stored last, after the lines of all sizes have been generated.
  seams::SeamEdgesTakeOver(w);
  seams::SeamRecordStore(seams::kSeamStoreNew, 0, r);
  return 0;
}

// The seam chain of the creation tables (filled by seams::SeamEdgeChainSet):
// the edges the items find their width and corner points on.
grading::CheckSheetSeamChain ChainOf(const seams::SeamCreationTables& t) {
  // Moves the edges from tables that count from 1 to a chain that counts from 0, and cuts the
  // count to what the chain can hold.
  grading::CheckSheetSeamChain chain;
  chain.count = static_cast<int16_t>(std::clamp<int>(t.n, 0, grading::kSeamChainMax));
  for (int k = 1; k <= chain.count; ++k) chain.elements[k - 1] = t.edge[k];
  return chain;
}

}  // namespace

// Type 5 gives code 11 and type 3 gives code 4. Outside types 4 to 6 the value is just raised by
// one.
int16_t CheckSeamCornerCode(int16_t type) {
  if (type >= kEndCutFirstType && type <= kEndCutLastType)
    return static_cast<int16_t>(seams::kCornerEndHorizontal + (type - kEndCutFirstType));
  return static_cast<int16_t>(type + 1);
}

// `boundary` is the first edge that still has no width. Each width entry names the end of its run:
// with four edges, 10 named at point 3 and 15 at point 1 give edges 1 and 2 the width 10, and
// edges 3 and 4 the width 15. Edges behind the last named point get no offset line here.
int16_t CheckSheetSeamWidthsSet(const grading::CheckSheetNameMap& map, int16_t size, int16_t row,
                                const grading::SeamItem& item, seams::SeamCreationTables& t,
                                seams::SeamWidths& widths) {
  const grading::CheckSheetSeamChain chain = ChainOf(t);
  widths = seams::SeamWidths{};
  auto& tw = widths.w;
  const int n = std::clamp<int>(t.n, 0, seams::kSeamEntriesMax);
  // The outline is closed, so its first point is repeated behind the last one; the label of the
  // last edge needs it as its end.
  t.p[n + 1] = t.p[1];
  // The turning sense of the chain decides to which side the offset goes.
  const float sign = t.turningSense < 0 ? -1.0f : 1.0f;
  float previousEnd = 0.0f;
  int boundary = 1;
  for (int i = 0; i < Clamped(item.widthCount, grading::kSeamWidthsMax); ++i) {
    PointF at{};
    if (grading::CheckSheetChainPointFind(map, chain, size, row, item.widthNames[i],
                                          item.widthNeighbours[i], item.widthEnds[i], 0.0f,
                                          &at) == 0)
      continue;
    int q = seams::SeamCornerNearest(t, at);
    if (q == 0) continue;
    // Point 1 both opens and closes the chain. Since an entry names the end of its run, it is
    // taken as the closing point.
    if (q == 1) q = n + 1;
    // A point named twice in a row would give a run without edges, so the entry is skipped. A
    // point that lies further back ends the laying, so entries must follow the order of the chain.
    if (q == boundary) continue;
    if (q < boundary) break;
    const float w = std::isfinite(item.widths[i]) ? item.widths[i] : 0.0f;
    for (int k = boundary; k < q; ++k) {
      const bool runStart = k == boundary;
      // After a width of 10, an entry of -12 makes the first edge of its run go from 10 to 12 and
      // the others stay at 12. A negative first entry starts from 0.
      tw[k][0] = runStart && w < 0.0f ? previousEnd : std::fabs(w);
      tw[k][1] = std::fabs(w);
      previousEnd = std::fabs(w);
      // The trimmed curve replaces the edge in the tables, so the corner step later works on the
      // same shape as the offset line.
      if (std::fabs(w) > kZeroWidth && store::ValueKindGet(t.e[k]) == store::kValueCurve)
        t.e[k] = seams::SeamEdgeTrimApply(t.e[k]);
      ValueHandle s;
      seams::SeamEdgeOffset(t.e[k], sign * tw[k][0], sign * tw[k][1], s);
      t.s[k] = s;
      Draw(s, kOffsetColour);
      seams::SeamWidthLabelDraw(t.p[k], t.p[k + 1], tw[k][0], tw[k][1], kOffsetColour);
    }
    boundary = q;
  }
  return boundary == 1 ? 1 : 0;
}

// Needs the points, edges and offset lines that CheckSheetSeamWidthsSet left in `t`, so it must
// run after it.
int16_t CheckSheetSeamCornersSet(const grading::CheckSheetNameMap& map, int16_t size, int16_t row,
                                 const grading::SeamItem& item, seams::SeamCreationTables& t,
                                 seams::SeamAllowanceRecord& r) {
  const grading::CheckSheetSeamChain chain = ChainOf(t);
  const int n = std::clamp<int>(t.n, 0, seams::kSeamEntriesMax);
  // Every edge's corner element is emptied, however long the chain.
  for (int k = 0; k <= seams::kSeamEntriesMax; ++k) t.c[k] = store::ValueEmpty();
  seams::SeamCornersTrim(t);
  for (int i = 0; i < Clamped(item.cornerCount, grading::kSeamCornersMax); ++i) {
    PointF at{};
    const int16_t position =
        grading::CheckSheetChainPointFind(map, chain, size, row, item.cornerNames[i],
                                          item.cornerNeighbours[i], item.cornerEnds[i], 0.0f, &at);
    if (position == 0) continue;
    const int o = seams::SeamCornerNearest(t, at);
    if (o < 1 || o > n) continue;
    // A corner lies between the edge before it and the edge of its own number. In a chain of four
    // edges, corner 1 joins edge 4 and edge 1.
    const int previous = o == 1 ? n : o - 1;
    seams::SeamCornerItem corner;
    // The side is 1 when the corner has the same number as the named element's position in the
    // chain, and 0 when the point belongs to another corner, such as the one at the element's
    // other end.
    corner.side = o == position ? 1 : 0;
    corner.cornerCode = CheckSeamCornerCode(item.cornerTypes[i]);
    if (corner.cornerCode == seams::kCornerSquare) corner.angle = kSquareAngle;
    if (corner.cornerCode == seams::kCornerTilt10) {
      const float a = item.cornerParameters[i];
      // An angle of 5 becomes 10 and one of 200 becomes 170; a value that is not finite also gives
      // 10.
      corner.angle = std::isfinite(a) ? std::clamp(a, kAngleMin, kAngleMax) : kAngleMin;
    }
    // The corner is put on the record before it is built, so one that cannot be built is still on
    // record when the laying ends.
    r.corner[o - 1] = corner;
    const ValueHandle p = geometry::PointValueMake(t.p[o].x, t.p[o].y);
    if (seams::SeamCornerBuild(corner.cornerCode, p, t.e[previous], t.e[o], t.s[previous], t.s[o],
                               t.c[o], static_cast<int16_t>(o - 1), false) == 1)
      break;
  }
  return 0;
}

// Rebuilds the areas, runs the items in row order through ItemRun and then restores the area table
// and drawing attributes. A failing item leaves the loop by a break, not a return, so that the
// restoring below always takes place.
int16_t CheckSheetSeamRun() {
  grading::CheckSheetNameMap map;
  const grading::SizeElementCounts counts = grading::CheckSheetSizeElementCounts();
  if (grading::CheckSheetSizesCheck(0, counts, map) == 0) return 0;
  const grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  store::AreaTable& areas = store::AreaTableMain();
  const store::AreaTable savedAreas = areas;
  const store::DrawAttrs savedAttrs = store::DrawAttrsCurrent();
  const grading::GradingFollowUps& followUps = grading::GradingFollowUpsGet();
  // Building the areas is optional and writes over the shared table, hence the copy taken above.
  // When no area results, no item is run, because a piece is found only through its area.
  if (followUps.areasAutoBuild) followUps.areasAutoBuild();
  int16_t result = 0;
  if (areas.count > 0) {
    std::vector<int16_t> inUse;
    for (int16_t k = 1; k <= Clamped(t.sizeCount, grading::kCheckSizesMax); ++k)
      if (t.sizeFlags[k - 1] != 0 && counts.In(k) != 0) inUse.push_back(k);
    for (int row = 0; row < Clamped(t.itemCount, grading::kCheckItemsMax); ++row) {
      if (t.computeFlags[row] == 0 || t.kinds[row] != grading::kItemSeam) continue;
      const grading::SeamItem item =
          grading::SeamItemGet(grading::CheckSheetItemRecords().records[row]);
      if (item.widthCount == 0) continue;
      if (ItemRun(map, row, item, inUse) != 0) {
        result = 1;
        break;
      }
    }
  }
  store::DrawAttrsCurrent() = savedAttrs;
  areas = savedAreas;
  int16_t count = 0;
  display::ElementNameQuery(kNamesOff, nullptr, nullptr, 0, &count);
  display::ViewSizesShow(display::kSizesShowOnly, 0, savedAttrs.size, savedAttrs.size);
  return result;
}

}  // namespace editing
