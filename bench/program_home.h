// A home folder for a benchmark that runs the program as a process: every
// shipped file of the program folder linked in (the program itself, the data
// folder and the per-user settings are left out, so each run starts as a new
// user would), and a private runtime folder for the platform.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace benchsupport {

struct ProgramHome {
  std::string home, runtime;
};

inline ProgramHome ProgramHomeMake(const std::filesystem::path& bin, const std::string& tag) {
  namespace fs = std::filesystem;
  ProgramHome h;
  std::string home = "/tmp/quelmar-bench-" + tag + "-XXXXXX";
  h.home = ::mkdtemp(home.data());
  char runtime[] = "/tmp/quelmar-bench-rt-XXXXXX";
  h.runtime = ::mkdtemp(runtime);
  ::chmod(h.runtime.c_str(), 0700);
  for (const auto& entry : fs::directory_iterator(bin)) {
    const std::string name = entry.path().filename().string();
    if (name == "klov3" || name.rfind("sys$data", 0) == 0 || name.rfind("$$", 0) == 0 ||
        name.rfind("cnodezor", 0) == 0)
      continue;
    fs::create_symlink(entry.path(), fs::path(h.home) / name);
  }
  return h;
}

}  // namespace benchsupport
