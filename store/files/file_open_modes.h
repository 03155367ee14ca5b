// The modes of FileOpen.
#pragma once

#include <cstdint>

namespace store {

enum FileOpenMode : int16_t {
  kOpenReadOnly = 1,   // read only
  kOpenReadWrite = 2,  // read and write (so does any other mode)
};

}  // namespace store
