// The screen side of the file utility's lists and forms (the forms from
// their definition files, the report page, the save-name panel, the search
// panel, the item-names form and the history window), added to the file
// commands' screen at start-up.
#pragma once

#include "files/file_screen.h"

namespace shell {

void FileUtilityScreenAdd(files::FileCommandScreen& screen);

}  // namespace shell
