// The parts-list export of the information page, held here until the
// partner exchange (spreadsheet scripts and the parts list) is built.
#pragma once

#include <cstdint>

namespace files {

// Writes the parts list of the pattern. Not available yet: nothing is
// written, the user is told so, 1 (as when cancelled).
int16_t PartsListExport();

}  // namespace files
