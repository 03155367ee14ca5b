// Stand-in size usage counts; see the header.
#include "shell/size_usage_standin.h"

namespace shell {

namespace {
// Indexed by work file less 1, then size less 1.
int32_t gUsage[2][100] = {};
}  // namespace

int16_t SizeUsageCount(int16_t mode, int16_t workFile, int16_t size) {
  if (size < 1 || size > 100 || (workFile != 1 && workFile != 2)) return 1;
  // No floor at zero: a removal with no earlier count leaves -1.
  gUsage[workFile - 1][size - 1] += mode == 1 ? 1 : -1;
  return 0;
}

int32_t SizeUsageGet(int16_t workFile, int16_t size) {
  if (size < 1 || size > 100 || (workFile != 1 && workFile != 2)) return 0;
  return gUsage[workFile - 1][size - 1];
}

void SizeUsageEventCount(const store::ElementEvent& event) {
  using Kind = store::ElementEventKind;
  switch (event.kind) {
    case Kind::Stored:
    case Kind::Revived: SizeUsageCount(1, event.slot, event.size); break;
    case Kind::Deleted:
    case Kind::Retired: SizeUsageCount(2, event.slot, event.size); break;
    case Kind::Updated:
      if (!event.inPlace || event.geometry || event.oldSize == event.size) break;
      // Size 3 changed to 5 takes one from 3 and adds one to 5; a side outside 1..100 is ignored
      // alone, the other still counts.
      SizeUsageCount(2, event.slot, event.oldSize);
      SizeUsageCount(1, event.slot, event.size);
      break;
    default: break;
  }
}

void SizeUsageStandinReset() {
  for (auto& w : gUsage)
    for (auto& c : w) c = 0;
  // This state lives in the store, so clearing the counts alone would leave it.
  store::PeriodicSave() = store::PeriodicSaveState{};
}

}  // namespace shell
