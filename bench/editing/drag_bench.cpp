// One feedback step of a mouse drag, as DragListApply does it for every
// mouse move: the old image of the dragged elements removed and the new one
// drawn, for 2,000 elements (lines, arcs and 15-point curves) in an
// off-screen view. The goal is under one 60 Hz frame (16.7 ms);
// docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "display/draw_attrs.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "editing/transform/mouse_drag.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;
using geometry::PointF;

constexpr int kElements = 2000;
constexpr int kCurvePoints = 15;

// Stores what the caller has already put in sc.rec. count lands in aux[0]: the curves pass their
// number of points, lines and arcs pass 0. The result is the element number that ElementStore
// writes to n.
int16_t Stored(store::ElementScratchBuffers& sc, int16_t kind, int16_t count) {
  sc.aux[0] = count;
  const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
  return n;
}

// Lines, arcs and 15-point curves in turn, spread over the view.
store::ValueHandle Pattern() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  // Google Benchmark calls the benchmark function more than once, so each call closes the heap of
  // the call before and starts a new one. This comes before the loop because the references made
  // there are heap values.
  store::ValueHeapControl(store::kHeapClose);
  store::ValueHeapControl(store::kHeapCreate);
  store::ValueListsReset();
  std::vector<store::ValueHandle> refs;
  store::ElementScratchBuffers sc;
  for (int i = 0; i < kElements; ++i) {
    // A grid of 50 columns and 40 rows: i = 51 gives column 1, row 1, so x = 4.3 and y = 3.9. The
    // last element starts at x = 114.7, y = 76.1.
    const float x = 2.0f + (i % 50) * 2.3f, y = 2.0f + (i / 50) * 1.9f;
    int16_t n = 0;
    switch (i % 3) {
      case 0:
        sc.rec[0] = x, sc.rec[1] = y, sc.rec[2] = x + 2, sc.rec[3] = y + 1;
        n = Stored(sc, store::kKindLine, 0);
        break;
      case 1:
        sc.rec[0] = x, sc.rec[1] = y, sc.rec[2] = 0.8f, sc.rec[3] = 10, sc.rec[4] = 200;
        n = Stored(sc, store::kKindArc, 0);
        break;
      default:
        for (int k = 0; k < kCurvePoints; ++k) {
          sc.rec[2 * k] = x + 0.15f * k;
          sc.rec[2 * k + 1] = y + 0.5f * std::sin(k * 0.7f);
        }
        // The points fill rec[0] to rec[29]. The two floats after them are zeroed here because sc
        // is shared by all the elements and not cleared between them.
        sc.rec[2 * kCurvePoints] = sc.rec[2 * kCurvePoints + 1] = 0;
        n = Stored(sc, store::kKindCurve, kCurvePoints);
        break;
    }
    refs.push_back(geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
  }
  return store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                     static_cast<int>(refs.size()));
}

// The last argument 4 draws the image at e and 0 removes it. A removal must get the same e as the
// drawing before it, so e changes only between the two calls of a step.
void BM_DragFeedbackStep(benchmark::State& state) {
  benchsupport::BenchViewWindow w("DragListBench");
  const store::ValueHandle list = Pattern();
  const PointF s{50, 40};
  PointF e{50, 40};
  // Drawn before timing starts, so that the first timed step already has an old image to remove.
  editing::DragListApply(1, 0, list, s, e, s, s, 4);
  int step = 0;
  for (auto _ : state) {
    editing::DragListApply(1, 0, list, s, e, s, s, 0);
    // e.x goes 49.5, 50.5, 49.5 and so on, so every step really moves the image and the drag never
    // drifts out of the view.
    e = PointF{50.0f + ((step++ & 1) ? 0.5f : -0.5f), 40.0f};
    editing::DragListApply(1, 0, list, s, e, s, s, 4);
  }
  editing::DragListApply(1, 0, list, s, e, s, s, 0);
}
BENCHMARK(BM_DragFeedbackStep)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "drag-list");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::WorkFilesReset();
  shell::CommandTableReset();
  ui::UiShutdown();
  std::error_code ignored;
  // Step out of the folder before deleting it, as some systems refuse to remove a current
  // directory. Errors go into ignored, so a failed cleanup neither throws nor changes the exit
  // code.
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
