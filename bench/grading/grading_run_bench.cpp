// The grading computation on 20 pieces of the grading tests' graded piece
// (grading/tests/graded_piece.h: lines, a curve across an x control line, a
// half circle made a 15-point curve, points, and grading points of all
// five types), each its own area, graded from base size 10 into sizes 1
// to 21 (20 sizes), against one full redraw of the graded result in the
// same run. Goal: the run under one second. docs/performance.md keeps the
// medians.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "bench/grading/graded_pieces.h"
#include "display/draw_attrs.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "grading/checks/grading_check.h"
#include "grading/run/grading_run.h"
#include "grading/grading_settings.h"
#include "grading/tests/graded_piece.h"
#include "platform/ui/window.h"
#include "shell/hooks/grading_check_hooks.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int16_t kBase = 10;
constexpr int kLastSize = 21;

grading::GradingAreaTable Build() { return benchgrading::GradedPiecesBuild(kBase, kLastSize); }

// Arg 0: the run (its copies deleted and made again each time); arg 1: one
// full redraw of the graded result.
void BM_GradingRun(benchmark::State& state) {
  const benchsupport::BenchViewWindow window("GradingRunBench");
  grading::GradingAreaTable t = Build();
  grading::GradingCompute(t);
  display::ViewSizesShow(4, 0, 1, 255);
  for (auto _ : state) {
    if (state.range(0) == 0)
      grading::GradingCompute(t);
    else
      display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  }
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}
BENCHMARK(BM_GradingRun)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)  // each run retires 2,800 copies: the store's numbers run out otherwise
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The duplicate-point and sewing check on the same graded result (arg 0),
// against one full redraw of it (arg 1). Goal: the check within 10 redraws.
void BM_GradingCheckRun(benchmark::State& state) {
  const benchsupport::BenchViewWindow window("GradingCheckBench");
  grading::GradingAreaTable t = Build();
  grading::GradingCompute(t);
  display::ViewSizesShow(4, 0, 1, 255);
  // The notch definitions and seam-allowance records read as the program
  // reads them.
  shell::GradingCheckHooksRegister(true);
  for (auto _ : state) {
    if (state.range(0) == 0)
      grading::GradingCheckRun(0.2f);
    else
      display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  }
  shell::GradingCheckHooksRegister(false);
  grading::GradingModifyStateReset();
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}
BENCHMARK(BM_GradingCheckRun)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
