// The two folders the pattern-file code works with, held here until the
// device settings (data folder) and the work-folder switching (work folder)
// exist: the work folder holds "sys$data" and the temporary archive, the data
// folder the pictures and side files that travel in a pattern's archive.
#pragma once

#include <string>

namespace files {

// Program paths (Windows or native form), without a trailing backslash.
std::string& WorkFolder();
std::string& DataFolder();
void FoldersStandinReset();

}  // namespace files
