// The graded copies of a list of 2,000 elements (`GradedCopiesListFind`) in
// a work file of 30,000 lines: 2,000 masters in size 1, each with 14 copies
// in sizes 2 to 15 tied to it by their grading group, against one
// sequential read of the work file's element index in the same run. Goal:
// within three times the read. docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/bench_support.h"
#include "grading/run/graded_copies_find.h"
#include "grading/run/graded_copies_table.h"
#include "grading/tests/graded_piece.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int kMasters = 2000;
constexpr int kCopies = 14;

// The masters' numbers.
std::vector<int16_t> Build() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::ValueHeapControl(store::kHeapCreate);
  store::UndoControl(store::kUndoLevelsSet, -1);
  std::vector<int16_t> masters;
  for (int m = 0; m < kMasters; ++m) {
    const float y = static_cast<float>(m);
    const int16_t master = gradingtest::Line(0, y, 10, y, 1);
    masters.push_back(master);
    for (int c = 1; c <= kCopies; ++c) {
      const int16_t copy =
          gradingtest::Line(0, y, 10 + static_cast<float>(c), y, static_cast<int16_t>(c + 1));
      int16_t group = master;
      store::ElementInfoIo(1, store::kInfoWrite, copy, store::kInfoMaster, &group);
    }
  }
  return masters;
}

// Rewrites one element on every data page in place (undo is off), its
// geometry unchanged: every mid point a search kept is then stale, as after
// edits all over the drawing.
void EveryDataPageWritten(int16_t count) {
  int16_t lastPage = 0;
  store::ElementScratchBuffers sc;
  for (int i = 1; i <= count; ++i) {
    const int16_t n = static_cast<int16_t>(i);
    int16_t kind = 0, attrs[store::kAttrCount] = {}, page = 0, offset = 0, size = 0, number = n;
    store::ElementEntryLocate(1, store::kEntryRead, &kind, attrs, &page, &offset, &size, &number);
    if (page == lastPage) continue;
    lastPage = page;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
  }
}

// Arg 0: the copies of the 2,000 masters found in one search (after the
// first, with the mid points the searches before kept); arg 1: one
// sequential read of the index; arg 2: the masters' copies looked up one by
// one from a copy of each, as the edits look up a single element's; arg 3:
// arg 0 with every kept mid point stale (the rewrite before each search
// not timed).
void BM_GradedCopiesListFind(benchmark::State& state) {
  const std::vector<int16_t> masters = Build();
  const int16_t count = store::WorkFileSlot(1).elementCount;
  std::vector<uint8_t> entries(static_cast<size_t>(count) * 32);
  for (auto _ : state) {
    if (state.range(0) == 3) {
      state.PauseTiming();
      EveryDataPageWritten(count);
      state.ResumeTiming();
    }
    if (state.range(0) == 0 || state.range(0) == 3) {
      int16_t reference = 0;
      std::vector<grading::LinkedCopiesRow> rows;
      benchmark::DoNotOptimize(grading::GradedCopiesListFind(masters, 0, reference, rows));
    } else if (state.range(0) == 2) {
      int found = 0;
      for (const int16_t m : masters) {
        std::array<int16_t, grading::kGradedSizes + 1> table{};
        int16_t size = 0;
        // Its first copy, stored right after it: a copy's lookup walks the index.
        grading::GradedCopiesFind(static_cast<int16_t>(m + 1), table, size);
        found += table[15] != 0 ? 1 : 0;
      }
      benchmark::DoNotOptimize(found);
    } else {
      store::ElementEntriesRead(1, 1, count, entries.data());
      benchmark::DoNotOptimize(entries.data());
    }
  }
  state.counters["elements"] = count;
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}
BENCHMARK(BM_GradedCopiesListFind)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ProgramDataBenchmarksRun(
      argc, argv, benchsupport::ProgramDataFolderEnter(argv[0], "graded-copies-bench"));
}
