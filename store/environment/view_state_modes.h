// The modes of SessionViewStateIo.
#pragma once

#include <cstdint>

namespace store {

enum ViewStateMode : int16_t {
  kViewStatePack = 1,    // packs the live records into the buffer
  kViewStateUnpack = 2,  // unpacks them (so does any other mode)
};

}  // namespace store
