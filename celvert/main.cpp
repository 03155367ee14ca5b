// Program entry of celvert, the spreadsheet converter launcher
// (launcher.h).  It shows no window.  The exit code is 0, or 1 with one line
// on the standard error when the copy, the start of celmacro or the opening
// of a workbook failed; nothing waits for it, so the pattern program goes on
// either way.
//
// The window system is started only for scripted runs (QUELMAR_SCRIPT_LOG
// set, or off-screen): the start of celmacro and the opening of a workbook
// are then logged, and a headless run logs the opening instead of opening
// the workbook on the desktop.  Otherwise celvert needs no display at all.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "celvert/launcher.h"
#include "platform/ui/app.h"
#include "platform/ui/script.h"

namespace {

bool ScriptedRun() {
  const char* log = std::getenv("QUELMAR_SCRIPT_LOG");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return (log != nullptr && *log != '\0') ||
         (platform != nullptr && std::string(platform) == "offscreen");
}

// The folder of this program, where celmacro lies beside it.
std::string ProgramFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  const celvert::LaunchRequest request =
      celvert::CommandLineParse(celvert::CommandLineJoin(argc, argv));
  const bool scripted = ScriptedRun();
  if (scripted) {
    if (platform::ui::UiInit(argc, argv) != 0) {
      std::fprintf(stderr, "celvert: the window system cannot be started\n");
      return 1;
    }
    const char* log = std::getenv("QUELMAR_SCRIPT_LOG");
    if (log != nullptr && *log != '\0') platform::ui::ScriptLogFileSet(log);
  }
  std::string error;
  const int rc = celvert::LaunchRun(request, ProgramFolder(argv[0]), &error);
  if (rc != 0) std::fprintf(stderr, "%s\n", error.c_str());
  if (scripted) platform::ui::UiShutdown();
  return rc;
}
