// See var_apply_standin.h.
#include "macros/var_apply_standin.h"

namespace macros {

namespace {
// The local static is the one counter that the three functions below share, starting at 0.
int& Calls() {
  static int calls = 0;
  return calls;
}
}  // namespace

int16_t VarApplyAll(int16_t) {
  ++Calls();
  return 0;
}

int VarApplyAllCount() { return Calls(); }
void VarApplyAllReset() { Calls() = 0; }

}  // namespace macros
