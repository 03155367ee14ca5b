// Stand-in graded-copies notice; see the header.
#include "editing/graded_notice_standin.h"

namespace editing {

namespace {
int32_t removals = 0;
}  // namespace

int16_t GradedCheckNotice(int16_t mode, int16_t) {
  if (mode == -1) ++removals;
  return 0;
}
int32_t GradedCheckNoticeRemovals() { return removals; }
void GradedNoticeStandinReset() { removals = 0; }

}  // namespace editing
