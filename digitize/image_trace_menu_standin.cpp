// Image tracing is not built: its mode is never on, so no command is taken.
#include "digitize/image_trace_menu_standin.h"

namespace digitize {

int16_t ImageTraceMenuTool() { return 1; }

}  // namespace digitize
