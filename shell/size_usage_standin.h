// Stand-in for the shell services the element store and the work-file
// environment call: the count of elements by grading size per work file
// (which the size bar will read) and the periodic-save state of the
// dispatcher.
#pragma once

#include <cstdint>

namespace shell {

// Mode 1 counts one more element of the size in the work file, any other
// mode one less. Sizes outside 1..100 are ignored (result 1).
int16_t SizeUsageCount(int16_t mode, int16_t workFile, int16_t size);
int32_t SizeUsageGet(int16_t workFile, int16_t size);

// The dispatcher's periodic save: commands since the last save and its two
// settings.
struct PeriodicSaveState {
  int16_t counter = 0;
  int16_t setting1 = 3;
  int16_t setting2 = 1;
};
PeriodicSaveState& PeriodicSave();

void SizeUsageStandinReset();

}  // namespace shell
