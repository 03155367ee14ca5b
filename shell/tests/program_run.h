// Running the real program from a test: a program folder of its own with the
// shipped data of build/bin linked in, and one headless scripted run of
// klov3 in it that the test waits for (killed after a time limit, so that a
// test never hangs). The run's per-user folders (work files, settings) lie
// inside that folder too, so that no run sees another's.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "macros/variables/pattern_variables.h"
#include "shell/commands/command_table.h"
#include "shell/tests/left_elements.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace programrun {

inline const std::filesystem::path kBin = QUELMAR_BIN_DIR;

inline bool ProgramBuilt() { return std::filesystem::exists(kBin / "klov3"); }

// Whether a user who owns none of the folders above build/bin, and is in
// none of their groups, can still reach it: every folder on the way lets
// others pass. A build inside a folder only its owner may enter (a clone in
// a mktemp -d folder) cannot be reached by a run as another user.
inline bool BinReachableByOthers() {
  for (std::filesystem::path p = std::filesystem::absolute(kBin);; p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    if (p == p.parent_path()) return true;
  }
}

// What a run in bin/ may leave there is no data: the work files, kept copies
// and parameter files ("$$-2", "$$temp.mac", "$$size.par"). The shipped texts
// of a "$$" name ("$$egscr.edt") are.
inline bool ProgramFolderData(const std::string& name) {
  const bool texts = name.size() > 4 && name.compare(name.size() - 4, 4, ".edt") == 0;
  return name.rfind("sys$data", 0) != 0 && name.rfind("cnodezor", 0) != 0 &&
         (name.rfind("$$", 0) != 0 || texts);
}
// Fills home with the shipped data; the program, its work files and the
// settings it writes stay the folder's own. The data is linked in, or, with
// copy, copied in together with the program, for a run as a user who cannot
// follow links into the build.
inline void ProgramFolderFill(const std::string& home, bool copy = false) {
  for (const auto& entry : std::filesystem::directory_iterator(kBin)) {
    const std::string name = entry.path().filename().string();
    if (!ProgramFolderData(name)) continue;
    const std::filesystem::path target = std::filesystem::path(home) / name;
    if (copy)
      std::filesystem::copy(entry.path(), target, std::filesystem::copy_options::recursive);
    else if (name != "klov3")
      std::filesystem::create_symlink(entry.path(), target);
  }
}

// The per-user folders a run started with ProgramStart(home, ...) uses.
inline std::string DataHomeOf(const std::string& home) { return home + "/.local/share"; }
inline std::string ConfigHomeOf(const std::string& home) { return home + "/.config"; }
inline std::string WorkFolderOf(const std::string& home) {
  return DataHomeOf(home) + "/quelmar/work";
}
inline std::string SettingsFolderOf(const std::string& home) {
  return ConfigHomeOf(home) + "/quelmar";
}

// The spreadsheet converter runs on after the program that started it
// ends: waits for its workbook, which it reserves empty and renames into
// place only once whole; false if it never comes.
inline bool WorkbookAwait(const std::string& path) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct RunOutput {
  int exitCode = -1;
  std::string log;      // the script log, one tab-separated line per entry
  std::string prompts;  // the prompts shown, one a line, kept apart from the log
  std::string errors;   // standard output and error of the run
};

struct Launch {
  pid_t pid = -1;
  std::string script, log, err;
};

// The folders of one run: the program folder, the runtime folder (instance
// lock, journal), the per-user data and settings homes, and the folder the
// run's log and output go to.
struct RunFolders {
  std::string program, runtime, dataHome, configHome, logs;
  // The data folder of the device list's defaults ("c:\klov3") is made
  // before the run, as for a user who has worked before; a first start
  // without it asks for one.
  bool dataFolderReady = true;
  // More environment of the run (a locale, say).
  std::vector<std::pair<std::string, std::string>> environment = {};
  // The run's temporary folder; empty: the program folder.
  std::string temp = {};
  // Runs the program as this user and group when the test runs as root
  // (a program folder made read-only stops no root); 0 keeps the test's.
  uid_t user = 0;
  gid_t group = 0;
  // The program folder is an installed prefix (bin/klov3, share/quelmar):
  // the run starts bin/klov3 there and names no program folder, so the
  // program finds its files from its own place.
  bool installed = false;
};

