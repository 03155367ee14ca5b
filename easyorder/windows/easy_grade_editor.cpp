// The rule editor.
#include "easyorder/windows/easy_grade_editor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "easyorder/windows/easy_grade_windows.h"
#include "platform/encoding.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/window.h"

namespace easyorder {

namespace ui = platform::ui;

namespace {

// Runs a side window for editing rule text: a text field, a column of line numbers beside it and
// seven buttons. One EditorState, reached through E(), holds the handles, the caret's line and the
// stored selection, which FieldFocus puts back whenever the field regains the focus. Load fills
// the field from the caller's table; edits stay in the field and are read out with
// EasyGradeEditorLineGet. Changes to the text pass through ChangeAccept, which undoes those that
// break the line limits and keeps the number column in step. Buttons, menu, keys and the find
// dialog call the same public functions as outside callers.
constexpr int kFieldId = 1012;
constexpr int kNumbersId = 1013;
constexpr int kGotoField = 1014;
constexpr int kButtonHeight = 24;
// Runs parallel to kButtonKeys: the same index gives a button's id and the key of its caption, and
// also its place from top to bottom.
constexpr int kButtons[] = {kEditorHome,   kEditorEnd,    kEditorInsert, kEditorLine,
                            kEditorDelete, kEditorSearch, kEditorPoint};
constexpr const char* kButtonKeys[] = {"HOME",   "END",    "INSERT", "LINE",
                                       "DELETE", "SEARCH", "POINT"};

// State of the one editor. It remains when the window is destroyed, and Create sets the parts that
// must start afresh.
struct EditorState {
  EasyGradeSideFrame side{"EGScrCalcClass", "EGSCRCALC", "DISPLAY", 0};
  ui::Hwnd field = 0;
  ui::Hwnd numbers = 0;
  ui::Hwnd buttons[7] = {};
  // The field's own window procedure, which FieldProc calls for what it does not handle itself.
  ui::WndProc fieldDefault;
  int maxLines = kRuleLinesMax;
  // The caller's table, kept as a pointer and read again at each refresh, so it must stay valid
  // while the editor exists. Nothing here writes to it.
  EasyGradeRuleText table = nullptr;
  ui::Hgdi font = 0;
  // 0-based, as are the rows of the number column; the numbers displayed start at 1.
  int currentLine = 0;
  // Positions in the field count characters, not bytes, so lengths of CP932 text must go through
  // CharsOf or BytesOf.
  int selStart = 0;
  int selEnd = 0;
  // Rows in the number column. As they are just running numbers, a line added or removed in the
  // middle of the text changes the column at its end only.
  int rows = 0;
  // Set while ChangeAccept undoes a change, because the undo is a change of the text too and would
  // call it again.
  bool undoGuard = false;
  bool layoutGuard = false;
  int refusals = 0;  // changes taken back since the window was made
  int16_t handOver = 0;
  int16_t display = 1;
  int buttonWidth = 64;
  // Least height of the whole frame, borders included.
  int minHeight = 0;
  std::string findText;
  std::string replaceText;
  bool matchCase = false;
  ui::Hwnd findDialog = 0;
};
EditorState& E() {
  static EditorState e;
  return e;
}

bool Exists() { return E().side.frame != 0 && ui::WindowExists(E().side.frame); }

// "0001": the 1-based line number in four digits (more when it needs them).
std::string NumberRow(int n) {
  // 7 becomes "0007", and 12345 stays as it is.
  std::string digits = std::to_string(n);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits;
}

// Characters of a CP932 text up to byte `bytes`, and back.
int CharsOf(const std::string& s, size_t bytes) {
  // A double-byte character counts as one: for such a character followed by "A", 3 bytes are 2
  // characters. Passing npos counts the whole text.
  int chars = 0;
  for (size_t i = 0; i < s.size() && i < bytes; ++chars)
    i += platform::IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
  return chars;
}
size_t BytesOf(const std::string& s, int chars) {
  size_t i = 0;
  for (int c = 0; c < chars && i < s.size(); ++c)
    i += platform::IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
  // A lead byte at the very end would carry the index past the text, hence the limit.
  return std::min(i, s.size());
}

// Must run after the selection has been changed on purpose, or the next FieldFocus brings the
// older one back.
void SelectionStore() { ui::TextFieldSelectionGet(E().field, &E().selStart, &E().selEnd); }

// The number column's selected row is the caret's line.
void CurrentFollowsCaret() {
  EditorState& e = E();
  // Position -1 asks for the line the caret is in.
  e.currentLine = ui::TextFieldLineFromPos(e.field, -1);
  ui::ListBoxSelect(e.numbers, e.currentLine);
  SelectionStore();
}

void TextFollowsList() { ui::TextFieldScrollToLine(E().field, ui::ListBoxTopGet(E().numbers)); }

// Restores the stored selection and row, not those the field has at the moment.
void FieldFocus() {
  EditorState& e = E();
  ui::FocusSet(e.field);
  ui::TextFieldSelectionSet(e.field, e.selStart, e.selEnd);
  ui::ListBoxSelect(e.numbers, e.currentLine);
}

// Every change of the text: too many lines, or a line longer than a slot
// holds, is taken back; otherwise the number column follows.
void ChangeAccept() {
  EditorState& e = E();
  if (e.undoGuard) return;
  const int n = ui::TextFieldLineCount(e.field);
  bool refused = n > e.maxLines;
  // Every line, not only the caret's: a paste can leave a long line
  // elsewhere, which a slot could not hold.
  for (int i = 0; i < n && !refused; ++i)
    refused = ui::TextFieldLineGet(e.field, i).size() > static_cast<size_t>(kRuleLineBytes);
  if (refused) {
    // Undo can take back just the latest change, which suffices because accepted changes clear the
    // undo memory below. It is cleared here as well, so the refused text cannot be brought back by
    // another undo.
    e.undoGuard = true;
    ui::TextFieldUndo(e.field);
    ui::TextFieldUndoClear(e.field);
    e.undoGuard = false;
    // EasyGradeEditorReplaceAll compares this count to learn whether its insertion was refused.
    ++e.refusals;
    return;
  }
  while (e.rows < n) ui::ListBoxAdd(e.numbers, NumberRow(++e.rows));
  while (e.rows > n && e.rows > 1) ui::ListBoxDelete(e.numbers, --e.rows);
  // From here on the accepted text is the state a refused change falls back to.
  ui::TextFieldUndoClear(e.field);
  CurrentFollowsCaret();
}

// Places buttons, number column and field from left to right, then restores focus, selection and
// scroll position. The guard stops the WM_SIZE caused by the move below from starting it again.
void Layout() {
  EditorState& e = E();
  if (!Exists() || e.layoutGuard) return;
  e.layoutGuard = true;
  ui::Rect frame = ui::WindowFrameRect(e.side.frame);
  if (frame.Height() < e.minHeight) {
    frame.bottom = frame.top + e.minHeight;
    ui::ToolWindowMove(e.side.frame, frame);
  }
  const ui::Rect client = ui::WindowClientRect(e.side.frame);
  const int height =
      std::max(client.Height(), e.minHeight - ui::ToolWindowFrameExtra(e.side.frame).cy);
  for (int i = 0; i < 7; ++i) {
    ui::WindowMove(e.buttons[i],
                   ui::Rect{0, i * kButtonHeight, e.buttonWidth, (i + 1) * kButtonHeight});
    ui::WindowShow(e.buttons[i], ui::SW_SHOW);
  }
  int textLeft = e.buttonWidth;
  if (e.display == 1) {
    // Wide enough for four digits. The field starts 2 pixels inside the column: with buttons 64
    // wide and a column of 40, the column ends at 104 and the field begins at 102.
    const int width = ui::TextWidth(e.font, "0000") + 8;
    ui::WindowMove(e.numbers, ui::Rect{e.buttonWidth, 0, e.buttonWidth + width,
                                       std::max(height - ui::ScrollBarWidth(), 1)});
    ui::WindowShow(e.numbers, ui::SW_SHOW);
    textLeft = e.buttonWidth + width - 2;
  } else {
    ui::WindowShow(e.numbers, ui::SW_HIDE);
  }
  ui::WindowMove(e.field, ui::Rect{textLeft, 0, std::max(client.Width(), textLeft + 1), height});
  ui::WindowShow(e.field, ui::SW_SHOW);
  FieldFocus();
  TextFollowsList();
  e.layoutGuard = false;
}

// Text as the load builds it: the lines of the table and CR LF between them.
int16_t Load() {
  // Replaces the whole content of the field, so edits not yet read out are lost, and the caret
  // goes to the first line.
  EditorState& e = E();
  ui::ListBoxReset(e.numbers);
  std::string text;
  std::vector<std::string> rows;
  int taken = 0;
  if (e.table != nullptr) {
    // The lines measured first, so that the text is made in one piece.
    std::vector<size_t> lengths;
    size_t total = 0;
    // The first empty slot ends the text, so slots after it are not loaded. A slot filled to
    // kRuleLineBytes needs no terminating zero, as strnlen stops there.
    for (; taken < e.maxLines && e.table[taken][0] != '\0'; ++taken) {
      lengths.push_back(strnlen(e.table[taken], kRuleLineBytes));
      total += lengths.back() + 2;
    }
    text.reserve(total);
    rows.reserve(static_cast<size_t>(taken));
    for (int k = 0; k < taken; ++k) {
      rows.push_back(NumberRow(k + 1));
      text.append(e.table[k], lengths[static_cast<size_t>(k)]);
      text += "\r\n";
    }
  }
  // The last line break is removed, or the field would show an additional empty line: the slots
  // "A" and "BC" become "A", CR LF, "BC".
  if (text.size() >= 2) text.resize(text.size() - 2);
  ui::ListBoxAddRows(e.numbers, rows);
  ui::TextFieldTextSet(e.field, text);
  e.currentLine = 0;
  e.selStart = e.selEnd = 0;
  FieldFocus();
  // An empty field still has one line, so the column gets its number, and rows is at least 1.
  if (taken == 0) ui::ListBoxAdd(e.numbers, "0001");
  e.rows = std::max(taken, 1);
  return 1;
}

void Popup(std::intptr_t screen) {
  EditorState& e = E();
  const auto item = [](int id, const char* key, const char* suffix) {
    return ui::MenuCommand(id, EasyGradeWindowText(key) + suffix);
  };
  const std::vector<ui::MenuItem> items = {
      item(kEditorCut, "CUT", "(&T)"),         item(kEditorCopy, "COPY", "(&C)"),
      item(kEditorPaste, "PASTE", "(&P)"),     ui::MenuSeparator(),
      item(kEditorFind, "FIND", "(&F)..."),    item(kEditorFindNext, "NEXT", "(&N)"),
      item(kEditorReplace, "EDIT", "(&E)..."), ui::MenuSeparator(),
      item(kEditorGoto, "GOTO", "(&G)..."),    item(kEditorView, "VIEW", "(&V)"),
  };
  const ui::Point at{ui::LoShort(static_cast<std::uintptr_t>(screen)),
                     ui::HiShort(static_cast<std::uintptr_t>(screen))};
  const int chosen = ui::PopupMenuRun(e.side.frame, items, at, false);
  // 0 means that the menu was left without a choice.
  if (chosen != 0) EasyGradeEditorMenuCommand(chosen);
}

void FindOpen(bool withReplace) {
  EditorState& e = E();
  // One find dialog at a time: the former is destroyed before findDialog takes the new handle.
  if (e.findDialog != 0 && ui::WindowExists(e.findDialog)) ui::WindowDestroy(e.findDialog);
  // Until the dialog delivers a text, F3 and the menu's find next have nothing to look for and do
  // nothing.
  e.findText.clear();
  e.replaceText.clear();
  e.findDialog =
      EasyGradeFindDialogOpen(e.side.frame, withReplace, [](const EasyGradeFindRequest& r) {
        EditorState& s = E();
        if (r.action == EasyGradeFindAction::Closed) {
          s.findDialog = 0;
          return;
        }
        // Kept so that F3 and the menu can repeat the search after the dialog is closed.
        s.findText = r.find;
        s.replaceText = r.replace;
        s.matchCase = r.matchCase;
        switch (r.action) {
          case EasyGradeFindAction::FindNext:
            EasyGradeEditorFindNext(r.find, r.matchCase, true);
            break;
          case EasyGradeFindAction::Replace: {
            // With a selection, it is replaced and the next match is looked up; without one, the
            // first press merely finds a match.
            int from = 0, to = 0;
            ui::TextFieldSelectionGet(s.field, &from, &to);
            if (from != to) EasyGradeEditorInsert(r.replace);
            EasyGradeEditorFindNext(r.find, r.matchCase, true);
            break;
          }
          case EasyGradeFindAction::ReplaceAll:
            EasyGradeEditorReplaceAll(r.find, r.replace, r.matchCase);
            break;
          default: break;
        }
      });
}

// The go-to-line box: a number of up to four digits.
void GotoAsk() {
  EditorState& e = E();
  ui::DialogTemplate t;
  t.caption = "Go to line";
  t.width = 200;
  t.height = 70;
  t.controls.push_back({-1, ui::ControlKind::Static, "Line:", {10, 12, 50, 30}});
  t.controls.push_back({kGotoField, ui::ControlKind::Edit, "", {55, 10, 110, 32}});
  t.controls.push_back({ui::IDOK, ui::ControlKind::DefaultButton, "OK", {120, 8, 190, 32}});
  t.controls.push_back({ui::IDCANCEL, ui::ControlKind::Button, "CANCEL", {120, 38, 190, 62}});
  std::string typed;
  ui::DialogHandlers h;
  h.command = [&typed](ui::Hwnd dialog, int id, int code) {
    if (id == ui::IDOK && code == ui::BN_CLICKED) {
      typed = ui::DialogItemTextGet(dialog, kGotoField).substr(0, 4);
      ui::DialogEnd(dialog, ui::IDOK);
      return true;
    }
    return false;
  };
  if (ui::DialogRun(e.side.frame, t, h) != ui::IDOK) return;
  // Reading stops at the first character that is not a digit: "12a" gives 12, and an empty entry
  // gives 0, which leads to the first line.
  int n = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  EasyGradeEditorLineGoto(n);
}

std::intptr_t FieldProc(ui::Hwnd h, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  EditorState& e = E();
  switch (msg) {
    case ui::WM_KEYDOWN:
      switch (static_cast<int>(wParam)) {
        // This is F3, written as an offset from F1.
        case ui::VK_F1 + 2: EasyGradeEditorFindNext(e.findText, e.matchCase, true); return 0;
        case ui::VK_PRIOR:
        case ui::VK_NEXT:
        case ui::VK_END:
        case ui::VK_HOME:
        case ui::VK_LEFT:
        case ui::VK_UP:
        case ui::VK_RIGHT:
        case ui::VK_DOWN: {
          // The field moves the caret first; asked before that, it would still report the old
          // line.
          const std::intptr_t r = e.fieldDefault(h, msg, wParam, lParam);
          CurrentFollowsCaret();
          return r;
        }
        default: break;
      }
      break;
    case ui::WM_CHAR:
      // With the hand-over on, Enter and space go to the owner window and are not typed into the
      // field.
      if (e.handOver == 1 && (wParam == 13 || wParam == ' ')) {
        ui::MessagePost(EasyGradeWindowsOwner(), ui::WM_CHAR, wParam, 0);
        return 0;
      }
      break;
    case ui::WM_LBUTTONUP: CurrentFollowsCaret(); break;
    default: break;
  }
  return e.fieldDefault(h, msg, wParam, lParam);
}

std::intptr_t FrameProc(ui::Hwnd h, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  EditorState& e = E();
  switch (msg) {
    case ui::WM_CREATE:
      e.currentLine = e.selStart = e.selEnd = 0;
      e.undoGuard = e.layoutGuard = false;
      return 0;
    case ui::WM_SIZE: Layout(); return 0;
    // Swallowed, so the window lasts until EasyGradeEditorDestroy.
    case ui::WM_CLOSE: return 0;
    case ui::WM_SETFOCUS:
      // Focus given to the frame is passed on to the field, once there is one.
      if (e.field != 0) FieldFocus();
      return 0;
    case ui::WM_CONTEXTMENU:
      if (static_cast<ui::Hwnd>(wParam) == e.field) Popup(lParam);
      return 0;
    case ui::WM_COMMAND: {
      const int id = ui::LoWord(wParam);
      const int notice = ui::HiWord(wParam);
      if (id == kFieldId && notice == ui::kNoticeTextUpdate) ChangeAccept();
      if (id == kFieldId && notice == ui::kNoticeTextScroll)
        ui::ListBoxTopSet(e.numbers, ui::TextFieldFirstVisibleLine(e.field));
      // A click on a number puts the caret at the start of that line.
      if (id == kNumbersId && notice == ui::kNoticeSelChange) {
        const int row = ui::ListBoxSelected(e.numbers);
        if (row >= 0) {
          e.currentLine = row;
          const int at = ui::TextFieldLineStart(e.field, row);
          e.selStart = e.selEnd = std::max(at, 0);
          FieldFocus();
          TextFollowsList();
        }
      }
      if (id >= kEditorHome && id <= kEditorPoint && notice == ui::kNoticeClicked)
        EasyGradeEditorButtonPress(id);
      return 0;
    }
    default: return ui::WindowProcDefault(h, msg, wParam, lParam);
  }
}

}  // namespace

// Returns 1 when the editor is there, also if it was before, and 0 when the frame could not be
// made. In the former case the new table, limit and font are not taken over.
int16_t EasyGradeEditorCreate(const std::string& title, EasyGradeRuleText lines, int maxLines,
                              ui::Hgdi font) {
  EditorState& e = E();
  if (Exists()) return 1;
  if (EasyGradeSideFrameCreate(e.side, title, FrameProc) != 1) return 0;
  const ui::Hwnd f = e.side.frame;
  e.buttonWidth = 56;
  for (int i = 0; i < 7; ++i) {
    const std::string caption = EasyGradeWindowText(kButtonKeys[i]);
    e.buttons[i] = ui::ButtonCreate(f, kButtons[i], ui::ButtonKind::Push, caption, ui::Rect{});
    // All buttons get the width of the widest caption plus 16, at least 56.
    e.buttonWidth = std::max(e.buttonWidth, ui::TextWidth(0, caption) + 16);
  }
  e.numbers = ui::ListBoxCreate(f, kNumbersId, ui::Rect{});
  e.field = ui::TextFieldCreate(f, kFieldId, ui::Rect{});
  e.fieldDefault = ui::WindowProcReplace(e.field, FieldProc);
  e.minHeight = 5 * kButtonHeight + 10 + ui::ToolWindowFrameExtra(f).cy;
  // A limit outside 1 to kRuleLinesMax is brought into that range.
  e.maxLines = std::clamp(maxLines, 1, kRuleLinesMax);
  e.table = lines;
  e.font = 0;
  e.handOver = 0;
  e.refusals = 0;
  e.display = EasyGradeSideOption(e.side, 1) == 0 ? 0 : 1;
  ui::Rect place;
  // Without a saved place the editor spans the width of the owner's client area at its least
  // height, ending 70 pixels and a border above the bottom.
  if (!EasyGradeSideSavedRect(e.side, &place)) {
    const ui::Rect owner = EasyGradeOwnerClientScreen();
    const ui::Size extra = ui::ToolWindowFrameExtra(f);
    const int border = extra.cx / 2;
    place.left = owner.left + border;
    place.right = place.left + std::max(owner.Width(), 1);
    place.bottom = owner.bottom - 70 - border;
    place.top = place.bottom - e.minHeight;
  }
  // A WM_SIZE caused by this runs Layout, which reads minHeight, display and the handles, so those
  // are set above.
  ui::ToolWindowMove(f, place);
  Load();
  if (font != 0) EasyGradeEditorFontSet(font);
  Layout();
  return 1;
}

int16_t EasyGradeEditorDestroy() {
  EditorState& e = E();
  if (!Exists()) return 1;
  // The find dialog goes first, since it was opened on this frame and its handler works on the
  // field.
  if (e.findDialog != 0 && ui::WindowExists(e.findDialog)) ui::WindowDestroy(e.findDialog);
  e.findDialog = 0;
  EasyGradeSideFrameDestroy(e.side, e.display);
  e.field = e.numbers = 0;
  std::fill(std::begin(e.buttons), std::end(e.buttons), 0);
  return 1;
}

int16_t EasyGradeEditorShow(int16_t show) { return EasyGradeSideShow(E().side, show); }

int16_t EasyGradeEditorMove(int x, int y, int width, int height) {
  return EasyGradeSideMove(E().side, x, y, width, height);
}

int16_t EasyGradeEditorRefresh() { return Exists() ? Load() : 1; }

// Text goes in place of the selection, or at the caret if there is none. The line limits apply as
// for typing, so an insertion may be undone at once.
int16_t EasyGradeEditorInsert(const std::string& text) {
  EditorState& e = E();
  if (!Exists()) return 1;
  ui::TextFieldReplace(e.field, text);
  SelectionStore();
  ui::FocusSet(e.field);
  return 1;
}

// Lines count from 0, and a negative n means the caret's line. The text is cut to kRuleLineBytes;
// it stays unchanged while the editor is absent.
int16_t EasyGradeEditorLineGet(int n, std::string& text) {
  EditorState& e = E();
  if (!Exists()) return 1;
  if (n < 0) n = ui::TextFieldLineFromPos(e.field, -1);
  text = ui::TextFieldLineGet(e.field, n);
  if (text.size() > static_cast<size_t>(kRuleLineBytes)) text.resize(kRuleLineBytes);
  return 1;
}

int16_t EasyGradeEditorLineCount() {
  if (!Exists()) return 1;
  return static_cast<int16_t>(ui::TextFieldLineCount(E().field));
}

// 0-based, whereas EasyGradeEditorLineGoto takes 1-based numbers.
int16_t EasyGradeEditorCaretLine() {
  if (!Exists()) return 1;
  return static_cast<int16_t>(ui::TextFieldLineFromPos(E().field, -1));
}

int16_t EasyGradeEditorLineGoto(int n) {
  EditorState& e = E();
  if (!Exists()) return 1;
  n = std::min(n, ui::ListBoxCount(e.numbers));
  if (n > 0) n -= 1;
  n = std::max(n, 0);
  ui::ListBoxSelect(e.numbers, n);
  const int at = std::max(ui::TextFieldLineStart(e.field, n), 0);
  e.currentLine = n;
  e.selStart = e.selEnd = at;
  FieldFocus();
  return 1;
}

int16_t EasyGradeEditorKeyHandOver(int16_t flag) {
  if (!Exists()) return 1;
  // FieldProc tests for exactly 1; other values leave the keys with the field.
  E().handOver = flag;
  return 1;
}

int16_t EasyGradeEditorFontSet(ui::Hgdi font) {
  EditorState& e = E();
  if (!Exists()) return 1;
  if (font == 0) return 1;
  // The handle is used again at each layout to measure the column and is not deleted here, so the
  // caller must keep the font alive.
  e.font = font;
  ui::TextFieldFontSet(e.field, font);
  ui::ListBoxFontSet(e.numbers, font);
  Layout();
  return 1;
}

// The button bar takes the height from here when it is created; the empty rectangle tells it that
// there is no editor.
ui::Rect EasyGradeEditorRect() {
  return Exists() ? ui::WindowFrameRect(E().side.frame) : ui::Rect{};
}

int16_t EasyGradeEditorButtonPress(int button) {
  EditorState& e = E();
  if (!Exists()) return 1;
  const auto caretAt = [&](int pos) { ui::TextFieldSelectionSet(e.field, pos, pos); };
  const int lines = ui::TextFieldLineCount(e.field);
  switch (button) {
    case kEditorHome: EasyGradeEditorLineGoto(1); break;
    case kEditorEnd:
      EasyGradeEditorLineGoto(lines);
      // Below the limit a new empty line is opened after the last one; at the limit the caret just
      // stays at the start of the last line.
      if (lines < e.maxLines) {
        caretAt(ui::TextFieldLineStart(e.field, lines - 1) +
                CharsOf(ui::TextFieldLineGet(e.field, lines - 1), std::string::npos));
        EasyGradeEditorInsert("\r\n");
      }
      break;
    case kEditorInsert:
      if (lines < e.maxLines - 1) {
        const int line = ui::TextFieldLineFromPos(e.field, -1);
        const int start = ui::TextFieldLineStart(e.field, line);
        caretAt(start);
        EasyGradeEditorInsert("\r\n");
        // The break pushes the old line down; going back to start puts the caret into the new
        // empty line above it.
        caretAt(start);
        CurrentFollowsCaret();
      }
      break;
    case kEditorLine: {
      const int line = ui::TextFieldLineFromPos(e.field, -1);
      const int start = ui::TextFieldLineStart(e.field, line);
      ui::TextFieldSelectionSet(
          e.field, start, start + CharsOf(ui::TextFieldLineGet(e.field, line), std::string::npos));
      // Empties the line first; the delete after it takes the line break, so the next line moves
      // up. The last line has no break behind it and remains as an empty line.
      EasyGradeEditorInsert("");
      ui::TextFieldDeleteNext(e.field);
      SelectionStore();
      break;
    }
    case kEditorDelete:
      ui::TextFieldDeleteNext(e.field);
      SelectionStore();
      break;
    case kEditorSearch:
      ui::MessagePost(EasyGradeWindowsOwner(), ui::WM_COMMAND, kCommandPointSearch, 0);
      break;
    case kEditorPoint:
      ui::MessagePost(EasyGradeWindowsOwner(), ui::WM_COMMAND, kCommandPointAtText, 0);
      break;
    default: break;
  }
  return 1;
}

int16_t EasyGradeEditorMenuCommand(int command) {
  EditorState& e = E();
  if (!Exists()) return 1;
  switch (command) {
    case kEditorCut: ui::TextFieldCut(e.field); break;
    case kEditorCopy: ui::TextFieldCopy(e.field); break;
    case kEditorPaste: ui::TextFieldPaste(e.field); break;
    case kEditorFind: FindOpen(false); break;
    case kEditorFindNext: EasyGradeEditorFindNext(e.findText, e.matchCase, true); break;
    case kEditorReplace: FindOpen(true); break;
    case kEditorGoto: GotoAsk(); break;
    case kEditorView:
      // Switches between 1 and 0; Layout then shows or hides the number column and moves the
      // field.
      e.display = static_cast<int16_t>(1 - e.display);
      Layout();
      break;
    default: break;
  }
  SelectionStore();
  return 1;
}

// Searches from the end of the selection to the end of the text, line by line, without starting
// over at the top. A match cannot span two lines.
bool EasyGradeEditorFindNext(const std::string& find, bool matchCase, bool report) {
  EditorState& e = E();
  if (!Exists() || find.empty()) return false;
  int from = 0, to = 0;
  ui::TextFieldSelectionGet(e.field, &from, &to);
  const int first = ui::TextFieldLineFromPos(e.field, to);
  const int lines = ui::TextFieldLineCount(e.field);
  for (int line = first; line < lines; ++line) {
    const std::string text = ui::TextFieldLineGet(e.field, line);
    const int start = ui::TextFieldLineStart(e.field, line);
    // In the first line the search begins behind the selection, so a match just found is not found
    // again.
    size_t at = line == first ? BytesOf(text, to - start) : 0;
    while (at + find.size() <= text.size()) {
      if (EasyGradeTextMatchAt(text, at, find, matchCase)) {
        // Byte offsets are turned back into characters: in a line with one double-byte character
        // and "AB", the "B" is at byte 3 but at character 2.
        const int pos = start + CharsOf(text, at);
        ui::TextFieldSelectionSet(e.field, pos, pos + CharsOf(find, find.size()));
        e.currentLine = line;
        // Stored before FieldFocus, which would otherwise replace the match by the older
        // selection.
        SelectionStore();
        FieldFocus();
        return true;
      }
      // Stepping by whole characters keeps the second byte of a double-byte character from being
      // taken for the start of a match.
      at += platform::IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    }
  }
  if (report) {
    // The message belongs to the find dialog while that is open, otherwise to the editor's frame.
    EasyGradeNotFound(e.findDialog != 0 && ui::WindowExists(e.findDialog) ? e.findDialog
                                                                          : e.side.frame);
  }
  return false;
}

// Alternates between replacing the selection and finding the next match, beginning at the present
// place and not at the top. As each search starts behind the text just inserted, replacing "a" by
// "aa" comes to an end.
void EasyGradeEditorReplaceAll(const std::string& find, const std::string& replace,
                               bool matchCase) {
  EditorState& e = E();
  if (!Exists()) return;
  do {
    int from = 0, to = 0;
    ui::TextFieldSelectionGet(e.field, &from, &to);
    if (from != to) {
      const int refusalsBefore = e.refusals;
      EasyGradeEditorInsert(replace);
      // A replacement the line limits refuse leaves the match in place:
      // finding it again would never end.
      if (e.refusals != refusalsBefore) return;
    }
  } while (EasyGradeEditorFindNext(find, matchCase, false));
}

ui::Hwnd EasyGradeEditorField() { return Exists() ? E().field : 0; }
ui::Hwnd EasyGradeEditorNumbers() { return Exists() ? E().numbers : 0; }
// Unlike the two above, this answers without a window too, with the last setting.
int16_t EasyGradeEditorDisplay() { return E().display; }

}  // namespace easyorder
