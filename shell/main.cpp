// Program entry of klov3, the pattern-making program.
//
// What ships with the program (command table, messages, skin, forms, stroke
// font) lies in its program folder, which is only read: the one that holds
// the executable in the build's layout, <prefix>/share/quelmar beside
// <prefix>/bin when installed, or QUELMAR_HOME when set (the test runs give
// each run a folder of its own); the programs it starts lie beside the
// executable, or in QUELMAR_HOME (platform::ProgramLocationFind). The
// program works in its per-user work folder, and keeps its settings in the
// per-user settings folder (platform/folders.h).
// A relative pattern path on the command line is taken from the folder the
// program was started in.
//
// Scripted runs: QUELMAR_SCRIPT names a script file of input records and box
// answers, QUELMAR_SCRIPT_LOG the file its log is written to.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/folders.h"
#include "platform/ui/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "shell/startup.h"

namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// A native relative path in word 1 is made absolute against the start folder;
// drive forms ("C:...") and absolute paths stay as typed.
std::string FirstWordAnchored(const std::string& word, const std::filesystem::path& start) {
  if (word.empty() || word[0] == '/' || word[0] == '\\' || (word.size() >= 2 && word[1] == ':'))
    return word;
  return (start / word).lexically_normal().string();
}

std::string CommandLineJoin(int argc, char** argv, const std::filesystem::path& start) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += i == 1 ? FirstWordAnchored(argv[i], start) : std::string(argv[i]);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("klov3 %s\n", QUELMAR_VERSION);
    return 0;
  }
  std::error_code error;
  const std::filesystem::path start = std::filesystem::current_path(error);
  const platform::ProgramLocation location =
      platform::ProgramLocationFind("/proc/self/exe", Setting("QUELMAR_HOME"));
  if (location.data.empty()) {
    std::fprintf(stderr, "klov3: the program folder cannot be found (QUELMAR_HOME)\n");
    return 1;
  }
  const std::string line = CommandLineJoin(argc, argv, start);

  if (platform::ui::UiInit(argc, argv) != 0) {
    std::fprintf(stderr, "klov3: the window system cannot be started\n");
    return 1;
  }
  const std::string script = Setting("QUELMAR_SCRIPT");
  const std::string log = Setting("QUELMAR_SCRIPT_LOG");
  if (!log.empty()) platform::ui::ScriptLogFileSet(log);
  const std::string waitShare = Setting("QUELMAR_SCRIPT_WAIT_PERCENT");
  if (!waitShare.empty()) platform::ui::ScriptWaitShareSet(std::atoi(waitShare.c_str()));
  if (!script.empty()) {
    std::string bad;
    if (platform::ui::ScriptLoad(script, &bad) != 0) {
      std::fprintf(stderr, "klov3: script %s cannot be used: %s\n", script.c_str(), bad.c_str());
      platform::ui::UiShutdown();
      return 1;
    }
  }
  const std::string failed =
      platform::FoldersStart(location.data, platform::WorkFolderDefault(),
                             platform::SettingsFolderDefault(), location.programs);
  if (!failed.empty()) {
    const std::string text = "Quelmar cannot start: " + failed + ".";
    std::fprintf(stderr, "klov3: %s\n", text.c_str());
    platform::ui::MessageBoxShow(0, text, "StartUp",
                                 platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
    platform::ui::UiShutdown();
    return 1;
  }
  platform::DocumentFolderSet(start.string());
  const int result = shell::WinMain(line.c_str(), platform::ui::SW_SHOWNORMAL);
  platform::ui::UiShutdown();
  return result;
}
