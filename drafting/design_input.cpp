// See design_input.h.
#include "drafting/design_input.h"

#include <utility>

#include "messages/message_text.h"

namespace drafting {

namespace {
DesignInputHooks& Hooks() {
  static DesignInputHooks h;
  return h;
}
}  // namespace

void DesignInputHooksSet(DesignInputHooks hooks) { Hooks() = std::move(hooks); }
const DesignInputHooks& DesignInput() { return Hooks(); }

const char* DesignPrompt(const char* key) { return messages::MessageTextGet(10, key); }

}  // namespace drafting
