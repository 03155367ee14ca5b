// See macro_display_switch_standin.h.
#include "macros/macro_display_switch_standin.h"

namespace macros {

int16_t MacroDisplaySwitch() { return 1; }

}  // namespace macros