// The native folder of the device list's default data folder "c:\klov3".
inline std::string DefaultDataFolderOf(const std::string& dataHome) {
  return dataHome + "/quelmar/drives/c/klov3";
}

// A size table with names ("S1" to "S100") in the default data folder, as a
// pattern room has one: the import dialogs offer sizes by their names.
inline void NamedSizeTableWrite(const std::string& home) {
  const std::filesystem::path data = DefaultDataFolderOf(DataHomeOf(home));
  std::filesystem::create_directories(data);
  std::ofstream(data / "$$size.par", std::ios::binary).write("\x01\x00", 2);
  std::string table(1006, '\0');
  table[0] = 1;
  table[2] = 100;
  for (int s = 1; s <= 100; ++s) {
    const std::string name = "S" + std::to_string(s);
    table.replace(6 + 6 * (s - 1), 6, (name + "      ").substr(0, 6));
  }
  std::ofstream(data / "$$size1.par", std::ios::binary) << table;
}

// Starts klov3 from the program folder with the script and the arguments,
// off-screen; its log and output go to <name>.log and <name>.err in the logs
// folder.
inline Launch ProgramStartIn(const RunFolders& f, const std::string& script,
                             const std::vector<std::string>& args,
                             const std::string& name = "run") {
  const std::string& home = f.program;
  const std::string& runtime = f.runtime;
  Launch run{-1, script, f.logs + "/" + name + ".log", f.logs + "/" + name + ".err"};
  if (f.dataFolderReady) {
    std::error_code ignored;
    std::filesystem::create_directories(DefaultDataFolderOf(f.dataHome), ignored);
  }
  std::filesystem::remove(run.log);
  std::filesystem::remove(run.log + ".prompts");
  // A run whose home is an installed copy of the program folder runs that
  // copy: another user may not be able to reach the build folder at all.
  const std::string copied = home + "/klov3";
  const std::string program = f.installed                       ? home + "/bin/klov3"
                              : std::filesystem::exists(copied) ? copied
                                                                : (kBin / "klov3").string();
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The environment is made before the fork: the child of a process with
  // threads may only make async-signal-safe calls before exec. The run's
  // temporary files stay in its own folder, away from the tests that run
  // beside it.
  std::vector<std::pair<std::string, std::string>> settings{
      {"QUELMAR_HOME", f.installed ? std::string() : home},
      {"TMPDIR", f.temp.empty() ? home : f.temp},
      {"XDG_RUNTIME_DIR", runtime},
      {"XDG_DATA_HOME", f.dataHome},
      {"XDG_CONFIG_HOME", f.configHome},
      {"QT_QPA_PLATFORM", "offscreen"},
      {"QUELMAR_SCRIPT", script},
      {"QUELMAR_SCRIPT_LOG", run.log}};
  // The scripts' waits pace runs a person watches; a test needs none of that
  // time (a wait while a partner program runs still passes whole). A test
  // whose outside program must get the time gives the setting itself.
  const bool paced = std::any_of(f.environment.begin(), f.environment.end(), [](const auto& e) {
    return e.first == "QUELMAR_SCRIPT_WAIT_PERCENT";
  });
  if (!paced) settings.emplace_back("QUELMAR_SCRIPT_WAIT_PERCENT", "0");
  settings.insert(settings.end(), f.environment.begin(), f.environment.end());
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& [key, value] : settings) replaced = replaced || entry.rfind(key + "=", 0) == 0;
    if (!replaced) envText.push_back(entry);
  }
  for (const auto& [key, value] : settings) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  run.pid = ::fork();
  if (run.pid == 0) {
    const int fd = ::open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    if (f.user != 0 && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(f.group) != 0 || ::setuid(f.user) != 0))
      ::_exit(125);
    if (::chdir(home.c_str()) != 0) ::_exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  return run;
}

// The folders of a run whose per-user folders and logs lie inside home.
inline RunFolders RunFoldersIn(const std::string& home, const std::string& runtime) {
  return RunFolders{home, runtime, DataHomeOf(home), ConfigHomeOf(home), home};
}

