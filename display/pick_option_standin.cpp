// Stand-in pick option; see the header.
#include "display/pick_option_standin.h"

namespace display {

namespace {
int32_t gPickOption = 0;
}  // namespace

int32_t& PickOptionFlag() { return gPickOption; }

}  // namespace display
