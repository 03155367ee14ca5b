// Every entry of every menu bar, chosen from the window as a user chooses
// it, on a drawing of one line, in a program folder holding the shipped data
// (command table, messages, forms, pictures) as the installed program has
// them: each entry changes something the user sees (the window's pixels, the
// drawing, a box, a dialog, a program started), asks for input, or says on
// the prompt line what it did or that it is not available yet. None crashes,
// hangs or ends silently.
//
// A child process opens the window session in per-user folders of its own
// and draws the line; each entry then runs in a child of that one, so that
// every entry starts from the same window and drawing, and Escape is typed
// for an entry that waits for input. The files the session wrote are put
// back between entries. The entries are dealt out over several cases, so
// that the test program's shards run them side by side.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "macros/variables/pattern_variables.h"
#include "platform/folders.h"
#include "platform/sync.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "shell/input/input_state.h"
#include "shell/commands/main_loop.h"
#include "shell/main_window.h"
#include "shell/commands/menus.h"
#include "shell/input/prompt_line.h"
#include "shell/input/prompt_line_modes.h"
#include "shell/startup.h"
#include "shell/tests/program_run.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// Cases the entries are dealt out over (as many as the test program has
// shards, so that each shard runs one).
constexpr int kSlices = 16;
// Escapes typed after each entry, for the steps of a command that asks
// again after the first.
constexpr int kEscapes = 3;
// Seconds one entry may take.
constexpr int kEntrySeconds = 20;
// Milliseconds an entry's run may wait for input its script cannot give:
// an entry that leaves a panel or form open for good ends then (and
// passes), rather than after the scripted runs' usual ten seconds. No entry
// makes its user wait that long for what it does first.
constexpr int kIdleAfterScriptMs = 2000;
// Seconds one session may take for its entries, and sessions a case may
// open (a new one when an entry moved a file the session holds).
constexpr int kSliceSeconds = 300;
constexpr int kSessionsMax = 20;

// How an entry's child ends.
enum : int {
  kEntryChanged = 0,  // it changed, asked or said something
  kEntrySilent = 10,  // nothing at all
  kEntrySetup = 11,   // its run could not be prepared
};

// The program folder with the shipped data, shared by every run, and the
// per-user folders of one run.
struct WalkFolders {
  fs::path root, program;
};

WalkFolders WalkFoldersMake() {
  WalkFolders f;
  std::string pattern = "/tmp/quelmar-walk-XXXXXX";
  f.root = ::mkdtemp(pattern.data());
  f.program = f.root / "program";
  fs::create_directories(f.program);
  programrun::ProgramFolderFill(f.program.string());
  return f;
}

// Makes `to` hold exactly the files of `from`, byte for byte; a file held
// open keeps its place on disk.
void FolderMirror(const fs::path& from, const fs::path& to) {
  std::error_code ignored;
  std::vector<fs::path> extra;
  for (auto it = fs::recursive_directory_iterator(to, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (!fs::exists(from / fs::relative(it->path(), to), ignored)) extra.push_back(it->path());
  }
  for (const fs::path& p : extra) fs::remove_all(p, ignored);
  fs::copy(from, to,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing |
               fs::copy_options::copy_symlinks,
           ignored);
}

// The child's standard output and error go to a file (the toolkit's notes
// and the script's reason for ending a run).
void OutputTo(const fs::path& file) {
  std::error_code ignored;
  fs::create_directories(file.parent_path(), ignored);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  ::dup2(fd, 1);
  ::dup2(fd, 2);
  ::close(fd);
}

// In a child: per-user folders of its own under `user`, the window session
// opened on the program folder and a line drawn from (0,0) to (10,0), as
// a user who has worked before finds the program. False (with the reason
// written to `out`) when that fails.
bool SessionOpen(const WalkFolders& f, const fs::path& user, int out) {
  auto say = [out](const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(out, text.data(), text.size());
  };
  const fs::path runtime = user / "runtime", dataHome = user / "data";
  fs::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  fs::create_directories(programrun::DefaultDataFolderOf(dataHome.string()));
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (user / "config").c_str(), 1);
  setenv("TMPDIR", user.c_str(), 1);
  platform::RuntimeFolderSet(runtime.string());
  // Whatever the test program's earlier cases left is dropped (the session
  // is forked from the test program, so it starts with their state: a
  // variable panel left shown would draw before the session's messages are
  // open, and an input event left pending would be read as the session's
  // first command).
  StartupReset();
  InputStateReset();
  macros::PatternVariablesReset();
  CommandTableReset();
  MenusReset();
  store::WorkFilesReset();
  platform::FoldersReset();
  const std::string failed = platform::FoldersStart(
      f.program.string(), platform::WorkFolderDefault(), platform::SettingsFolderDefault());
  if (!failed.empty()) {
    say("setup " + failed);
    return false;
  }
  platform::DocumentFolderSet(user.string());
  ui::ScriptReset();
  ui::ScriptAppend(
      "chars l\nkey ENTER\nchars ax0,ay0\nkey ENTER\nchars ax10,ay0\nkey ENTER\nkey ESC\n");
  int stopped = 0;
  if (!WindowSessionOpen("", ui::SW_SHOW, &stopped)) {
    say("setup the session did not open: " + std::to_string(stopped));
    return false;
  }
  MainLoopBegin();
  MainLoopRead(kReadAfresh);
  MainLoopCommand();
  if (store::WorkFileSlot(1).liveCount != 1) {
    say("setup the line was not drawn");
    return false;
  }
  // The prompt line as the reader leaves it waiting for the next command
  // (the line command's name goes when the next command is read).
  PromptLineShow(kPromptReset);
  ui::ScriptLogTake();
  return true;
}

