// The HPGL import of a generated plot file of about 1 MB (the outlines of a
// 36-piece jacket in 5 sizes as dense pen strokes, each with its labels)
// against hp2xx converting the same file to DXF in the same run, started
// from an argument vector: our whole import (reading, outlines thinned to
// lines and curves, placement, into a fresh work file) beside hp2xx's
// whole conversion. docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "exchange/exchange_command.h"
#include "exchange/hpgl/hpgl_settings.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

extern char** environ;

namespace {

const char kPlot[] = "jacket.plt";
bool g_written = false;

// The click at the origin and every box answered.
struct BenchInput : store::OperationInput {
  store::ValueHandle Point(const char*, int16_t) override { return geometry::PointValueMake(0, 0); }
  int MessageBoxShow(const char*, const char*, unsigned) override { return 1; }
};
BenchInput g_input;

// One piece outline, points every 50 plotter units or so: hem, curved side
// seams, shoulders and a neckline, shifted to its place on the sheet.
void PieceWrite(std::string& plot, int piece, int size) {
  const double grow = 1.0 + 0.04 * size;
  const double w = (3000 + 80 * (piece % 9)) * grow, h = (5000 + 120 * (piece % 7)) * grow;
  const double x0 = (piece % 6) * 14000.0, y0 = (piece / 6) * 14000.0 + size * 120000.0;
  auto at = [&](double x, double y, bool last = false) {
    plot += std::to_string(std::lround(x0 + x)) + "," + std::to_string(std::lround(y0 + y)) +
            (last ? ";" : ",");
  };
  plot += "PU" + std::to_string(std::lround(x0)) + "," + std::to_string(std::lround(y0)) + ";PD";
  const int n = 60;
  for (int k = 1; k <= n; ++k) at(w * k / n, 0);
  for (int k = 1; k <= n; ++k) at(w + 0.06 * w * std::sin(k * M_PI / n), 0.8 * h * k / n);
  for (int k = 1; k <= n / 3; ++k) at(w - 0.3 * w * k / (n / 3), 0.8 * h + 0.2 * h * k / (n / 3));
  for (int k = 1; k <= n; ++k) {
    const double a = k * M_PI / n;
    at(0.5 * w + 0.2 * w * std::cos(a), h - 0.12 * h * std::sin(a));
  }
  for (int k = 1; k <= n / 3; ++k) at(0.3 * w - 0.3 * w * k / (n / 3), h - 0.2 * h * k / (n / 3));
  for (int k = 1; k < n; ++k) at(-0.06 * w * std::sin(k * M_PI / n), 0.8 * h * (1.0 - 1.0 * k / n));
  at(0, 0, true);
  plot += "PU" + std::to_string(std::lround(x0 + w / 3)) + "," +
          std::to_string(std::lround(y0 + h / 2)) + ";LBPIECE " + std::to_string(piece + 1) +
          " SIZE " + std::to_string(size + 1) + "\x03";
}

bool PlotWrite() {
  if (g_written) return true;
  std::string plot = "IN;SP1;";
  for (int size = 0; size < 5; ++size)
    for (int piece = 0; piece < 36; ++piece) PieceWrite(plot, piece, size);
  plot += "PU0,0;SP0;";
  std::ofstream(kPlot, std::ios::binary) << plot;
  g_written = true;
  return true;
}

void BM_HpglImport(benchmark::State& state) {
  PlotWrite();
  const std::string path = (std::filesystem::current_path() / kPlot).string();
  for (auto _ : state) {
    state.PauseTiming();
    store::WorkFilesReset();
    store::DrawingStateInit(1);
    store::UndoControl(store::kUndoLevelsSet, -1);
    platform::ui::ScriptAppend("dialog " + path);
    state.ResumeTiming();
    exchange::ExchangeMenuRun(31, nullptr);
    state.PauseTiming();
    if (store::WorkFileSlot(1).elementCount < 180) state.SkipWithError("the plot was not imported");
    platform::ui::ScriptLogTake();
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(kPlot)));
}
BENCHMARK(BM_HpglImport)->Unit(benchmark::kMillisecond);

// hp2xx's conversion of the same file to DXF, started from an argument
// vector and timed from its start to its end.
void BM_Hp2xxToDxf(benchmark::State& state) {
  if (access("/usr/bin/hp2xx", X_OK) != 0) {
    state.SkipWithError("hp2xx is not installed");
    return;
  }
  PlotWrite();
  for (auto _ : state) {
    char program[] = "/usr/bin/hp2xx", quiet[] = "-q", mode[] = "-m", dxf[] = "dxf",
         output[] = "-f", name[] = "jacket.dxf", input[] = "jacket.plt";
    char* argv[] = {program, quiet, mode, dxf, output, name, input, nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("hp2xx failed");
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(kPlot)));
}
BENCHMARK(BM_Hp2xxToDxf)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "hpgbench");
  store::ValueHeapControl(store::kHeapCreate);
  store::OperationInputSet(&g_input);
  const int result = benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
  store::OperationInputSet(nullptr);
  return result;
}
