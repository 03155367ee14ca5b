// What the curve-template commands ask of the user beyond the design operations' steps
// (design_input.h), through the operations' input (store/operation_input.h).
#include "drafting/templates/curve_template_input.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "messages/message_text.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace drafting {

// The answer is cleared before asking, so it is an empty text on each false return. At most size -
// 1 characters are copied to keep the last zero; size must be at least 1.
bool DraftTextAsk(const char* prompt, char* answer, int size) {
  std::memset(answer, 0, static_cast<size_t>(size));
  const store::ValueHandle v = store::Input().Text(prompt);
  if (store::ValueIsEmpty(v)) return false;
  char text[256] = {};
  int16_t length = 0;
  if (store::ValueStringGet(v, text, length) != 0 || length <= 0) return false;
  std::memcpy(answer, text, static_cast<size_t>(std::min<int>(length, size - 1)));
  return true;
}

void DraftAcknowledge(const char* prompt) {
  // The point step is itself the wait; the point it returns is dropped.
  store::Input().Point(prompt, 1);
  store::Input().PromptShow(nullptr, 0, 0);
}

std::string DraftText(const char* key, int line) {
  if (line <= 0) return messages::MessageTextGet(9, key);
  char lines[8][80] = {};
  const int got = messages::MessageLinesGet(9, key, lines, 80);
  // A line the key does not have gives an empty text, so callers can show the result without
  // testing it.
  if (line > got) return {};
  std::string s(lines[line - 1], strnlen(lines[line - 1], 80));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace drafting
