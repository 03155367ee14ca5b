// The plot frames of a 30,000-element pattern in 100 sizes (three pieces of
// 100 elements a size), registered without drawing, beside sorting the same
// element extents by size and left edge in the same run; and the automatic
// layout of 1,000 frames of mixed sizes on a sheet and on a roll.
// docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "plot/layout/auto_layout.h"
#include "plot/layout/plot_items.h"
#include "plot/layout/plot_layout.h"
#include "plot/layout/plot_work.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

constexpr int kSizes = 100;
constexpr int kPiecesPerSize = 3;
constexpr int kEdgesPerPiece = 100;

// Each piece: a 50 x 25 outline of 100 edges, its sizes graded by 0.5.
void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapClose);
  store::ValueHeapControl(store::kHeapCreate);
  store::ValueListsReset();
  for (int16_t s = 1; s <= kSizes; ++s)
    for (int p = 0; p < kPiecesPerSize; ++p) {
      const float x = 80.0f * p, y = 0.5f * s, w = 50.0f + 0.5f * s, h = 25.0f;
      for (int k = 0; k < kEdgesPerPiece / 4; ++k) {
        const float a = static_cast<float>(k) / (kEdgesPerPiece / 4);
        const float b = static_cast<float>(k + 1) / (kEdgesPerPiece / 4);
        benchsupport::LineStore(x + w * a, y, x + w * b, y, s);
        benchsupport::LineStore(x + w * a, y + h, x + w * b, y + h, s);
        benchsupport::LineStore(x, y + h * a, x, y + h * b, s);
        benchsupport::LineStore(x + w, y + h * a, x + w, y + h * b, s);
      }
    }
}

void BM_PlotItemsRegister(benchmark::State& state) {
  PatternMake();
  const store::ValueHandle margin = store::ValueNumberMake(0.5f);
  for (auto _ : state) {
    const int16_t status = plot::PlotItemsRegister(plot::kItemsAll, &margin);
    benchmark::DoNotOptimize(status);
  }
  plot::PlotItemsRegister(plot::kItemsClear, nullptr);
}
BENCHMARK(BM_PlotItemsRegister)->Unit(benchmark::kMillisecond);

// The same extents read from the store and sorted by size and left edge.
void BM_ExtentsSorted(benchmark::State& state) {
  PatternMake();
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers sc;
  for (auto _ : state) {
    std::vector<std::array<float, 5>> boxes;
    boxes.reserve(static_cast<size_t>(count));
    for (int16_t n = 1; n >= 1 && n <= count; ++n) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
      boxes.push_back({static_cast<float>(sc.attrs[store::kAttrSize]), sc.extent[0], sc.extent[1],
                       sc.extent[2], sc.extent[3]});
    }
    std::sort(boxes.begin(), boxes.end());
    benchmark::DoNotOptimize(boxes.data());
  }
}
BENCHMARK(BM_ExtentsSorted)->Unit(benchmark::kMillisecond);

// 1,000 frames of mixed sizes over ten groups: large, middle and small
// pieces and a few long strips.
void FramesMake() {
  plot::PlotWorkReset();
  plot::AutoLayoutReset();
  for (int i = 0; i < 1000; ++i) {
    const int kind = i % 10;
    const float w = kind == 0 ? 90.0f : 5.0f + static_cast<float>((i * 37) % 45);
    const float h = kind == 0 ? 6.0f : 4.0f + static_cast<float>((i * 53) % 35);
    plot::PlotWorkItem f;
    f.box[2] = w;
    f.box[3] = h;
    int16_t group = static_cast<int16_t>(1 + i % 10), item = 0;
    plot::PlotWorkFileAccess(plot::kWorkAppend, group, item, f);
  }
}

void AutoLayoutBench(benchmark::State& state, int16_t model) {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  plot::PlotFabricState fabrics;
  std::fill(std::begin(fabrics.chosen), std::end(fabrics.chosen), int16_t{1});
  const float world[4] = {0, 0, 160, 110};
  for (auto _ : state) {
    state.PauseTiming();
    FramesMake();
    state.ResumeTiming();
    plot::AutoLayoutRun(1, world, model, fabrics);
  }
  state.counters["pages"] = plot::PlotPages().currentPage;
}
void BM_AutoLayoutSheet(benchmark::State& state) { AutoLayoutBench(state, 1); }
void BM_AutoLayoutRoll(benchmark::State& state) { AutoLayoutBench(state, 4); }
BENCHMARK(BM_AutoLayoutSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoLayoutRoll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "plot");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
