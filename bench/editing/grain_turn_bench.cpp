// ToolOwnerMarksRun turning 5,000 upward grain lines (10,000 head elements)
// of a 30,000-element pattern downwards, and the same run once they all
// point down, beside one sequential read of every element's index entry in
// the same run, and beside reading and rewriting the 15,000 grain-line
// elements unchanged. docs/performance.md keeps the ratios.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "editing/marks/grain_lines.h"
#include "editing/marks/grain_turn.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

constexpr int kGrainLines = 5000;
constexpr int kTotal = 30000;

int16_t Line(float x1, float y1, float x2, float y2, int16_t owner = 0, int16_t record = 0) {
  store::ElementScratchBuffers sc;
  const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  sc.rec[0] = x1;
  sc.rec[1] = y1;
  sc.rec[2] = x2;
  sc.rec[3] = y2;
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  if (owner != 0) {
    store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &owner);
    store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoOwner, &record);
  }
  return n;
}

// 5,000 upward grain lines with both arms at the top on a grid, then plain
// lines up to 30,000 elements.
void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapClose);
  store::ValueHeapControl(store::kHeapCreate);
  store::ValueListsReset();
  display::DrawAttrsCurrent().size = 1;
  for (int i = 0; i < kGrainLines; ++i) {
    const float x = 20.0f * (i % 100), y = 30.0f * (i / 100);
    Line(x, y, x, y + 20, editing::kOwnerGrainLine, editing::kGrainPartShaft);
    Line(x, y + 20, x - 0.5f, y + 18, editing::kOwnerGrainLine, editing::kGrainPartBarb);
    Line(x, y + 20, x + 0.5f, y + 18, editing::kOwnerGrainLine, editing::kGrainPartBarb);
  }
  for (int i = store::WorkFileSlot(1).elementCount; i < kTotal; ++i)
    Line(static_cast<float>(i % 500), -100.0f - i / 500, static_cast<float>(i % 500) + 0.5f,
         -100.0f - i / 500);
}

void BM_GrainTurnUpward(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PatternMake();
    state.ResumeTiming();
    benchmark::DoNotOptimize(editing::ToolOwnerMarksRun());
  }
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_GrainTurnUpward)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GrainTurnAlreadyDown(benchmark::State& state) {
  PatternMake();
  editing::ToolOwnerMarksRun();
  for (auto _ : state) benchmark::DoNotOptimize(editing::ToolOwnerMarksRun());
}
BENCHMARK(BM_GrainTurnAlreadyDown)->Unit(benchmark::kMillisecond);

// Every element's index entry read once, in order.
void BM_EntriesReadSequential(benchmark::State& state) {
  PatternMake();
  uint8_t entry[store::kEntrySize];
  for (auto _ : state) {
    int live = 0;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      store::ElementEntryIo(1, store::kEntryRead, n, &kind, entry);
      live += kind > 0 && kind < 90;
    }
    benchmark::DoNotOptimize(live);
  }
}
BENCHMARK(BM_EntriesReadSequential)->Unit(benchmark::kMillisecond);

// The floor of the upward case: the 15,000 grain-line elements read and
// rewritten unchanged through the store.
void BM_GrainPartsReadRewrite(benchmark::State& state) {
  PatternMake();
  store::ElementScratchBuffers sc;
  for (auto _ : state) {
    for (int16_t n = 1; n <= 3 * kGrainLines; ++n) {
      int16_t kind = 0;
      store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      int16_t number = n;
      store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
    }
  }
}
BENCHMARK(BM_GrainPartsReadRewrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "grain-turn-bench");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
