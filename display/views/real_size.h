// The real-size factor: the view scale (world units per pixel) at which one
// drawing unit shows as one unit on the screen, kept in "$$real.par" (block
// 1, one float), and the status-line text of a view's ratio to real size.
#pragma once

#include <cstdint>

namespace display {

inline constexpr float kRealSizeDefault = 0.0168f;

float RealSizeScale();
void RealSizeScaleSet(float scale);
// Reads "$$real.par" (missing, unreadable, below 0.0001 or not a number: the
// default) and writes the factor back. 0, or 1 when it could not be written.
int16_t RealSizeLoad();
// Writes the factor into "$$real.par". 0, or 1 when it could not be written.
int16_t RealSizeSave();
// The ratio of a view of that scale to real size: the first 4 bytes of
// "qreal4", then "[a/b]", each term cut to 4 characters, the whole cut to 12
// bytes (out holds 13); empty for a scale of at most 0.0001 or at least 1000.
void RealSizeRatioText(float scale, char* out);

void RealSizeReset();

}  // namespace display
