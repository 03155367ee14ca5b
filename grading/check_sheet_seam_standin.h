// Stand-in: the run of the check sheet's seam-allowance items ("nuisro")
// is not built yet; see docs/stand-ins.md.
#pragma once

#include <cstdint>

namespace grading {

// Tells the user the run is not available yet and changes nothing; 0.
int16_t CheckSheetSeamRun();

}  // namespace grading
