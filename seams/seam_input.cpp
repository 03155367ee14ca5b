// The seam-allowance commands' input steps, questions and boxes, asked through the operations'
// input (store/operation_input.h) with the seam message keys (category 14) as prompts.
#include "seams/seam_input.h"

#include <cstring>
#include <string>

#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/elements/result_stage.h"

namespace seams {

namespace ui = platform::ui;

const char* SeamPrompt(const char* key) { return messages::MessageTextGet(14, key); }

store::ValueHandle SeamPointAsk(const char* key, int16_t count) {
  return store::Input().Point(SeamPrompt(key), count);
}
store::ValueHandle SeamPickAsk(const char* key, int16_t count) {
  return store::Input().Pick(SeamPrompt(key), count);
}
store::ValueHandle SeamNumberAsk(const char* key) {
  return store::Input().Number(SeamPrompt(key), 1);
}
store::ValueHandle SeamTextAsk(const char* key) { return store::Input().Text(SeamPrompt(key)); }
bool SeamSteppedBack() { return store::Input().SteppedBack(); }
bool SeamClosing() { return store::Input().EndState() == store::kInputEndClosing; }

// The answer starts at 0, so a question that fills in nothing gives 0 rather than a letter.
char SeamAsk() {
  char answer = 0;
  store::Input().Ask(store::kAskYesNo, &answer);
  return answer;
}

void SeamOkBox(const char* key) {
  store::Input().OkBox(messages::MessageTextGet(messages::kCategoryExchange, key));
}

bool SeamOkCancel(const char* key) {
  return store::Input().MessageBoxShow(messages::MessageTextGet(messages::kCategoryExchange, key),
                                       "Warning",
                                       ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION) == ui::IDOK;
}

// The message supplies both strings: up to five lines are read and titleSlot, counted from 1,
// chooses the title among them.
bool SeamBox(const char* key, int16_t titleSlot, bool question) {
  char lines[5][40] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, lines, 40);
  // Slots 1 to 5 become indexes 0 to 4, so slot 3 takes lines[2]; a slot outside that range
  // becomes 0.
  const int t = titleSlot >= 1 && titleSlot <= 5 ? titleSlot - 1 : 0;
  const unsigned kind = question ? ui::MB_YESNO | ui::MB_ICONEXCLAMATION : ui::MB_OK;
  // The limit of 40 keeps a line that fills its row without a final zero from running into the
  // next row.
  const std::string text(lines[0], strnlen(lines[0], 40));
  // Index 0 is the text itself, so it gives an empty title instead of showing the line twice.
  const std::string title = t == 0 ? std::string() : std::string(lines[t], strnlen(lines[t], 40));
  const int answer = store::Input().MessageBoxShow(text.c_str(), title.c_str(), kind);
  return question ? answer == ui::IDYES : true;
}

// Colour and highlight mode are shared settings: both are saved, changed for this one drawing and
// put back, so later drawing is unaffected.
void SeamPreviewDraw(store::ValueHandle value, int16_t colour) {
  const int16_t kept = store::DrawAttrsCurrent().colour;
  const int16_t mode = store::HighlightModeGet();
  store::DrawAttrsCurrent().colour = colour;
  store::HighlightModeSet(store::kHighlightDraw);
  store::ResultStageRun(value);
  store::HighlightModeSet(mode);
  store::DrawAttrsCurrent().colour = kept;
}

bool SeamMacroRecording() {
  return store::MacroState().mode == 1 && store::MacroState().runState == 0;
}

// The call gets the address of the local copy, so a value written back would not reach the caller.
void SeamTextSettings(int16_t mode, int16_t value) { store::TextSettingsAccess(mode, &value); }

}  // namespace seams
