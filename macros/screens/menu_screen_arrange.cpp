// The arranger of menu-screen items and the character cells it works in;
// see menu_screen_forms.h.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/views/world_screen_modes.h"
#include "display/panels/panel_dialog.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "macros/screens/menu_screen_compile.h"
#include "macros/screens/menu_screen_forms.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/screens/menu_screen_support.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace macros {

namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr int16_t kPickMany = -500;
constexpr int kChoicePanels = 4;  // a switch not read, selection, order, closing buttons

// One element of the selection as the passes handle it. The item field has meaning only when kind
// is kKindMenuItem, so test kind before relying on its group, value or length.
struct Selected {
  int16_t number = 0;
  int16_t kind = 0;
  MenuScreenItem item;  // for a menu-screen item
};

// Shows the form with the values of s and puts the entries back into s whichever button closed it,
// so the caller saves edits even when the form is left. Of the four choice slots, 1 carries the
// selection and 2 the order; slots 0 and 3 start at 0 and are not read back.
int16_t ArrangeFormRun(MenuScreenArrangeSettings& s) {
  float numbers[2] = {s.rowStep, s.columnStep};
  int16_t choices[kChoicePanels] = {0, s.selection, s.order, 0};
  display::PanelCapacity capacity;
  capacity.numbers = 2;
  capacity.choices = kChoicePanels;
  const int16_t answer =
      display::PanelDialogRun("sys$gpos", 0, 1, nullptr, 0, numbers, 2, choices, capacity);
  // The form's values are outside input like the file's: bounded alike.
  uint8_t bytes[kArrangeSettingsBytes] = {};
  MenuScreenArrangeSettings left = s;
  left.rowStep = numbers[0];
  left.columnStep = numbers[1];
  left.selection = choices[1];
  left.order = choices[2];
  MenuScreenArrangeEncode(left, bytes);
  s = MenuScreenArrangeDecode(bytes);
  return answer;
}

// Keeps the order of the numbers given. A number that is neither a readable menu-screen item nor
// an element with a known kind is dropped, so the result can be shorter than the input, or empty.
std::vector<Selected> Describe(const std::vector<int16_t>& numbers) {
  std::vector<Selected> out;
  store::ElementScratchBuffers b;
  for (int16_t n : numbers) {
    Selected s;
    s.number = n;
    int16_t attrs[6];
    if (ScreenItemRead(n, attrs, s.item, b)) {
      s.kind = store::kKindMenuItem;
    } else {
      int16_t size = 0, master = 0;
      if (store::ElementKindOf(n, &s.kind, &size, &master) != 0) continue;
    }
    out.push_back(s);
  }
  return out;
}

// Buttons and fields by group from -2 up and by value magnitude within a
// group, then the other items as selected. Items the sort cannot place (a
// value 0) go with the others, so that none is lost.
std::vector<Selected> Ordered(const std::vector<Selected>& in) {
  auto sorted = [](const Selected& s) {
    return s.item.group >= kGroupNumberField && s.item.group != kGroupMessage && s.item.value != 0;
  };
  // Starting at the lowest group and at value 0 makes the loops below do nothing when no item can
  // be placed; everything then falls through to the last loop.
  int maxGroup = kGroupNumberField, maxValue = 0;
  for (const Selected& s : in) {
    if (!sorted(s)) continue;
    maxGroup = std::max<int>(maxGroup, s.item.group);
    maxValue = std::max(maxValue, std::abs(static_cast<int>(s.item.value)));
  }
  std::vector<Selected> out;
  for (int g = kGroupNumberField; g <= maxGroup; ++g) {
    if (g == kGroupMessage) continue;
    // The input is rescanned for each value, so equal magnitudes keep the order of selection:
    // values 3, -1, 1 in one group come out as -1, 1, 3.
    for (int v = 1; v <= maxValue; ++v)
      for (const Selected& s : in)
        if (sorted(s) && s.item.group == g && std::abs(static_cast<int>(s.item.value)) == v)
          out.push_back(s);
  }
  for (const Selected& s : in)
    if (!sorted(s)) out.push_back(s);
  return out;
}

