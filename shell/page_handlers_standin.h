// The menu pages' command handlers, kept here until the pages are built:
// each handles no command, says that it is not available yet and answers 1
// (finished). Page 11 is easy-order grading (easyorder/easy_grade_commands.h). Page 2 is in page_group.h, pages 3 and 4 in page_edit.h,
// pages 5 and 6 in page_file.h, pages 7 and 8 in page_dimension.h.
#pragma once

#include <cstdint>

namespace shell {

int16_t MacroMenuRun();

}  // namespace shell
