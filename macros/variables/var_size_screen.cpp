// The size input screen of the variable panel: the table shown, edited,
// paged, spread, exported and applied.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panels.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_screen.h"
#include "macros/variables/var_size.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"

namespace macros {

namespace {

// Panels of the screen; the number fields of row r are panel kRowFields + r.
enum SizePanel : int16_t {
  kSizeHeads = 1,
  kRowNumbers = 2,
  kRowKinds = 3,
  kRowNames = 4,
  kSizePages = 5,
  kRowPages = 6,
  kListChoice = 7,
  kModeChoice = 8,
  kActions = 9,
  kRowFields = 10,  // up to 20 rows: 10 to 29
  // Lies beyond the field panels, which end at 29 when 20 rows are shown, so labels and number
  // fields cannot share a panel number.
  kScreenLabels = 60,
};

// The values follow the order in which Show puts modes[2] to modes[5] on the kActions panel; a
// button moved there needs its value changed here.
enum SizeAction : int16_t {
  kActionExport = 1,
  kActionPitch = 2,
  kActionApply = 3,
  kActionClose = 4,
};

// Show, ReadBack and the paging step all count with this width, so fields are read back into the
// columns they were drawn from.
constexpr int kColumnsPerPage = 9;
constexpr int16_t kTop = 4, kLeft = 2;

// The two origins differ: firstColumn is a size position from 0, firstRow a record number from 1.
// A base of -1 matches no column, so no size head is then marked.
struct Screen {
  int16_t mode = kVarSizeAbsolute;
  int16_t base = -1;
  int firstColumn = 0;
  int firstRow = 1;
  int rows = 10;
};

// The name field may fill its bytes without a terminator, hence strnlen. When there is no blank,
// find gives npos and substr keeps the whole name.
std::string NameOf(const VarRecord& r) {
  std::string s(r.name, strnlen(r.name, kVarNameSignificant));
  return s.substr(0, s.find(' '));
}

// A range test, so it depends on the kind constants running without foreign kinds from length to
// sum. ReadBack leaves the cells of other kinds as they were shown.
bool Editable(int16_t kind) { return kind >= store::kVarLength && kind <= store::kVarSum; }

// Draws one page from the display table and changes no table. ReadBack works out the same rows and
// columns again, so a change to the limits here must be made there too.
void Show(const VarSizeTables& t, const Screen& s, int sizes) {
  const VarListControl c = VarControl();
  const int list = c.current;
  const int n = std::clamp<int>(c.count[list - 1], 0, kVarSizeRows);
  // The last page can be narrower: with 20 sizes and firstColumn 18 it has 2 columns. An empty
  // size list gives 0 columns.
  const int columns = std::clamp(sizes - s.firstColumn, 0, kColumnsPerPage);
  // Nine columns give 70. Four or fewer stay at 40, which leaves room for the button rows above
  // the table.
  const int16_t width = static_cast<int16_t>(std::max(40, 6 * columns + 16));
  const int16_t bottom = static_cast<int16_t>(s.rows + 5);
  VarScreenStart(static_cast<int16_t>(bottom + 2), static_cast<int16_t>(width + 4),
                 VarText("mvasizeinp1", 1), 2, 2);
  const std::vector<std::string> heads = VarTexts("mvasizeinp1");
  VarScreenLabel(kScreenLabels, kTop - 1, kLeft + 3, heads[1]);
  VarScreenLabel(kScreenLabels, kTop - 1, kLeft + 10, heads[2]);
  // The size heads: the base size framed (its toggle on).
  std::vector<std::string> sizeNames;
  std::vector<int16_t> sizeStates;
  for (int j = s.firstColumn; j < s.firstColumn + columns; ++j) {
    char name[8] = {};
    display::core::SizeListName(2, static_cast<int16_t>(j + 1), name);
    sizeNames.emplace_back(name);
    sizeStates.push_back(j == s.base ? 1 : 0);
  }
  if (!sizeNames.empty())
    VarScreenItems(kSizeHeads, display::kPanelToggle, kTop - 1, kLeft + 17, -6, 6, sizeNames,
                   sizeStates);
  const std::vector<std::string> kinds = VarTexts("mvaexcel1", 4);
  std::vector<std::string> numbers, kindLabels, names;
  std::vector<int16_t> selected;
  for (int k = 0; k < s.rows; ++k) {
    const int index = s.firstRow + k;
    if (index > n) break;
    const VarRecord r = VarGet(list, index);
    const int16_t row = static_cast<int16_t>(kTop + k);
    VarScreenItem(kRowNumbers, row, kLeft, 3, std::to_string(index));
    selected.push_back(t.rowSelect[index - 1] != 0 ? 1 : 0);
    // The clamp keeps the index within the eight kind texts; a kind of 0 would otherwise index
    // before the first.
    VarScreenItem(kRowKinds, row, kLeft + 4, 4,
                  kinds[static_cast<size_t>(std::clamp<int>(r.kind, 1, 8) - 1)]);
    // Kinds above formula show their text across the number columns and get no number panel. The
    // blank name item still takes its place, so that item k of the name panel remains row k when a
    // click is turned into a record.
    if (r.kind > store::kVarFormula) {
      std::string text(r.text, strnlen(r.text, store::kVarTextBytes));
      VarScreenItem(kRowNames, row, kLeft + 8, 8, " ");
      VarScreenLabel(kScreenLabels, row, kLeft + 17, text.substr(0, columns < 4 ? 24 : 30));
      continue;
    }
    VarScreenItem(kRowNames, row, kLeft + 8, 8, NameOf(r));
    std::vector<float> values;
    for (int j = s.firstColumn; j < s.firstColumn + columns; ++j)
      values.push_back(t.display.cell[index - 1][j]);
    if (!values.empty())
      VarScreenNumbers(static_cast<int16_t>(kRowFields + k), row, kLeft + 17, 6, 6, values);
  }
  if (!selected.empty()) {
    VarScreenPanelEnd(kRowNumbers, display::kPanelToggle, selected);
    VarScreenPanelEnd(kRowKinds, display::kPanelButton);
    VarScreenPanelEnd(kRowNames, display::kPanelButton);
  }
  const std::vector<std::string> pages = VarLines(messages::kCategorySizeCheck, "ckfname4");
  const std::vector<std::string> rowPages = VarLines(messages::kCategorySizeCheck, "ckpich4");
  VarScreenItems(kSizePages, display::kPanelButton, kTop - 3, kLeft, -4, 3, {pages[1], pages[2]});
  VarScreenItems(kRowPages, display::kPanelButton, kTop - 3, kLeft + 8, -7, 6,
                 {rowPages[0], rowPages[1]});
  const std::vector<std::string> lists = VarTexts("mvagadisp5", 6);
  VarScreenItems(kListChoice, display::kPanelButton, kTop - 3, kLeft + 23, -4, 3,
                 {lists[0], lists[1], lists[2]},
                 {int16_t(list == 1), int16_t(list == 2), int16_t(list == 3)});
  const std::vector<std::string> modes = VarTexts("mvasizeinp2", 20);
  VarScreenItems(kModeChoice, display::kPanelButton, kTop - 3, kLeft + 36, -5, 5,
                 {modes[0], modes[1]},
                 {int16_t(s.mode == kVarSizeAbsolute), int16_t(s.mode == kVarSizeDifferences)});
  VarScreenItems(kActions, display::kPanelButton, bottom, kLeft, -9, 8,
                 {modes[2], modes[3], modes[4], modes[5]});
  VarScreenLabel(kScreenLabels, static_cast<int16_t>(bottom + 1), kLeft, modes[6]);
  VarScreenLabelsEnd(kScreenLabels);
}

// The edited fields back into the shown table and from it into the table.
void ReadBack(VarSizeTables& t, const Screen& s, int sizes) {
  // Must run while s still describes the page on screen: the first row, first column and mode
  // decide which cells the fields belong to and how their numbers are understood.
  const VarListControl c = VarControl();
  const int list = c.current;
  const int n = std::clamp<int>(c.count[list - 1], 0, kVarSizeRows);
  const int columns = std::clamp(sizes - s.firstColumn, 0, kColumnsPerPage);
  std::vector<int16_t> selected;
  for (int k = 0; k < s.rows && s.firstRow + k <= n; ++k) {
    const int index = s.firstRow + k;
    // Noted before the kind test, so that entry k stands for visible row k even where the row has
    // no fields to read.
    selected.push_back(t.rowSelect[index - 1]);
    if (!Editable(VarGet(list, index).kind) || columns == 0) continue;
    std::vector<float> kept(t.display.cell[index - 1] + s.firstColumn,
                            t.display.cell[index - 1] + s.firstColumn + columns);
    const std::vector<float> read =
        VarScreenNumbersRead(static_cast<int16_t>(kRowFields + k), kept);
    std::copy(read.begin(), read.end(), t.display.cell[index - 1] + s.firstColumn);
  }
  // Converts under the mode the fields were shown in; the caller switches s.mode after this, so
  // differences are not taken for absolute values.
  VarSizeTableLoad(kVarSizeFromDisplay, s.mode, &t.measured, &t.display, s.base);
  selected = VarScreenStatesRead(kRowNumbers, selected);
  for (size_t k = 0; k < selected.size(); ++k)
    t.rowSelect[s.firstRow + static_cast<int>(k) - 1] = selected[k];
}

// The reference has to be copied before any edit, since VarSizeModify finds the changes by
// comparing against it. Row selections are cleared because the rows may now stand for other
// variables.
void Measure(VarSizeTables& t, Screen& s) {
  VarSizeTableLoad(kVarSizeMeasure, kVarSizeNoDisplay, &t.measured, nullptr, 0);
  t.reference = t.measured;
  std::fill(std::begin(t.rowSelect), std::end(t.rowSelect), int16_t{0});
  s.base = VarBasePosition();
}

}  // namespace

// Each pass derives the display from the measured table, draws it, waits, and reads the fields
// back before acting on the answer. Edits therefore go through t.measured, and display is rebuilt
// from it.
int16_t VarSizeTableEdit() {
  const VarServices& services = VarServicesGet();
  if (services.inputWaiting && services.inputWaiting()) return 1;
  VarPanelDraw(kVarPanelHide);
  // Kept because measuring and modifying deal with other sizes; it is put back before the closing
  // VarApplyAll, which reads the size on screen.
  const int16_t onScreen = store::DrawAttrsCurrent().size;
  // Scope 0 counts the links of the records in all lists to find a base size, which Measure then
  // looks up as a position.
  if (VarControl().baseSize == 0) VarLinksResolve(kVarResolveScreen, 0);
  // The screen's tables, measured afresh whenever the screen opens.
  const auto tables = std::make_unique<VarSizeTables>();
  // One table is 100 by 100 floats, 40000 bytes, and the screen holds three, so they are kept on
  // the heap and not on the stack.
  VarSizeTables& t = *tables;
  Screen s;
  // The upper limit of 20 is what keeps the row panels within kRowFields to kRowFields + 19.
  s.rows = std::clamp<int>(VarState().rowsPerPage, 3, 20);
  s.mode = VarControl().difference == 1 ? kVarSizeDifferences : kVarSizeAbsolute;
  Measure(t, s);
  int16_t result = 0;
  for (;;) {
    const int sizes = display::core::SizeListCount();
    const int n = VarControl().count[VarControl().current - 1];
    VarSizeTableLoad(kVarSizeToDisplay, s.mode, &t.measured, &t.display, s.base);
    Show(t, s, sizes);
    int16_t panel = 0, item = 0;
    if (!VarScreenWait(&panel, &item)) continue;
    // Comes ahead of all answers, so numbers typed just before a page, mode or action button was
    // pressed are kept.
    ReadBack(t, s, sizes);
    // Applies one record in all sizes: with firstRow 11, item 3 is record 13. The pattern may have
    // changed afterwards, so the table and its reference are measured again.
    if ((panel == kRowKinds || panel == kRowNames) && item >= 1) {
      VarSizeModify(static_cast<int16_t>(s.firstRow + item - 1), 0, &t.measured, &t.reference);
      VarViewsRedraw();
      Measure(t, s);
      continue;
    }
    // With 20 sizes the first column goes 0, 9, 18 and then stays, because 27 is past the end.
    if (panel == kSizePages) {
      if (item == 1)
        s.firstColumn = std::max(0, s.firstColumn - kColumnsPerPage);
      else if (s.firstColumn + kColumnsPerPage < sizes)
        s.firstColumn += kColumnsPerPage;
      continue;
    }
    // The wheel acts as the row page buttons do. With 25 variables and 10 rows the first row goes
    // 1, 11, 21 and stops there.
    if (panel == kRowPages || panel == kVarWheelBack || panel == kVarWheelOn) {
      const bool back = (panel == kRowPages && item == 1) || panel == kVarWheelBack;
      if (back)
        s.firstRow = std::max(1, s.firstRow - s.rows);
      else if (s.firstRow + s.rows <= n)
        s.firstRow += s.rows;
      continue;
    }
    // The table covers the current list alone, so a new list has to be measured. The first row
    // returns to 1 because the new list may be shorter.
    if (panel == kListChoice && item >= 1 && item <= kVarLists) {
      VarListControl c = VarControl();
      c.current = item;
      VarControlPut(c);
      s.firstRow = 1;
      Measure(t, s);
      continue;
    }
    // The choice is also stored in the control record, where VarApplyAll reads it to show the
    // panel's values as differences.
    if (panel == kModeChoice && (item == 1 || item == 2)) {
      s.mode = item == 1 ? kVarSizeAbsolute : kVarSizeDifferences;
      VarListControl c = VarControl();
      c.difference = s.mode == kVarSizeDifferences ? 1 : 0;
      VarControlPut(c);
      continue;
    }
    // Converted once more so that the sheet is built from the values ReadBack has just stored.
    if (panel == kActions && item == kActionExport) {
      VarSizeTableLoad(kVarSizeToDisplay, s.mode, &t.measured, &t.display, s.base);
      VarSheetExport(t.display);
      continue;
    }
    // The pitch works on the measured table, and the display follows at the top of the loop. The
    // selection is cleared whether or not the dialog was applied.
    if (panel == kActions && item == kActionPitch) {
      VarPitchInput(t.rowSelect, &t.measured, static_cast<int16_t>(sizes), s.base);
      std::fill(std::begin(t.rowSelect), std::end(t.rowSelect), int16_t{0});
      continue;
    }
    if (panel == kActions && item == kActionApply) {
      VarScreenEnd();
      result = VarSizeModify(0, 0, &t.measured, &t.reference);
      break;
    }
    // Leaves without VarSizeModify, so values typed but not applied do not reach the pattern.
    if (panel == kActions && item == kActionClose) {
      result = 1;
      break;
    }
    // Edited fields, toggles and redraws keep the screen.
    if (panel == kVarAnswerNumbers || panel == kVarAnswerTexts || panel == kVarViewsRedraw ||
        panel == kSizeHeads || panel == kRowNumbers ||
        (panel >= kRowFields && panel < kRowFields + 20))
      continue;
    // Any panel not handled above closes the screen with result 0.
    break;
  }
  VarScreenEnd();
  VarPanel().buttonPage = 0;
  VarPanelDraw(kVarPanelRestore);
  // Has to precede VarApplyAll, which resolves links and measures for the size set here.
  store::DrawAttrsCurrent().size = onScreen;
  VarApplyAll(0);
  VarViewsRedraw();
  return result;
}

}  // namespace macros