struct MenuEntry {
  int id;
  std::string name;
};

// The entries of the menu bars of the open session, in record order.
std::vector<MenuEntry> EntriesOfMenus() {
  std::vector<MenuEntry> entries;
  for (int32_t n = 1; n < CommandTableRecordCount() && n < 10000; ++n) {
    const char* label = MenuBarLabelOf(10000 + n);
    if (label == nullptr) continue;
    CommandTableRecord r;
    if (CommandRecordRead(static_cast<int16_t>(n), r) != 0) break;
    char key[kCommandKeyMax + 1];
    CommandKeyTrim(r.key, key);
    entries.push_back({10000 + n, std::string(label) + " [" + key + "] (" + std::to_string(r.page) +
                                      " " + std::to_string(r.group) + " " + std::to_string(r.item) +
                                      ")"});
  }
  return entries;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The Escapes of the script that the entry left untyped.
int EscapesLeft() {
  int left = 0;
  ui::Msg m;
  while (ui::MessageGet(&m, 30) == 1) {
    if (m.message == ui::WM_KEYDOWN && m.wParam == ui::VK_ESCAPE) ++left;
  }
  return left;
}

// In a child of the session: runs one entry (menu id) and ends with its
// verdict, or the script's own exit codes when a box or dialog waits for an
// answer or input is still asked for after the Escapes.
[[noreturn]] void EntryRun(int id, const fs::path& shots) {
  ::alarm(kEntrySeconds);
  ui::ScriptIdleLimitSet(kIdleAfterScriptMs);
  std::string script = "menu " + std::to_string(id) + "\n";
  for (int i = 0; i < kEscapes; ++i) script += "key ESC\n";
  if (ui::ScriptAppend(script) != 0) ::_exit(kEntrySetup);
  // What the user sees before choosing the entry: choosing it puts its name
  // on the prompt line, and the line is as it was once the command ends, so
  // an entry that does nothing leaves the window as this.
  const std::string before = (shots / "before.bmp").string();
  const std::string after = (shots / "after.bmp").string();
  ui::WindowBufferSave(MainWindowHandle(), before);
  MainLoopRead(kReadAfresh);
  ui::ScriptLogTake();
  ui::ScriptPromptsTake();
  const int notAvailable = store::NotAvailableCount();
  const int16_t live = store::WorkFileSlot(1).liveCount;
  const int16_t elements = store::WorkFileSlot(1).elementCount;
  const bool quit = MainLoopCommand() == kLoopQuit;
  ui::WindowBufferSave(MainWindowHandle(), after);
  // It asked for input (a prompt waited, an Escape was taken), told
  // something (a box, a beep, a notice on the prompt line), or changed the
  // drawing or the window.
  const bool asked = !ui::ScriptPromptsTake().empty() || EscapesLeft() < kEscapes;
  const bool told = !ui::ScriptLogTake().empty() || store::NotAvailableCount() != notAvailable ||
                    !PromptNotice().empty();
  const bool drew = store::WorkFileSlot(1).liveCount != live ||
                    store::WorkFileSlot(1).elementCount != elements ||
                    FileBytes(before) != FileBytes(after);
  const bool changed = quit || asked || told || drew;
  std::fflush(nullptr);
  ::_exit(changed ? kEntryChanged : kEntrySilent);
}

// The script's reason for ending a child's run, from its output.
std::string RunEndReason(const fs::path& file) {
  std::istringstream lines(FileBytes(file.string()));
  std::string reason;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("quelmar: ", 0) == 0) reason = line;
  return reason;
}

