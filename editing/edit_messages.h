// The message boxes of the editing operations: a key's lines from the
// message lookups, shown in the platform's message box over the main window.
#pragma once

#include <cstdint>
#include <string>

namespace editing {

// Line `line` (0-based) of the key, its trailing blanks cut; empty when the
// key has no such line.
std::string EditMessageLine(int16_t category, const char* key, int line);

// Shows text line `textLine` of the key with line `captionLine` as the
// caption and an exclamation icon; the box's answer.
int EditMessageBox(int16_t category, const char* key, int textLine, int captionLine);

}  // namespace editing
