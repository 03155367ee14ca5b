// Commands run from code, as if the user had chosen them: by name (a typed
// text) or by position in the function-key chain; installed nested and run
// by the dispatcher.
#include "shell/commands/command_run.h"

#include <cstring>

#include "shell/commands/dispatcher.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_table.h"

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

namespace {

// The command record of a menu id (mode 10000..) or of a key position
// (chain 6, by ordinal); false when there is none.
bool RecordOf(int16_t mode, int16_t start, int16_t ordinal, CommandTableRecord& out) {
  char key[kCommandKeyMax + 1] = {};
  int16_t keyLength = 0, found = 0, level = 0;
  uint8_t record[kCommandRecordSize] = {};
  uint8_t lines[kCommandLinesOutSize] = {};
  CommandTableAccess(mode, start, key, &keyLength, ordinal, record, lines, &found, &level);
  if (found <= 0) return false;
  CommandRecordDecode(record, out);
  return true;
}

}  // namespace

int16_t MenuKeyPosition(int16_t event, const std::function<bool(int16_t position)>& taken) {
  constexpr int16_t kMenuFirst = 10001, kMenuLast = 19999, kPositionLast = 28;
  if (event < kMenuFirst || event > kMenuLast || !taken) return 0;
  CommandTableRecord chosen;
  if (!RecordOf(event, static_cast<int16_t>(event % 10000), 0, chosen)) return 0;
  if (chosen.page == kSubmenuPage) return 0;
  for (int16_t p = 1; p <= kPositionLast; ++p) {
    if (!taken(p)) continue;
    CommandTableRecord key;
    if (RecordOf(kChainKeys, 0, p, key) && key.page == chosen.page && key.group == chosen.group &&
        key.item == chosen.item)
      return p;
  }
  return 0;
}

}  // namespace shell
