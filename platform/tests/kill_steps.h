// A save killed at each of its file calls in turn: the save runs in a forked
// child that ends at once (as a kill would: nothing cleaned up, nothing
// flushed) before its n-th call that changes a file, for n = 1, 2, ... until
// a run reaches the end. After each run, what lies on the disk is compared
// with what the save started from and what it should end with.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform_test {

// The bytes of a file, or nothing when it is missing.
inline std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline constexpr int kKilledStatus = 97;

inline int& KillStep() {
  static int step = 0;
  return step;
}

// Runs save in a child that is killed before its file call number step:
// true when the child was killed there, false when it ran to its end.
inline bool SaveKilledAt(int step, const std::function<void()>& save) {
  const pid_t child = fork();
  if (child == 0) {
    KillStep() = step;
    platform::FileStepHookSet([](int n) {
      if (n == KillStep()) _exit(kKilledStatus);
    });
    save();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == kKilledStatus;
}

// What a kill at each step left at path: one entry per step, in order, the
// last one the run that was not killed.
struct KillOutcome {
  int step = 0;
  bool killed = false;
  std::optional<std::string> bytes;
};
inline std::vector<KillOutcome> KillEverySave(const std::string& path,
                                              const std::function<void()>& before,
                                              const std::function<void()>& save,
                                              int stepsMax = 400) {
  std::vector<KillOutcome> outcomes;
  for (int step = 1; step <= stepsMax; ++step) {
    before();
    KillOutcome o;
    o.step = step;
    o.killed = SaveKilledAt(step, save);
    o.bytes = FileBytes(path);
    outcomes.push_back(o);
    if (!o.killed) break;
  }
  return outcomes;
}

}  // namespace platform_test
