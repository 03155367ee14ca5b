// The easy-order snapshot of the work ("gradtemp..." in the work folder),
// where the end-to-end runs read back the rule lines the editor held.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/tests/program_run.h"

namespace programrun {

// The bytes of the last snapshot file of the run's work folder; empty when
// there is none.
inline std::string EasyOrderSnapshotRead(const std::string& home) {
  std::string bytes;
  for (const std::filesystem::directory_entry& e :
       std::filesystem::directory_iterator(WorkFolderOf(home))) {
    if (e.path().filename().string().rfind("gradtemp", 0) != 0) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    bytes = read.str();
  }
  return bytes;
}

}  // namespace programrun
