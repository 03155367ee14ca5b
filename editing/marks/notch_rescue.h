// The notch rescue of the tools page: notch marks of the whole pattern whose
// stroke starts or ends at their seam point are repaired, a collapsed
// stroke rebuilt and coloured for attention, a long one given its seam point
// at the wanted length along it; each repaired mark's group is placed again.
#pragma once

#include <cstdint>

namespace editing {

// Asks the length L ("aijrescu1"). A mark with a stroke end within 0.0001
// of its seam point S: a stroke shorter than 0.05 units becomes the stroke
// from S + (3 units, 0) to S, colour 2, with the notice "qaijrescue1"; a
// stroke longer than L gets S moved to L from its first end towards the
// other; shorter ones and marks whose seam point lies elsewhere stay. 1
// when no length of at least 0.01 was given (nothing changed), else 0.
int16_t NotchRescueRun();

// The shortest length the rescue takes, and the stroke length below which
// a stroke counts as collapsed (times the unit factor).
inline constexpr float kRescueLengthMin = 0.01f;
inline constexpr float kRescueCollapsed = 0.05f;

}  // namespace editing
