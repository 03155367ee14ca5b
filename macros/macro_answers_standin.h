// Stand-in for the macro facility's side of the panel answers: the current
// macro line that answers are recorded into, and the tokens a played-back
// macro hands to the panels (in place of the prompt line's macro token read).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace macros {

// mode 1 appends length bytes of text at the end of the current macro line
// (lines of up to 999 bytes); mode 4 starts a new line.  Returns 0, 1 when
// the line is full.
int16_t MacroLineEdit(int16_t mode, const char* text, int16_t length);
// The lines recorded so far.
const std::vector<std::string>& MacroLinesRecorded();

// The macro text being played: blank-separated tokens.
void MacroPlaybackSet(const std::string& text);
// The next token (at most size - 1 bytes, terminated); its length, or -1
// when the macro has no more tokens.
int16_t MacroPlaybackToken(char* out, int16_t size);

void MacroAnswersStandinReset();

}  // namespace macros
