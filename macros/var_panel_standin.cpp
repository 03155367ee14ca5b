// Stand-in variable calculator; see the header.
#include "macros/var_panel_standin.h"

namespace macros {

int16_t VarCalcRun(int16_t, int16_t, int16_t) { return 0; }

}  // namespace macros
