// Picking in a 10,000-element pattern (lines, arcs, curves and points spread
// over the drawing) shown in one view: a point pick that finds a late
// element, a point pick in empty space beside the pattern, a small box
// pick, and the outside pass that tests every element. The goal is a pick
// under 1 ms; docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "display/pick.h"
#include "display/view.h"
#include "platform/ui/app.h"
#include "shell/command_table.h"
#include "store/element_ops.h"
#include "store/undo_journal.h"
#include "store/value_heap.h"
#include "store/work_file.h"

namespace {

constexpr int kElements = 10000;
constexpr int kColumns = 100;  // elements laid out in a 100 x 100 lattice of 10-unit cells

void PatternBuild() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ElementScratchBuffers& sc = store::ElementScratch();
  const int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
  for (int i = 0; i < kElements; ++i) {
    const float x = static_cast<float>(i % kColumns) * 10, y = static_cast<float>(i / kColumns) * 6;
    int16_t kind = store::kKindLine;
    switch (i % 4) {
      case 0:
        sc.rec[0] = x;
        sc.rec[1] = y;
        sc.rec[2] = x + 6;
        sc.rec[3] = y + 3;
        break;
      case 1:
        kind = store::kKindArc;
        sc.rec[0] = x + 3;
        sc.rec[1] = y + 2;
        sc.rec[2] = 2;
        sc.rec[3] = 10;
        sc.rec[4] = 170;
        break;
      case 2:
        kind = store::kKindCurve;
        sc.aux[0] = 4;
        for (int k = 0; k < 4; ++k) {
          sc.rec[2 * k] = x + 2.0f * k;
          sc.rec[2 * k + 1] = y + (k % 2 ? 3.0f : 0.0f);
        }
        sc.rec[8] = sc.rec[9] = 0;
        break;
      default:
        kind = store::kKindPoint;
        sc.rec[0] = x + 5;
        sc.rec[1] = y + 5;
        break;
    }
    int16_t n = 0;
    store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
  }
  display::PieceExtentFlagSet();
  display::PieceExtent(1);
  display::ViewTableReset();
  display::ViewLayoutArrange(1);
  // The pattern fills the lower left quarter of the view.
  float box[4] = {0, 0, 2000, 1200}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewSelect(1);
}

int16_t ScreenOf(float x, float y, int axis) {
  geometry::PointF w{x, y};
  int16_t s[2];
  display::ViewWorldToScreen(1, &w, s);
  return s[axis];
}

void RunPick(benchmark::State& state, int16_t mode, const int16_t* points, int expected) {
  store::ValueHeapSlot(1, 1);
  int hits = 0;
  for (auto _ : state) {
    store::ValueHandle result;
    int16_t count = 0;
    display::ElementPick(mode, 1, points, &result, &count);
    hits = count;
    store::ValueHeapSlot(2, 1);
  }
  if (expected >= 0 && hits != expected) state.SkipWithError("unexpected hit count");
  state.counters["hits"] = hits;
}

void BM_PickPointLateElement(benchmark::State& state) {
  // The line of element 9,900 (lattice row 99, column 0).
  const int16_t p[2] = {ScreenOf(3, 99 * 6 + 1.5f, 0), ScreenOf(3, 99 * 6 + 1.5f, 1)};
  RunPick(state, display::kPickPoint, p, 1);
}

void BM_PickPointMiss(benchmark::State& state) {
  const int16_t p[2] = {ScreenOf(1500, 900, 0), ScreenOf(1500, 900, 1)};
  RunPick(state, display::kPickPoint, p, 0);
}

void BM_PickSmallBoxTouching(benchmark::State& state) {
  const int16_t p[4] = {ScreenOf(400, 300, 0), ScreenOf(400, 300, 1), ScreenOf(450, 330, 0),
                        ScreenOf(450, 330, 1)};
  RunPick(state, display::kPickTouching, p, -1);
}

// The outside pass cannot use the grid: every element's geometry is tested
// (the box holds most of the pattern, so the hits stay below the limit).
void BM_PickOutsideEveryElement(benchmark::State& state) {
  const int16_t p[4] = {ScreenOf(-1, -1, 0), ScreenOf(-1, -1, 1), ScreenOf(900, 560, 0),
                        ScreenOf(900, 560, 1)};
  RunPick(state, display::kPickOutside, p, -1);
}

}  // namespace

BENCHMARK(BM_PickPointLateElement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickPointMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickSmallBoxTouching)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickOutsideEveryElement)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "display-bench");
  store::ValueHeapControl(store::kHeapCreate);
  PatternBuild();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  store::WorkFilesReset();
  store::ValueHeapControl(store::kHeapClose);
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
