// Menu page 10, the macro facility: runs the command's input steps where
// the facility wants them, then hands the command to the macros.
#pragma once

#include <cstdint>

namespace shell {

int16_t MacroMenuRun();

}  // namespace shell
