// Stand-in macro argument reader; see the header.
#include "macros/macro_args_standin.h"

namespace macros {

int16_t MacroArgParse(const char*, int16_t, int16_t* button, float* number, int16_t* eventKind) {
  if (button) *button = 0;
  if (number) *number = 0.0f;
  if (eventKind) *eventKind = 0;
  return 1;
}

}  // namespace macros