// The points of an element that the move shifts: the whole geometry of the
// kinds made of points, the anchor of the others.
int PointsOf(int16_t kind, const int16_t* aux) {
  switch (kind) {
    case store::kKindMenuItem: return 5;
    case store::kKindLine: return 2;
    case store::kKindCurve:
    // The count is read from the element's own record, so it is bounded before Move uses it as a
    // loop limit.
    case store::kKindPolyline: return std::clamp<int>(aux[0], 0, store::kPolylineMaxPoints);
    case store::kKindPoint:
    case store::kKindArc:
    case store::kKindText: return 1;
    // Zero makes Move leave the element unwritten.
    default: return 0;
  }
}

// An element's data in its own storage, so that it outlives the scratch buffers of Read and can be
// altered before it is rewritten or stored again.
struct Copy {
  int16_t kind = 0;
  int16_t attrs[6] = {};
  std::vector<float> rec;
  std::vector<int16_t> aux;
};

// False when the element cannot be read or its kind lies outside 1 to just below kKindRetired; rec
// and aux are then not filled and the callers skip the element.
bool Read(int16_t number, Copy& c) {
  store::ElementScratchBuffers b;
  if (store::ElementGet(1, number, &c.kind, b.attrs, b.extent, b.rec, b.aux) != 0 || c.kind <= 0 ||
      c.kind >= store::kKindRetired)
    return false;
  std::copy(b.attrs, b.attrs + 6, c.attrs);
  c.rec.assign(b.rec, b.rec + store::kElementRecFloats);
  c.aux.assign(b.aux, b.aux + store::kElementAuxShorts);
  return true;
}

// Writes back the geometry and aux of one element under its existing number; the kind and
// attributes in the copy are not passed on.
void Rewrite(int16_t number, Copy& c) {
  store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, c.rec.data(), c.aux.data());
}

// Copies the elements to the end of the work file, then deletes them.
void ToEnd(const std::vector<int16_t>& numbers) {
  std::vector<int16_t> moved;
  for (int16_t n : numbers) {
    Copy c;
    if (!Read(n, c)) continue;
    int16_t made = 0;
    // An original is listed for deletion only after its copy has been stored, so a failed store
    // leaves that element where it was.
    if (store::ElementStore(1, c.kind, c.attrs, c.rec.data(), c.aux.data(), &made) == 0 &&
        made != 0)
      moved.push_back(n);
  }
  for (int16_t n : moved) store::ElementDelete(1, n);
}

bool Points(int16_t answer, PointF p[2]) {
  const int line = answer <= kArrangeOneRow ? 1 : answer - 2;
  const int16_t count = answer <= kArrangeOneRow ? 1 : 2;
  const std::string prompt = ScreenMessageLine("ucompos2", line);
  const ValueHandle v = store::Input().Point(prompt.c_str(), count);
  if (store::ValueIsEmpty(v) || store::ValueCount(v) != count) return false;
  for (int k = 0; k < count; ++k)
    if (!ScreenPointOf(ScreenValueItem(v, k + 1), p[k])) return false;
  return true;
}

