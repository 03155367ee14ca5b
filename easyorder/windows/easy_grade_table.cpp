// The value table.
#include "easyorder/windows/easy_grade_table.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/windows/easy_grade_windows.h"
#include "platform/ui/menu.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/window.h"

namespace easyorder {

namespace ui = platform::ui;

namespace {

constexpr int kCheckId = 1015;
constexpr int kListId = 1016;
// Height of the check box strip and also the y at which Layout starts the list, so the two
// controls meet without a gap.
constexpr int kCheckHeight = 22;

// The one table window's state, kept in a function static. It outlives the window: after Destroy
// the find text, the match case setting and the name setting stay. `entries` points at the
// caller's array and is read again on each fill, so that array must stay valid as long as the
// window.
struct TableState {
  EasyGradeSideFrame side{"EGScrTblClass", "EGSCRTBL", "TITLE", 0};
  ui::Hwnd check = 0;
  ui::Hwnd list = 0;
  const EasyGradeVariable* entries = nullptr;
  int capacity = 0;
  int16_t title = 1;
  // It is also the list index of the closing row, which RowsShow uses to tell the rows before that
  // line from those appended behind it.
  int filled = 0;  // entries listed by the last fill
  ui::Hgdi font = 0;
  std::string findText;
  bool matchCase = false;
  ui::Hwnd findDialog = 0;
  // Set while Layout moves the controls, so a size message arriving in the middle cannot start a
  // second layout.
  bool layoutGuard = false;
};
TableState& T() {
  static TableState t;
  return t;
}

// Tests the window as well as the handle, since the handle stays set when the window goes by
// another way than Destroy.
bool Exists() { return T().side.frame != 0 && ui::WindowExists(T().side.frame); }

// Counts up to the first entry with an empty name or to the capacity. An entry behind an empty
// name is not counted even if it is filled.
int EntryCount() {
  const TableState& t = T();
  int n = 0;
  while (t.entries != nullptr && n < t.capacity && t.entries[n].name[0] != '\0') ++n;
  return n;
}

// Takes exactly `width` bytes, so a field without a closing zero is read correctly. Zeros become
// blanks, which keeps each column at a fixed place; RowChosen cuts the code out by position.
std::string Padded(const char* bytes, size_t width) {
  std::string s(bytes, width);
  std::replace(s.begin(), s.end(), '\0', ' ');
  return s;
}

std::string ValueText(float value) {
  // Wide enough for any float: "%7.2f" of the largest takes 42 characters.
  char text[64] = {};
  // 3.5 gives 8 characters, four blanks and "3.50"; -3.5 gives 7, two blanks and "-3.50".
  std::snprintf(text, sizeof text, value >= 0 ? " %7.2f" : "%7.2f", static_cast<double>(value));
  return text;
}

// The dashes follow the column widths, 12 and a blank for the name, then 8 for the code. The
// leading '-' is what makes RowChosen ignore this row.
std::string ClosingRow(bool names) {
  return std::string(names ? "------------ " : "") + "-------- --------";
}

// Rebuilds the whole list from the variables, so rows added by RowsAppend disappear here.
void Fill() {
  TableState& t = T();
  ui::ListBoxReset(t.list);
  const int n = EntryCount();
  for (int i = 0; i < n; ++i) ui::ListBoxAdd(t.list, EasyGradeTableRow(t.entries[i], t.title == 1));
  t.filled = n;
  ui::ListBoxAdd(t.list, ClosingRow(t.title == 1));
}

void Layout() {
  TableState& t = T();
  if (!Exists() || t.layoutGuard) return;
  t.layoutGuard = true;
  const ui::Rect client = ui::WindowClientRect(t.side.frame);
  // The lower bounds keep each rectangle at least one pixel in size: with a client width of 0 the
  // check box runs from 4 to 5, and with a height of 0 the list runs from 22 to 23.
  ui::WindowMove(t.check, ui::Rect{4, 0, std::max(client.Width(), 5), kCheckHeight});
  ui::WindowShow(t.check, ui::SW_SHOW);
  ui::WindowMove(t.list, ui::Rect{0, kCheckHeight, std::max(client.Width(), 1),
                                  std::max(client.Height(), kCheckHeight + 1)});
  ui::WindowShow(t.list, ui::SW_SHOW);
  t.layoutGuard = false;
}

// A row chosen by the user: its code into the rule editor.
void RowChosen() {
  TableState& t = T();
  std::string row;
  // Works from the row's text and not from its index, so appended rows, which stand behind the
  // closing row, give their code in the same way.
  if (!ui::ListBoxTextGet(t.list, ui::ListBoxSelected(t.list), &row)) return;
  if (row.empty() || row[0] == '-') return;
  // The 12 name characters and the blank after them; without names the code starts the row.
  const size_t from = t.title == 1 ? 13 : 0;
  if (row.size() < from) return;
  std::string code = row.substr(from, 8);
  // The code ends at its first blank. A full 8-character code has none, and substr then keeps all
  // of it; a blank code column leaves nothing to insert.
  code = code.substr(0, code.find(' '));
  if (!code.empty()) EasyGradeEditorInsert(code);
}

void Popup(std::intptr_t screen) {
  TableState& t = T();
  const std::vector<ui::MenuItem> items = {
      ui::MenuCommand(kTableFind, EasyGradeWindowText("FIND") + "(&F)..."),
      ui::MenuCommand(kTableFindNext, EasyGradeWindowText("NEXT") + "(&N)"),
  };
  // The halves are read as signed values because a screen left of or above the main one has
  // negative coordinates: 0xFFF6 must become -10, not 65526.
  const ui::Point at{ui::LoShort(static_cast<std::uintptr_t>(screen)),
                     ui::HiShort(static_cast<std::uintptr_t>(screen))};
  const int chosen = ui::PopupMenuRun(t.side.frame, items, at, false);
  if (chosen != 0) EasyGradeTableMenuCommand(chosen);
}

std::intptr_t ListProc(ui::WndProc* previous, ui::Hwnd h, unsigned msg, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  // F3, counted from F1. It repeats the last search and is not passed on to the list box; every
  // other message goes to the procedure that was there before.
  if (msg == ui::WM_KEYDOWN && static_cast<int>(wParam) == ui::VK_F1 + 2) {
    EasyGradeTableFindNext(T().findText, T().matchCase);
    return 0;
  }
  return (*previous)(h, msg, wParam, lParam);
}

std::intptr_t FrameProc(ui::Hwnd h, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  TableState& t = T();
  switch (msg) {
    case ui::WM_SIZE: Layout(); return 0;
    // Swallowed, so the close button cannot remove the frame without EasyGradeTableDestroy saving
    // its place and option.
    case ui::WM_CLOSE: return 0;
    case ui::WM_CONTEXTMENU:
      if (static_cast<ui::Hwnd>(wParam) == t.list) Popup(lParam);
      return 0;
    case ui::WM_COMMAND: {
      const int id = ui::LoWord(wParam);
      const int notice = ui::HiWord(wParam);
      if (id == kListId && notice == ui::kNoticeSelChange) RowChosen();
      if (id == kCheckId && notice == ui::kNoticeClicked)
        EasyGradeTableTitleSet(ui::ButtonChecked(t.check));
      return 0;
    }
    default: return ui::WindowProcDefault(h, msg, wParam, lParam);
  }
}

}  // namespace

std::string EasyGradeTableRow(const EasyGradeVariable& entry, bool names) {
  std::string row;
  // With names the "=" stands at index 21 (12 + 1 + 8), without them at index 8.
  if (names) row = Padded(entry.name, kVariableNameBytes) + " ";
  row += Padded(entry.tag, kVariableTagBytes) + "=" + ValueText(entry.value);
  return row;
}

int16_t EasyGradeTableCreate(const std::string& title, const std::string& checkCaption,
                             const EasyGradeVariable* entries, int count, ui::Hgdi font) {
  TableState& t = T();
  // A second call leaves the open window as it is, and its new entries, count and font are
  // ignored.
  if (Exists()) return 1;
  if (EasyGradeSideFrameCreate(t.side, title, FrameProc) != 1) return 0;
  const ui::Hwnd f = t.side.frame;
  t.check = ui::ButtonCreate(f, kCheckId, ui::ButtonKind::Check, checkCaption, ui::Rect{});
  t.list = ui::ListBoxCreate(f, kListId, ui::Rect{});
  // The old procedure is known only once the replacement has returned, so the lambda holds a
  // shared slot that is filled afterwards and lives as long as the lambda does.
  auto previous = std::make_shared<ui::WndProc>();
  *previous = ui::WindowProcReplace(
      t.list, [previous](ui::Hwnd h, unsigned m, std::uintptr_t w, std::intptr_t l) {
        return ListProc(previous.get(), h, m, w, l);
      });
  t.entries = entries;
  t.capacity = std::max(count, 0);
  t.font = font;
  // Must be set before Fill, which builds the rows by it. A missing setting means names on, and
  // any saved value but 0 counts as 1.
  t.title = EasyGradeSideOption(t.side, 1) == 0 ? 0 : 1;
  ui::Rect place;
  // Without a usable saved place the window goes to the owner's right edge, shortened by the
  // height of the rule editor. With an owner from 100 to 1100, a border of 4 and an editor 200
  // high, it runs from 96 to 896.
  if (!EasyGradeSideSavedRect(t.side, &place)) {
    const ui::Rect owner = EasyGradeOwnerClientScreen();
    const int border = ui::ToolWindowFrameExtra(f).cx / 2;
    const int width = 24 * ui::AverageCharWidth(0) + 3 + ui::ScrollBarWidth();
    int height = owner.Height();
    const ui::Rect editor = EasyGradeEditorRect();
    if (editor.Height() > 0) height -= editor.Height();
    place.right = owner.right - border;
    place.left = place.right - width;
    place.top = owner.bottom - border - owner.Height();
    place.bottom = place.top + std::max(height, kCheckHeight * 2);
  }
  ui::ToolWindowMove(f, place);
  ui::ButtonCheckSet(t.check, t.title == 1);
  Fill();
  if (font != 0) EasyGradeTableFontSet(font);
  // Needed for the case without a font, where EasyGradeTableFontSet and its layout do not run.
  Layout();
  return 1;
}

int16_t EasyGradeTableDestroy() {
  TableState& t = T();
  if (!Exists()) return 1;
  // The dialog is owned by the frame, so it goes first, while its owner still exists.
  if (t.findDialog != 0 && ui::WindowExists(t.findDialog)) ui::WindowDestroy(t.findDialog);
  t.findDialog = 0;
  // The name setting is saved as the frame's option, where the next Create reads it.
  EasyGradeSideFrameDestroy(t.side, t.title);
  t.check = t.list = 0;
  return 1;
}

int16_t EasyGradeTableShow(int16_t show) { return EasyGradeSideShow(T().side, show); }

int16_t EasyGradeTableMove(int x, int y, int width, int height) {
  return EasyGradeSideMove(T().side, x, y, width, height);
}

int16_t EasyGradeTableRefresh() {
  if (Exists()) Fill();
  return 1;
}

int16_t EasyGradeTableRowsShow(int16_t first, int16_t count) {
  TableState& t = T();
  if (!Exists()) return 1;
  for (int i = 0; i < count; ++i) {
    const int entry = first + i;
    if (entry < 0 || entry >= t.capacity) break;
    // The closing row takes one list index, so entries behind it stand one further down. With 5
    // rows filled, entry 4 is at index 4 but entry 5 is at index 6.
    const int at = first < t.filled ? entry : entry + 1;
    if (at >= ui::ListBoxCount(t.list)) break;
    // A row's text is replaced by deleting and inserting at the same index. The list then scrolls
    // to it, so the last rewritten row ends at the top.
    ui::ListBoxDelete(t.list, at);
    ui::ListBoxInsert(t.list, at, EasyGradeTableRow(t.entries[entry], t.title == 1));
    ui::ListBoxTopSet(t.list, at);
  }
  return 1;
}

int16_t EasyGradeTableRowsAppend(int16_t first, int16_t count) {
  TableState& t = T();
  if (!Exists()) return 1;
  for (int i = 0; i < count; ++i) {
    const int entry = first + i;
    if (entry < 0 || entry >= t.capacity) break;
    const EasyGradeVariable& v = t.entries[entry];
    // The name column is left blank but keeps its 13 characters, so RowChosen finds the code at
    // the usual place. `filled` stays unchanged, since these rows stand behind the closing row.
    const std::string row = std::string(t.title == 1 ? 13 : 0, ' ') +
                            Padded(v.tag, kVariableTagBytes) + "=" + ValueText(v.value);
    const int at = ui::ListBoxAdd(t.list, row);
    ui::ListBoxTopSet(t.list, at);
  }
  return 1;
}

int16_t EasyGradeTableFontSet(ui::Hgdi font) {
  TableState& t = T();
  if (!Exists() || font == 0) return 1;
  t.font = font;
  ui::ListBoxFontSet(t.list, font);
  Layout();
  return 1;
}

ui::Rect EasyGradeTableRect() {
  return Exists() ? ui::WindowFrameRect(T().side.frame) : ui::Rect{};
}

int16_t EasyGradeTableTitleSet(bool names) {
  TableState& t = T();
  if (!Exists()) return 1;
  const int16_t now = names ? 1 : 0;
  ui::ButtonCheckSet(t.check, names);
  if (now != t.title) {
    t.title = now;
    // Only the left edge moves, so the right one stays where the user put it. With an average
    // character width of 8 the change is 78 pixels: switching names on moves a left edge of 500 to
    // 422.
    const int change = 9 * ui::AverageCharWidth(0) + 6;
    ui::Rect r = ui::WindowFrameRect(t.side.frame);
    r.left += names ? -change : change;
    ui::ToolWindowMove(t.side.frame, r);
  }
  // Runs even when the setting is unchanged, so the call also refreshes the values.
  Fill();
  return 1;
}

int16_t EasyGradeTableTitle() { return T().title; }

int16_t EasyGradeTableMenuCommand(int command) {
  TableState& t = T();
  if (!Exists()) return 1;
  if (command == kTableFind) {
    // One find dialog at a time: an open one is replaced, and its text is forgotten.
    if (t.findDialog != 0 && ui::WindowExists(t.findDialog)) ui::WindowDestroy(t.findDialog);
    t.findText.clear();
    t.findDialog = EasyGradeFindDialogOpen(t.side.frame, false, [](const EasyGradeFindRequest& r) {
      TableState& s = T();
      // Leaves the find text alone, so F3 in the list goes on with the last search after the
      // dialog has closed.
      if (r.action == EasyGradeFindAction::Closed) {
        s.findDialog = 0;
        ui::FocusSet(s.list);
        return;
      }
      s.findText = r.find;
      s.matchCase = r.matchCase;
      EasyGradeTableFindNext(r.find, r.matchCase);
    });
  } else if (command == kTableFindNext) {
    EasyGradeTableFindNext(t.findText, t.matchCase);
  }
  return 1;
}

// Searches downwards from the row after the selected one and does not wrap round. The text
// compared is the whole row as shown, so names are found only while they are switched on. An empty
// find text visits no row and ends in the "Not found." message.
bool EasyGradeTableFindNext(const std::string& find, bool matchCase) {
  TableState& t = T();
  if (!Exists()) return false;
  const int rows = ui::ListBoxCount(t.list);
  for (int row = ui::ListBoxSelected(t.list) + 1; row < rows && !find.empty(); ++row) {
    std::string text;
    if (!ui::ListBoxTextGet(t.list, row, &text)) break;
    for (size_t at = 0; at + find.size() <= text.size(); ++at) {
      if (EasyGradeTextMatchAt(text, at, find, matchCase)) {
        ui::ListBoxSelect(t.list, row);
        ui::ListBoxTopSet(t.list, row);
        return true;
      }
    }
  }
  EasyGradeNotFound(t.findDialog != 0 && ui::WindowExists(t.findDialog) ? t.findDialog
                                                                        : t.side.frame);
  return false;
}

ui::Hwnd EasyGradeTableList() { return Exists() ? T().list : 0; }

}  // namespace easyorder
