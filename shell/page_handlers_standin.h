// The menu pages' command handlers, kept here until the pages are built:
// each handles no command and answers 1 (finished) without doing anything;
// page 2 handles only the text drawing setting (group 4, items 16 and 17).
#pragma once

#include <cstdint>

namespace shell {

int16_t PageGroupRun();
int16_t PageEditRun();
int16_t PageDesignRun();
int16_t PageFileRun();
int16_t PageInfoRun();
int16_t PageDimensionRun();
int16_t PageToolRun();
int16_t MacroMenuRun();
int16_t EasyGradeCommand(int16_t group, int16_t item);

}  // namespace shell
