// Stand-in for the reading of a macro argument ("{" click, "!" right click,
// "[" key, "@", "+", "-" symbols and numbers) into an input.
#pragma once

#include <cstdint>

namespace macros {

// 0 when the text was turned into an input (button, number, event kind
// out). The macro symbols are not kept yet, so no argument can be read: 1,
// with the outputs cleared.
int16_t MacroArgParse(const char* text, int16_t length, int16_t* button, float* number,
                      int16_t* eventKind);

}  // namespace macros
