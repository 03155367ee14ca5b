// See seam_input.h.
#include "seams/seam_input.h"

#include <utility>

#include "messages/message_text.h"
#include "store/drawing_attributes.h"

namespace seams {

namespace {

SeamInputHooks& Hooks() {
  static SeamInputHooks hooks;
  return hooks;
}

}  // namespace

void SeamInputHooksSet(SeamInputHooks hooks) { Hooks() = std::move(hooks); }
const SeamInputHooks& SeamInput() { return Hooks(); }

const char* SeamPrompt(const char* key) { return messages::MessageTextGet(14, key); }

store::ValueHandle SeamPointAsk(const char* key, int16_t count) {
  return Hooks().point ? Hooks().point(SeamPrompt(key), count) : store::ValueEmpty();
}
store::ValueHandle SeamPickAsk(const char* key, int16_t count) {
  return Hooks().pick ? Hooks().pick(SeamPrompt(key), count) : store::ValueEmpty();
}
store::ValueHandle SeamNumberAsk(const char* key) {
  return Hooks().number ? Hooks().number(SeamPrompt(key)) : store::ValueEmpty();
}
store::ValueHandle SeamTextAsk(const char* key) {
  return Hooks().text ? Hooks().text(SeamPrompt(key)) : store::ValueEmpty();
}
bool SeamSteppedBack() { return Hooks().steppedBack && Hooks().steppedBack(); }
bool SeamClosing() { return Hooks().closing && Hooks().closing(); }

void SeamTextSettings(int16_t mode, int16_t value) { store::TextSettingsAccess(mode, &value); }

}  // namespace seams
