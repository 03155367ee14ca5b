// A kept plot buffer of 20 MB (20 jobs of 1 MB in lines of 60 bytes)
// written to spool files by PlotBufferReplay, beside copying the same job
// bytes from one file into another in the same run. docs/performance.md
// keeps the medians and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "files/device_settings.h"
#include "files/port_settings.h"
#include "platform/paths.h"
#include "platform/ui/script.h"
#include "plot/output/plot_buffer.h"
#include "plot/output/plot_spool.h"

namespace {

namespace ui = platform::ui;

constexpr int kJobs = 20;
constexpr int kJobBytes = 1 << 20;
constexpr int kLine = 60;

// Buffer 1 and, beside it, the bare job bytes the spool files will hold.
void BufferMake() {
  plot::PlotBufferHeader h;
  std::string body, bare;
  int record = 1;
  const std::string line = std::string(kLine - 2, 'P') + "\r\n";
  for (int j = 1; j <= kJobs; ++j) {
    std::string job;
    while (job.size() + kLine + 2 < static_cast<size_t>(kJobBytes)) {
      job += static_cast<char>(line.size());
      job += line;
      bare += line;
    }
    job += '\0';
    const int records = static_cast<int>((job.size() + 1023) / 1024);
    h.jobFlags[j - 1] = 1;
    h.firstRecords[j - 1] = static_cast<int16_t>(record);
    h.recordCounts[j - 1] = static_cast<int16_t>(records);
    job.resize(static_cast<size_t>(records) * 1024, '\0');
    body += job;
    record += records;
  }
  std::memset(h.outputName, ' ', sizeof h.outputName);
  std::memcpy(h.outputName, "PLOT", 4);
  std::string head(1024, '\0');
  plot::PlotBufferHeaderEncode(h, reinterpret_cast<uint8_t*>(head.data()));
  std::ofstream(plot::PlotBufferName(1), std::ios::binary) << head << body;
  std::ofstream("bare.bin", std::ios::binary) << bare;
  std::filesystem::create_directory("spool");
  platform::DriveFolderSet(19, std::filesystem::current_path().string());
  files::DeviceFolderSet(20, "S:\\spool");
  files::PortSettings().plotOutputMode = 1;
}

void BM_ReplayToSpoolFiles(benchmark::State& state) {
  benchsupport::BenchViewWindow w("PlotReplayBench");
  BufferMake();
  for (auto _ : state) {
    ui::ScriptAppend("box OK");  // the notice at the end
    plot::PlotBufferReplay(1);
  }
}
BENCHMARK(BM_ReplayToSpoolFiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CopySameBytes(benchmark::State& state) {
  BufferMake();
  // A plain copy: one read of the whole file, one write, nothing between.
  std::vector<char> bytes(1 << 20);
  for (auto _ : state) {
    const int in = ::open("bare.bin", O_RDONLY);
    const int out = ::open("spool/copy.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t n = 0;
    bool ok = in >= 0 && out >= 0;
    while (ok && (n = ::read(in, bytes.data(), bytes.size())) > 0)
      ok = ::write(out, bytes.data(), static_cast<size_t>(n)) == n;
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    if (!ok || n < 0) {
      state.SkipWithError("bare.bin cannot be copied");
      break;
    }
  }
}
BENCHMARK(BM_CopySameBytes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "plotreplay");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
