// The rule editor: the side window in which the rule lines of easy-order
// grading are written, one rule a line of at most 128 characters and at
// most 2,000 lines, with a column of line numbers, seven buttons, a popup
// menu (clipboard, find, replace, go to line, the number column) and the
// hooks through which the easy-order command fills it, reads it, inserts at
// the caret and takes Enter and Space while it waits for input. Every
// operation but Create does nothing and returns 1 while the window is absent
// (EasyGradeEditorLineCount and EasyGradeEditorCaretLine then answer 1).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/types.h"

namespace easyorder {

inline constexpr int kRuleLinesMax = 2000;
inline constexpr int kRuleLineBytes = 128;
inline constexpr int kRuleSlotBytes = kRuleLineBytes + 1;
// The line table the editor loads: NUL-terminated lines in slots of 129
// bytes, ending at the first empty slot.
using EasyGradeRuleText = const char (*)[kRuleSlotBytes];

// The popup menu's commands.
enum EasyGradeEditorCommand : int {
  kEditorCut = 30203,
  kEditorCopy = 30204,
  kEditorPaste = 30205,
  kEditorFind = 30206,
  kEditorFindNext = 30207,
  kEditorReplace = 30208,
  kEditorGoto = 30209,
  kEditorView = 30210,
};
// The seven buttons.
enum EasyGradeEditorButton : int {
  kEditorHome = 1059,
  kEditorEnd = 1060,
  kEditorInsert = 1061,
  kEditorLine = 1062,
  kEditorDelete = 1063,
  kEditorSearch = 1064,
  kEditorPoint = 1065,
};

int16_t EasyGradeEditorCreate(const std::string& title, EasyGradeRuleText lines, int maxLines,
                              platform::ui::Hgdi font);
int16_t EasyGradeEditorDestroy();
int16_t EasyGradeEditorShow(int16_t show);
int16_t EasyGradeEditorMove(int x, int y, int width, int height);
// Reloads the text from the line table. 1, 0 when it could not be loaded.
int16_t EasyGradeEditorRefresh();
// Replaces the selection (or inserts at the caret) with text (CR LF between
// lines allowed); the change is checked like typing. 1.
int16_t EasyGradeEditorInsert(const std::string& text);
// Line n (0-based; negative: the caret's line), at most 128 characters. 1.
int16_t EasyGradeEditorLineGet(int n, std::string& text);
int16_t EasyGradeEditorLineCount();
int16_t EasyGradeEditorCaretLine();
// Goes to line n, counted from 1 (0 is line 1 too; beyond the end, the last). 1.
int16_t EasyGradeEditorLineGoto(int n);
// While set, Enter and Space go to the owner window instead of the text. 1.
int16_t EasyGradeEditorKeyHandOver(int16_t flag);
int16_t EasyGradeEditorFontSet(platform::ui::Hgdi font);
// The frame's screen rectangle (empty without the window).
platform::ui::Rect EasyGradeEditorRect();

// What the buttons and the popup menu do, as a press or a choice would.
int16_t EasyGradeEditorButtonPress(int button);
int16_t EasyGradeEditorMenuCommand(int command);
// Find next with the find text of the last find or replace dialog; with
// `report`, "Not found." when nothing is found. True when found.
bool EasyGradeEditorFindNext(const std::string& find, bool matchCase, bool report);
// Replaces every match from the selection on (the selection itself first).
void EasyGradeEditorReplaceAll(const std::string& find, const std::string& replace, bool matchCase);
// The controls, for the tests and the screen scripts.
platform::ui::Hwnd EasyGradeEditorField();
platform::ui::Hwnd EasyGradeEditorNumbers();
int16_t EasyGradeEditorDisplay();  // 1 the number column shown

}  // namespace easyorder
