// The modes of LayerFileIo: the layer table's working copy and kept file.
#pragma once

#include <cstdint>

namespace display {

enum LayerFileMode : int16_t {
  kLayerLoad = 1,         // loads the working copy (the kept file, then defaults, when missing)
  kLayerWrite = 2,        // writes the working copy
  kLayerReadKept = 3,     // reads the kept file (defaults when missing)
  kLayerWriteKept = 4,    // writes the kept file
  kLayerReadColours = 5,  // reads only the colours of the working copy
};

}  // namespace display
