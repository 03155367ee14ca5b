// The screen side of the shape-part library and the measurement tables:
// their forms, input steps, drawing and previews, registered at start-up.
#pragma once

namespace shell {

// Registers (on) or clears the hooks of files/part_library.h and
// files/measure_table.h.
void ToolFilesHooksSet(bool on);

}  // namespace shell
