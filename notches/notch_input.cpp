// See notch_input.h.
#include "notches/notch_input.h"

#include "messages/message_text.h"

namespace notches {

namespace {

NotchInputHooks& Hooks() {
  static NotchInputHooks hooks;
  return hooks;
}

}  // namespace

void NotchInputHooksSet(const NotchInputHooks& hooks) { Hooks() = hooks; }

store::ValueHandle NotchPickAsk(const char* key, int16_t count) {
  if (Hooks().pick == nullptr) return store::ValueEmpty();
  return Hooks().pick(messages::MessageTextGet(messages::kCategoryNotches, key), count);
}

store::ValueHandle NotchPickTextAsk(const char* prompt, int16_t count) {
  if (Hooks().pick == nullptr) return store::ValueEmpty();
  return Hooks().pick(prompt, count);
}

store::ValueHandle NotchPointAsk(const char* key) {
  if (Hooks().point == nullptr) return store::ValueEmpty();
  return Hooks().point(messages::MessageTextGet(messages::kCategoryNotches, key));
}

}  // namespace notches