// Starts klov3 in home with the script and the arguments, off-screen, with
// its instance lock in runtime and its per-user folders inside home; its log
// and output go to <name>.log and <name>.err in home.
inline Launch ProgramStart(const std::string& home, const std::string& runtime,
                           const std::string& script, const std::vector<std::string>& args,
                           const std::string& name = "run") {
  return ProgramStartIn(RunFoldersIn(home, runtime), script, args, name);
}

// Waits for the end of a started run (killed after the time limit).
inline RunOutput ProgramWait(const Launch& run, int timeoutSeconds = 60) {
  RunOutput r;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (::waitpid(run.pid, &status, WNOHANG) != run.pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(run.pid, SIGKILL);
      ::waitpid(run.pid, &status, 0);
      ADD_FAILURE() << run.script << ": klov3 did not end in " << timeoutSeconds << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream l(run.log);
  r.log.assign(std::istreambuf_iterator<char>(l), {});
  std::ifstream p(run.log + ".prompts");
  r.prompts.assign(std::istreambuf_iterator<char>(p), {});
  std::ifstream e(run.err);
  r.errors.assign(std::istreambuf_iterator<char>(e), {});
  return r;
}

// A program folder filled with the shipped data and a private runtime
// folder, one pair per test, so that a run never sees the work files,
// settings or instance lock of another; both go unless kept (a failed
// test keeps them for a look).
struct TestFolders {
  std::string home, runtime;
  void Make(const std::string& tag) {
    std::string h = "/tmp/quelmar-" + tag + "-XXXXXX";
    home = ::mkdtemp(h.data());
    std::string r = "/tmp/quelmar-" + tag + "-rt-XXXXXX";
    runtime = ::mkdtemp(r.data());
    ::chmod(runtime.c_str(), 0700);
    ProgramFolderFill(home);
  }
  void Remove() const {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::filesystem::remove_all(runtime, ignored);
  }
};

// One whole run: started and waited for.
inline RunOutput ProgramRun(const std::string& home, const std::string& runtime,
                            const std::string& script, const std::vector<std::string>& args,
                            int timeoutSeconds = 60) {
  return ProgramWait(ProgramStart(home, runtime, script, args), timeoutSeconds);
}

// The text of a script file with `undos` typed undo commands put before its
// closing "close" (a script without one is taken as it stands).
inline std::string ScriptWithUndos(const std::filesystem::path& file, int undos) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::string undo;
  for (int i = 0; i < undos; ++i) undo += "chars u\nkey ENTER\n";
  const size_t close = text.rfind("\nclose\n");
  if (close != std::string::npos) text.insert(close + 1, undo);
  return text;
}

// The text of a script file; a missing or empty one is a test failure.
inline std::string ScriptTextRead(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_FALSE(text.empty()) << file;
  return text;
}

// Opens work file 1 as a run in this home left it, with the program's
// command table read from the home as the program reads it; false (and a
// test failure) when it cannot be opened. Close it with WorkFileLeftClose.
inline bool WorkFileLeftOpen(const std::string& home) {
  std::filesystem::current_path(home);
  shell::CommandTableReset();
  int16_t status = 1;
  shell::CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
  const std::string work = WorkFolderOf(home);
  if (store::WorkFileOpenClose(1, store::kWorkFileOpen, work.c_str(), "sys$data") == 0) return true;
  ADD_FAILURE() << "the work file cannot be opened";
  return false;
}

inline void WorkFileLeftClose(const std::string& home) {
  store::WorkFileOpenClose(1, store::kWorkFileClose, WorkFolderOf(home).c_str(), "sys$data");
}

// Calls visit(number, kind, scratch) for every live element of work file 1,
// its record read into the store's scratch buffers.
template <class Visit>
void LiveElementsVisit(Visit visit) {
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (int16_t n = 1; n <= count; ++n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0 ||
        kind >= store::kKindRetired)
      continue;
    visit(n, kind, sc);
  }
}

