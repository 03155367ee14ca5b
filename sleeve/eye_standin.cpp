// See eye_standin.h.
#include "sleeve/eye_standin.h"

#include "platform/ui/dialogs.h"
#include "sleeve/sleeve_texts.h"
#include "store/operation_input.h"
#include "store/value_lists.h"

namespace sleeve {

// Mode 0 picks the text for a table not yet built, other values the text for one not written; the
// box offers OK alone.
int16_t EyeInfoOutput(int16_t mode) {
  const char* text =
      SleeveTextGet(mode == 0 ? SleeveText::kNotBuiltYet : SleeveText::kInfoNotWritten);
  store::Input().MessageBoxShow(text, SleeveTextGet(SleeveText::kEyeTitle), platform::ui::MB_OK);
  return 0;
}

}  // namespace sleeve
