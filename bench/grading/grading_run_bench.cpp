// The grading computation on 20 pieces of the grading tests' graded piece
// (grading/tests/graded_piece.h: lines, a curve across an x control line, a
// half circle made a 15-point curve, points, and grading points of all
// five types), each its own area, graded from base size 10 into sizes 1
// to 21 (20 sizes), against one full redraw of the graded result in the
// same run. Goal: the run under one second. docs/performance.md keeps the
// medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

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
#include "store/elements/element_records.h"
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

// The grading run at a growing number of pieces and of sizes, against
// storing the same copies alone (each record with its links and group).
// Each piece of the graded piece grades into every size of 1 to the last
// but the base (the middle one): at 100 sizes 693 copies a piece, 27,720
// for 40 pieces, within the 30,000 elements a work file holds. Goals: the
// run within three times the stores alone, and growing linearly with the
// pieces and with the sizes (the time per piece and size the same at 10, 20
// and 40 pieces of 100 sizes and at 25, 50 and 100 sizes of 40 pieces).
int16_t WideBase(int lastSize) { return static_cast<int16_t>(lastSize / 2); }

// The piece's copies are lines, points and curves of at most 15 points:
// their geometry and counts fit in the leading floats and shorts.
constexpr int kCopyFloats = 64;
constexpr int kCopyShorts = 16;

struct CopyRecord {
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  float rec[kCopyFloats] = {};
  int16_t aux[kCopyShorts] = {};
  uint8_t links[18] = {};
  int16_t master = 0;
};

// The copies one run makes on a fresh pattern of that many pieces (its
// live elements of the graded sizes: some take the free entries the
// grading points left), as stored, in number order.
std::vector<CopyRecord> CopiesOfRun(int pieces, int lastSize) {
  const int16_t base = WideBase(lastSize);
  grading::GradingAreaTable t = benchgrading::GradedPiecesBuild(base, lastSize, pieces);
  grading::GradingCompute(t);
  std::vector<CopyRecord> copies;
  store::ElementScratchBuffers s;
  for (int n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    CopyRecord c;
    if (store::ElementGet(1, static_cast<int16_t>(n), &c.kind, c.attrs, s.extent, s.rec, s.aux) !=
            0 ||
        c.kind < 1 || c.kind >= store::kKindRetired || c.attrs[store::kAttrSize] == base ||
        c.attrs[store::kAttrSize] > lastSize)
      continue;
    std::copy(s.rec, s.rec + kCopyFloats, c.rec);
    std::copy(s.aux, s.aux + kCopyShorts, c.aux);
    store::ElementInfoIo(1, store::kInfoRead, static_cast<int16_t>(n), store::kInfoLinks, c.links);
    store::ElementInfoIo(1, store::kInfoRead, static_cast<int16_t>(n), store::kInfoMaster,
                         &c.master);
    copies.push_back(c);
  }
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
  return copies;
}

// Arg 0: pieces; arg 1: the last size (sizes 1 to it); arg 2: 0 the run on
// a fresh pattern, 1 the stores of the same copies alone on a fresh pattern
// (the pattern built untimed).
void BM_GradingPieces(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  const int lastSize = static_cast<int>(state.range(1));
  const bool storesAlone = state.range(2) == 1;
  std::vector<CopyRecord> copies;
  if (storesAlone) copies = CopiesOfRun(pieces, lastSize);
  size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    grading::GradingAreaTable t =
        benchgrading::GradedPiecesBuild(WideBase(lastSize), lastSize, pieces);
    const int16_t before = store::WorkFileSlot(1).elementCount;
    state.ResumeTiming();
    if (storesAlone) {
      store::ElementScratchBuffers s;
      std::fill(s.rec, s.rec + store::kElementRecFloats, 0.0f);
      std::fill(s.aux, s.aux + store::kElementAuxShorts, int16_t{0});
      for (CopyRecord& c : copies) {
        std::copy(c.rec, c.rec + kCopyFloats, s.rec);
        std::copy(c.aux, c.aux + kCopyShorts, s.aux);
        int16_t number = 0;
        store::DrawAttrsCurrent().size = c.attrs[store::kAttrSize];
        store::ElementStore(1, c.kind, c.attrs, s.rec, s.aux, &number);
        // What a copy carries besides its record: its links and its group.
        store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoLinks, c.links);
        store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoMaster, &c.master);
      }
    } else {
      grading::GradingCompute(t);
    }
    state.PauseTiming();
    made = static_cast<size_t>(store::WorkFileSlot(1).elementCount - before);
    store::ValueHeapControl(store::kHeapClose);
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    state.ResumeTiming();
  }
  state.counters["elements added"] = static_cast<double>(made);
}
BENCHMARK(BM_GradingPieces)
    ->ArgsProduct({{10, 20}, {100}, {0, 1}})      // the pieces axis (with 40 x 100 below)
    ->ArgsProduct({{40}, {25, 50, 100}, {0, 1}})  // the sizes axis
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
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
    grading::GradingCheckCounts counts;
    if (state.range(0) == 0)
      grading::GradingCheckRun(0.2f, {}, {}, counts);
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
