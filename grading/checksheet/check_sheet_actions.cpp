// The check-sheet items that change the pattern ("modify", "aijirs" and "nuisro").
#include "grading/checksheet/check_sheet_actions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "grading/checksheet/check_item_editor.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_command.h"
#include "grading/checksheet/check_sheet_files.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/checksheet/check_sheet_screen.h"
#include "grading/grading_input.h"
#include "store/environment/drawing_attributes.h"
#include "store/screen_services.h"

namespace grading {

namespace {

// Runs the two screens behind the items that change the pattern: a paged list of the sheet's rows
// of one kind, and a strip of size flags. Both work straight on the grading sheet and rebuild all
// their panels on each pass of a wait loop, so a change shows up by going round again. The list
// opens the item editors, gathers row marks across pages and ends with an action code. The strip
// writes the flags and the seam mode back after each wait and ends with a code for its caller to
// carry out. The work on the pattern itself goes through the run functions set by
// CheckSheetActionRunsSet and picked by type.
constexpr int kListRows = 10;
constexpr int16_t kCellPixels = 12;
constexpr int16_t kRowPixels = 26;

// Panels of the list screen.
enum : int16_t {
  // PanelsWait answers with these numbers, so the switch in the list loop depends on them. The
  // strip uses 1 to 5 again for other panels, which works because each screen resets the panels
  // before it draws.
  kListNames = 1,
  kListMarks = 2,
  kListPaging = 3,
  kListCompute = 4,
  kListButtons = 5,
  kListLabels = 20,
};

// Panels of the size strip.
enum : int16_t {
  kStripTagging = 1,
  kStripFlags = 2,
  kStripPaging = 3,
  kStripRun = 4,
  kStripSeam = 5,
  kStripLabels = 20,
};

// Buttons of the list screen's button row: the three exits, the new item
// and the two row operations (answered n + 2).
enum : int16_t {
  kButtonNewItem = 4,
};

CheckSheetActionRuns runs;

// Item types 1 to 3 stand for the row kinds 4 to 6 of the sheet: type 1 gives kind 4, type 3 gives
// kind 6.
int16_t KindOf(int16_t type) { return static_cast<int16_t>(type + 3); }

// Takes the entry for the type out of a text that holds one entry per type; a type outside 1 to 3
// is pulled to the nearest end. Trailing blanks go, and a missing or blank entry becomes a single
// blank, so callers get at least one character to show.
std::string Cell(const char* key, int width, int16_t type) {
  const std::vector<std::string> cells = SheetLines(key, width);
  const size_t at = static_cast<size_t>(std::clamp<int>(type, 1, 3) - 1);
  std::string c = at < cells.size() ? cells[at] : std::string();
  while (!c.empty() && c.back() == ' ') c.pop_back();
  return c.empty() ? std::string(" ") : c;
}

// The rows (0-based) of the items of a kind, in item order.
std::vector<int> Listed(int16_t kind) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  std::vector<int> rows;
  // The count is clamped so that a bad one can't run past the 300 rows of the arrays.
  for (int r = 0; r < std::clamp<int>(t.itemCount, 0, kCheckItemsMax); ++r)
    if (t.kinds[r] == kind) rows.push_back(r);
  return rows;
}

// One item in the editor of its kind until the editor ends. row: 1-based,
// 0 for a new item of the type.
void ItemEdit(int16_t type, int16_t row) {
  // A new item starts with its compute flag on. For an existing row the flag and the kind are
  // passed to CheckSheetRowIo along with the buffers.
  int16_t kind = KindOf(type), compute = 1;
  char name[kCheckNameBytes], tag[kCheckTagBytes];
  std::vector<uint8_t> record(kCheckItemBytes, 0);
  if (row > 0)
    CheckSheetRowIo(kRowGet, &kind, &compute, name, tag, record.data(), &row);
  else
    CheckSheetItemTemplate(kTemplateNew, &kind, &compute, name, tag, record.data());
  // Kept apart because the editor gets `kind` by address and may change it; the store call takes
  // both the kind before editing and the one after.
  const int16_t storedKind = kind;
  const int16_t purpose = row > 0 ? kEditExisting : kEditNew;
  // The buffers live outside the loop, so a tag that is already taken reopens the editor with the
  // entries made so far. Any other result of the store ends the edit.
  for (;;) {
    const bool seamEditor = kind == kItemSeam;
    const int16_t answer =
        seamEditor ? CheckSheetSeamItemScreen(purpose, &row, &kind, name, tag, record.data())
                   : CheckSheetItemEditScreen(purpose, &row, &kind, name, tag, record.data());
    if (answer == kEditAgain) {
      // Button 3 of a new item of kinds 4 and 5 looks at the values first.
      // The value loop starts from the working copy: what this list
      // changed so far goes into it first.
      if (!seamEditor && purpose == kEditNew) {
        CheckSheetFileIo(kSheetWrite, kSheetCheck, CheckSheetFolder().c_str(),
                         CheckSheetWorkName(kSheetCheck));
        CheckSheetValuesRun();
      }
      continue;
    }
    // Only a stored row can be deleted. For a new item (row 0) this answer falls through to the
    // next test and leaves without storing.
    if (answer == kEditDelete && row > 0) {
      CheckSheetRowIo(kRowDelete, &kind, &compute, name, tag, record.data(), &row);
      return;
    }
    if (answer != kEditOk) return;
    if (CheckSheetEditedRowStore(row, storedKind, kind, compute, name, tag, record.data()) !=
        kRowTagTaken)
      return;
  }
}

// What the list keeps from one redraw to the next. `marks` runs parallel to `rows`, and firstRow
// is a 1-based position in `rows`, not a table row.
struct ListScreen {
  int16_t type = kActionModify;
  int firstRow = 1;
  std::vector<int> rows;       // 0-based table rows of the listed items
  std::vector<int16_t> marks;  // by position in rows
  int16_t computeChoice = 0;
};

// Needed after each edit, since a deleted or added row shifts the table rows behind the positions;
// all marks are dropped with it. firstRow is pulled back into the list: with 11 items and firstRow
// 11, deleting one leaves firstRow 10. An empty list gives 1.
void ListBuild(ListScreen& s) {
  s.rows = Listed(KindOf(s.type));
  s.marks.assign(s.rows.size(), 0);
  s.firstRow = std::clamp<int>(s.firstRow, 1, std::max<int>(1, static_cast<int>(s.rows.size())));
}

void ListDraw(ListScreen& s) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  const std::string title = Cell("ckprinp1", 5, s.type);
  constexpr int16_t kColumns = 22, kRows = 15;
  display::PanelsReset(kPanelsStart);
  display::PanelPlace(1, 0, 0, kColumns * kCellPixels, kRows * kRowPixels, title.c_str(),
                      static_cast<int16_t>(title.size()), 3, 2);
  SheetLabel(kListLabels, 1, 6, SheetLines("ckhelp2")[0]);
  std::vector<int16_t> states;
  for (int i = 0; i < kListRows; ++i) {
    const int pos = s.firstRow - 1 + i;
    if (pos >= static_cast<int>(s.rows.size())) break;
    const int r = s.rows[static_cast<size_t>(pos)];
    const bool computed = t.computeFlags[r] != 0;
    const std::string name = SheetTrim(t.names[r], kCheckNameBytes);
    const int16_t row = static_cast<int16_t>(2 + i);
    display::PanelLayoutSet(row, 6, 0, computed ? 2 : 1, 15, 7);
    display::PanelItemAdd(kItemAppend, kListNames, 0, 0, 0, kCheckNameBytes,
                          name.empty() ? " " : name.c_str(),
                          static_cast<int16_t>(name.empty() ? 1 : name.size()));
    char number[16] = {};
    // Both forms are four characters wide, so the column stays aligned: row 7 shows as "   7" when
    // computed and as "*  7" when not.
    std::snprintf(number, sizeof number, computed ? "%4d" : "*%3d", r + 1);
    display::PanelLayoutSet(row, 1, 0, 1, 15, 7);
    display::PanelItemAdd(kItemAppend, kListMarks, 0, 0, 0, 4, number,
                          static_cast<int16_t>(std::strlen(number)));
    states.push_back(s.marks[static_cast<size_t>(pos)] != 0 ? 1 : 0);
  }
  display::PanelChoicesDefine(kListNames, display::kPanelButton, -1, 0, nullptr, nullptr);
  display::PanelChoicesDefine(kListMarks, display::kPanelToggle, -1, 0, nullptr,
                              states.empty() ? nullptr : states.data());
  const std::vector<std::string> pages = SheetLines("ckfname4");
  SheetItems(kListPaging, display::kPanelButton, 12, 1, -5, 4, {pages[1], pages[2]});
  SheetDropList(kListCompute, 12, 11, SheetLines("ckprinp3"), 2, &s.computeChoice);
  // End, cancel, the sizes; the new item (the kind's name); sort, delete.
  std::vector<std::string> buttons;
  // Padded to exactly three, so the new-item button is number 4 however many texts there are; the
  // answers of the list loop count on that position.
  for (const std::string& l : SheetLines("ckprinp6"))
    if (!l.empty() && buttons.size() < 3) buttons.push_back(l);
  while (buttons.size() < 3) buttons.push_back(" ");
  buttons.push_back(Cell("ckprinp2", 9, s.type));
  for (const std::string& l : SheetLines("ckhelp6"))
    if (!l.empty()) buttons.push_back(l);
  display::PanelLayoutSet(13, 1, -7, 1, 15, 7);
  for (size_t b = 0; b < buttons.size(); ++b) {
    // The three exits fill the first button row; the new item and the row operations start a
    // second one.
    if (b == 3) display::PanelLayoutSet(14, 1, -7, 1, 15, 7);
    display::PanelItemAdd(kItemAppend, kListButtons, 0, 0, 0, 6, buttons[b].c_str(),
                          static_cast<int16_t>(buttons[b].size()));
  }
  display::PanelChoicesDefine(kListButtons, display::kPanelButton, -1, 0, nullptr, nullptr);
  display::PanelChoicesDefine(kListLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Copies the toggles of the shown page into the marks and leaves those of other pages alone, which
// is how marks survive paging. With 23 items and firstRow 21, three toggles are read. It has to
// run while firstRow and `rows` are still those that were drawn.
void MarksRead(ListScreen& s) {
  const int onPage =
      std::clamp<int>(static_cast<int>(s.rows.size()) - (s.firstRow - 1), 0, kListRows);
  int16_t marks[kListRows + 1] = {};
  int16_t count = 0, changed = 0;
  if (onPage > 0 && display::PanelValuesGet(kListMarks, marks, &count, &changed) == 0)
    for (int i = 0; i < std::min<int>(count, onPage); ++i)
      s.marks[static_cast<size_t>(s.firstRow - 1 + i)] = marks[i] != 0 ? 1 : 0;
}

void PageBack(int& first, int step) { first = std::max(1, first - step); }
// Moves on only if the next page has at least one row: with 23 rows and a step of 10 the first row
// goes 1, 11, 21 and then stays.
void PageOn(int& first, int step, int count) {
  if (first + step <= count) first += step;
}

// Strip state kept between openings: the first size column shown.
int16_t stripFirstSize = 1;

}  // namespace

// Handed out by reference so the strip can set the mode and other code can read it; the choice
// lasts between openings of the strip.
int16_t& CheckSheetSeamMode() {
  static int16_t mode = kSeamModeFirst;
  return mode;
}

void CheckSheetActionRunsSet(const CheckSheetActionRuns& r) { runs = r; }

// A type outside the three, like one whose run function is not set, is told as not available and
// gives 0.
int16_t CheckSheetActionTypeRun(int16_t type) {
  const CheckSheetActionRun run = type == kActionModify  ? runs.modify
                                  : type == kActionNotch ? runs.notch
                                  : type == kActionSeam  ? runs.seam
                                                         : nullptr;
  if (run == nullptr) {
    store::NotAvailableTell();
    return 0;
  }
  return run();
}

// Loops until an answer is set. Opening or adding an item edits it in place and rebuilds the list;
// switching computation on or off and the row operations only end the loop with a code, leaving
// the work to the caller. rowMarks may be null, otherwise it needs room for 300 entries.
int16_t CheckSheetActionListScreen(int16_t type, int16_t* rowMarks) {
  ListScreen s;
  s.type = std::clamp<int16_t>(type, kActionModify, kActionSeam);
  ListBuild(s);
  int16_t answer = 0;
  while (answer == 0) {
    ListDraw(s);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    display::ValueCommandCode(0);
    if (!store::ValueIsEmpty(value)) continue;
    // Taken before the switch, because paging moves firstRow and the marks would then land on the
    // wrong rows.
    MarksRead(s);
    const int count = static_cast<int>(s.rows.size());
    switch (panel) {
      case 0:
        if (item == 0 || display::PanelsWaitEscaped(panel, item)) answer = kActionEnd;
        break;
      case kViewsRedraw: display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); break;
      case kWheelBack: PageBack(s.firstRow, kListRows); break;
      case kWheelOn: PageOn(s.firstRow, kListRows, count); break;
      case kListPaging:
        if (item == 1) PageBack(s.firstRow, kListRows);
        if (item == 2) PageOn(s.firstRow, kListRows, count);
        break;
      case kListCompute:
        if (item >= 1) answer = item == 1 ? kActionComputeOn : kActionComputeOff;
        break;
      case kListNames: {
        // From the 1-based item on the page to a 0-based position in the list: firstRow 11 and
        // item 3 give position 12. ItemEdit then wants the 1-based table row.
        const int pos = s.firstRow - 1 + item - 1;
        if (item < 1 || pos >= count) break;
        ItemEdit(s.type, static_cast<int16_t>(s.rows[static_cast<size_t>(pos)] + 1));
        ListBuild(s);
        break;
      }
      case kListButtons:
        if (item >= kActionEnd && item <= kActionSizes) {
          answer = item;
        } else if (item == kButtonNewItem) {
          ItemEdit(s.type, 0);
          ListBuild(s);
        } else if (item > kButtonNewItem) {
          answer = static_cast<int16_t>(item + 2);
        }
        break;
      default: break;
    }
  }
  if (rowMarks != nullptr) {
    // Turns marks by list position into marks by 0-based table row, including those set on pages
    // no longer shown.
    std::fill(rowMarks, rowMarks + kCheckItemsMax, int16_t{0});
    for (size_t p = 0; p < s.rows.size(); ++p)
      if (s.marks[p] != 0) rowMarks[s.rows[p]] = 1;
  }
  // Done on every way out, cancelling included: the sheet's size count follows the last size of
  // the range.
  CheckSheet(kGradingSheet).sizeCount =
      static_cast<int16_t>(SheetSizeRangeGet(kCheckSizesMax).last);
  display::PanelsReset(kPanelsStart);
  return answer;
}

