// Stand-in for the real-size factor that the real-size command keeps in
// "$$real.par": world units per pixel at real size.
#pragma once

namespace display {

// 0.0168 until the real-size command exists.
float RealSizeScale();
void RealSizeScaleSet(float scale);

void RealSizeStandinReset();

}  // namespace display
