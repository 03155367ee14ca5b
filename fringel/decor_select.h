// The decorative-line selection: the registers of a folder as previews, ten
// a page, the one chosen returned with its start position.
#pragma once

#include <cstdint>

namespace fringel {

inline constexpr int kRegisterLow = 101;
inline constexpr int kRegisterHigh = 255;

// A free register number for a new line from the used-number map (index =
// number): the first free from 200 up, else the highest free below 200;
// -1 when every number from 101 to 255 is used.
int RegisterNumberPropose(const uint8_t used[256]);

}  // namespace fringel
