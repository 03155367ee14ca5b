// The running command: its page, group and item and how deeply commands are
// nested.
#pragma once

#include <cstdint>

namespace shell {

struct CommandTriple {
  int16_t page = 0;
  int16_t group = 0;
  int16_t item = 0;
};

CommandTriple CurrentCommandTriple();
// 0 when no command is interrupted.
int16_t CommandNestingDepth();
void CommandStateSet(int16_t depth, CommandTriple triple);

}  // namespace shell