// Flags go straight into the sheet after each wait, so closing the strip doesn't undo them. It
// returns kSizeClosed, a code counted up from kSizeTaggingFirst for a tagging entry, or the number
// of the run button.
int16_t CheckSheetSizeScreen(int16_t type) {
  constexpr int16_t kStripWidth = 1000, kStripHeight = 60;
  constexpr int16_t kFlagColumn = 34, kFlagStep = 5;
  // The width holds 1000 / 12 = 83 character columns; less the 34 before the flags and at 5 a
  // size, that asks for 9 sizes a page.
  const SheetSizeRange range = SheetSizeRangeGet((kStripWidth / kCellPixels - kFlagColumn) / 5);
  const int columns = std::min(range.page, range.last - range.first + 1);
  int16_t taggingChoice = 0;
  for (;;) {
    const int lastFirst = std::max(range.first, range.last - range.page + 1);
    // The first size is kept between openings and the range may have changed since; the paging
    // buttons also step it without checking. This clamp brings it back and keeps the last page
    // full: sizes 1 to 20 at 9 a page start at 12 at the latest.
    stripFirstSize = static_cast<int16_t>(std::clamp<int>(stripFirstSize, range.first, lastFirst));
    CheckSheetTable& t = CheckSheet(kGradingSheet);
    const int current = store::DrawAttrsCurrent().size;
    const std::string title = Cell("cksize1", 9, type);
    display::PanelsReset(kPanelsStart);
    display::PanelPlace(1, 0, 0, kStripWidth, kStripHeight, title.c_str(),
                        static_cast<int16_t>(title.size()), 2, 1);
    SheetDropList(kStripTagging, 1, 1, SheetLines("cksize2"), 5, &taggingChoice);
    const std::vector<std::string> one = SheetLines("cksize3"), page = SheetLines("ckfname4"),
                                   fill = SheetLines("cksize5"), run = SheetLines("cksize7");
    SheetItems(kStripPaging, display::kPanelButton, 1, 16, -4, 3,
               {one[1], one[2], page[1], page[2]});
    // These two join the four buttons above in the same panel and so answer as items 5 and 6.
    SheetItems(kStripPaging, display::kPanelButton, 2, 1, -15, 14, {fill[0], fill[1]});
    std::vector<std::string> flagTexts;
    std::vector<int16_t> flags;
    for (int c = 0; c < columns; ++c) {
      const int size = stripFirstSize + c;
      const std::string name = SheetSizeName(size);
      const int pad = std::max(0, 7 - static_cast<int>(name.size())) / 2;
      SheetLabel(kStripLabels, 1, static_cast<int16_t>(kFlagColumn + c * kFlagStep),
                 std::string(static_cast<size_t>(pad), ' ') + name, size == current ? 14 : 7);
      flagTexts.push_back(" ");
      flags.push_back(t.sizeFlags[size - 1] != 0 ? 1 : 0);
    }
    if (columns > 0)
      SheetItems(kStripFlags, display::kPanelToggle, 2, static_cast<int16_t>(kFlagColumn + 2),
                 -kFlagStep, 2, flagTexts, flags);
    std::vector<std::string> runButtons;
    for (const std::string& l : run)
      if (!l.empty() && runButtons.size() < 3) runButtons.push_back(l);
    // Placed after a full page rather than after the columns drawn, so the buttons stay put when
    // the range has fewer sizes.
    const int16_t runColumn = static_cast<int16_t>(kFlagColumn + range.page * kFlagStep + 1);
    SheetItems(kStripRun, display::kPanelButton, 1, runColumn, -7, 6, runButtons);
    if (type == kActionSeam) {
      const std::vector<std::string> seam = SheetLines("cksize9");
      const int16_t chosen[2] = {static_cast<int16_t>(CheckSheetSeamMode() == kSeamModeFirst),
                                 static_cast<int16_t>(CheckSheetSeamMode() != kSeamModeFirst)};
      display::PanelLayoutSet(2, runColumn, -11, 1, 15, 7);
      for (int k = 0; k < 2; ++k)
        display::PanelItemAdd(kItemAppend, kStripSeam, 0, 0, 0, 10,
                              seam[static_cast<size_t>(k)].c_str(),
                              static_cast<int16_t>(seam[static_cast<size_t>(k)].size()));
      display::PanelChoicesDefine(kStripSeam, display::kPanelRadio, -1, 0, nullptr, chosen);
    }
    display::PanelChoicesDefine(kStripLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    // A command code typed or chosen meanwhile shows the strip again.
    display::ValueCommandCode(0);
    int16_t count = 0, changed = 0;
    int16_t states[kCheckSizesMax + 1] = {};
    // Read back before the switch: paging would change which sizes the toggles belong to, and
    // filling or clearing must come after them to have the last word. With first size 12 the third
    // toggle is size 14, sizeFlags[13].
    if (columns > 0 && display::PanelValuesGet(kStripFlags, states, &count, &changed) == 0)
      for (int c = 0; c < std::min<int>(count, columns); ++c)
        t.sizeFlags[stripFirstSize + c - 1] = states[c] != 0 ? 1 : 0;
    if (type == kActionSeam) {
      int16_t seam[3] = {};
      if (display::PanelValuesGet(kStripSeam, seam, &count, &changed) == 0 && count >= 2)
        CheckSheetSeamMode() = seam[1] != 0 ? kSeamModeSecond : kSeamModeFirst;
    }
    // Tested after the flags and the seam mode are stored, so a typed value redraws the strip
    // without losing them.
    if (!store::ValueIsEmpty(value)) continue;
    switch (panel) {
      case 0:
        if (item == 0 || display::PanelsWaitEscaped(panel, item)) {
          display::PanelsReset(kPanelsStart);
          return kSizeClosed;
        }
        break;
      case kViewsRedraw: display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); break;
      case kStripTagging:
        if (item >= 1 && item <= 5) {
          display::PanelsReset(kPanelsStart);
          return static_cast<int16_t>(kSizeTaggingFirst - 1 + item);
        }
        break;
      case kStripRun:
        if (item >= 1) {
          display::PanelsReset(kPanelsStart);
          return item;
        }
        break;
      case kStripPaging:
        switch (item) {
          case 1: --stripFirstSize; break;
          case 2: ++stripFirstSize; break;
          case 3: stripFirstSize = static_cast<int16_t>(stripFirstSize - range.page); break;
          case 4: stripFirstSize = static_cast<int16_t>(stripFirstSize + range.page); break;
          case 5: SheetSizesFill(range); break;
          // Clears all 100 flags, including those of sizes outside the current range.
          case 6: std::fill(t.sizeFlags, t.sizeFlags + kCheckSizesMax, int16_t{0}); break;
          default: break;
        }
        break;
      default: break;
    }
  }
}

}  // namespace grading
