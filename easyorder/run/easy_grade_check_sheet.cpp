// The screens of the easy-order check sheet.
#include "easyorder/run/easy_grade_check_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/input_state.h"
#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/easy_grade_text.h"
#include "grading/checksheet/check_item_editor.h"
#include "grading/checksheet/check_item_tagging.h"
#include "grading/checksheet/check_item_notebook.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_export.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/grading_input.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"

namespace easyorder {

namespace {

using grading::CheckSheetTable;
using grading::kCheckItemsMax;
using grading::kCheckNameBytes;
using grading::kCheckSizesMax;
using grading::kCheckTagBytes;
using grading::SheetItems;
using grading::SheetLabel;
using grading::SheetLines;
using grading::SheetTrim;

// Raising this takes more than the number: each shown row has its own value panel from id 7 up,
// and the labels are panel 20, while the item rows start at screen row 4 and the main buttons
// stand at the fixed row 17. Twelve rows end at panel 18 and screen row 15.
constexpr int kRowsPage = 12;
constexpr int kColumnsPage = 9;
constexpr int kValueWidth = 6;
constexpr float kNearZero = 0.0001f;
constexpr int16_t kCellPixels = 12;
constexpr int16_t kRowPixels = 26;
constexpr int16_t kDialogRows = kRowsPage + 9;
constexpr int16_t kEntryKinds = 6;  // the kinds whose values are edited on the sheet

// Panels of the sheet.
enum : int16_t {
  kPaging = 2,
  kRowNames = 3,
  kRowCodes = 4,
  kMainButtons = 5,
  kRowToggles = 6,
  kFirstValues = 7,  // one panel a row, 7 to 18
  kLabels = 20,
  kPitchList = 25,
  kFileList = 26,
  kTitle = 27,
  kExport = 28,
};
// Panels of the pitch screen.
enum : int16_t {
  kPitchToggles = 1,
  kPitchBases = 2,
  kPitchSteps = 3,
  kPitchButtons = 4,
  kPitchLabels = 5,
};

// Columns of the sheet.
constexpr int16_t kToggleColumn = 1;
constexpr int16_t kNameColumn = 5;
constexpr int16_t kCodeColumn = 17;
constexpr int16_t kValueColumn = 26;
// One more than kValueWidth, so a blank column separates neighbouring values.
constexpr int16_t kValueStep = 7;

// The count is clamped to the table's capacity, so that loops over it stay inside the arrays even
// when the stored count is out of range.
int Count() {
  return std::clamp<int>(grading::CheckSheet(grading::kEasyOrderSheet).itemCount, 0,
                         kCheckItemsMax);
}
int Sizes() { return std::clamp<int>(display::SizeListCount(), 0, kCheckSizesMax); }
int CurrentPosition() { return display::SizeListFind(store::DrawAttrsCurrent().size); }

// The first size position the sheet shows, kept between its uses.
int16_t& FirstPosition() {
  static int16_t first = 1;
  return first;
}

// What one opening of the sheet remembers between passes of its loop. The panels are built anew on
// each pass, so whatever must outlast a pass has to be here, in FirstPosition or in the table.
struct Sheet {
  int first = 1;               // the first item row shown
  std::vector<int16_t> order;  // per item its toggle order number, 0 off
  int16_t pitchChoice = 0, fileChoice = 0;
  // The pitch toggles, set to each item's row number when the sheet opens.
  std::vector<int16_t> toggles;
};

// As wide as nine size columns need where the window allows.
int16_t Width() {
  const int client = display::ScreenMetricsCurrent().clientWidth;
  // With the present constants this is (26 + 63 + 2) * 12 = 1092 pixels. A client area 1024 wide
  // gives 1016 instead.
  const int wanted = (kValueColumn + kColumnsPage * kValueStep + 2) * kCellPixels;
  return static_cast<int16_t>(client > 0 ? std::min(wanted, client - 8) : wanted);
}

// The size columns shown: nine, or as many as fit whole in a narrower
// window (a column cut off at the edge could be neither read nor typed in).
int Columns() {
  // The last column needs only its value width, not a whole step, hence the + 1. At 1016 pixels
  // there are 84 character columns: (84 - 26 - 6) / 7 + 1 = 8. At the full 1092 it is 59 / 7 + 1 =
  // 9.
  const int fit = (Width() / kCellPixels - kValueColumn - kValueWidth) / kValueStep + 1;
  // The result is 0 when the size list is empty or the window is too narrow for one column, so
  // callers test it before they touch the value panels.
  return std::max(0, std::min({kColumnsPage, Sizes(), fit}));
}

// Keeps the first shown position where the columns stay filled: with 14 sizes and 9 columns the
// last allowed first position is 6. The paging buttons change the position without a check of
// their own, and Build and FieldsRead use it as an array index, so this must run before each
// Build.
void PositionClamp() {
  const int lastFirst = std::max(1, Sizes() - Columns() + 1);
  FirstPosition() = static_cast<int16_t>(std::clamp<int>(FirstPosition(), 1, lastFirst));
}

// Draws the whole sheet from the table and from s, changing neither. FieldsRead reads the panels
// back by the same row and column arithmetic, so the two functions must be changed together.
void Build(const Sheet& s, const EasyGradeSizeNames& names) {
  const CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  const int columns = Columns();
  const std::string title = SheetLines("ckvinp2")[0];
  const int16_t width = Width();
  display::PanelsReset(grading::kPanelsStart);
  display::PanelPlace(1, 0, 0, width, kDialogRows * kRowPixels, title.c_str(),
                      static_cast<int16_t>(title.size()), 2, 3);
  const int current = CurrentPosition();
  for (int c = 0; c < columns; ++c) {
    const int p = FirstPosition() + c;
    SheetLabel(kLabels, 2, static_cast<int16_t>(kValueColumn + c * kValueStep),
               EasyGradeSizeName(names, static_cast<int16_t>(p)), p == current ? 14 : 7);
  }
  SheetLabel(kLabels, 3, kNameColumn, SheetLines("ckhelp2")[0]);
  SheetLabel(kLabels, 3, kCodeColumn, SheetLines("ckhelp3")[0]);
  for (int16_t p : {kRowNames, kRowCodes, kRowToggles}) display::PanelItemColoursSet(p, true);
  std::vector<int16_t> toggles;
  for (int i = 0; i < kRowsPage; ++i) {
    // s.first is 1-based and r is the table's 0-based row: with first at 13, the top line shows r
    // = 12.
    const int r = s.first - 1 + i;
    if (r >= Count()) break;
    const bool marked = t.computeFlags[r] != 0;
    const int16_t style = marked ? 4 : 1;
    const int16_t row = static_cast<int16_t>(4 + i);
    const std::string name = SheetTrim(t.names[r], kCheckNameBytes);
    const std::string code = SheetTrim(t.tags[r], kCheckTagBytes);
    display::PanelLayoutSet(row, kNameColumn, 0, style, 15, 7);
    // A row with a blank name still gets an item, because the screen loop turns the item number
    // back into a row. A skipped item would shift the rows below it.
    display::PanelItemAdd(grading::kItemAppend, kRowNames, 0, 0, 0, kCheckNameBytes,
                          name.empty() ? " " : name.c_str(),
                          static_cast<int16_t>(name.empty() ? 1 : name.size()));
    display::PanelLayoutSet(row, kCodeColumn, 0, style, 15, 7);
    display::PanelItemAdd(grading::kItemAppend, kRowCodes, 0, 0, 0, kCheckTagBytes,
                          code.empty() ? " " : code.c_str(),
                          static_cast<int16_t>(code.empty() ? 1 : code.size()));
    char number[16];
    // Both forms are four characters wide, as the item is declared: row 7 reads "   7" when its
    // compute flag is set and "*  7" when it is not.
    std::snprintf(number, sizeof number, marked ? "%4d" : "*%3d", r + 1);
    display::PanelLayoutSet(row, kToggleColumn, 0, style, 15, 7);
    display::PanelItemAdd(grading::kItemAppend, kRowToggles, 0, 0, 0, 4, number,
                          static_cast<int16_t>(std::strlen(number)));
    // The order number is reduced to on or off here. The number itself stays in s.order.
    toggles.push_back(s.order[static_cast<size_t>(r)] != 0 ? 1 : 0);
    if (columns > 0) {
      // The start column and the step are those of the size headings above, so each value stands
      // under its size.
      display::PanelLayoutSet(row, kValueColumn, -kValueStep, style, 15, 7);
      display::PanelNumbersDefine(static_cast<int16_t>(kFirstValues + i),
                                  static_cast<int16_t>(columns), kValueWidth,
                                  &t.values[r][FirstPosition() - 1]);
    }
  }
  display::PanelChoicesDefine(kRowNames, display::kPanelButton, -1, 0, nullptr, nullptr);
  display::PanelChoicesDefine(kRowCodes, display::kPanelButton, -1, 0, nullptr, nullptr);
  display::PanelChoicesDefine(kRowToggles, display::kPanelToggle, -1, 0, nullptr,
                              toggles.empty() ? nullptr : toggles.data());
  // Sizes a position or a page left and right, items a page up and down,
  // the size flags filled or cleared with every value.
  grading::SheetPagingButtons(kPaging);
  // End, Cancel, Sort, Delete and New item, in the order of the choices
  // they answer.
  const std::vector<std::string> sorting = SheetLines("ckhelp6");
  const std::vector<std::string> main{SheetLines("ckprinp6")[0], SheetLines("ckprinp7")[0],
                                      sorting[0], sorting[1], SheetLines("ckvinp3")[0]};
  SheetItems(kMainButtons, display::kPanelButton, 17, 1, -10, 9, main);
  // The drop lists take a pointer and s is const here, so they get copies.
  int16_t pitch = s.pitchChoice, file = s.fileChoice;
  grading::SheetDropList(kPitchList, 18, 1, SheetLines("ckvinp4"), 2, &pitch);
  grading::SheetDropList(kFileList, 18, 17, SheetLines("ckvinp7"), 3, &file);
  const std::string sheetTitle = SheetTrim(t.title, grading::kCheckTitleBytes);
  SheetLabel(kLabels, 20, 1, sheetTitle.empty() ? std::string(" ") : sheetTitle);
  SheetItems(kExport, display::kPanelButton, 20, 14, 0, 8, {SheetLines("ckvinp11")[0]});
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// The toggles and the values the user edited on the page, back into the
// sheet (values only for the kinds the sheet lets the user type).
void FieldsRead(Sheet& s) {
  // Runs before the answer is acted on, while s.first and FirstPosition still describe the page
  // that was on screen. Values go into the table only; the mirror receives them when
  // EasyGradeSizeOrder turns the columns back.
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  // The last page may be short: 30 items with first at 25 leave 30 - 24 = 6 rows.
  const int onPage = std::clamp(Count() - (s.first - 1), 0, kRowsPage);
  int16_t count = 0, changed = 0;
  int16_t states[kRowsPage + 1] = {};
  if (onPage > 0 && display::PanelValuesGet(kRowToggles, states, &count, &changed) == 0) {
    int16_t highest = 0;
    for (int16_t m : s.order) highest = std::max(highest, m);
    // An item already numbered keeps its number, and one newly switched on gets the next after the
    // highest. With orders 2, 0, 1, switching on the middle item gives it 3. Several switched on
    // in the same pass are numbered from the top down.
    for (int i = 0; i < std::min<int>(count, onPage); ++i) {
      int16_t& m = s.order[static_cast<size_t>(s.first - 1 + i)];
      if (states[i] == 0)
        m = 0;
      else if (m == 0)
        m = ++highest;
    }
  }
  const int columns = Columns();
  for (int i = 0; i < onPage && columns > 0; ++i) {
    const int r = s.first - 1 + i;
    if (t.kinds[r] >= kEntryKinds) continue;
    float page[kColumnsPage + 1] = {};
    // When a row's fields cannot be read, its stored values stay as they are.
    if (display::PanelValuesGet(static_cast<int16_t>(kFirstValues + i), page, &count, &changed) !=
        0)
      continue;
    // The count the panel reports is limited to the columns shown, and a value that is not finite
    // is passed over, leaving the stored one in place.
    for (int c = 0; c < std::min<int>(count, columns); ++c)
      if (std::isfinite(page[c])) {
        const int p = FirstPosition() + c;
        t.values[r][p - 1] = page[c];
      }
  }
}

// The item dialog until it is left or the item is stored: an existing row
// (1-based) is replaced, row 0 added.
void ItemOpen(int16_t row) {
  // A new item starts from the grading template, an existing one from its stored data. Both are
  // edited as copies, so leaving the dialog before EasyGradeItemOp is reached changes nothing in
  // the sheet.
  int16_t kind = 0, mark = 1;
  char name[kCheckNameBytes], code[kCheckTagBytes];
  // The name and code buffers have no room for a terminator; the code that uses them goes by their
  // fixed byte counts.
  auto record = std::make_unique<uint8_t[]>(grading::kCheckItemBytes);
  std::memset(record.get(), 0, grading::kCheckItemBytes);
  if (row > 0) {
    EasyGradeItemOp(kItemGet, &kind, &mark, name, code, record.get(), row);
  } else {
    grading::CheckSheetItemTemplate(grading::kTemplateNew, &kind, &mark, name, code, record.get());
  }
  for (;;) {
    if (EasyGradeItemDialog(row > 0 ? kItemDialogExisting : kItemDialogNew, &kind, name, code,
                            record.get()) == 0)
      return;
    // A new item is stored with a zeroed record whatever the dialog left in it. This is repeated
    // on each round because the dialog gets the same buffer again.
    if (row == 0) std::memset(record.get(), 0, grading::kCheckItemBytes);
    const int16_t status = EasyGradeItemOp(row > 0 ? kItemReplace : kItemInsert, &kind, &mark, name,
                                           code, record.get(), row);
    // The dialog opens again with what the user typed still in the buffers, so that only the code
    // has to be corrected.
    if (status == kItemCodeTaken) continue;
    if (status == kItemCodeBlank) {
      EasyGradeMessageBox("egsizeinp", 1, 2, platform::ui::MB_OK);
      continue;
    }
    return;
  }
}

// Takes the panels down and redraws the views, then hands the answer through so that an exit can
// be written as one return.
int16_t PaneEnd(const Sheet&, int16_t answer) {
  display::PanelsReset(grading::kPanelsStart);
  display::ViewRedraw(grading::kRedrawAll, 0, nullptr, 0.0f);
  return answer;
}

// A code the rules could not read as an item's is refused where it is
// taken: in the notebook too, which then stays open.
bool CodeTaken(const char* tag) {
  // The tag is a fixed field without a terminator, so it is copied into a buffer one byte longer,
  // already zeroed, before it is checked as text.
  char typed[kCheckTagBytes + 1] = {};
  std::memcpy(typed, tag, kCheckTagBytes);
  if (MeasureCodeCheck(typed) == 0) return true;
  EasyGradeMessageBox("egsizeinp", 1, 2, platform::ui::MB_OK);
  return false;
}

// The notebook's tag test for as long as the item dialog is open.
struct NotebookCodeTest {
  // The test is installed for the lifetime of the object, and the destructor removes it on every
  // way out of the dialog. A copy would remove it too early when destroyed, so copying is
  // disabled.
  NotebookCodeTest() { grading::CheckSheetHelpTagTestSet(&CodeTaken); }
  ~NotebookCodeTest() { grading::CheckSheetHelpTagTestSet(nullptr); }
  NotebookCodeTest(const NotebookCodeTest&) = delete;
  NotebookCodeTest& operator=(const NotebookCodeTest&) = delete;
};

// The pitch code uses this count as a row bound, which fits only while the rows of kind 0 stand
// first in the table. Sorting puts them there.
int KindZeroCount() {
  int n = 0;
  for (int r = 0; r < Count(); ++r)
    if (grading::CheckSheet(grading::kEasyOrderSheet).kinds[r] == 0) ++n;
  return n;
}

}  // namespace

int16_t EasyGradeItemDialog(int16_t purpose, int16_t* kind, char* name, char* code,
                            uint8_t* record) {
  const NotebookCodeTest notebookTest;
  for (;;) {
    int16_t row = 0;
    const int16_t answer = grading::CheckSheetItemEditScreen(
        purpose == kItemDialogExisting ? grading::kEditExisting : grading::kEditNew, &row, kind,
        name, code, record);
    // The editor asked to be shown again, so the loop goes round with the same buffers. An answer
    // other than this and OK counts as cancelled.
    if (answer == grading::kEditAgain) continue;
    if (answer != grading::kEditOk) return 0;
    // Rules read the item by its code: one they could not read keeps the
    // dialog open.
    if (!CodeTaken(code)) continue;
    return 1;
  }
}

// Each pass settles the page, builds the panels, waits for one answer, stores the edited fields
// and then acts. Edits go straight into the table, so answer 1 alone undoes nothing:
// EasyGradeSizeSheetRun puts the earlier contents back.
int16_t EasyGradeCheckSheetScreen(const EasyGradeSizeNames& names) {
  Sheet s;
  s.order.assign(kCheckItemsMax, 0);
  s.toggles.resize(kCheckItemsMax);
  for (int r = 0; r < kCheckItemsMax; ++r)
    s.toggles[static_cast<size_t>(r)] = static_cast<int16_t>(r + 1);
  for (;;) {
    // Both page positions are settled at the top because the last action may have paged too far or
    // deleted rows. With first at 25 and 20 items left, first becomes 20.
    PositionClamp();
    s.first = std::clamp(s.first, 1, std::max(1, Count()));
    Build(s, names);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    display::ValueCommandCode(0);
    if (!store::ValueIsEmpty(value)) continue;
    // The fields are stored before any branch runs, since the branches may turn the page, reorder
    // the rows or leave, and what was typed would then be lost or land in other rows.
    FieldsRead(s);
    const int columns = Columns();
    switch (panel) {
      case 0:
        if (item == 0 || display::PanelsWaitEscaped(panel, item)) return PaneEnd(s, 1);
        break;
      case grading::kViewsRedraw: display::ViewRedraw(grading::kRedrawAll, 0, nullptr, 0.0f); break;
      case grading::kWheelBack: s.first = std::max(1, s.first - kRowsPage); break;
      case grading::kWheelOn:
        // Paging on needs at least one item beyond this page: with 24 items and first at 13, 13 +
        // 12 = 25 is past the end and the page stays.
        if (s.first + kRowsPage <= Count()) s.first += kRowsPage;
        break;
      case kPaging:
        switch (item) {
          // The position may leave the valid range here; PositionClamp brings it back at the top
          // of the next pass.
          case 1: --FirstPosition(); break;
          case 2: ++FirstPosition(); break;
          case 3: FirstPosition() = static_cast<int16_t>(FirstPosition() - columns); break;
          case 4: FirstPosition() = static_cast<int16_t>(FirstPosition() + columns); break;
          case 5: s.first = std::max(1, s.first - kRowsPage); break;
          case 6:
            if (s.first + kRowsPage <= Count()) s.first += kRowsPage;
            break;
          case 7: EasyGradeSizeFlagsFill(static_cast<int16_t>(CurrentPosition())); break;
          case 8:
            // The mirror has to be cleared too. When the sheet is left with OK, its values replace
            // the table's, and those of sizes outside the size list would otherwise come back.
            for (CheckSheetTable* t :
                 {&grading::CheckSheet(grading::kEasyOrderSheet), &EasyGradeMirror()}) {
              std::fill(std::begin(t->sizeFlags), std::end(t->sizeFlags), int16_t{0});
              for (auto& row : t->values) std::fill(std::begin(row), std::end(row), 0.0f);
            }
            break;
          default: break;
        }
        break;
      case kRowNames:
      case kRowCodes: {
        const int r = s.first - 1 + item;
        if (item >= 1 && r <= Count()) ItemOpen(static_cast<int16_t>(r));
        break;
      }
      case kMainButtons:
        switch (item) {
          case 1: return PaneEnd(s, 0);
          case 2: return PaneEnd(s, 1);
          case 3: {
            // Sorting carries over only items with an order number, so those left off are numbered
            // here after the chosen ones, in their present order: 0, 2, 0, 1 becomes 3, 2, 4, 1.
            int16_t highest = 0;
            for (int16_t m : s.order) highest = std::max(highest, m);
            for (int r = 0; r < Count(); ++r)
              if (s.order[static_cast<size_t>(r)] == 0) s.order[static_cast<size_t>(r)] = ++highest;
            EasyGradeItemsReorder(kReorderSort, s.order.data());
            // The order numbers belong to row positions, and after the sort other items stand in
            // those rows.
            s.order.assign(kCheckItemsMax, 0);
            break;
          }
          case 4:
            EasyGradeItemsReorder(kReorderDelete, s.order.data());
            s.order.assign(kCheckItemsMax, 0);
            break;
          case 5: ItemOpen(0); break;
          default: break;
        }
        break;
      case kPitchList:
        // "Apply pitches" computes at once, "Pitch screen" opens the screen.
        if (item == 1 || item == 2)
          EasyGradePitchScreen(s.toggles, item == 1 ? kPitchComputeOnly : kPitchScreen,
                               static_cast<int16_t>(s.first));
        break;
      case kFileList:
        if (item >= 1 && item <= 3) {
          EasyGradeDataSetFile(static_cast<int16_t>(item - 1), grading::kSheetEasyOrder);
          s.order.assign(kCheckItemsMax, 0);
        }
        break;
      case kExport: EasyGradeSheetExport(names); break;
      default: break;
    }
  }
}

// The caller's toggles are worked on directly, so their changes last as long as the sheet is open.
// Without rows of kind 0 there is nothing to do in either mode.
int16_t EasyGradePitchScreen(std::vector<int16_t>& toggles, int16_t mode, int16_t firstRow) {
  const int n = KindZeroCount();
  if (n == 0) return 0;
  if (mode == kPitchComputeOnly) {
    EasyGradePitchCompute(toggles.data());
    return 0;
  }
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  // The screen edits copies, so leaving it with kPitchLeft drops the changes without any
  // restoring.
  std::vector<float> bases(t.pitchBases, t.pitchBases + kCheckItemsMax),
      steps(t.pitchSteps, t.pitchSteps + kCheckItemsMax);
  // The sheet may stand on rows past those of kind 0, so the first row is clamped: with first at
  // 25 and 10 such rows, the screen starts at row 10.
  const grading::PitchScreenRows rows{.table = &t,
                                      .count = n,
                                      .first = std::clamp<int>(firstRow, 1, n),
                                      .toggles = &toggles,
                                      .clearEveryRow = true,
                                      .togglePanel = kPitchToggles,
                                      .basesPanel = kPitchBases,
                                      .stepsPanel = kPitchSteps,
                                      .buttonsPanel = kPitchButtons,
                                      .labelsPanel = kPitchLabels};
  const grading::PitchScreenEnd end = grading::PitchScreenRun(rows, bases, steps);
  if (end == grading::kPitchLeft) return 0;
  std::copy(bases.begin(), bases.end(), t.pitchBases);
  std::copy(steps.begin(), steps.end(), t.pitchSteps);
  // The mirror takes the same bases and pitches, because turning the columns back later copies
  // only values between the tables.
  std::copy(bases.begin(), bases.end(), EasyGradeMirror().pitchBases);
  std::copy(steps.begin(), steps.end(), EasyGradeMirror().pitchSteps);
  if (end == grading::kPitchApplied) EasyGradePitchCompute(toggles.data());
  return 0;
}

int16_t EasyGradeSizeSheetRun() {
  EasyGradeSizeNames names{};
  // An empty size list also makes the build fail but is let through, and the sheet then opens
  // without value columns. What stops the run is a list longer than the table has sizes.
  if (EasyGradeSizeNamesBuild(names) != 0 && display::SizeListCount() > 0) return 1;
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  // The title is a blank-padded field without a terminator. The default is filled in before the
  // copies below are taken, so it stays after Cancel.
  if (SheetTrim(t.title, grading::kCheckTitleBytes).empty()) {
    const std::string name = EasyGradeLine("egsizelst1", 1);
    std::memset(t.title, ' ', grading::kCheckTitleBytes);
    std::memcpy(t.title, name.data(), std::min<size_t>(name.size(), grading::kCheckTitleBytes));
  }
  // Cancel leaves everything as it was before the sheet opened.
  const auto table = std::make_unique<CheckSheetTable>(t);
  const auto mirror = std::make_unique<CheckSheetTable>(EasyGradeMirror());
  const auto records = std::make_unique<grading::CheckSheetItems>(grading::CheckSheetItemRecords());
  // The copies are taken before this turns the columns, so restoring them also brings back the
  // order by size.
  if (EasyGradeSizeOrder(kOrderToList) != 0) return 1;
  if (EasyGradeCheckSheetScreen(names) != 0) {
    t = *table;
    EasyGradeMirror() = *mirror;
    grading::CheckSheetItemRecords() = *records;
    return 1;
  }
  // From here the table is indexed by size again, as EasyGradeMeasuresLoadSize expects.
  EasyGradeSizeOrder(kOrderToSizes);
  EasyGradeVariablesFromItems();
  return 0;
}

int16_t EasyGradeSheetExport(const EasyGradeSizeNames& names) {
  const CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  std::vector<int> rows;
  for (int r = 0; r < Count(); ++r) rows.push_back(r);
  const int current = CurrentPosition();
  std::vector<grading::SheetExportColumn> columns;
  // The values are read by list position, so this belongs to the time the sheet is open, while the
  // columns follow the size list. A column goes out when one of its values exceeds 0.0001 in
  // magnitude; the current size's goes out even when empty.
  for (int p = 1; p <= Sizes(); ++p) {
    bool out = p == current;
    for (int r : rows) out = out || std::fabs(t.values[r][p - 1]) > kNearZero;
    if (out) columns.push_back({p - 1, EasyGradeSizeName(names, static_cast<int16_t>(p))});
  }
  bool converterFailed = false;
  const int16_t status =
      grading::CheckSheetScriptExport(t, rows, Count(), columns, &converterFailed);
  grading::CheckSheetExportTell(status, converterFailed);
  // A failed converter is reported to the user but does not change the result, which follows the
  // script's status alone.
  return status == 0 ? 0 : 1;
}

}  // namespace easyorder
