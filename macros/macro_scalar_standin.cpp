// No macro recorder yet: the scalars are only counted.
#include "macros/macro_scalar_standin.h"

namespace macros {

namespace {
int g_calls = 0;
float g_last = 0.0f;
}  // namespace

int16_t MacroScalarArg(float value) {
  ++g_calls;
  g_last = value;
  return 0;
}

int MacroScalarArgCount() { return g_calls; }
float MacroScalarArgLast() { return g_last; }
void MacroScalarArgReset() {
  g_calls = 0;
  g_last = 0.0f;
}

}  // namespace macros
