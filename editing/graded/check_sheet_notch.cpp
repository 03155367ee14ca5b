// The notch items of the grading check sheet ("aijirs") run over the sizes in use.
#include "editing/graded/check_sheet_notch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/input_state.h"
#include "display/input/pick.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "formula/formula.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_measure.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/run/size_element_count.h"
#include "notches/notch_create.h"
#include "notches/notch_record.h"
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

// Each item has five position columns. They land in floats 1 to 5 of the form values, so this
// count, the `positions` and `present` arrays and that range must change together.
constexpr int kPositions = 5;
constexpr int kFormulaChars = 10;
// Saved once for each item placed by formula sums and restored before every size visit, so that a
// visit starts from the same value heap as the first one did.
constexpr int16_t kHeapSlot = 5;
constexpr int16_t kErrorNotMeasured = 2;
constexpr int16_t kErrorEmptySeam = 6;
constexpr int16_t kErrorCrossings = 7;
constexpr int16_t kKindNotchMark = 20;
constexpr float kSearchTolerances = 2.0f;  // the seam's extent grows by twice the pick tolerance

// Measures a fixed-width text field that need not end in a zero byte: it stops at the first blank,
// at a zero byte or after n characters. "A+B" padded with blanks gives 3, a field that starts with
// a blank gives 0, and text behind an inner blank is not counted.
int WordLength(const char* text, int n) {
  int k = 0;
  while (k < n && text[k] != ' ' && text[k] != '\0') ++k;
  return k;
}

bool Blank(const char* text, int n) { return WordLength(text, n) == 0; }

struct ElementRead {
  int16_t kind = 0, size = 0, master = 0;
  geometry::BoundBox extent = geometry::kEmptyBox;
};
// The record and aux buffers are only there to satisfy the element read; callers get kind, size,
// master and extent. False means the element could not be read, and `e` must then not be used.
bool Read(int16_t n, ElementRead& e) {
  int16_t attrs[store::kAttrCount] = {};
  float extent[4] = {};
  std::vector<float> rec(store::kElementRecFloats + 2);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  if (store::ElementGet(1, n, &e.kind, attrs, extent, rec.data(), aux.data()) != 0) return false;
  store::ElementKindOf(n, &e.kind, &e.size, &e.master);
  e.extent = {extent[0], extent[1], extent[2], extent[3]};
  return true;
}

// Turns the pick tolerance from screen pixels into drawing units by way of the interface scale and
// the scale of view 1. Table slot 1 stands in when view 1 has no positive slot.
float PickTolerance() {
  const display::ViewTable& views = display::ViewTableCurrent();
  const int slot = display::ViewSlotOf(1) > 0 ? display::ViewSlotOf(1) : 1;
  return display::kPickTolerancePixels * display::ScreenMetricsCurrent().interfaceScale *
         views.scale[slot];
}

// The notch group standing on a seam element, found as the first notch
// mark of the size round the element's extent, is deleted.
void OldGroupDelete(const geometry::BoundBox& extent, int16_t size) {
  // The pick below must meet only marks of this size, so the others are hidden first. The display
  // stays that way on return; CheckSheetNotchRun shows the current size again at its end.
  display::ViewSizesShow(display::kSizesShowOnly, 0, size, size);
  const float h = kSearchTolerances * PickTolerance();
  const ValueHandle found = store::Input().BoxPick(
      store::kBoxInsideOrCrossing, geometry::PointValueMake(extent.xmin - h, extent.ymin - h),
      geometry::PointValueMake(extent.xmax + h, extent.ymax + h));
  for (const ValueHandle item : store::ValueListHandles(found)) {
    int16_t file = 0, n = 0;
    ElementRead e;
    if (store::ValueElementRef(item, file, n) != 0 || file != 1 || !Read(n, e)) continue;
    if (e.kind != kKindNotchMark) continue;
    // Deleting the group may remove other elements that the picked list still names, so the search
    // ends here instead of going on through the list.
    notches::NotchGroupDelete(n);
    return;
  }
}

// What a visit of one size came to.
enum Visit { kPassOver, kPlaced, kStop };

