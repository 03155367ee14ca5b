// Stand-in for the size usage: the count of elements by grading size per work
// file (which the size bar will read), kept by the store's change hooks.
#pragma once

#include <cstdint>

#include "store/element_events.h"
#include "store/environment_records.h"

namespace shell {

// Mode 1 counts one more element of the size in the work file, any other
// mode one less. Sizes outside 1..100 are ignored (result 1).
int16_t SizeUsageCount(int16_t mode, int16_t workFile, int16_t size);
int32_t SizeUsageGet(int16_t workFile, int16_t size);

// The periodic-save state is kept with the drawing by the store.
using store::PeriodicSave;
using store::PeriodicSaveState;

// The counts kept by the store's announcements (store/element_events.h): an
// element stored, revived or given a size counts one more, one deleted,
// retired or given another size one less.
void SizeUsageEventCount(const store::ElementEvent& event);

void SizeUsageStandinReset();

}  // namespace shell
