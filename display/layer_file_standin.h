// Stand-in for the layer table file, held here until the layers are built:
// nothing is loaded or saved.
#pragma once

#include <cstdint>

namespace display {

// 3 loads the layer table, 2 saves it as the temporary copy, 5 reloads the
// layer names only. Nothing is read or written yet: 1.
int16_t LayerFileIo(int16_t mode);
// Calls since the reset and the mode of the last one (tests).
int LayerFileIoCalls();
int16_t LayerFileIoLastMode();
void LayerFileStandinReset();

}  // namespace display
