// The pattern-variable panel at the left edge of the window: the variables
// of the current list with their kinds and values, the list tabs, paging,
// row selection and two pages of buttons that start the variable commands.
// It is painted over the drawing with the skin's buttons and entry frames
// and takes left clicks before anything else.
#pragma once

#include <cstdint>

namespace macros {

// Modes of VarPanelDraw.
enum VarPanelMode : int16_t {
  kVarPanelErase = -1,    // restore the screen under the panel
  kVarPanelPlace = 0,     // place and draw it, keeping the screen under it
  kVarPanelRedraw = 1,    // draw it again in place
  kVarPanelHide = 11,     // hidden while a modal dialog is open
  kVarPanelRestore = 12,  // shown again after it, with the marks
  kVarPanelFlags = 13,    // the remembered flags back, nothing drawn
};
// 1 when neither the list nor the calculator is shown, else 0.
int16_t VarPanelDraw(int16_t mode);
// 0 when the left click at the client point hit a cell of the panel and was
// handled; 1 otherwise.
int16_t VarPanelClick(const int16_t point[2]);
// 0 when the client point lies over the panel (5 pixels wider at the sides,
// 30 above and below), else 1.
int16_t VarPanelHitTest(int16_t x, int16_t y);
// 0 marks a re-application as pending; 1 re-applies and redraws now; any
// other code re-applies and redraws only when one is pending.
int16_t VarPanelRefresh(int16_t code);

// Cell kinds of the panel's cell table.
enum VarCellKind : int16_t {
  kVarCellNone = 0,
  kVarCellKindLabel = 1,
  kVarCellName = 2,
  kVarCellValue = 3,
  kVarCellListTab = 4,
  kVarCellDifference = 5,
  kVarCellPage = 6,
  kVarCellButtons1 = 7,
  kVarCellButtons2 = 8,
  kVarCellCalculatorFirst = 9,
};
// Looks of a cell (negative: pressed).
enum VarCellLook : int16_t {
  kVarLookLabel = 0,
  kVarLookButton1 = 1,
  kVarLookButton2 = 2,
  kVarLookButton2Framed = 3,
  kVarLookFramed = 4,
  kVarLookEntryLeft = 5,
  kVarLookEntryRight = 6,
};
inline constexpr int kVarCellMax = 200;
inline constexpr int kVarCellTextBytes = 40;
struct VarCell {
  int16_t kind = 0;
  int16_t index = 0;
  int16_t row = 0;
  int16_t column = 0;
  int16_t width = 0;
  int16_t look = 0;
  char text[kVarCellTextBytes + 1] = {};
};
// Draws one cell at a grid position of the panel and records it (kind not
// 0) for the clicks; past 200 cells it is drawn but not recorded.
void VarTextDraw(int16_t kind, int16_t index, int16_t look, int16_t row, int16_t column,
                 int16_t width, const char* text);
// The cells recorded since the last full draw (tests and the screenshot
// scripts).
int VarCellCount();
const VarCell& VarCellAt(int i);

// The panel's own state beside the list control block.
struct VarPanelState {
  int16_t calculatorShown = 0;
  int16_t buttonPage = 0;  // 0 first page, 2 second
  int16_t savedPanel = 0, savedCalculator = 0, savedMarks = 0;
  bool hidden = false;  // flags remembered by mode 11
  int16_t refreshPending = 0;
  int16_t placed[4] = {};  // client rectangle of the last placement
  bool drawn = false;
  int16_t autoKindFilter = 0;  // the kind the automatic-input screen lists
};
VarPanelState& VarPanel();

// Selects or unselects row `index` of the current list (a click on its kind
// label).
void VarRowSelectToggle(int16_t index);

// VarProcess code 12: shows variable n of the current list, or types its
// value into the number being asked for. 0, 1 or 2.
int16_t VarShow(int16_t index);
// Redraws every view.
void VarViewsRedraw();
// Registers the marks and the panel with the views (drawn again after a
// window is drawn; the wheel over the panel pages it); nothing when off.
void VarDisplayHooksRegister(bool on);

// ---- the marks (var_marks.cpp) ----

// Types of VarMarksDraw.
enum VarMarksType : int16_t {
  kVarMarksEraseAll = 0,
  kVarMarksDrawAll = 1,  // start 0: all; else record `start` of the current list
  kVarMarksEraseRecord = 2,
  kVarMarksEraseElement = 10,
  kVarMarksDrawElement = 11,
};
void VarMarksDraw(int16_t type, int16_t start);

}  // namespace macros
