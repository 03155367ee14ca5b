// Stand-ins for the parts of easy-order grading not built yet: rule sets
// and lists, the template chooser and the point edit. A command that
// reaches one tells the user that it is not available yet;
// the services the built commands call on the way answer as when there is
// nothing to read or show.
#pragma once

#include <cstdint>
#include <string>

namespace easyorder {

// The commands that reach what is not built: each tells the user that it
// is not available yet and answers 1.
int16_t EasyGradePointEdit();

}  // namespace easyorder
