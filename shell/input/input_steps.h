// Numbers as the prompt line and the number and text steps show and read
// them.
#pragma once

#include <cstdint>

namespace shell {

// Mode 1 reads *value from the first *length bytes of text (at most 23 are
// read; length 0 gives 0 and a value of 0). Modes 2, 3 and 4 write *value
// with 3, 8 or 2 decimals, trailing zeros and a trailing point dropped, into
// text (room for 22 bytes): *length gets the length and one blank follows,
// not counted. 0, or 1 when nothing could be read or the number does not fit
// in 20 characters.
int16_t NumberTextFormat(int16_t mode, float* value, char* text, int16_t* length);

}  // namespace shell