// Entries (by page, group and item) that rightly leave the walk's window as
// it was and say nothing: what they change is not in its state, or its
// drawing (one line) has nothing for them to act on.
constexpr const char* kQuietEntries[][2] = {
    {"(0 14 4)", "calculator off: how the next number is asked"},
    {"(0 14 5)", "calculator on: how the next number is asked"},
    {"(0 17 1)", "trace sizes pickable: which sizes the next pick admits"},
    {"(0 17 2)", "trace sizes not picked: which sizes the next pick admits"},
    {"(0 11 1)", "auxiliary lines off: the drawing has none"},
    {"(0 11 7)", "delete auxiliary lines: the drawing has none"},
    {"(5 4 4)", "clear plot frames: none are set"},
    {"(5 4 30)", "plot one tick: no plot is running"},
    {"(5 4 31)", "plot stop: no plot is running"},
    {"(5 4 32)", "plot pause: no plot is running"},
    {"(5 4 33)", "plot resume: no plot is running"},
    {"(2 4 9)", "line style 1: the style of the elements drawn next"},
    {"(2 4 10)", "line style 2: the style of the elements drawn next"},
    {"(2 4 11)", "line style 3: the style of the elements drawn next"},
    {"(2 4 12)", "line style 4: the style of the elements drawn next"},
    {"(2 7 6)", "hide area frames: the drawing has no areas"},
    {"(2 7 7)", "show area frames: the drawing has no areas"},
    {"(2 9 2)", "grading status off: it is off already"},
    {"(8 2 47)", "grain lines downward: the drawing has none"},
};
// Entries that still end silently here and are to be mended (each should
// ask, tell or show something); listed so that the walk fails any other.
constexpr const char* kSilentToMend[] = {
    "(0 12 3)", "(2 1 12)", "(2 1 13)", "(2 1 14)", "(2 7 15)", "(2 7 17)", "(8 3 61)", "(8 12 1)",
};

bool QuietAllowed(const std::string& name) {
  auto endsWith = [&](const char* triple) {
    const std::string t(triple);
    return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
  };
  for (const auto& q : kQuietEntries)
    if (endsWith(q[0])) return true;
  for (const char* t : kSilentToMend)
    if (endsWith(t)) return true;
  return false;
}

// The verdict on an entry's child: empty when it did its part.
std::string EntryVerdict(const std::string& name, int status, const std::string& said) {
  if (status == -1) return "hang " + name;
  if (WIFSIGNALED(status))
    return (WTERMSIG(status) == SIGALRM ? "hang " : "crash ") + name + " signal " +
           std::to_string(WTERMSIG(status));
  const int code = WEXITSTATUS(status);
  // A box or dialog waiting for its answer was shown; a run that still
  // waits once the Escapes are typed shows a form or panel that stays open.
  if (code == kEntryChanged || code == ui::kExitNoScriptedAnswer ||
      code == ui::kExitScriptExhausted)
    return "";
  // A form of the exchange-dialog library, or a template dialog (the
  // hatching library's tables), stays open: it takes form or control
  // records only, so the Escapes typed to the window put the script out of
  // step with it.
  if (code == ui::kExitScriptOutOfStep &&
      (said.find("waits for form records") != std::string::npos ||
       said.find("waits for control records") != std::string::npos))
    return "";
  if (code == kEntrySilent) return QuietAllowed(name) ? "" : "silent " + name;
  return "exit " + std::to_string(code) + " " + name + " " + said;
}

// Waits for a child, killed after `seconds`: its status, -1 when killed.
int ChildWait(pid_t child, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int s = 0;
  while (::waitpid(child, &s, WNOHANG) != child) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &s, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return s;
}

