// The modes of PromptLineShow.
#pragma once

#include <cstdint>

namespace shell {

enum PromptLineMode : int16_t {
  kPromptCutBack = -2,     // cuts back to the length kept in slot n
  kPromptDeleteLast = -1,  // deletes the last character (never into slot 3)
  kPromptReset = 0,        // back to the prefix
  kPromptAppend = 1,       // appends length bytes in colour n
  kPromptKeepLength = 2,   // keeps the present length in slot n
  kPromptRedraw = 3,       // draws the line again
};

}  // namespace shell
