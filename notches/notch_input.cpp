// What the notch commands ask of the user while they run.
#include "notches/notch_input.h"

#include "messages/message_text.h"
#include "store/operation_input.h"

namespace notches {

// The prompt text is looked up under the notch category, so the key must belong to it.
store::ValueHandle NotchPickAsk(const char* key, int16_t count) {
  return store::Input().Pick(messages::MessageTextGet(messages::kCategoryNotches, key), count);
}

// Asks for exactly one point; NotchPointsAsk takes the caller's count instead.
store::ValueHandle NotchPointAsk(const char* key) {
  return store::Input().Point(messages::MessageTextGet(messages::kCategoryNotches, key), 1);
}

// The prompt goes to the input as it stands, with no message lookup.
store::ValueHandle NotchPickAskText(const char* prompt, int16_t count) {
  return store::Input().Pick(prompt, count);
}

store::ValueHandle NotchPointsAskText(const char* prompt, int16_t count) {
  return store::Input().Point(prompt, count);
}

store::ValueHandle NotchPointsAsk(int16_t category, const char* key, int16_t count) {
  return store::Input().Point(messages::MessageTextGet(category, key), count);
}

// No prompt is looked up, since both corner values come from the caller.
store::ValueHandle NotchBoxPick(int16_t mode, store::ValueHandle a, store::ValueHandle b) {
  return store::Input().BoxPick(mode, a, b);
}

}  // namespace notches
