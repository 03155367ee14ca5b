// The pattern-variable panel: layout, drawing, clicks and the refresh after
// edits.
#include "macros/variables/var_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels.h"
#include "display/skin.h"
#include "display/views/save_under_modes.h"
#include "display/views/view.h"
#include "display/views/view_bridge.h"
#include "macros/variables/var_calc.h"
#include "macros/variables/var_marks.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_auto.h"
#include "macros/variables/var_params.h"
#include "macros/variables/var_size.h"
#include "macros/variables/var_tables.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/screen_services.h"

namespace macros {

namespace {

// Paints the variable list and calculator over the drawing and turns clicks into commands. Draw
// empties the cell table, places the frame and paints cells through VarTextDraw, which also
// records them; VarPanelClick searches that table, so a cell answers clicks only if it was drawn
// and recorded. gPanel holds the drawn, hidden and page state, while the current list and its
// scroll rows live in the control block, read by VarControl and stored by VarControlPut. The
// screen under the panel is kept in one slot, which Erase gives back or WindowDrawn drops before a
// new placement.
VarPanelState gPanel;
// Only the first gCellCount entries are valid; the rest are leftovers of earlier draws.
VarCell gCells[kVarCellMax];
int gCellCount = 0;

constexpr int16_t kPanelSaveSlot = 11;
// Used for a redraw in place, so that the panel already on the screen is not saved as its own
// background.
constexpr int16_t kPanelSlotNoSave = -2;
constexpr int16_t kPanelColumns = 17;
constexpr int16_t kAlignLeftEdge = 1;
constexpr int16_t kAlignCentred = 2;
constexpr int16_t kPlainLabelColour = 15;
constexpr int16_t kButtonsFirstPage = 0;
constexpr int16_t kButtonsSecondPage = 2;
constexpr int16_t kCalculatorRows = 7;

// Line i (from 1) of the key, in slots of `width` bytes, blanks trimmed.
std::string Slot(int16_t category, const char* key, int width, int line) {
  char lines[12][48] = {};
  const int n = messages::MessageLinesGet(category, key, &lines[0][0], 48, 12);
  if (line < 1 || line > n) return {};
  // A line may fill all 48 bytes without a terminator, hence strnlen.
  std::string s(lines[line - 1], strnlen(lines[line - 1], 48));
  // Cut before trimming, so that blanks left at the end by the cut go too.
  if (static_cast<int>(s.size()) > width) s.resize(static_cast<size_t>(width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string Text(const char* key, int width, int line) {
  return Slot(messages::kCategoryViews, key, width, line);
}

// The value as the prompt line shows a number: three decimals, trailing
// zeros and point dropped.
std::string ValueText(float v) {
  // 2.5 prints as "2.500" and becomes "2.5"; 10 prints as "10.000" and becomes "10", because the
  // point stops the stripping of zeros. Infinity and NaN have no point and stay as printed.
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
  std::string s = text;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A small negative such as -0.0001 rounds to "-0.000" and is stripped to "-0".
  if (s == "-0") return std::string(1, '0');
  return s;
}

// Two origins are kept because drawing and click testing measure y differently: gEffective.y is
// gOrigin.y plus the result of AreaTopGet.
struct Origin {
  int16_t x = 0, y = 0;
};
Origin gOrigin;     // nominal panel origin of the last placement
Origin gEffective;  // the same in client pixels

// Draws the cell's look at its grid position, relative to the current origin.
void CellPaint(int16_t look, int16_t row, int16_t column, int16_t width, const char* text) {
  store::PixelRect r;
  store::CellToPixels(0, row, column, width, &r);
  // The sign carries the pressed state, so look 0, the label, has no pressed form.
  const bool pressed = look < 0;
  const int16_t plain = static_cast<int16_t>(std::abs(look));
  int16_t n = static_cast<int16_t>(std::strlen(text));
  if (n > 0 && text[0] == ' ') n = 4;
  // At most two characters per grid column: a button 4 columns wide shows up to 8.
  n = std::min<int16_t>(n, static_cast<int16_t>(width * 2));
  switch (plain) {
    case kVarLookLabel:
      display::PanelTextAt(text, n, static_cast<int16_t>(r.left + 4),
                           static_cast<int16_t>(r.top + 6), kPlainLabelColour);
      break;
    case kVarLookButton1:
      display::SkinButtonDraw(pressed ? 4 : 1, pressed ? 1 : 0, r.left, r.top, r.right, r.bottom,
                              text, n);
      break;
    // Pressed (a selected row, a clicked cell): the command button held
    // down, framed where the look is framed.
    case kVarLookButton2:
    case kVarLookButton2Framed:
      if (pressed)
        display::SkinButtonDraw(plain == kVarLookButton2Framed ? 4 : 1, 1, r.left, r.top, r.right,
                                r.bottom, text, n);
      else
        display::SkinButtonDraw(2, 0, r.left, r.top, r.right, r.bottom, text, n);
      break;
    case kVarLookFramed:
      display::SkinButtonDraw(pressed ? 4 : 5, pressed ? 1 : 0, r.left, r.top, r.right, r.bottom,
                              text, n);
      break;
    case kVarLookEntryLeft:
      display::SkinEditFrameDraw(1, r.left, r.top, r.right, r.bottom, text, n);
      break;
    case kVarLookEntryRight: {
      const bool empty = std::strncmp(text, "9999", 4) == 0;
      display::SkinEditFrameDraw(2, r.left, r.top, r.right, r.bottom, empty ? "" : text,
                                 empty ? 0 : n);
      break;
    }
    default: break;
  }
}

bool ListShown() { return VarControl().panelShown == 1; }
bool AnythingShown() { return ListShown() || gPanel.calculatorShown == 1; }

// The last grid row less 2, which Draw adds again. With 10 rows and the list alone this gives 11,
// and 11 + 2 = 13 is the second button row.
int16_t PanelHeightRows() {
  const int16_t rows = VarState().rowsPerPage;
  const int16_t tools = gPanel.calculatorShown == 1 ? VarCalcToolRows() : int16_t{0};
  if (ListShown())
    return static_cast<int16_t>(gPanel.calculatorShown ? rows + 10 + tools : rows + 1);
  return static_cast<int16_t>(kCalculatorRows + tools);
}

// The kind of the variable being defined while a definition runs, else 0.
int16_t SpecModeRunning() { return VarDefinitionKind(); }

// Paints one page of the current list. Draw must first have brought the list number and its first
// row to at least 1, since both are used as indexes here.
void RowsDraw(const VarListControl& c) {
  const int list = c.current;
  const int16_t rows = VarState().rowsPerPage;
  const int16_t top = c.firstRow[list - 1];
  for (int16_t i = 1; i <= rows; ++i) {
    const int index = top + i - 1;
    if (index > c.count[list - 1]) break;
    const VarRecord r = VarGet(list, index);
    if (r.kind <= 0) continue;
    const int16_t row = static_cast<int16_t>(i + 1);
    const bool selected = VarState().selectOrder[index - 1] != 0;
    int16_t look =
        (r.kind <= store::kVarFormula && r.markState == 1) ? kVarLookFramed : kVarLookButton2;
    if (selected) look = static_cast<int16_t>(-look);
    // Kinds above 8 share the eighth label.
    const std::string label = Text("mvagadisp1", 3, std::min<int>(r.kind, 8));
    VarTextDraw(kVarCellKindLabel, static_cast<int16_t>(index), look, row, 1, 2, label.c_str());
    if (r.kind <= store::kVarFormula) {
      // The name field may fill its 8 bytes without a terminator; what follows the first blank is
      // not shown.
      const std::string name(r.name, strnlen(r.name, 8));
      std::string shownName = name.substr(0, name.find(' '));
      VarTextDraw(kVarCellName, static_cast<int16_t>(index),
                  r.autoModify == 1 ? kVarLookFramed : kVarLookButton2, row, 3, 8,
                  shownName.c_str());
      const float v = VarState().values[list - 1][index - 1];
      // A corner whose first link is 0 gets an empty entry instead of its stored number.
      const bool noValue = r.kind == store::kVarCorner && r.links[0] == 0;
      VarTextDraw(kVarCellValue, static_cast<int16_t>(index), kVarLookEntryRight, row, 11, 6,
                  noValue ? "" : ValueText(v).c_str());
    } else {
      std::string text(r.text, strnlen(r.text, 14));
      VarTextDraw(kVarCellValue, static_cast<int16_t>(index), kVarLookEntryLeft, row, 3, 14,
                  text.c_str());
    }
  }
}

void HeaderDraw(const VarListControl& c) {
  // Each tab is 3 columns wide, so list 2 starts at column 4; the difference button at column 10
  // leaves room for three tabs.
  for (int16_t l = 1; l <= kVarLists; ++l) {
    const std::string tab = Text("mvagadisp5", 6, l);
    VarTextDraw(kVarCellListTab, l, l == c.current ? -kVarLookButton1 : kVarLookButton1, 1,
                static_cast<int16_t>(1 + 3 * (l - 1)), 3, tab.c_str());
  }
  int line = 1;
  if (c.difference == 1) line = store::DrawAttrsCurrent().size == c.baseSize ? 3 : 2;
  VarTextDraw(kVarCellDifference, 1, kVarLookButton1, 1, 10, 3,
              Text("mvagadisp2", 3, line).c_str());
  VarTextDraw(kVarCellPage, 1, kVarLookButton1, 1, 13, 2,
              Slot(messages::kCategorySizeCheck, "ckfname4", 2, 2).c_str());
  VarTextDraw(kVarCellPage, 2, kVarLookButton1, 1, 15, 2,
              Slot(messages::kCategorySizeCheck, "ckfname4", 2, 3).c_str());
}

// Draws one of two button pages in the two rows below the list, four buttons to a row, at columns
// 1, 5, 9 and 13. Any page value other than kButtonsSecondPage gives the first page.
void ButtonsDraw() {
  const int16_t first = static_cast<int16_t>(VarState().rowsPerPage + 2);
  if (gPanel.buttonPage == kButtonsSecondPage) {
    for (int16_t k = 1; k <= 8; ++k) {
      const int16_t row = static_cast<int16_t>(first + (k > 4 ? 1 : 0));
      const int16_t column = static_cast<int16_t>(1 + 4 * ((k - 1) % 4));
      VarTextDraw(kVarCellButtons2, k, kVarLookButton1, row, column, 4,
                  Text("mvagadisp4", 8, k).c_str());
    }
    return;
  }
  static constexpr int16_t kIndexes[8] = {1, 2, 3, 4, 5, 6, 8, 9};
  const int16_t running = SpecModeRunning();
  for (int k = 0; k < 8; ++k) {
    const int16_t index = kIndexes[k];
    const int16_t row = static_cast<int16_t>(first + (k >= 4 ? 1 : 0));
    const int16_t column = static_cast<int16_t>(1 + 4 * (k % 4));
    // Index 1 turns the page, so the button for kind n has index n + 1: while kind 3 is being
    // defined, index 4 is drawn pressed.
    const bool pressed = running != 0 && index == running + 1;
    VarTextDraw(kVarCellButtons1, index, pressed ? -kVarLookButton1 : kVarLookButton1, row, column,
                4, Text("mvagadisp3", 8, k + 1).c_str());
  }
}

// Finds the vertical shift added to a panel point by sending (0, 0) through it. The origin is
// zeroed for this so that it does not count in the result, and is put back afterwards.
int16_t AreaTopGet() {
  int16_t zero[2] = {0, 0};
  int16_t kept[2] = {0, 0};
  display::PanelOrigin(display::kOriginGet, kept);
  display::PanelOrigin(display::kOriginSet, zero);
  int16_t probe[2] = {0, 0};
  display::PanelOrigin(display::kOriginShiftPoint, probe);
  display::PanelOrigin(display::kOriginSet, kept);
  return probe[1];
}

// Places the panel and paints all its cells anew. Returns 1 without touching the screen when
// neither list nor calculator is shown. It does not erase: for a new placement the caller must
// have dealt with the old background.
int16_t Draw(int16_t mode) {
  if (!AnythingShown()) return 1;
  VarListControl c = VarControl();
  if (c.current < 1 || c.current > kVarLists) c.current = 1;
  // The control block is repaired and stored before RowsDraw uses it, and the row count is set
  // before the height is computed from it.
  for (int16_t& top : c.firstRow) top = std::max<int16_t>(top, 1);
  VarControlPut(c);
  if (VarState().rowsPerPage <= 0) VarState().rowsPerPage = 10;
  const int16_t height = PanelHeightRows();
  // Every cell is recorded again below; without the reset, clicks would find cells of the previous
  // page first.
  gCellCount = 0;
  store::PixelRect corner1, corner2;
  store::CellToPixels(0, 0, 0, 1, &corner1);
  store::CellToPixels(0, static_cast<int16_t>(height + 2), kPanelColumns, 1, &corner2);
  const int16_t left = corner1.left, top = static_cast<int16_t>(corner1.top - 10);
  const int16_t right = corner2.right, bottom = static_cast<int16_t>(corner2.bottom + 10);
  const std::string title = Text("mvagadisp6", 20, ListShown() ? 1 : 2);
  display::PanelPlace(mode == kVarPanelPlace ? kPanelSaveSlot : kPanelSlotNoSave, left, top, right,
                      bottom, title.c_str(), static_cast<int16_t>(title.size()), kAlignLeftEdge,
                      kAlignCentred);
  display::PanelInputActiveSet(false);
  int16_t x = 0, y = 0;
  // Read only after PanelPlace, as it reports where that call put the panel. The cells painted
  // below depend on gOrigin.
  display::PanelLastPlacementGet(&x, &y);
  gOrigin = Origin{x, static_cast<int16_t>(y - AreaTopGet())};
  gEffective = Origin{x, y};
  gPanel.placed[0] = static_cast<int16_t>(x + left);
  gPanel.placed[1] = static_cast<int16_t>(y + top);
  gPanel.placed[2] = static_cast<int16_t>(x + right);
  gPanel.placed[3] = static_cast<int16_t>(y + bottom);
  if (ListShown()) {
    RowsDraw(c);
    HeaderDraw(c);
    ButtonsDraw();
  }
  // With 10 rows the buttons take rows 12 and 13, so the calculator is given row 14; on its own it
  // is given 0.
  if (gPanel.calculatorShown == 1)
    VarCalcDraw(ListShown() ? static_cast<int16_t>(VarState().rowsPerPage + 4) : int16_t{0}, 1);
  gPanel.drawn = true;
  return 0;
}

// Does nothing unless the panel is drawn, so a second call cannot put an outdated picture back on
// the screen.
void Erase() {
  if (!gPanel.drawn) return;
  display::PanelSaveUnder(display::kSaveUnderRestore, kPanelSaveSlot, 0, 0, 0, 0);
  gPanel.drawn = false;
}

}  // namespace

VarPanelState& VarPanel() { return gPanel; }
int VarCellCount() { return gCellCount; }
// The index is not checked: i must run from 0 to VarCellCount() - 1.
const VarCell& VarCellAt(int i) { return gCells[i]; }

// Sets the panel's origin only while painting, so it can be called outside Draw, but only after a
// placement has filled gOrigin.
void VarTextDraw(int16_t kind, int16_t index, int16_t look, int16_t row, int16_t column,
                 int16_t width, const char* text) {
  int16_t origin[2] = {gOrigin.x, gOrigin.y};
  display::PanelOrigin(display::kOriginSaveAndSet, origin);
  CellPaint(look, row, column, width, text);
  display::PanelOrigin(display::kOriginRestore, origin);
  if (kind == kVarCellNone || gCellCount >= kVarCellMax) return;
  VarCell& cell = gCells[gCellCount++];
  // The fresh cell zeroes its text, so copying at most 40 of its 41 bytes always leaves a
  // terminator.
  cell = VarCell{kind, index, row, column, width, look, {}};
  std::strncpy(cell.text, text, kVarCellTextBytes);
}

int16_t VarPanelDraw(int16_t mode) {
  switch (mode) {
    case kVarPanelErase: Erase(); return AnythingShown() ? 0 : 1;
    case kVarPanelHide: {
      // Must come before the flags are cleared below, since AnythingShown reads them.
      if (AnythingShown()) {
        Erase();
        VarMarksDraw(kVarMarksEraseAll, 0);
      }
      // A second hide keeps the values saved by the first; otherwise it would save the cleared
      // flags, and the restore would bring nothing back. One restore therefore undoes any number
      // of hides.
      if (!gPanel.hidden) {
        VarListControl c = VarControl();
        gPanel.savedPanel = c.panelShown;
        gPanel.savedCalculator = gPanel.calculatorShown;
        gPanel.savedMarks = VarSettings().markDisplay;
        gPanel.hidden = true;
        c.panelShown = 0;
        VarControlPut(c);
        gPanel.calculatorShown = 0;
        VarSettings().markDisplay = kVarMarksHidden;
      }
      return 0;
    }
    case kVarPanelRestore:
    case kVarPanelFlags: {
      if (gPanel.hidden) {
        VarListControl c = VarControl();
        c.panelShown = gPanel.savedPanel;
        VarControlPut(c);
        gPanel.calculatorShown = gPanel.savedCalculator;
        VarSettings().markDisplay = gPanel.savedMarks;
        gPanel.hidden = false;
      }
      if (mode == kVarPanelFlags) return 0;
      // The marks go first, so that the screen saved under the panel already contains them.
      VarMarksDraw(kVarMarksDrawAll, 0);
      return Draw(kVarPanelPlace);
    }
    case kVarPanelPlace:
      // Without this the old panel would be saved as part of the new background.
      if (gPanel.drawn) Erase();
      return Draw(kVarPanelPlace);
    case kVarPanelRedraw:
      // A panel not yet on the screen has no saved background, so it gets a full placement.
      if (!gPanel.drawn) return Draw(kVarPanelPlace);
      return Draw(kVarPanelRedraw);
    default: return 0;
  }
}

// Gives a newly selected row the next order number, or clears it. Gaps are not closed: with orders
// 1 and 2, clearing the first and selecting another row gives 2 and 3.
void VarRowSelectToggle(int16_t index) {
  if (index < 1 || index > kVarRecordsPerList) return;
  int16_t* order = VarState().selectOrder;
  if (order[index - 1] != 0) {
    order[index - 1] = 0;
    return;
  }
  const VarListControl c = VarControl();
  int16_t largest = 0;
  for (int i = 0; i < c.count[c.current - 1]; ++i) largest = std::max(largest, order[i]);
  order[index - 1] = static_cast<int16_t>(largest + 1);
}

// The margins reach beyond the cells, so a point accepted here can still miss every cell in
// VarPanelClick.
int16_t VarPanelHitTest(int16_t x, int16_t y) {
  if (!AnythingShown() || gCellCount == 0 || !gPanel.drawn) return 1;
  const int16_t* r = gPanel.placed;
  return (x >= r[0] - 5 && x <= r[2] + 5 && y >= r[1] - 30 && y <= r[3] + 30) ? 0 : 1;
}

// Finds the recorded cell under the point, paints it pressed, runs its command and, for most
// kinds, redraws the panel to show the result.
int16_t VarPanelClick(const int16_t point[2]) {
  if (!AnythingShown() || gCellCount == 0 || !gPanel.drawn) return 1;
  int16_t row = 0, column = 0;
  // Cells lie on the grid relative to the panel's origin.
  const store::PixelPoint p{static_cast<int16_t>(point[0] - gEffective.x),
                            static_cast<int16_t>(point[1] - gEffective.y)};
  store::CellFromPixels(0, p, &row, &column);
  const VarCell* hit = nullptr;
  for (int i = 0; i < gCellCount; ++i) {
    const VarCell& c = gCells[i];
    // A cell at column 3 with width 8 covers columns 3 to 10; the first recorded match wins.
    if (c.row == row && column >= c.column && column <= c.column + c.width - 1) {
      hit = &c;
      break;
    }
  }
  if (hit == nullptr) return 1;
  // Copied, because the commands below can redraw the panel and overwrite the table that hit
  // points into.
  const VarCell cell = *hit;
  {
    int16_t origin[2] = {gOrigin.x, gOrigin.y};
    display::PanelOrigin(display::kOriginSaveAndSet, origin);
    // The negated absolute value keeps a cell that is already pressed, such as the current tab,
    // pressed instead of flipping it.
    CellPaint(static_cast<int16_t>(-std::abs(cell.look)), cell.row, cell.column, cell.width,
              cell.text);
    display::PanelOrigin(display::kOriginRestore, origin);
  }
  switch (cell.kind) {
    case kVarCellKindLabel: VarRowSelectToggle(cell.index); break;
    case kVarCellName:
      // While a variable is being defined, names and values are not shown; the 1 tells the caller
      // that the click was not handled here.
      if (SpecModeRunning() != 0) return 1;
      VarProcess(kVarShow, cell.index);
      break;
    case kVarCellValue:
      if (SpecModeRunning() != 0) return 1;
      // Only an answer of 1 from the show command leads on to editing; a click on the name stops
      // at showing.
      if (VarProcess(kVarShow, cell.index) == 1) VarModify(VarControl().current, cell.index);
      break;
    case kVarCellListTab: VarProcess(kVarMoveToList, cell.index); break;
    case kVarCellDifference: {
      VarListControl c = VarControl();
      c.difference = c.difference == 1 ? 0 : 1;
      VarControlPut(c);
      VarApplyAll(0);
      VarViewsRedraw();
      return 0;
    }
    case kVarCellPage: VarProcess(kVarScroll, cell.index); return 0;
    case kVarCellButtons1:
      if (cell.index == 1) {
        gPanel.buttonPage = kButtonsSecondPage;
      } else {
        VarSpecEdit(static_cast<int16_t>(cell.index - 1));
      }
      break;
    case kVarCellButtons2:
      switch (cell.index) {
        case 1: gPanel.buttonPage = kButtonsFirstPage; break;
        case 2: VarAutoInput(); return 0;
        case 3: VarSizeTableEdit(); break;
        case 4: VarParamsEdit(kVarParamsDialog); break;
        case 5: VarProcess(kVarReorder, 0); break;
        case 6: VarProcess(kVarDeleteSelected, 0); break;
        case 7:
          VarProcess(kVarClearAsk, 0);
          VarViewsRedraw();
          return 0;
        case 8: VarProcess(kVarPanelToggle, 0); return 0;
        default: break;
      }
      break;
    default:
      if (cell.kind >= kVarCellCalculatorFirst) VarCalcRun(1, cell.kind, cell.index);
      break;
  }
  // Releases the pressed cell and shows the new selection or button page. If the command closed
  // the panel, Draw finds nothing shown and returns.
  VarPanelDraw(kVarPanelRedraw);
  return 0;
}

// Lets several edits share one re-application: three calls with 0 followed by one with 2 apply the
// variables once, and a further 2 does nothing.
int16_t VarPanelRefresh(int16_t code) {
  if (code == 0) {
    gPanel.refreshPending = 1;
    return 0;
  }
  if (code != 1 && gPanel.refreshPending == 0) return 0;
  // The order matters: the old background goes back first, then the new marks are drawn, and the
  // panel is placed last so that it saves a screen with those marks.
  VarPanelDraw(kVarPanelErase);
  VarApplyAll(0);
  VarMarksDraw(kVarMarksDrawAll, 0);
  VarPanelDraw(kVarPanelPlace);
  gPanel.refreshPending = 0;
  return 0;
}

void VarViewsRedraw() { display::ViewRedraw(1, 0, nullptr, 1.0f); }

}  // namespace macros

namespace macros {

namespace {

void WindowDrawn(int16_t) {
  if (VarState().marksOn != 0 || VarSettings().markDisplay == kVarMarksShown)
    VarMarksDraw(kVarMarksDrawAll, 0);
  if (!gPanel.drawn) return;
  // The window under the panel was drawn afresh: keep that, and the panel
  // over it.
  display::PanelSaveUnder(display::kSaveUnderForget, kPanelSaveSlot, 0, 0, 0, 0);
  // Cleared together with the slot: should Draw return early, no later Erase will try to restore a
  // background that was dropped.
  gPanel.drawn = false;
  Draw(kVarPanelPlace);
}

int16_t Wheel(int16_t direction) {
  if (!AnythingShown() || !gPanel.drawn) return 1;
  // The same codes as the two page buttons: 1 for a positive direction, 2 otherwise.
  VarProcess(kVarScroll, direction > 0 ? 1 : 2);
  return 0;
}

}  // namespace

void VarDisplayHooksRegister(bool on) {
  // When off, the default hooks are set in place of the registered ones.
  display::bridge::VariablePanelHooks hooks;
  if (on) {
    hooks.drawn = &WindowDrawn;
    hooks.wheel = &Wheel;
  }
  display::bridge::VariablePanelHooksSet(hooks);
}

}  // namespace macros
