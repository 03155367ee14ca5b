// See macro_session_standin.h.
#include "macros/macro_session_standin.h"

namespace macros {

int16_t MacroDisplayCommands(int16_t) { return 0; }

}  // namespace macros
