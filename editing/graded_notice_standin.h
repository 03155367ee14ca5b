// Stand-in for the three-second notice of the graded-copies check.
#pragma once

#include <cstdint>

namespace editing {

// (0, 0) at start-up, (-1, 0) on timer 11 removes the notice. No notice is
// shown yet; counts the removals asked for. 0.
int16_t GradedCheckNotice(int16_t mode, int16_t unused);
int32_t GradedCheckNoticeRemovals();

void GradedNoticeStandinReset();

}  // namespace editing
