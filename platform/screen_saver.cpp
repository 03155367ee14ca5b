#include "platform/screen_saver.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <string>

extern char** environ;

namespace platform {

namespace {

struct Hold {
  std::mutex lock;
  int count = 0;
  pid_t helper = 0;
};
Hold& State() {
  static Hold h;
  return h;
}

// systemd-inhibit holds the idle inhibitor while its child runs; the child
// (tail --pid) ends when this process ends, whatever the way.
pid_t HelperStart() {
  const std::string pid = std::to_string(::getpid());
  const char* argv[] = {"systemd-inhibit",
                        "--what=idle",
                        "--who=Quelmar",
                        "--why=Tablet digitizing",
                        "tail",
                        "--pid",
                        pid.c_str(),
                        "-f",
                        "/dev/null",
                        nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  // A group of its own, so that the release ends the helper and its child.
  posix_spawnattr_t attrs;
  posix_spawnattr_init(&attrs);
  posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attrs, 0);
  pid_t child = 0;
  const int rc = posix_spawnp(&child, "systemd-inhibit", &actions, &attrs,
                              const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attrs);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? child : 0;
}

}  // namespace

bool ScreenSaverHold(bool on) {
  Hold& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  if (on) {
    if (h.count++ == 0) h.helper = HelperStart();
  } else if (h.count > 0 && --h.count == 0 && h.helper > 0) {
    ::kill(-h.helper, SIGTERM);
    ::waitpid(h.helper, nullptr, 0);
    h.helper = 0;
  }
  return h.count > 0;
}

int ScreenSaverHolds() {
  Hold& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  return h.count;
}

}  // namespace platform
