// Start-up of the whole program: klov3 is started headless in a program
// folder of its own, reaches its first waiting prompt, where the script
// closes the window, answers the quit question and the program ends. One
// iteration is one such run, process start and end included. The same run
// on a real X server (Xvfb, when installed; started once for the benchmark
// on a free display) shows what opening the window there adds.
//   startup_bench [google benchmark options]   (run from build/bench)
#include <benchmark/benchmark.h>

#include "bench/program_home.h"
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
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

struct Folders {
  std::string home, runtime, script;
};

Folders FoldersMake() {
  Folders f;
  const benchsupport::ProgramHome h = benchsupport::ProgramHomeMake(g_bin, "start");
  f.home = h.home;
  f.runtime = h.runtime;
  f.script = f.home + "/quit.txt";
  std::ofstream(f.script) << "close\nbox OK\n";
  return f;
}

// The display of the X server the benchmark started ("" when none).
std::string g_display;

// Starts Xvfb on the first free display from :190 (above those the window
// tests look for first) and waits for its socket; its process, or 0 when it
// is not installed or did not start.
pid_t XvfbStart() {
  int n = 190;
  while (n < 290 && (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                     fs::exists("/tmp/.X" + std::to_string(n) + "-lock")))
    ++n;
  const std::string display = ":" + std::to_string(n);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open("/dev/null", O_WRONLY);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::execlp("Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) return 0;
  // The server is ready once its socket is there; a server that ended
  // (not installed, display taken) gives none.
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
  while (!fs::exists(socket)) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return 0;
    ::sched_yield();
  }
  g_display = display;
  return pid;
}

int RunOnce(const Folders& f, bool onX = false) {
  const std::string program = (g_bin / "klov3").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("QUELMAR_HOME", f.home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", f.runtime.c_str(), 1);
    if (onX) {
      ::unsetenv("QT_QPA_PLATFORM");
      ::setenv("DISPLAY", g_display.c_str(), 1);
    } else {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::setenv("QUELMAR_SCRIPT", f.script.c_str(), 1);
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

// Runs the program once an iteration, off-screen or on the X server.
void StartRuns(benchmark::State& state, bool onX) {
  const Folders f = FoldersMake();
  for (auto _ : state) {
    const int rc = RunOnce(f, onX);
    if (rc != 0) {
      state.SkipWithError(("klov3 ended with " + std::to_string(rc)).c_str());
      break;
    }
  }
  std::error_code ignored;
  fs::remove_all(f.home, ignored);
  fs::remove_all(f.runtime, ignored);
}

void BM_StartToFirstPromptAndQuit(benchmark::State& state) { StartRuns(state, false); }

void BM_StartUnderXvfbAndQuit(benchmark::State& state) {
  if (g_display.empty()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  StartRuns(state, true);
}

BENCHMARK(BM_StartToFirstPromptAndQuit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartUnderXvfbAndQuit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  g_bin = fs::weakly_canonical(fs::absolute(argv[0])).parent_path().parent_path() / "bin";
  benchmark::Initialize(&argc, argv);
  const pid_t xvfb = XvfbStart();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (xvfb > 0) {
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
  }
  return 0;
}
