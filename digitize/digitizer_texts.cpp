#include "digitize/digitizer_texts.h"

#include <cstring>

#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"
#include "store/screen_services.h"

namespace digitize {

namespace {

constexpr int kWidth = 80;
constexpr int kSlots = 4;

// What the prompt line shows, kept so that appending can redraw it whole
// through the one prompt interface.
std::string g_prompt;
int16_t g_colour = store::kPromptColour;

}  // namespace

std::string DigitizerLine(const char* key, int line) {
  char slots[kSlots][kWidth] = {};
  messages::MessageLinesGet(messages::kCategorySizeCheck, key, &slots[0][0], kWidth, kSlots);
  if (line < 0 || line >= kSlots) return std::string();
  std::string s(slots[line], strnlen(slots[line], kWidth));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void DigitizerBox(const char* key, int textLine, int titleLine, bool exclamation) {
  if (exclamation) store::Beep(1);
  const std::string text = DigitizerLine(key, textLine), title = DigitizerLine(key, titleLine);
  store::Input().MessageBoxShow(
      text.c_str(), title.c_str(),
      platform::ui::MB_OK | (exclamation ? platform::ui::MB_ICONEXCLAMATION : 0u));
}

void DigitizerPrompt(const std::string& text, int16_t colour) {
  g_prompt = text;
  g_colour = colour;
  store::Input().PromptShow(text.empty() ? nullptr : text.c_str(),
                            static_cast<int16_t>(text.size()), colour);
}

void DigitizerPromptAppend(const std::string& text, int16_t) {
  // The prompt interface shows one colour per line; the appended piece takes
  // the line's.
  g_prompt += text;
  store::Input().PromptShow(g_prompt.c_str(), static_cast<int16_t>(g_prompt.size()), g_colour);
}

}  // namespace digitize
