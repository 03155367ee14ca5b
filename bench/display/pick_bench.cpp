// Picking in a pattern of 10,000 or 30,000 elements (lines, arcs, curves and
// points on a lattice over the same 1000 x 600 drawing; 30,000 is the most a
// work file numbers) shown in one view: a point pick that finds a late
// element, a point pick in empty space beside the pattern, a small box pick,
// the outside pass with a box over most of the pattern, and the outside pass
// with a box around all of it, which misses every element. The goal is a
// pick under 1 ms, the outside pass with thousands of hits (each drawn in
// the pick colour) within 2 ms at 30,000; docs/performance.md keeps the
// medians.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "display/input/pick.h"
#include "display/views/view.h"
#include "platform/ui/app.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"

namespace {

// The lattice of the pattern built last: columns, rows and the cell scale
// (1 for 100 columns of 10 x 6 units).
struct Lattice {
  int elements = 0;
  int columns = 0;
  int rows = 0;
  float scale = 1;
};
Lattice lattice;

Lattice LatticeOf(int elements) {
  // Columns a multiple of 4, so that the first element of the last row is a line.
  const int columns = 4 * static_cast<int>(std::lround(25 * std::sqrt(elements / 10000.0)));
  return {elements, columns, (elements + columns - 1) / columns, 100.0f / columns};
}

void PatternBuild(int elements) {
  if (lattice.elements == elements) return;
  lattice = LatticeOf(elements);
  const float k = lattice.scale;
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ElementScratchBuffers sc;
  const int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
  for (int i = 0; i < elements; ++i) {
    const float x = static_cast<float>(i % lattice.columns) * 10 * k,
                y = static_cast<float>(i / lattice.columns) * 6 * k;
    int16_t kind = store::kKindLine;
    switch (i % 4) {
      case 0:
        sc.rec[0] = x;
        sc.rec[1] = y;
        sc.rec[2] = x + 6 * k;
        sc.rec[3] = y + 3 * k;
        break;
      case 1:
        kind = store::kKindArc;
        sc.rec[0] = x + 3 * k;
        sc.rec[1] = y + 2 * k;
        sc.rec[2] = 2 * k;
        sc.rec[3] = 10;
        sc.rec[4] = 170;
        break;
      case 2:
        kind = store::kKindCurve;
        sc.aux[0] = 4;
        for (int j = 0; j < 4; ++j) {
          sc.rec[2 * j] = x + 2.0f * j * k;
          sc.rec[2 * j + 1] = y + (j % 2 ? 3.0f * k : 0.0f);
        }
        sc.rec[8] = sc.rec[9] = 0;
        break;
      default:
        kind = store::kKindPoint;
        sc.rec[0] = x + 5 * k;
        sc.rec[1] = y + 5 * k;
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
  PatternBuild(static_cast<int>(state.range(0)));
  // The line that starts the last row of the lattice.
  const float x = 3 * lattice.scale,
              y = (lattice.rows - 1) * 6 * lattice.scale + 1.5f * lattice.scale;
  const int16_t p[2] = {ScreenOf(x, y, 0), ScreenOf(x, y, 1)};
  RunPick(state, display::kPickPoint, p, 1);
}

void BM_PickPointMiss(benchmark::State& state) {
  PatternBuild(static_cast<int>(state.range(0)));
  const int16_t p[2] = {ScreenOf(1500, 900, 0), ScreenOf(1500, 900, 1)};
  RunPick(state, display::kPickPoint, p, 0);
}

void BM_PickSmallBoxTouching(benchmark::State& state) {
  PatternBuild(static_cast<int>(state.range(0)));
  const int16_t p[4] = {ScreenOf(400, 300, 0), ScreenOf(400, 300, 1), ScreenOf(450, 330, 0),
                        ScreenOf(450, 330, 1)};
  RunPick(state, display::kPickTouching, p, -1);
}

// The box holds most of the pattern, so the hits stay below the limit.
void BM_PickOutsideEveryElement(benchmark::State& state) {
  PatternBuild(static_cast<int>(state.range(0)));
  const int16_t p[4] = {ScreenOf(-1, -1, 0), ScreenOf(-1, -1, 1), ScreenOf(900, 560, 0),
                        ScreenOf(900, 560, 1)};
  RunPick(state, display::kPickOutside, p, -1);
}

// The box holds the whole pattern: no element lies outside it.
void BM_PickOutsideMissingAll(benchmark::State& state) {
  PatternBuild(static_cast<int>(state.range(0)));
  const int16_t p[4] = {ScreenOf(-50, -50, 0), ScreenOf(-50, -50, 1), ScreenOf(1100, 700, 0),
                        ScreenOf(1100, 700, 1)};
  RunPick(state, display::kPickOutside, p, 0);
}

}  // namespace

BENCHMARK(BM_PickPointLateElement)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickPointMiss)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickSmallBoxTouching)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickOutsideEveryElement)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickOutsideMissingAll)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "display-bench");
  store::ValueHeapControl(store::kHeapCreate);
  // The hits are drawn in the pick colour into a window, as on the screen.
  namespace ui = platform::ui;
  ui::WindowClassRegister("DispPickBench", ui::WindowProcDefault);
  const ui::Hwnd window = ui::WindowCreate("DispPickBench", "bench", ui::Rect{0, 0, 1112, 800});
  store::ScreenWindowSet(window);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);

  store::WorkFilesReset();
  store::ValueHeapControl(store::kHeapClose);
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