// Answers 1 to 5: the items of group above -3 placed cell by cell.
void Align(int16_t answer, const MenuScreenArrangeSettings& s, const std::vector<Selected>& items,
           PointF p[2]) {
  int16_t row = 0, column = 0, lastRow = 0, lastColumn = 0;
  MenuScreenCellPoint(kCellOfPoint, p[0], row, column);
  std::vector<const Selected*> placed;
  for (const Selected& e : items)
    if (e.kind == store::kKindMenuItem && e.item.group > kGroupSeparatorV) placed.push_back(&e);
  const int n = static_cast<int>(placed.size());
  // Steps are whole cells: a row step of 2.5 from the settings moves by 2. For kArrangeOneRow the
  // step stays 0, because there each item's own length moves the column.
  int step = 0;
  switch (answer) {
    case kArrangeRows: step = static_cast<int>(s.rowStep); break;
    case kArrangeColumns: step = static_cast<int>(s.columnStep); break;
    case kArrangeSpreadRows:
    case kArrangeSpreadColumns:
      MenuScreenCellPoint(kCellOfPoint, p[1], lastRow, lastColumn);
      // With one item there is no gap to divide and n - 1 would be 0. The integer division drops
      // the remainder: four items from row 2 to row 12 get a step of 10 / 3 = 3 and land on rows
      // 2, 5, 8 and 11.
      if (n >= 2)
        step = answer == kArrangeSpreadRows ? (lastRow - row) / (n - 1)
                                            : (lastColumn - column) / (n - 1);
      break;
    default: break;
  }
  for (const Selected* e : placed) {
    Copy c;
    // An unreadable item is passed over without using up a cell, since row and column advance at
    // the end of the loop.
    if (!Read(e->number, c)) continue;
    PointF centre;
    MenuScreenCellPoint(kCellCentre, centre, row, column);
    // All five points collapse onto the cell's centre. For these groups the compiler takes the
    // rectangle from the cell of the first point and the item's length, so no box needs to be kept
    // here.
    for (int k = 0; k < 5; ++k) {
      c.rec[2 * k] = centre.x;
      c.rec[2 * k + 1] = centre.y;
    }
    Rewrite(e->number, c);
    if (answer == kArrangeRows || answer == kArrangeSpreadRows)
      row = static_cast<int16_t>(row + step);
    if (answer == kArrangeColumns || answer == kArrangeSpreadColumns)
      column = static_cast<int16_t>(column + step);
    // Each item starts where the one before it ends: lengths 5 and 8 from column 10 put the next
    // items at columns 15 and 23.
    if (answer == kArrangeOneRow) column = static_cast<int16_t>(column + e->item.length);
  }
}

// Both points are first snapped to the centres of their cells, so the shift runs from cell centre
// to cell centre, however loosely the user pointed. The row and column are needed by the call and
// not used afterwards.
void Move(const std::vector<Selected>& items, PointF p[2]) {
  int16_t row = 0, column = 0;
  MenuScreenCellPoint(kCellSnap, p[0], row, column);
  MenuScreenCellPoint(kCellSnap, p[1], row, column);
  const float dx = p[1].x - p[0].x, dy = p[1].y - p[0].y;
  for (const Selected& e : items) {
    Copy c;
    if (!Read(e.number, c)) continue;
    const int points = PointsOf(c.kind, c.aux.data());
    if (points == 0) continue;
    // Coordinates lie as x, y pairs at the front of rec. Sizes and angles can follow them, as a
    // text's height does at index 2, so shifting more pairs than PointsOf gives would distort the
    // element.
    for (int k = 0; k < points; ++k) {
      c.rec[2 * k] += dx;
      c.rec[2 * k + 1] += dy;
    }
    Rewrite(e.number, c);
  }
}

// The pattern saved and loaded back, so that the copies of answers 7 and 8
// land in a work file without retired elements.
void Compact() {
  const char* folder = ScreenDefFolder();
  // If the save fails nothing is loaded, and the work file stays as it is.
  if (files::PatternFileSave(folder, "$$temp") != 0) return;
  char extension[5] = {};
  if (files::PatternSourceFind(files::kSourcePatterns, folder, "$$temp", extension) > 0)
    files::PatternFileLoad(files::kPatternLoadReplace, folder, "$$temp");
}

// One pass of an answer over a selection; false when the selection or its
// points were not given.
void Pass(int16_t answer, const MenuScreenArrangeSettings& s, std::vector<Selected> items,
          bool sort) {
  if (sort && answer <= kArrangeSpreadColumns && s.order == kOrderByGroup) items = Ordered(items);
  if (answer == kArrangeToEnd || answer == kArrangeToFront) {
    std::vector<int16_t> numbers;
    if (answer == kArrangeToEnd) {
      for (const Selected& e : items) numbers.push_back(e.number);
    } else {
      // Bringing to the front is done by sending everything else to the end. With elements 1 to 5
      // and 2 and 4 chosen, 1, 3 and 5 are copied behind them, which leaves the order 2, 4, 1, 3,
      // 5.
      const int16_t count = store::WorkFileSlot(1).elementCount;
      // The test n > 0 ends the loop when the count is 32767 and the increment wraps to a negative
      // number.
      for (int16_t n = 1; n > 0 && n <= count; ++n) {
        const bool chosen = std::any_of(items.begin(), items.end(),
                                        [n](const Selected& e) { return e.number == n; });
        int16_t kind = 0, size = 0, master = 0;
        if (!chosen && store::ElementKindOf(n, &kind, &size, &master) == 0) numbers.push_back(n);
      }
    }
    ToEnd(numbers);
  } else {
    PointF p[2];
    if (Points(answer, p)) {
      if (answer == kArrangeMove)
        Move(items, p);
      else
        Align(answer, s, items, p);
    }
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
}

// The selection of the form's pass: empty when none was given.
std::vector<int16_t> Select(const MenuScreenArrangeSettings& s) {
  if (s.selection == kSelectPick) {
    const std::string prompt = ScreenMessageLine("ucompos1", 1);
    return ScreenElementsOf(store::Input().Pick(prompt.c_str(), kPickMany));
  }
  const std::string prompt = ScreenMessageLine("ucompos1", 2);
  const ValueHandle corners = store::Input().Point(prompt.c_str(), 2);
  // Fewer than two corners count as no selection, which ends the form's loop in the caller.
  if (store::ValueIsEmpty(corners) || store::ValueCount(corners) < 2) return {};
  const int16_t mode =
      s.selection == kSelectBoxCrossing ? store::kBoxInsideOrCrossing : store::kBoxInside;
  return ScreenElementsOf(
      store::Input().BoxPick(mode, ScreenValueItem(corners, 1), ScreenValueItem(corners, 2)));
}

}  // namespace