// A test of the running program: its own folders, and the work files and
// command table of the test process put back afterwards.
class ProgramRunTest : public ::testing::Test {
 protected:
  explicit ProgramRunTest(std::string tag) : tag_(std::move(tag)) {}
  void SetUp() override {
    if (!ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    folders_.Make(tag_);
    previous_ = std::filesystem::current_path();
  }
  void TearDown() override {
    store::WorkFilesReset();
    // Reading the work file a run left also reads its variable tables, the
    // panel's shown flag among them; a later test of this process would
    // otherwise draw that panel.
    macros::PatternVariablesReset();
    shell::CommandTableReset();
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    if (!HasFailure()) folders_.Remove();
  }

  // Runs a script file (copied into the home folder first), then calls
  // visit(number, kind, scratch) for every live element of the work file the
  // run left. The bytes of `sideFile`, when named, wherever the run left it
  // under the home folder, come back (empty when there is none).
  template <class Visit>
  std::vector<uint8_t> ScriptRunVisit(const std::filesystem::path& script, Visit visit,
                                      const std::string& sideFile = "") {
    const std::string path = folders_.home + "/" + script.filename().string();
    std::filesystem::copy_file(script, path, std::filesystem::copy_options::overwrite_existing);
    const RunOutput out = ProgramRun(folders_.home, folders_.runtime, path, {}, 60);
    EXPECT_EQ(out.exitCode, 0) << script.filename() << "\n" << out.errors;
    std::vector<uint8_t> side;
    if (!WorkFileLeftOpen(folders_.home)) return side;
    LiveElementsVisit(visit);
    WorkFileLeftClose(folders_.home);
    if (sideFile.empty()) return side;
    for (const auto& f : std::filesystem::recursive_directory_iterator(folders_.home)) {
      if (f.path().filename() != sideFile) continue;
      std::ifstream in(f.path(), std::ios::binary);
      side.assign(std::istreambuf_iterator<char>(in), {});
    }
    return side;
  }

  // The first file of that name a run left anywhere under the home folder,
  // or an empty path.
  std::filesystem::path HomeFileFind(const std::string& name) const {
    for (const auto& f : std::filesystem::recursive_directory_iterator(folders_.home))
      if (f.path().filename() == name) return f.path();
    return {};
  }
  // The bytes of that file; empty when there is none.
  std::vector<uint8_t> HomeFileBytes(const std::string& name) const {
    const std::filesystem::path found = HomeFileFind(name);
    if (found.empty()) return {};
    std::ifstream in(found, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // Writes the script text into the home folder as `name` and runs it with
  // the arguments; an exit other than 0 is a test failure that shows the
  // run's output and log.
  // `environment` adds settings to the run's.
  RunOutput ScriptTextRun(
      const std::string& name, const std::string& text, const std::vector<std::string>& args,
      int timeoutSeconds,
      const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const std::string path = folders_.home + "/" + name;
    std::ofstream(path) << text;
    RunFolders f = RunFoldersIn(folders_.home, folders_.runtime);
    f.environment = environment;
    const RunOutput out = ProgramWait(ProgramStartIn(f, path, args), timeoutSeconds);
    if (out.exitCode != 0)
      ADD_FAILURE() << name << " exit " << out.exitCode << "\n" << out.errors << "\n" << out.log;
    return out;
  }

  // Runs a script file (copied into the home folder first) on a screen of
  // `size` ("1280x1024"), for dialogs wider than the default window.
  RunOutput ScriptRunOnScreen(const std::filesystem::path& script, const std::string& size) {
    const std::string path = folders_.home + "/" + script.filename().string();
    std::filesystem::copy_file(script, path, std::filesystem::copy_options::overwrite_existing);
    RunFolders f = RunFoldersIn(folders_.home, folders_.runtime);
    f.environment = {{"QUELMAR_SCREEN_SIZE", size}};
    return ProgramWait(ProgramStartIn(f, path, {}), 60);
  }

  // Runs a script file as ScriptRunVisit does and reads every live element
  // the run left into a list.
  LeftElements ScriptRunElements(const std::filesystem::path& script) {
    LeftElements run;
    ScriptRunVisit(script, [&run](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      run.all.push_back(LeftElementRead(n, kind, sc));
    });
    return run;
  }

  TestFolders folders_;
  std::filesystem::path previous_;

 private:
  std::string tag_;
};

}  // namespace programrun
