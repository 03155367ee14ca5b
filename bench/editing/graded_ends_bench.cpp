// The gathering of the per-size point edit: 5 elements graded in 100 sizes
// in a pattern of 30,000 elements, beside one sequential read of every
// index entry of the work file in the same run. docs/performance.md keeps
// the ratio (the gathering makes one pass, not one per size).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "editing/graded/graded_end_points.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/app.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

constexpr int kTotal = 30000;
constexpr int kPicked = 5;
constexpr int kSizes = 100;

int16_t Line(float x1, float y1, float x2, float y2, int16_t size) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = x1;
  sc.rec[1] = y1;
  sc.rec[2] = x2;
  sc.rec[3] = y2;
  sc.aux[0] = 0;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  return n;
}

// Five lines graded in 100 sizes, their copies spread through the pattern
// among plain lines up to 30,000 elements. The picked masters back.
std::vector<int16_t> PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapClose);
  store::ValueHeapControl(store::kHeapCreate);
  store::ValueListsReset();
  display::DrawAttrsCurrent().size = 1;
  std::vector<int16_t> masters;
  const int fillerPerSize = (kTotal - kPicked * kSizes) / kSizes;
  for (int16_t size = 1; size <= kSizes; ++size) {
    for (int e = 0; e < kPicked; ++e) {
      const float y = 20.0f * e;
      int16_t n = Line(0, y, 10.0f + 0.1f * size, y, size);
      if (size == 1) masters.push_back(n);
      int16_t master = masters[static_cast<size_t>(e)];
      store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
    }
    for (int i = 0; i < fillerPerSize; ++i)
      Line(static_cast<float>(i % 500), 600.0f + i / 500, static_cast<float>(i % 500) + 0.5f,
           600.0f + i / 500, size);
  }
  return masters;
}

void BM_GradedEndsGather(benchmark::State& state) {
  const std::vector<int16_t> masters = PatternMake();
  size_t found = 0;
  // Each pass picks the five masters and gathers; its values are dropped
  // again, as at the end of a command.
  for (auto _ : state) {
    store::ValueHeapControl(store::kHeapMarkPush);
    std::vector<store::ValueHandle> refs;
    for (const int16_t m : masters) refs.push_back(geometry::ElementRefValueMake(1, 0, m, 9, 0));
    const store::ValueHandle list = store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                                                static_cast<int>(refs.size()));
    found = editing::GradedEndsGather(list).size();
    benchmark::DoNotOptimize(found);
    store::ValueHeapControl(store::kHeapMarkPop);
  }
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
  state.counters["rows"] = static_cast<double>(2 * found);
}
BENCHMARK(BM_GradedEndsGather)->Unit(benchmark::kMillisecond);

// One read of every index entry, in order.
void BM_IndexRead(benchmark::State& state) {
  PatternMake();
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (auto _ : state) {
    int live = 0;
    for (int16_t n = 1; n >= 1 && n <= count; ++n) {
      int16_t kind = 0;
      uint8_t entry[32] = {};
      if (store::ElementEntryIo(1, store::kEntryRead, n, &kind, entry) == 0 && kind > 0) ++live;
    }
    benchmark::DoNotOptimize(live);
  }
}
BENCHMARK(BM_IndexRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "editing-graded-bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFilesReset();
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