// Converts between world points and character cells counted from 0. kCellOfPoint sets row and
// column and leaves the point alone; kCellSnap also moves the point to the centre of that cell;
// kCellCentre takes row and column as input and sets only the point.
void MenuScreenCellPoint(int16_t mode, PointF& point, int16_t& row, int16_t& column) {
  // A cell size below one pixel is raised to 1, so the divisions below cannot be by zero.
  const float w = std::max(store::CellWidth(), 1.0f), h = std::max(store::CellHeight(), 1.0f);
  if (mode == kCellOfPoint || mode == kCellSnap) {
    int16_t pixel[2] = {};
    display::ViewWorldToScreen(display::kWorldToPixels, &point, pixel);
    column = static_cast<int16_t>(pixel[0] / w);
    row = static_cast<int16_t>(pixel[1] / h);
    // The cast truncates toward zero, so pixel -5 with cells 16 high would share row 0 with the
    // pixels below the edge; the decrement puts it in row -1.
    if (pixel[1] < 0) --row;
    if (mode == kCellOfPoint) return;
  }
  // Column 10 with cells 8 wide gives pixel 84, and 84 / 8 truncates to 10 again, so a snapped
  // point stays in its cell.
  int16_t pixel[2] = {static_cast<int16_t>(column * w + w / 2),
                      static_cast<int16_t>(row * h + h / 2)};
  display::ViewWorldToScreen(display::kPixelsToWorld, &point, pixel);
}

// Any action other than the form runs one pass over the given list with default settings and in
// list order; an action out of range does nothing. The form instead repeats show, save, select and
// pass until it is closed or a selection comes back empty. The result is 1 on every path.
int16_t MenuScreenItemArrange(int16_t action, ValueHandle list) {
  if (action != kArrangeForm) {
    if (action >= kArrangeRows && action <= kArrangeToFront)
      Pass(action, MenuScreenArrangeSettings{}, Describe(ScreenElementsOf(list)), false);
    return 1;
  }
  MenuScreenArrangeSettings s;
  MenuScreenArrangeRead(s);
  for (;;) {
    const int16_t answer = ArrangeFormRun(s);
    MenuScreenArrangeWrite(s);
    if (answer <= 0 || answer >= kArrangeEnd) return 1;
    // This has to come before the selection, because the reload replaces the work file and element
    // numbers taken earlier may no longer name the same elements.
    if (answer == kArrangeToEnd || answer == kArrangeToFront) Compact();
    const std::vector<Selected> items = Describe(Select(s));
    if (items.empty()) return 1;
    // The placing answers accept menu-screen items alone. One other element in the selection
    // brings up the message and then the form again, with nothing moved.
    if (answer <= kArrangeSpreadColumns &&
        std::any_of(items.begin(), items.end(),
                    [](const Selected& e) { return e.kind != store::kKindMenuItem; })) {
      ScreenFormBox(ScreenMessageLine("ucompos1", 3));
      continue;
    }
    Pass(answer, s, items, true);
  }
}

}  // namespace macros
