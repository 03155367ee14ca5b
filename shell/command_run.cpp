// Commands run from code, held here until the dispatcher exists: no command
// can be recognised yet, so every call reports 1 and runs nothing.
#include "shell/command_run.h"

namespace shell {

int16_t CommandRun(int16_t, const char*, int16_t) { return 1; }

}  // namespace shell
