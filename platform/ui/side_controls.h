// Small windows beside the main window and the controls they hold: tool
// windows owned by the main window, a multi-line text field with undo and
// its change notice, list boxes, push, check and radio buttons, and the
// clipboard's text.  Controls are children of a window's client area; what
// the user does with them reaches the parent's window procedure as
// WM_COMMAND (LoWord(wParam) the control's id, HiWord(wParam) the notice,
// lParam the control) or WM_CONTEXTMENU (a right click: wParam the control,
// lParam the screen point).  Keys of a text field or a list go through the
// control's own window procedure first (WM_KEYDOWN, WM_CHAR), so that the
// program can take some of them by subclassing it (WindowProcReplace).
//
// Texts are CP932 bytes.  Positions in a text field count characters, a
// line break counting one; lines count from 0.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace platform::ui {

inline constexpr unsigned WM_CONTEXTMENU = 0x007B;
// An owner-drawn button asks its parent to draw it: wParam the button's id,
// lParam the device context (the button's size, from (0, 0)).
inline constexpr unsigned WM_DRAWITEM = 0x002B;
// A scroll bar's action: LoWord(wParam) the scroll code (SB_* of
// template_dialog.h: line and page up or down, the thumb released at
// HiWord(wParam)), lParam the bar.  The bar does not move itself: the
// program sets its position.
inline constexpr unsigned WM_VSCROLL = 0x0115;

// Notices in HiWord(wParam) of WM_COMMAND.
inline constexpr int kNoticeClicked = 0;          // a button was pressed
inline constexpr int kNoticeSelChange = 1;        // the user moved a list's selection
inline constexpr int kNoticeTextUpdate = 0x0400;  // the user changed a text field
inline constexpr int kNoticeTextScroll = 0x0602;  // a text field scrolled vertically

// A tool window owned by `owner` (it stays over it and goes with it): a
// title bar and a sizing border, no close box.  Its class must have been
// registered (WindowClassRegister); WM_CREATE and WM_SIZE as WindowCreate.
// 0 when the class is unknown.
Hwnd ToolWindowCreate(Hwnd owner, const std::string& className, const std::string& title,
                      const Rect& frame);
// Moves and sizes the window by its outer frame (the border and caption
// included), as WindowFrameRect reports it.  0 ok, 1 unknown.
int ToolWindowMove(Hwnd window, const Rect& frame);
// The frame's extra size over the client area: the border widths (left and
// right together) and the caption with the borders (top and bottom).
Size ToolWindowFrameExtra(Hwnd window);

// ---- Buttons ----
// OwnerDraw: a button the parent draws on WM_DRAWITEM (whole, every time).
enum class ButtonKind { Push, Check, Radio, OwnerDraw };
Hwnd ButtonCreate(Hwnd parent, int id, ButtonKind kind, const std::string& text, const Rect& rect);
int ButtonTextSet(Hwnd button, const std::string& text);
int ButtonCheckSet(Hwnd button, bool checked);
bool ButtonChecked(Hwnd button);
// Presses the button as a click of the user would (the notice follows).
int ButtonClick(Hwnd button);

// Draws the button again (an owner-drawn one asks its parent).
int ButtonRedraw(Hwnd button);
// A right click on the button, as the user would (WM_CONTEXTMENU to the parent).
int ButtonRightClick(Hwnd button);

// ---- Vertical scroll bar ----
Hwnd ScrollBarCreate(Hwnd parent, int id, const Rect& rect);
int ScrollBarRangeSet(Hwnd bar, int low, int high);
int ScrollBarPosSet(Hwnd bar, int position);
int ScrollBarPosGet(Hwnd bar);
int ScrollBarRangeGet(Hwnd bar, int* low, int* high);
// A user action on the bar (the WM_VSCROLL follows).
int ScrollBarAction(Hwnd bar, int code, int position = 0);

