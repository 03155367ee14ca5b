// The element store against plain sequential file I/O: 30,000 line elements
// stored into a fresh work file and read back, beside writing and reading the
// same number of bytes (a 32-byte entry and a 16-byte record per element)
// with plain stdio in the same run. docs/performance.md keeps the ratio.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace {

constexpr int kElements = 30000;
constexpr int kBytesPerElement = 32 + 16;

void BM_ElementStoreAndGet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    store::WorkFilesReset();
    store::DrawingStateInit(1);
    store::UndoControl(store::kUndoLevelsSet, -1);
    state.ResumeTiming();
    store::ElementScratchBuffers sc;
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    for (int i = 0; i < kElements; ++i) {
      sc.rec[0] = static_cast<float>(i);
      sc.rec[1] = 0;
      sc.rec[2] = static_cast<float>(i);
      sc.rec[3] = 10;
      int16_t n = 0;
      store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
    }
    double sum = 0;
    for (int16_t n = 1; n <= kElements; ++n) {
      int16_t kind = 0;
      store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      sum += sc.rec[0];
    }
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kElements * kBytesPerElement);
}
BENCHMARK(BM_ElementStoreAndGet)->Unit(benchmark::kMillisecond);

// The same bytes, one element's entry and record at a time, written and read
// back sequentially through stdio.
void BM_PlainSequentialIo(benchmark::State& state) {
  std::vector<unsigned char> element(kBytesPerElement, 0x5A);
  for (auto _ : state) {
    FILE* out = std::fopen("plain.bin", "w+b");
    for (int i = 0; i < kElements; ++i) std::fwrite(element.data(), 1, element.size(), out);
    std::fflush(out);
    std::fseek(out, 0, SEEK_SET);
    double sum = 0;
    for (int i = 0; i < kElements; ++i) {
      if (std::fread(element.data(), 1, element.size(), out) != element.size()) break;
      sum += element[3];
    }
    std::fclose(out);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kElements * kBytesPerElement);
}
BENCHMARK(BM_PlainSequentialIo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "store-bench");

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  store::WorkFilesReset();
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
