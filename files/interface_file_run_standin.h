// The input the partner programs' interface file hands the command reader
// and the text step, kept here until the interface-file runner is built: no
// input is read from the file; only inputs queued by a caller are handed out.
#pragma once

#include <cstdint>

namespace files {

// The next queued input: text (256 bytes of room, terminated) with its
// length, event kind 3 and class 1 (a line ended with Enter); code 0.
// 1 with one input, 0 when there is none (the caller then asks the user).
int16_t InterfaceFileRun(int16_t* code, char* text, int16_t* length, int16_t* eventKind,
                         int16_t* button);
// Queues a text input (at most 255 bytes are kept).
void InterfaceFileRunQueue(const char* text);
// Forgets the queued inputs.
void InterfaceFileRunReset();

}  // namespace files
