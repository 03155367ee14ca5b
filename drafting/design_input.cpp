// What the design operations ask of the user, through the operations' input
// (store/operation_input.h).
#include "drafting/design_input.h"

#include <cstring>
#include <utility>

#include "messages/message_text.h"
#include "store/operation_input.h"

namespace drafting {

void DesignNotice(const char* text) { store::NoticeBoxShow(text, "Design"); }

void DesignPromptShow(const char* text) {
  store::Input().PromptShow(text, static_cast<int16_t>(text != nullptr ? strnlen(text, 40) : 0),
                            store::kPromptColour);
}

const char* DesignPrompt(const char* key) { return messages::MessageTextGet(10, key); }

bool DesignPreviewConfirmed(const std::function<void(int16_t colour)>& preview) {
  store::OperationInput& io = store::Input();
  bool shown = false;
  for (;;) {
    if (!shown) preview(5);
    shown = true;
    char answer = 0;
    const int16_t status = io.Ask(store::kAskYesNo, &answer);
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
