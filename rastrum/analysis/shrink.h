// The reduction of a photograph for the first stage of two-stage matching
// (internal to the library; the tests read it too).
#pragma once

#include "img/pixel_array.h"

namespace rastrum_detail {

// The whole factor by which a picture larger than 800 x 600 in both
// directions is shrunk so that it fits one of the two limits: the smaller of
// (height - 1) / 600 + 1 and (width - 1) / 800 + 1; 1 for any other picture.
int ReductionFactor(int width, int height);

// Decimates `image` by its reduction factor into `out`: pixel (x, y) takes
// pixel (x s, y s); a copy when the factor is 1.  Returns the factor.
int Shrink(const CPixelArray& image, CPixelArray& out);

}  // namespace rastrum_detail
