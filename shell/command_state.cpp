// The running command's triple and nesting depth, held here until the
// command state and dispatcher are built; they are only kept.
#include "shell/command_state.h"

namespace shell {

namespace {
CommandTriple running;
int16_t depth = 0;
}

CommandTriple CurrentCommandTriple() { return running; }
int16_t CommandNestingDepth() { return depth; }

void CommandStateSet(int16_t d, CommandTriple triple) {
  depth = d;
  running = triple;
}

}  // namespace shell
