// The view windows' calls into features that are still missing (see
// view_bridge.h): no size bar is placed yet, so none leaves a corner.
#include "display/view_bridge.h"

#include "store/work_file.h"

namespace display::bridge {

void SizeBarForget(int16_t) {}

void SizeBarCorner(int16_t, int16_t corner[2]) { corner[0] = corner[1] = 0; }

bool SecondFileInUse() { return store::WorkFileIsOpen(2); }

}  // namespace display::bridge
