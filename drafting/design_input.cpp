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

bool DesignPreviewConfirmed(const std::function<void(int16_t colour)>& preview) {
  const DesignInputHooks& io = DesignInput();
  if (!io.ask) return false;
  bool shown = false;
  for (;;) {
    if (!shown) preview(5);
    shown = true;
    char answer = 0;
    const int16_t status = io.ask(&answer);
    // A view command redrew the window: the preview is gone already.
    if (status == 99) {
      shown = false;
      continue;
    }
    preview(0);
    if (status == 0 && (answer == 'n' || answer == 'N')) return false;
    if (status == 0 && (answer == 'y' || answer == 'Y')) return true;
    // Any other answer asks again, over the preview shown anew.
    shown = false;
  }
}

}  // namespace drafting
