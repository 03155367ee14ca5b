// A macro played against the same commands typed: klov3 is started headless
// in a program folder of its own and draws 1,000 lines by typed coordinates,
// once from a script that types every command and once from a script that
// plays a macro of the same 1,000 commands (one a line). One iteration is one
// run, process start and end included; the ratio of the two is the cost of
// playing (docs/performance.md). A second pair: a played loop of 1,000 passes
// through a construction and a conditional jump, against the same 1,000
// constructions typed.
//   macros_play_bench [google benchmark options]   (run from build/bench)
#include <benchmark/benchmark.h>

#include "bench/program_home.h"
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path g_bin;
constexpr int kCommands = 1000;

struct Folders {
  std::string home, runtime, data, work;
};

Folders FoldersMake() {
  Folders f;
  const benchsupport::ProgramHome h = benchsupport::ProgramHomeMake(g_bin, "macro");
  f.home = h.home;
  f.runtime = h.runtime;
  f.data = f.home + "/.local/share";
  f.work = f.data + "/quelmar/work";
  return f;
}

// Line i of the drawing: from (i mod 50, i / 50) one unit to the right.
std::string From(int i) { return "ax" + std::to_string(i % 50) + ",ay" + std::to_string(i / 50); }
std::string To(int i) { return "ax" + std::to_string(i % 50 + 1) + ",ay" + std::to_string(i / 50); }

// The typed script: each command, its two points, the next command typed
// where the line command asks for its next point.
void TypedScriptWrite(const std::string& path) {
  std::ofstream s(path);
  for (int i = 0; i < kCommands; ++i)
    s << "chars l\nkey ENTER\nchars " << From(i) << "\nkey ENTER\nchars " << To(i)
      << "\nkey ENTER\n";
  s << "key E ctrl\nclose\nbox NO\n";
}

// The macro of the same commands in the macro folder, and the script that
// plays it.
void PlayedScriptWrite(const Folders& f, const std::string& path) {
  fs::create_directories(f.work);
  std::ofstream m(f.work + "/lines.mac", std::ios::binary);
  m << "<<COMMAND>>[lines]\r\n";
  for (int i = 0; i < kCommands; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "%4i: ", i + 1);
    m << head << "l " << From(i) << " " << To(i) << " >@zp" << i << " \r\n";
  }
  m << "<<END>>\r\n<<DIG>>\r\n<<PICK>>\r\n" << kCommands << "\r\n<<TEXT>>\r\n<<SCAL>>\r\n";
  std::ofstream s(path);
  s << "chars vmp\nkey ENTER\nchars lines\nkey ENTER\nkey E ctrl\nclose\nbox NO\n";
}

// A loop played: 1,000 passes through a construction of a point (item 1 of
// the construction commands) and a conditional jump back to a label.
void LoopScriptWrite(const Folders& f, const std::string& path) {
  fs::create_directories(f.work);
  std::ofstream m(f.work + "/loop.mac", std::ios::binary);
  m << "<<COMMAND>>[loop]\r\n"
    << "   1: vfm @I=0 \r\n"
    << "   2: \\lab top \r\n"
    << "   3: vc1 ax0,ay0 ax10,ay0 @I >@p \r\n"
    << "   4: vfm @I=@I+1 \r\n"
    << "   5: \\if @I<" << kCommands << " top \r\n"
    << "<<END>>\r\n<<DIG>>\r\n<<PICK>>\r\n0\r\n<<TEXT>>\r\n<<SCAL>>\r\n";
  std::ofstream s(path);
  s << "chars vmp\nkey ENTER\nchars loop\nkey ENTER\nclose\nbox OK\n";
}

// The same 1,000 constructions typed as scripted input.
void ConstructionsTypedWrite(const std::string& path) {
  std::ofstream s(path);
  for (int i = 0; i < kCommands; ++i)
    s << "chars vc1\nkey ENTER\nchars ax0,ay0\nkey ENTER\nchars ax10,ay0\nkey ENTER\nchars " << i
      << "\nkey ENTER\n";
  // The points made are no elements: the drawing is unchanged, and the
  // program only asks whether to end.
  s << "close\nbox OK\n";
}

int RunOnce(const Folders& f, const std::string& script) {
  const std::string program = (g_bin / "klov3").string();
  std::error_code ignored;
  fs::remove(f.work + "/sys$data.pa1", ignored);
  fs::remove(f.work + "/sys$data.pa2", ignored);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("QUELMAR_HOME", f.home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", f.runtime.c_str(), 1);
    ::setenv("XDG_DATA_HOME", f.data.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (f.home + "/.config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QUELMAR_SCRIPT", script.c_str(), 1);
    const int fd = ::open("/dev/null", O_WRONLY);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::execl(program.c_str(), "klov3", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

enum RunKind { kLinesTyped, kLinesPlayed, kConstructionsTyped, kLoopPlayed };

void Run(benchmark::State& state, RunKind kind) {
  const Folders f = FoldersMake();
  const std::string script = f.home + "/script.txt";
  switch (kind) {
    case kLinesTyped: TypedScriptWrite(script); break;
    case kLinesPlayed: PlayedScriptWrite(f, script); break;
    case kConstructionsTyped: ConstructionsTypedWrite(script); break;
    case kLoopPlayed: LoopScriptWrite(f, script); break;
  }
  for (auto _ : state) {
    const int rc = RunOnce(f, script);
    if (rc != 0) {
      state.SkipWithError(("klov3 ended with " + std::to_string(rc)).c_str());
      break;
    }
  }
  std::error_code ignored;
  fs::remove_all(f.home, ignored);
  fs::remove_all(f.runtime, ignored);
}

void BM_ThousandCommandsTyped(benchmark::State& state) { Run(state, kLinesTyped); }
void BM_ThousandCommandsPlayed(benchmark::State& state) { Run(state, kLinesPlayed); }
void BM_ThousandConstructionsTyped(benchmark::State& state) { Run(state, kConstructionsTyped); }
void BM_ThousandLoopPassesPlayed(benchmark::State& state) { Run(state, kLoopPlayed); }

BENCHMARK(BM_ThousandCommandsTyped)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThousandCommandsPlayed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThousandConstructionsTyped)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThousandLoopPassesPlayed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  g_bin = fs::weakly_canonical(fs::absolute(argv[0])).parent_path().parent_path() / "bin";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
