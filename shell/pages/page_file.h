// Menu pages 5 (files, plotting, exchange) and 6 (information), and the
// information line of an element.
#pragma once

#include <cstdint>
#include <string>

#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"

namespace shell {

int16_t PageFileRun();
int16_t PageInfoRun();

namespace page_file {
// One pass of page 5 with the collected values; secondOpen tells that slot
// 2 held a pattern open for reading when the pass began. The page's answer.
int16_t FilePassRun(const CommandTriple& t, store::ValueHandle* v, bool secondOpen);
// The file name of numbered work pattern V1: "$$" and the whole number 0 to
// 32767 (with allowKept also -1 and -2, the kept copies of the last run).
// false for any other value.
bool NumberedName(store::ValueHandle v, bool allowKept, std::string* name);
// Whether the work pattern has changes not saved yet: a load that replaces
// it keeps it as the work pattern "$$-2".
bool UnsavedChanges();
// After a load: when the pattern it replaced had unsaved changes, the
// prompt line says where it was kept and how it comes back.
void ReplacedPatternTell(bool hadUnsavedChanges);
}  // namespace page_file

}  // namespace shell
