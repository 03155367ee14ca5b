// Redrawing a page of the plot layout screen that holds 100 frames of 300
// elements each, every entry moved and turned, beside drawing the same
// 30,000 elements untransformed in the same run. docs/performance.md keeps
// the medians and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "platform/ui/app.h"
#include "plot/layout/plot_items.h"
#include "plot/plot_screen.h"
#include "plot/layout/plot_work.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;

// kEdges must stay a multiple of 4, since each side of a piece gets kEdges / 4 lines, here 75. The
// product of both constants, 30,000, must fit the int16_t element count and index used below.
constexpr int kSizes = 100;
constexpr int kEdges = 300;

// One 10 x 7 piece of 300 edges a size, the sizes in a grid of ten by ten;
// every frame placed on page 1, moved by (0.5, 0.5) and turned by 90 degrees
// about its centre.
void LayoutMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapClose);
  store::ValueHeapControl(store::kHeapCreate);
  store::ValueListsReset();
  for (int16_t s = 1; s <= kSizes; ++s) {
    // Columns are 12 apart and rows 8, which leaves gaps of 2 and 1 between pieces. Size 23 falls
    // in column 2 of row 2, at x = 24 and y = 16.
    const float x = 12.0f * ((s - 1) % 10), y = 8.0f * ((s - 1) / 10), w = 10, h = 7;
    for (int k = 0; k < kEdges / 4; ++k) {
      // a and b are the fractions of a side where edge k starts and ends. The b of one edge equals
      // the a of the next, so the 75 lines join without gaps.
      const float a = static_cast<float>(k) / (kEdges / 4),
                  b = static_cast<float>(k + 1) / (kEdges / 4);
      benchsupport::LineStore(x + w * a, y, x + w * b, y, s);
      benchsupport::LineStore(x + w * a, y + h, x + w * b, y + h, s);
      benchsupport::LineStore(x, y + h * a, x, y + h * b, s);
      benchsupport::LineStore(x + w, y + h * a, x + w, y + h * b, s);
    }
  }
  const store::ValueHandle margin = store::ValueNumberMake(0.2f);
  // The frames are registered only after all the lines are stored, because the loop below reads
  // each frame's box back.
  plot::PlotItemsRegister(plot::kItemsAll, &margin);
  for (int16_t s = 1; s <= kSizes; ++s) {
    int16_t group = s, item = 1;
    plot::PlotWorkItem f;
    // A frame that cannot be read gets no page entry, so the page would then hold fewer than 100
    // frames.
    if (plot::PlotWorkFileAccess(plot::kWorkRead, group, item, f) != 0) continue;
    const float cx = (f.box[0] + f.box[2]) / 2 + 0.5f, cy = (f.box[1] + f.box[3]) / 2 + 0.5f;
    // A quarter turn swaps the sides, so the half width comes from the frame's height and the half
    // height from its width. A box of (0, 0, 10, 7) has its moved centre at (5.5, 4) and becomes
    // (2, -1, 9, 9) on the page.
    const float hw = (f.box[3] - f.box[1]) / 2, hh = (f.box[2] - f.box[0]) / 2;
    plot::PlotPageEntry e;
    e.box[0] = cx - hw;
    e.box[1] = cy - hh;
    e.box[2] = cx + hw;
    e.box[3] = cy + hh;
    e.angle = 90;
    e.size = s;
    e.item = 1;
    int16_t at = 0;
    plot::PlotPageListAccess(plot::kPageAppend, 1, at, e);
  }
}

void BM_PageRedraw(benchmark::State& state) {
  benchsupport::BenchViewWindow w("PlotPageBench");
  LayoutMake();
  for (auto _ : state) plot::PlotPageItemDraw(1, 0, -1, 1);
}
BENCHMARK(BM_PageRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline uses the same layout and window but draws straight from the work file, with no page
// entry involved. Reading each element is timed along with drawing it.
void BM_ElementsUntransformed(benchmark::State& state) {
  benchsupport::BenchViewWindow w("PlotPageBench");
  LayoutMake();
  store::ElementScratchBuffers sc;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (auto _ : state)
    for (int16_t n = 1; n <= count; ++n) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
      // Each element's own attributes are put in force before it is drawn; otherwise it would be
      // drawn with those of the element before it.
      store::DrawAttrsRestore(sc.attrs);
      display::ElementDraw(kind, sc.rec, sc.aux);
    }
}
BENCHMARK(BM_ElementsUntransformed)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "plotpage");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::WorkFilesReset();
  shell::CommandTableReset();
  ui::UiShutdown();
  std::error_code ignored;
  // The process leaves the folder before deleting it. The error_code overloads keep a failed
  // cleanup from throwing, so the exit code stays 0.
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
