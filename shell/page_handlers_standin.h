// The menu pages' command handlers, kept here until the pages are built:
// each handles no command, says that it is not available yet and answers 1
// (finished). Page 2 (PageGroupRun, page_group.cpp) has its view commands;
// pages 3 and 4 are in page_edit.h.
#pragma once

#include <cstdint>

namespace shell {

int16_t PageGroupRun();
int16_t PageFileRun();
int16_t PageInfoRun();
int16_t PageDimensionRun();
int16_t PageToolRun();
int16_t MacroMenuRun();
int16_t EasyGradeCommand(int16_t group, int16_t item);

}  // namespace shell
