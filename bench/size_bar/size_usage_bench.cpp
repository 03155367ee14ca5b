// Storing 10,000 line elements over 100 grading sizes into a fresh work file
// with the size counts and the size bars kept (the store's size-usage
// listener registered as at start-up), against the same stores with the
// listener taken away, in the same run. docs/performance.md keeps the ratio;
// the goal is within 1.1x.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "files/size_settings.h"
#include "shell/screens/size_bar.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace {

constexpr int kElements = 10000;
constexpr int kSizes = 100;

void StoreAll(benchmark::State& state, bool counted) {
  store::ElementEventHandlerSet(store::ElementListener::SizeUsage,
                                counted ? shell::SizeUsageEventCount : nullptr);
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  t.first = 1;
  t.last = kSizes;
  t.groupWidth = 0;
  display::SizeListBuild(0);
  for (auto _ : state) {
    state.PauseTiming();
    store::WorkFilesReset();
    store::DrawingStateInit(1);
    store::UndoControl(store::kUndoLevelsSet, -1);
    shell::SizeBarReset();
    shell::ViewSizeBarSet(0);
    state.ResumeTiming();
    store::ElementScratchBuffers sc;
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    for (int i = 0; i < kElements; ++i) {
      attrs[store::kAttrSize] = static_cast<int16_t>(i % kSizes + 1);
      sc.rec[0] = static_cast<float>(i);
      sc.rec[1] = 0;
      sc.rec[2] = static_cast<float>(i);
      sc.rec[3] = 10;
      int16_t n = 0;
      store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
    }
    benchmark::DoNotOptimize(shell::SizeUsageGet(1, kSizes));
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_StoreWithSizeCounts(benchmark::State& state) { StoreAll(state, true); }
void BM_StoreWithoutCounting(benchmark::State& state) { StoreAll(state, false); }
BENCHMARK(BM_StoreWithoutCounting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreWithSizeCounts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::ProgramDataFolderEnter(argv[0], "sizebar");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::WorkFilesReset();
  return 0;
}
