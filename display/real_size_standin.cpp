// Stand-in real-size factor; see the header.
#include "display/real_size_standin.h"

namespace display {

namespace {
float realScale = 0.0168f;
}  // namespace

float RealSizeScale() { return realScale; }
void RealSizeScaleSet(float scale) { realScale = scale; }
void RealSizeStandinReset() { realScale = 0.0168f; }

}  // namespace display
