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

store::ValueHandle NotchPointAsk(const char* key) {
  if (Hooks().point == nullptr) return store::ValueEmpty();
  return Hooks().point(messages::MessageTextGet(messages::kCategoryNotches, key));
}

store::ValueHandle NotchPickAskText(const char* prompt, int16_t count) {
  if (Hooks().pick == nullptr) return store::ValueEmpty();
  return Hooks().pick(prompt, count);
}

store::ValueHandle NotchPointsAskText(const char* prompt, int16_t count) {
  if (Hooks().points == nullptr) return store::ValueEmpty();
  return Hooks().points(prompt, count);
}

store::ValueHandle NotchPointsAsk(int16_t category, const char* key, int16_t count) {
  if (Hooks().points == nullptr) return store::ValueEmpty();
  return Hooks().points(messages::MessageTextGet(category, key), count);
}

store::ValueHandle NotchBoxPick(int16_t mode, store::ValueHandle a, store::ValueHandle b) {
  if (Hooks().box == nullptr) return store::ValueEmpty();
  return Hooks().box(mode, a, b);
}

}  // namespace notches
