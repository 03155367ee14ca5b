// Stand-in size usage counts and periodic-save state; see the header.
#include "shell/size_usage_standin.h"

namespace shell {

namespace {
int32_t gUsage[2][100] = {};
PeriodicSaveState gSave;
}  // namespace

int16_t SizeUsageCount(int16_t mode, int16_t workFile, int16_t size) {
  if (size < 1 || size > 100 || (workFile != 1 && workFile != 2)) return 1;
  gUsage[workFile - 1][size - 1] += mode == 1 ? 1 : -1;
  return 0;
}

int32_t SizeUsageGet(int16_t workFile, int16_t size) {
  if (size < 1 || size > 100 || (workFile != 1 && workFile != 2)) return 0;
  return gUsage[workFile - 1][size - 1];
}

PeriodicSaveState& PeriodicSave() { return gSave; }

void SizeUsageStandinReset() {
  for (auto& w : gUsage)
    for (auto& c : w) c = 0;
  gSave = PeriodicSaveState{};
}

}  // namespace shell
