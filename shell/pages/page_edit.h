// The handlers of menu pages 3 (editing) and 4 (design operations). Each
// reads the running command's triple and answers 1 when the command is
// finished, 0 when the dispatcher runs another pass from its repeat step.
#pragma once

#include <cstdint>

namespace shell {

int16_t PageEditRun();    // page_edit*.cpp
int16_t PageDesignRun();  // page_design.cpp

}  // namespace shell
