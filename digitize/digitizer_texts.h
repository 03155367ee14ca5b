// The digitizer's message texts (category 11) and its message boxes.
#pragma once

#include <cstdint>
#include <string>

namespace digitize {

// Line `line` (0-based) of a key, without trailing blanks.
std::string DigitizerLine(const char* key, int line);
// A message box with line `textLine` of the key as its text and line
// `titleLine` as its title; exclamation adds the icon (and a beep first).
void DigitizerBox(const char* key, int textLine, int titleLine, bool exclamation);
// Clears the prompt line and shows a text in a colour; an empty text only
// clears.
void DigitizerPrompt(const std::string& text, int16_t colour);
// Appends to the prompt line.
void DigitizerPromptAppend(const std::string& text, int16_t colour);

}  // namespace digitize
