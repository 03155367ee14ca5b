// Helpers of celmacro's tests: a private folder, a view that records what
// the conversion shows, and small picture files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "celmacro/conversion.h"
#include "platform/encoding.h"
#include "platform/tests/test_support.h"
#include "platform/ui/gdi.h"

namespace celmacro::testing {

using platform_test::ReadText;
using platform_test::WriteText;
// A fresh folder under the temporary folder, removed with what it holds.
using TempFolder = platform_test::TestFolder;

// The script lines (UTF-8 here) as the pattern program writes them: CP932,
// each ending with CR LF.
inline std::string ScriptBytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    std::string cp932;
    platform::Utf8ToCp932(line, &cp932);
    out += cp932 + "\r\n";
  }
  return out;
}

// What the conversion showed, in order.
struct RecordedView {
  std::vector<std::string> workbooks, worksheets, messages;
  ConversionView view;
  RecordedView() {
    view.workbookShow = [this](const std::string& t) { workbooks.push_back(t); };
    view.worksheetShow = [this](const std::string& t) { worksheets.push_back(t); };
    view.messageShow = [this](const std::string& t) { messages.push_back(t); };
  }
  RecordedView(const RecordedView&) = delete;
  RecordedView& operator=(const RecordedView&) = delete;
};

// A picture file of one colour, written by the platform (PNG, BMP or JPEG
// by the extension).
inline bool PictureFileMake(const std::string& path, int width, int height) {
  namespace ui = platform::ui;
  const ui::Hgdi bitmap = ui::BitmapCreate(width, height);
  const ui::Hdc dc = ui::MemoryDcCreate();
  const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
  const ui::Hgdi brush = ui::BrushCreate(ui::Rgb(0, 128, 255));
  ui::FillRect(dc, ui::Rect{0, 0, width, height}, brush);
  ui::ObjectDelete(brush);
  ui::ObjectSelect(dc, old);
  ui::DcDelete(dc);
  const bool ok = ui::BitmapSave(bitmap, path) == 0;
  ui::ObjectDelete(bitmap);
  return ok;
}

// Runs a program from an argument vector in `folder` with the test's
// environment and, for each "NAME=value" of `env`, that variable too; its
// standard output and error go to the files named (or nowhere).  Returns the
// exit code, or -1 when it could not start or ran past `timeoutMs` (it is
// then killed).
inline int ProgramRun(const std::vector<std::string>& argv, const std::string& folder,
                      const std::vector<std::string>& env, const std::string& stdoutPath,
                      int timeoutMs, const std::string& stderrPath = "") {
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
  for (const std::string& extra : env) {
    const std::string name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(envText, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    envText.push_back(extra);
  }
  std::vector<char*> envp, args;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (std::string& a : argvCopy) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1,
                                   stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2,
                                   stderrPath.empty() ? "/dev/null" : stderrPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "key\tvalue" lines into a map.
inline std::map<std::string, std::string> KeyValuesRead(const std::string& path) {
  std::map<std::string, std::string> facts;
  std::istringstream in(ReadText(path));
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) facts[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return facts;
}

}  // namespace celmacro::testing
