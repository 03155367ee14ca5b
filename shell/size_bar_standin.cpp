// Stand-in size bars; see the header.
#include "shell/size_bar_standin.h"

namespace shell {

int16_t ViewSizeBarRun(int16_t, int32_t) { return 1; }
int16_t SizeBarHit(const int16_t*) { return 0; }

}  // namespace shell