// Works out the positions first, then collects the seam and clears its old notch groups, and only
// then makes the new group. `home` belongs to the item, not to the visit: it is carried from size
// to size and decides which one builds the group.
Visit SizeVisit(const grading::CheckSheetNameMap& map, int row, const grading::NotchItem& item,
                int16_t size, int16_t& home, const std::vector<int16_t>& inUse) {
  grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  float positions[kPositions] = {};
  bool present[kPositions] = {};
  const char* failed = nullptr;
  if (CheckNotchPositions(item, size, positions, present, &failed) != 0) {
    char text[grading::kCheckTagBytes + 1] = {};
    // `failed` points at a field without a closing zero byte. Copying at most kCheckTagBytes into
    // a zeroed buffer one byte longer keeps the text terminated.
    std::memcpy(
        text, failed,
        static_cast<size_t>(std::min(WordLength(failed, kFormulaChars), grading::kCheckTagBytes)));
    grading::CheckSheetError(kErrorNotMeasured, size, t.names[row], t.tags[row], text);
    return kStop;
  }
  if (std::none_of(present, present + kPositions, [](bool b) { return b; })) return kPassOver;
  // The seam: its lines, arcs and curves picked at their chosen ends.
  ValueHandle chain{};
  float total = 0.0f;
  geometry::BoundBox box = geometry::kEmptyBox;
  display::ViewSelect(1);
  bool any = false;
  for (int s = 0; s < 3; ++s) {
    if (Blank(item.seams[s], grading::kElementNameBytes)) continue;
    ValueHandle value;
    PointF p{}, far{};
    const int16_t n = grading::CheckSheetElementMeasure(
        map, size, static_cast<int16_t>(row), item.seams[s], item.seamEnds[s], &value, &p, &far);
    if (n == 0) return kStop;
    ElementRead e;
    if (!Read(n, e)) return kStop;
    // Only the first named element can set the home size, and only when it is no copy, that is,
    // has no master or is its own. With a copy in size 1 and the master in size 2, home stays 0 in
    // the first visit, which is passed over, and becomes 2 in the second, which builds.
    if (!any && (e.master == 0 || e.master == n)) home = e.size;
    any = true;
    if (home != size) return kPassOver;
    total += geometry::ValueLength(value);
    // An element of another kind still counts as named, but it adds nothing to the chain or to the
    // label box.
    if (e.kind != store::kKindLine && e.kind != store::kKindArc && e.kind != store::kKindCurve)
      continue;
    chain = store::ValueListAppend(chain, geometry::ElementRefValueMake(1, 1, n, p.x, p.y));
    box.xmin = std::min(box.xmin, e.extent.xmin);
    box.ymin = std::min(box.ymin, e.extent.ymin);
    box.xmax = std::max(box.xmax, e.extent.xmax);
    box.ymax = std::max(box.ymax, e.extent.ymax);
    // The old group has to go before the new one is made, and it is looked for at each seam
    // element because it may stand on any of them.
    OldGroupDelete(e.extent, size);
  }
  (void)total;
  if (!any) return kPassOver;
  // Elements were named but none was a line, arc or curve. The error is shown, yet the visit
  // counts as passed over, so the run is not stopped by it.
  if (store::ValueIsEmpty(chain)) {
    grading::CheckSheetError(kErrorEmptySeam, size, t.names[row], t.tags[row], nullptr);
    return kPassOver;
  }
  const PointF label = CheckNotchLabelPoint(box, item.labelDirection);
  notches::NotchFormValues v;
  notches::NotchSeamFormRead(v);
  // The form values are read first and then overlaid with the item's. Empty columns are written as
  // 0 so that no position from the form is left, and the sums are computed only after all five are
  // in.
  for (int k = 0; k < kPositions; ++k) v.floats[1 + k] = present[k] ? positions[k] : 0.0f;
  notches::NotchFormSumsCompute(v);
  v.floats[8] = item.parameters[0];
  v.floats[9] = item.parameters[1];
  // A style outside 1 to 4 leaves the one read from the form in place.
  if (item.style >= 1 && item.style <= 4) v.shorts[1] = item.style;
  std::vector<int16_t> others;
  for (const int16_t s : inUse)
    if (s != size) others.push_back(s);
  // The group must be made with the draw size set to the home size; the user's own draw size is
  // put back straight after.
  const int16_t kept = store::DrawAttrsCurrent().size;
  store::DrawSizeSet(size);
  notches::NotchSeamGroupMake(chain, geometry::PointValueMake(label.x, label.y), v, &others);
  store::DrawSizeSet(kept);
  return kPlaced;
}

}  // namespace

