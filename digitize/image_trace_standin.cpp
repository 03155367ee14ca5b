// Stand-in image-trace input; see the header.
#include "digitize/image_trace_standin.h"

namespace digitize {

int16_t ImageTraceOnLeftButton(const int16_t*) { return -1; }
void ImageTraceOnMouseMove(const int16_t*) {}
void ImageTraceOnRightButton(const int16_t*) {}
void ImageTraceOnChar(int16_t) {}

}  // namespace digitize
