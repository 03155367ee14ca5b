// The modes of ParFileReadWrite.
#pragma once

#include <cstdint>

namespace store {

enum ParFileMode : int16_t {
  kParRead = 1,   // reads the file into the blocks
  kParWrite = 2,  // writes the blocks to the file (so does any other mode)
};

}  // namespace store