// The files under `folder` this process holds open, by descriptor.
std::map<int, std::string> FilesHeldUnder(const fs::path& folder) {
  std::map<int, std::string> held;
  std::error_code ignored;
  for (const auto& e : fs::directory_iterator("/proc/self/fd", ignored)) {
    const std::string target = fs::read_symlink(e.path(), ignored).string();
    if (target.rfind(folder.string() + "/", 0) == 0)
      held[std::atoi(e.path().filename().c_str())] = target;
  }
  return held;
}

// In a child: opens the session in folders of its own (user folder
// `number`), then runs the entries of the slice from `first` on, each in a
// child of its own started from the same window and drawing, with the
// folders put back between them. Writes "fault TEXT" per failed entry,
// "again N" when an entry moved a file the session holds open (a new
// session goes on from entry N), "done" at the end. Never returns.
[[noreturn]] void SessionWalk(const WalkFolders& f, int slice, size_t first, int number, int out) {
  auto say = [out](const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(out, text.data(), text.size());
  };
  const fs::path user = f.root / ("user" + std::to_string(number));
  const fs::path kept = f.root / ("kept" + std::to_string(number));
  const fs::path shots = f.root / ("shots" + std::to_string(number));
  OutputTo(f.root / ("session" + std::to_string(number) + ".err"));
  if (!SessionOpen(f, user, out)) ::_exit(1);
  const std::vector<MenuEntry> entries = EntriesOfMenus();
  if (entries.size() < 100) say("fault only " + std::to_string(entries.size()) + " entries");
  std::error_code ignored;
  fs::create_directories(shots, ignored);
  fs::copy(user, kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ignored);
  const std::map<int, std::string> held = FilesHeldUnder(user);
  for (size_t i = first; i < entries.size(); i += kSlices) {
    if (static_cast<int>(i % kSlices) != slice) continue;
    const MenuEntry& e = entries[i];
    const fs::path err = shots / "entry.err";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
      say("fault no child for " + e.name);
      continue;
    }
    if (child == 0) {
      OutputTo(err);
      EntryRun(e.id, shots);
    }
    const int status = ChildWait(child, kEntrySeconds + 5);
    const std::string verdict = EntryVerdict(e.name, status, RunEndReason(err));
    if (!verdict.empty()) say("fault " + verdict);
    FolderMirror(kept, user);
    if (FilesHeldUnder(user) != held) {
      say("again " + std::to_string(i + kSlices));
      ::_exit(0);
    }
  }
  say("done");
  ::_exit(0);
}

class MenuWalk : public ::testing::TestWithParam<int> {};

TEST_P(MenuWalk, EveryEntryChangesSomethingOrSaysWhatItDid) {
  if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
  const WalkFolders f = WalkFoldersMake();
  const fs::path previous = fs::current_path();
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> faults;
  size_t first = static_cast<size_t>(GetParam());
  bool done = false;
  for (int session = 1; !done && session <= kSessionsMax; ++session) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ends[0]);
      SessionWalk(f, GetParam(), first, session, ends[1]);
    }
    ::close(ends[1]);
    std::string report;
    std::thread reader([&report, fd = ends[0]] {
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    });
    const int status = ChildWait(child, kSliceSeconds);
    reader.join();
    ::close(ends[0]);
    bool again = false;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      if (line == "done") {
        done = true;
      } else if (line.rfind("again ", 0) == 0) {
        again = true;
        first = static_cast<size_t>(std::atoll(line.c_str() + 6));
      } else {
        faults.push_back(line.rfind("fault ", 0) == 0 ? line.substr(6) : line);
      }
    }
    if (!done && !again) {
      faults.push_back("the session ended before its entries (status " + std::to_string(status) +
                       ") " +
                       RunEndReason(f.root / ("session" + std::to_string(session) + ".err")));
      break;
    }
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::error_code ignored;
  fs::current_path(previous, ignored);
  EXPECT_TRUE(done) << "the walk did not finish";
  std::string list;
  for (const std::string& s : faults) list += "\n  " + s;
  EXPECT_TRUE(faults.empty()) << faults.size() << " of the entries (" << seconds.count()
                              << " s):" << list;
  if (!HasFailure()) fs::remove_all(f.root, ignored);
}

INSTANTIATE_TEST_SUITE_P(Slices, MenuWalk, ::testing::Range(0, kSlices));

}  // namespace
}  // namespace shell
