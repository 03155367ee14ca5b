// What the panels, the choice box and the tests of the command system need
// of the macro text: the next played token, the recorded lines, and a text
// set up to be played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace macros {

// The next token of the played line (at most size - 1 bytes, terminated);
// its length, or -1 when playing has ended.
int16_t MacroPlaybackToken(char* out, int16_t size);
// The lines of the current level.
std::vector<std::string> MacroLinesRecorded();
// Starts the facility playing the text as its only line (a macro typed in
// place, as the interface file and the tests give one).
void MacroPlaybackSet(const std::string& text);
// Forgets the macro's text, symbols and positions; the mode and run state
// stay as they are (start-up of tests).
void MacroTextReset();

}  // namespace macros
