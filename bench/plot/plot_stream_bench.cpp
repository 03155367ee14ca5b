// The plot buffer of a 20-piece marker written for model 17, at 1,500, 6,000
// and 24,000 lines, beside a plain write of the same bytes and hp2xx reading
// the job's HP-GL stream in the same run (started from an argument vector,
// writing nothing but its parse). docs/performance.md keeps the medians and
// their ratios: the buffer should be written faster than hp2xx reads it,
// within twice the plain write, and grow no faster than n log n.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "files/port_settings.h"
#include "platform/process.h"
#include "platform/ui/script.h"
#include "plot/layout/plot_items.h"
#include "plot/layout/plot_layout.h"
#include "plot/output/plot_output.h"
#include "plot/plot_settings.h"
#include "plot/layout/plot_work.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;

constexpr int kPieces = 20;

// Twenty 10 x 7 pieces of edges lines each, one a size, placed untouched on
// page 1 in a grid of five by four; the output plots page 1.
plot::PlotOutputState MarkerMake(int kEdges) {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapClose);
  store::ValueHeapControl(store::kHeapCreate);
  store::ValueListsReset();
  for (int16_t s = 1; s <= kPieces; ++s) {
    const float x = 12.0f * ((s - 1) % 5), y = 8.0f * ((s - 1) / 5), w = 10, h = 7;
    for (int k = 0; k < kEdges / 4; ++k) {
      const float a = static_cast<float>(k) / (kEdges / 4),
                  b = static_cast<float>(k + 1) / (kEdges / 4);
      benchsupport::LineStore(x + w * a, y, x + w * b, y, s);
      benchsupport::LineStore(x + w * a, y + h, x + w * b, y + h, s);
      benchsupport::LineStore(x, y + h * a, x, y + h * b, s);
      benchsupport::LineStore(x + w, y + h * a, x + w, y + h * b, s);
    }
  }
  const store::ValueHandle margin = store::ValueNumberMake(0.2f);
  plot::PlotItemsRegister(plot::kItemsAll, &margin);
  plot::PlotSourceFile() = 1;
  const float o = store::PlotLayoutOffset();
  for (int16_t s = 1; s <= kPieces; ++s) {
    int16_t group = s, item = 1;
    plot::PlotWorkItem f;
    if (plot::PlotWorkFileAccess(plot::kWorkRead, group, item, f) != 0) continue;
    plot::PlotPageEntry e;
    for (int i = 0; i < 4; ++i) e.box[i] = f.box[i] + o + 1;
    e.size = s;
    e.item = 1;
    int16_t at = 0;
    plot::PlotPageListAccess(plot::kPageAppend, 1, at, e);
  }
  plot::PlotSettingsBlock b = plot::PlotModelDefaultValues(17);
  b.shorts[plot::kShortPaperKind] = 3;
  plot::PlotSettingsInstall(plot::kInstallIntoSettings, b);
  files::PortSettings().plotOutputMode = 1;
  plot::PlotOutputState out;
  out.pageChosen[0] = 1;
  return out;
}

void BufferWrite(const plot::PlotOutputState& out) {
  ui::ScriptAppend("box OK");  // the plotter port of the spooler answers with a box
  plot::PlotOutputWrite(1, out);
}

// Lines of the marker: 20 pieces of 75, 300 and 1,200 edges.
void MarkerSizes(benchmark::internal::Benchmark* b) {
  for (int edges : {75, 300, 1200}) b->Arg(edges);
}

void BM_BufferWrite(benchmark::State& state) {
  benchsupport::BenchViewWindow w("PlotStreamBench");
  const plot::PlotOutputState out = MarkerMake(static_cast<int>(state.range(0)));
  for (auto _ : state) BufferWrite(out);
  state.counters["lines"] = static_cast<double>(kPieces * state.range(0));
}
BENCHMARK(BM_BufferWrite)
    ->Apply(MarkerSizes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same bytes the buffer write leaves, written by one open, write and
// close: what writing them costs with no plot work at all.
void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
  benchsupport::BenchViewWindow w("PlotStreamBench");
  BufferWrite(MarkerMake(static_cast<int>(state.range(0))));
  std::string bytes;
  {
    std::ifstream in("$$plot.pl1", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (auto _ : state) {
    const int fd = ::open("plain.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      state.SkipWithError("plain.bin cannot be written");
      if (fd >= 0) ::close(fd);
      break;
    }
    ::close(fd);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)
    ->Apply(MarkerSizes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The job's lines as one HP-GL file, as a spooler would send them.
std::string HpglOfJob() {
  std::ifstream in("$$plot.pl1", std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  std::string out;
  if (b.size() < 1024) return out;
  const int first = b[200] | (b[201] << 8);
  for (size_t at = static_cast<size_t>(first) * 1024; at < b.size() && b[at] != 0;) {
    out.append(reinterpret_cast<const char*>(b.data() + at + 1), b[at]);
    at += b[at] + 1u;
  }
  return out;
}

void BM_Hp2xxReads(benchmark::State& state) {
  benchsupport::BenchViewWindow w("PlotStreamBench");
  BufferWrite(MarkerMake(300));
  {
    std::ofstream out("marker.hpgl", std::ios::binary);
    out << HpglOfJob();
  }
  const std::vector<std::string> argv = {"hp2xx", "-q",        "-m",         "hpgl",
                                         "-f",    "/dev/null", "marker.hpgl"};
  for (auto _ : state) {
    platform::ProcessHandle h = 0;
    if (platform::ProcessStart(argv, "", &h) != 0) {
      state.SkipWithError("hp2xx cannot be started");
      break;
    }
    int code = 0;
    platform::ProcessWait(h, -1, &code);
    platform::ProcessClose(h);
  }
}
BENCHMARK(BM_Hp2xxReads)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "plotstream");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
