// Stand-in layer table file; see the header.
#include "display/layer_file_standin.h"

namespace display {

namespace {
struct LayerFileStandin {
  int calls = 0;
  int16_t lastMode = 0;
};
LayerFileStandin gLayerFile;
}  // namespace

int16_t LayerFileIo(int16_t mode) {
  ++gLayerFile.calls;
  gLayerFile.lastMode = mode;
  return 1;
}

int LayerFileIoCalls() { return gLayerFile.calls; }
int16_t LayerFileIoLastMode() { return gLayerFile.lastMode; }
void LayerFileStandinReset() { gLayerFile = LayerFileStandin{}; }

}  // namespace display
