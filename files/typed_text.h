// A text typed on the prompt line, as the file commands take it.
#pragma once

#include <string>

namespace files {

// Opens the entry box for text on the prompt: the text typed (at most 255
// bytes), "" when none was given.
std::string TypedTextAsk(const char* prompt);

}  // namespace files