// ---- Multi-line text field ----
Hwnd TextFieldCreate(Hwnd parent, int id, const Rect& rect);
// Replaces the whole text (CR LF or LF between lines); no notice, no undo.
int TextFieldTextSet(Hwnd field, const std::string& text);
// The whole text with CR LF between lines.
std::string TextFieldTextGet(Hwnd field);
int TextFieldLength(Hwnd field);
int TextFieldLineCount(Hwnd field);
// Line `line` without its break; empty when there is no such line.
std::string TextFieldLineGet(Hwnd field, int line);
// The line holding position `pos` (negative: the caret's, or the start of
// the selection's).
int TextFieldLineFromPos(Hwnd field, int pos);
// The position of the first character of `line` (-1 when there is none).
int TextFieldLineStart(Hwnd field, int line);
void TextFieldSelectionGet(Hwnd field, int* start, int* end);
// Selects from start to end (end -1: to the end of the text); the caret
// stands at end and is scrolled into view.
int TextFieldSelectionSet(Hwnd field, int start, int end);
// Replaces the selection (or inserts at the caret) as typing would: one
// undo step, then the update notice.
int TextFieldReplace(Hwnd field, const std::string& text);
// The character after the caret, or the selection, deleted as the Delete
// key does (with the notice).
int TextFieldDeleteNext(Hwnd field);
// Takes back the last change (no notice); empties what can be undone.
int TextFieldUndo(Hwnd field);
int TextFieldUndoClear(Hwnd field);
// The clipboard commands (paste and cut notify like typing).
int TextFieldCut(Hwnd field);
int TextFieldCopy(Hwnd field);
int TextFieldPaste(Hwnd field);
int TextFieldFirstVisibleLine(Hwnd field);
int TextFieldScrollToLine(Hwnd field, int line);
int TextFieldFontSet(Hwnd field, Hgdi font);
// The height of a text line of the field's font, in pixels.
int TextFieldLineHeight(Hwnd field);

// ---- List box ----
Hwnd ListBoxCreate(Hwnd parent, int id, const Rect& rect);
int ListBoxReset(Hwnd list);
// Adds a row at the end (or inserts it before row `at`); its index, -1 on failure.
int ListBoxAdd(Hwnd list, const std::string& text);
int ListBoxInsert(Hwnd list, int at, const std::string& text);
// Adds many rows at the end at once. 0, 1 for no list.
int ListBoxAddRows(Hwnd list, const std::vector<std::string>& rows);
int ListBoxDelete(Hwnd list, int row);
int ListBoxCount(Hwnd list);
// False when there is no such row.
bool ListBoxTextGet(Hwnd list, int row, std::string* text);
// Selects a row (-1: none) without a notice.
int ListBoxSelect(Hwnd list, int row);
int ListBoxSelected(Hwnd list);  // -1 none
int ListBoxTopSet(Hwnd list, int row);
int ListBoxTopGet(Hwnd list);
int ListBoxFontSet(Hwnd list, Hgdi font);
// Selects a row as a click of the user would (the notice follows).
int ListBoxClick(Hwnd list, int row);

// ---- Scripted use ----
// What a script record "side CLASS ID ACTION [ROW]" does to the control
// with that id in the window of class CLASS (ids repeat across windows):
// "click" presses a button, chooses row 0 of a list or gives a text field
// the focus (so that the script's keys and characters go to it); "row"
// chooses that row of a list; "focus" gives the control the focus; "right"
// opens its context menu. 0 done; 1 when there is no such control or the
// action does not suit it.
int SideControlScriptUse(const std::string& windowClass, int id, const std::string& action,
                         int row);

// ---- Clipboard text ----
int ClipboardTextPut(const std::string& text);
std::string ClipboardTextGet();

// ---- Sizes of the system's parts ----
int AverageCharWidth(Hgdi font);  // 0: the standard font
int TextWidth(Hgdi font, const std::string& text);
int ScrollBarWidth();

}  // namespace platform::ui
