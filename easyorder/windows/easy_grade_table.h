// The value table: the side window that lists the measurement items of
// easy-order grading, one a row (name, code and current value), read from
// the easy-order variable list. A click on a row writes the item's code into
// the rule editor at the caret; the list can be searched. Every operation but
// Create does nothing and returns 1 while the window is absent.
#pragma once

#include <cstdint>
#include <string>

#include "easyorder/easy_grade_state.h"
#include "platform/ui/types.h"

namespace easyorder {

// The popup menu's commands.
enum EasyGradeTableCommand : int {
  kTableFind = 30251,
  kTableFindNext = 30252,
};

// entries: the variable list the rows are read from (they run while an
// entry's name is not empty, at most `count`).
int16_t EasyGradeTableCreate(const std::string& title, const std::string& checkCaption,
                             const EasyGradeVariable* entries, int count, platform::ui::Hgdi font);
int16_t EasyGradeTableDestroy();
int16_t EasyGradeTableShow(int16_t show);
int16_t EasyGradeTableMove(int x, int y, int width, int height);
int16_t EasyGradeTableRefresh();
// Rewrites the rows of entries first to first + count - 1 (0-based).
int16_t EasyGradeTableRowsShow(int16_t first, int16_t count);
// Adds rows for entries first to first + count - 1 behind the list.
int16_t EasyGradeTableRowsAppend(int16_t first, int16_t count);
int16_t EasyGradeTableFontSet(platform::ui::Hgdi font);
platform::ui::Rect EasyGradeTableRect();

// The row of an entry: with names, the 12 name characters and a blank
// before the 8 code characters; then "=" and the value in "%7.2f" with a
// blank before it when it is not negative.
std::string EasyGradeTableRow(const EasyGradeVariable& entry, bool names);
// Switches the names on or off as the check box does.
int16_t EasyGradeTableTitleSet(bool names);
int16_t EasyGradeTableTitle();
// The popup's commands and find next, as a choice or F3 would.
int16_t EasyGradeTableMenuCommand(int command);
bool EasyGradeTableFindNext(const std::string& find, bool matchCase);
platform::ui::Hwnd EasyGradeTableList();

}  // namespace easyorder
