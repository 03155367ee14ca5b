// The image-trace question the drawing and editing pages ask first, held
// here until image tracing is built.
#pragma once

#include <cstdint>

namespace digitize {

// 0 when the trace mode took the command as a trace tool (the page then ends
// it); non-zero otherwise. The trace mode never runs yet, so 1.
int16_t ImageTraceMenuTool();

}  // namespace digitize
