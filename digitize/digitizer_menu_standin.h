// The image-trace command of the file page, held here until image tracing
// is built.
#pragma once

#include <cstdint>

namespace digitize {

// Image tracing, items 1 (start) and 2 (end). Not available yet: told, 1.
int16_t ImageTraceRun(int16_t item);

}  // namespace digitize
