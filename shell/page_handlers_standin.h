// The menu pages' command handlers, kept here until the pages are built:
// each handles no command, says that it is not available yet and answers 1
// (finished). Page 2 is in page_group.h, pages 3 and 4 in page_edit.h,
// pages 5 and 6 in page_file.h, pages 7 and 8 in page_dimension.h.
#pragma once

#include <cstdint>

namespace shell {

int16_t EasyGradeCommand(int16_t group, int16_t item);

}  // namespace shell
