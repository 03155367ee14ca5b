// Start-up of the whole program: klov3 is started headless in a program
// folder of its own, reaches its first waiting prompt, where the script
// closes the window, answers the quit question and the program ends. One
// iteration is one such run, process start and end included.
//   startup_bench [google benchmark options]   (run from build/bench)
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

int RunOnce(const Folders& f) {
  const std::string program = (g_bin / "klov3").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("QUELMAR_HOME", f.home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", f.runtime.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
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

void BM_StartToFirstPromptAndQuit(benchmark::State& state) {
  const Folders f = FoldersMake();
  for (auto _ : state) {
    const int rc = RunOnce(f);
    if (rc != 0) {
      state.SkipWithError(("klov3 ended with " + std::to_string(rc)).c_str());
      break;
    }
  }
  std::error_code ignored;
  fs::remove_all(f.home, ignored);
  fs::remove_all(f.runtime, ignored);
}
BENCHMARK(BM_StartToFirstPromptAndQuit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  g_bin = fs::weakly_canonical(fs::absolute(argv[0])).parent_path().parent_path() / "bin";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
