// Texts typed on the prompt line.
#include "files/typed_text.h"

#include <algorithm>

#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace files {

// Asks for one text through the store's input and copies it out as a string.
std::string TypedTextAsk(const char* prompt) {
  const store::ValueHandle v = store::Input().Text(prompt);
  char text[256] = {};
  int16_t length = 0;
  if (store::ValueIsEmpty(v) || store::ValueStringGet(v, text, length) != 0) return std::string();
  // The clamp keeps a negative length from turning into a huge size.
  return std::string(text, static_cast<size_t>(std::clamp<int16_t>(length, 0, 255)));
}

}  // namespace files
