// What the design operations ask of the user, through the operations' input
// (store/operation_input.h): their prompts, the preview confirmed by the
// yes/no question, a plain notice and the prompt line. Without a registered
// input every step answers empty (the operation ends with nothing changed)
// and nothing is shown.
#pragma once

#include <cstdint>
#include <functional>

#include "store/values/value_heap.h"

namespace drafting {

// A message box with the text and one OK button.
void DesignNotice(const char* text);
// Shows up to 40 bytes of the text on the prompt line (null clears it).
void DesignPromptShow(const char* text);

// Shows a preview (colour 5) and asks the yes/no question until it is
// answered, taking the preview off again (colour 0) after each answer; true
// for yes, false for no or when no question can be asked.
bool DesignPreviewConfirmed(const std::function<void(int16_t colour)>& preview);

// The prompt text of a design message key (category 10).
const char* DesignPrompt(const char* key);

}  // namespace drafting