// The distance is the full diagonal, counted from the box centre. A box from (0, 0) to (30, 40)
// has centre (15, 20) and diagonal 50, so direction 1 gives (15, 70). Any direction outside 1 to 4
// gives the centre itself.
PointF CheckNotchLabelPoint(const geometry::BoundBox& seamBox, int16_t direction) {
  const float d = std::hypot(seamBox.xmax - seamBox.xmin, seamBox.ymax - seamBox.ymin);
  PointF u{0.0f, 0.0f};
  switch (direction) {
    case 1: u = {0.0f, 1.0f}; break;
    case 2: u = {0.0f, -1.0f}; break;
    case 3: u = {-1.0f, 0.0f}; break;
    case 4: u = {1.0f, 0.0f}; break;
    default: break;
  }
  return {(seamBox.xmin + seamBox.xmax) / 2 + d * u.x, (seamBox.ymin + seamBox.ymax) / 2 + d * u.y};
}

// The formula names are resolved for `size`, so the same item can give other positions in each
// size. In mode 1, formulas worth 3 and 0.5 give the position 3.5. On a failure the later columns
// are not written, so callers clear both arrays beforehand.
int16_t CheckNotchPositions(const grading::NotchItem& item, int16_t size, float positions[5],
                            bool present[5], const char** failed) {
  const formula::FormulaNames names{formula::kFormulaNamesCheckSheet, size};
  for (int k = 0; k < kPositions; ++k) {
    positions[k] = 0.0f;
    present[k] = false;
    const char* first = item.positions[k];
    if (Blank(first, kFormulaChars)) continue;
    float a = 0.0f, b = 0.0f;
    if (formula::FormulaEvaluate(first, static_cast<int16_t>(WordLength(first, kFormulaChars)), &a,
                                 names) != 0) {
      *failed = first;
      return 1;
    }
    if (item.mode == kNotchTwoParts) {
      const char* second = item.secondPositions[k];
      // The first formula has already been evaluated here, so an error in it is reported even when
      // the blank second one would drop the column.
      if (Blank(second, kFormulaChars)) continue;
      if (formula::FormulaEvaluate(second, static_cast<int16_t>(WordLength(second, kFormulaChars)),
                                   &b, names) != 0) {
        *failed = second;
        return 1;
      }
    }
    positions[k] = a + b;
    present[k] = true;
  }
  return 0;
}

int16_t CheckSheetNotchRun() {
  const int16_t current = store::DrawAttrsCurrent().size;
  grading::CheckSheetNameMap map;
  const grading::SizeElementCounts counts = grading::CheckSheetSizeElementCounts();
  if (grading::CheckSheetSizesCheck(0, counts, map) == 0) return 0;
  grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  std::vector<int16_t> inUse;
  // Sizes are collected in ascending order, and the count is capped at the table's capacity. This
  // order decides which size is tried first as the home.
  for (int16_t k = 1; k <= std::min<int16_t>(t.sizeCount, grading::kCheckSizesMax); ++k)
    if (t.sizeFlags[k - 1] != 0 && counts.In(k) != 0) inUse.push_back(k);
  int16_t result = 0;
  for (int row = 0; row < std::min<int>(t.itemCount, grading::kCheckItemsMax); ++row) {
    if (t.computeFlags[row] == 0 || t.kinds[row] != grading::kItemNotch) continue;
    const grading::NotchItem item =
        grading::NotchItemGet(grading::CheckSheetItemRecords().records[row]);
    store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
    if (item.mode == kNotchOnePart) {
      // Its positions are measured from the seam's crossings in the current
      // size, of which the seam routine gives none: with any position the
      // current size cannot be placed, and nothing is placed anywhere.
      if (std::find(inUse.begin(), inUse.end(), current) == inUse.end()) break;
      float positions[kPositions] = {};
      bool present[kPositions] = {};
      const char* failed = nullptr;
      if (CheckNotchPositions(item, current, positions, present, &failed) != 0 ||
          std::any_of(present, present + kPositions, [](bool b) { return b; })) {
        grading::CheckSheetError(kErrorCrossings, current, t.names[row], t.tags[row], nullptr);
        break;
      }
      // No column holds a position, so there is nothing to place and the next item follows.
      continue;
    }
    int16_t home = 0;
    for (const int16_t k : inUse) {
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
      const Visit v = SizeVisit(map, row, item, k, home, inUse);
      if (v == kStop) result = 1;
      // Placing the group also serves the other sizes, which SizeVisit hands over, so one placed
      // visit finishes the item. Only a passed-over size leads on to the next.
      if (v != kPassOver) break;
    }
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    if (result != 0) break;
  }
  display::ViewSizesShow(display::kSizesShowOnly, 0, current, current);
  return result;
}

}  // namespace editing
