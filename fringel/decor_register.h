// The decorative-line register dialog: a line put together from three
// pattern files of the folder and saved as a register file, under a chosen
// name (form 102) or under its register number with a width and comment
// (form 106, from the selection's add and change buttons).
#pragma once

#include <cstdint>

#include "fringel/fringel.h"

namespace fringel {

// Runs the dialog for the block's line id: below 100 form 102, from 100 a
// new register of that number, from 1000 a change of register id - 1000.
// 1 when it ended with its end, add or change button.
int32_t RegisterDialogRun(FringelParamBlock* block);

}  // namespace fringel
