// Coordinate grading's registry on 20 pieces of the grading tests' graded
// piece (grading/tests/graded_piece.h), each its own area, graded from base
// size 50 into every other size 1 to 100: registering the ends of every
// element of sizes 1 to 100 and numbering them from the base size, against
// one sequential read of every element entry in the same run. Goal: within
// three times the read. docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/grading/graded_pieces.h"
#include "display/draw_attrs.h"
#include "files/size_settings.h"
#include "grading/points/coord_grade.h"
#include "grading/points/coord_points.h"
#include "grading/run/grading_run.h"
#include "grading/grading_settings.h"
#include "grading/tests/graded_piece.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int16_t kBase = 50;
constexpr int kLastSize = 100;

void Build() {
  grading::GradingAreaTable table = benchgrading::GradedPiecesBuild(kBase, kLastSize);
  grading::GradingCompute(table);
  store::DrawAttrsCurrent().size = kBase;
}

// Arg 0: the registry reset, every element's ends registered and numbered;
// arg 1: one sequential read of every element entry.
void BM_CoordRegister(benchmark::State& state) {
  Build();
  std::vector<int16_t> all;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) all.push_back(n);
  store::ElementScratchBuffers b;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      int16_t index = 0, number = 0;
      grading::CoordPointRegistry(grading::kCoordReset, index, 0, number, nullptr, nullptr);
      // As the command does it: the block written once, numbered.
      const grading::CoordWritesHold hold;
      grading::CoordSizeBoxes boxes;
      grading::CoordEndsRegister(all, boxes);
      grading::CoordEndsNumber(boxes, false);
    } else {
      int kinds = 0;
      for (const int16_t n : all) {
        int16_t kind = 0;
        store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux);
        kinds += kind;
      }
      benchmark::DoNotOptimize(kinds);
    }
  }
  state.counters["elements"] = static_cast<double>(all.size());
  state.counters["entries of the base size"] = grading::CoordPointCount(kBase);
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}
BENCHMARK(BM_CoordRegister)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
