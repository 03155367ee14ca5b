// Stand-in real-size factor; see the header.
#include "shell/real_size_standin.h"

namespace shell {

namespace {
float realScale = 0.0168f;
}  // namespace

float RealSizeScale() { return realScale; }
void RealSizeScaleSet(float scale) { realScale = scale; }
void RealSizeStandinReset() { realScale = 0.0168f; }

}  // namespace shell
