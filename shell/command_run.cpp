// Commands run from code, as if the user had chosen them: by name (a typed
// text) or by position in the function-key chain; installed nested and run
// by the dispatcher.
#include "shell/command_run.h"

#include <cstring>

#include "shell/dispatcher.h"
#include "shell/command_reader.h"

namespace shell {

int16_t CommandRun(int16_t code, const char* name, int16_t length) {
  char line[kReaderLineMax + 1] = {};
  int16_t lineLength = 0;
  if (code == 0 && name && length > 0) {
    lineLength = length < kReaderLineMax ? length : static_cast<int16_t>(kReaderLineMax);
    std::memcpy(line, name, static_cast<size_t>(lineLength));
  }
  int16_t record = 0, result = 0, level = 0;
  float number = 0.0f;
  CommandAnalyse(code == 0 ? kReaderLineEnded : kReaderKey, kChainTypedNames, code, line,
                 &lineLength, &record, &number, &result, &level);
  if (result != 1) return 1;
  CommandStateSwitch(1);
  return CommandDispatch();
}

}  // namespace shell
