// The check sheet's value computation of 300 items (100 element lengths,
// 100 distances between element ends, 100 formulas over them) in 100 sizes
// on a pattern of 20,000 elements, 200 in each size and half of them named,
// against one full redraw of that pattern (every size shown) in the same
// run. Goal: within 2 redraws. docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "display/draw/element_draw.h"
#include "display/element_names.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_compute.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/handlers_register.h"
#include "grading/run/size_element_count.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

// 100 sizes of 200 elements make 20,000, which fits the int16_t element numbers (up to 32,767);
// check that product again before raising either constant.
constexpr int kSizes = 100;
constexpr int kPerSize = 200;
constexpr int kNamed = 100;  // per size: "E000" to "E099"

// Fills all eight bytes, padded with blanks and without a terminating zero, so the result is no C
// string. Three digits hold n from 0 to 999: 42 gives "E042" and four blanks.
void Name(char out[8], int n) {
  std::memset(out, ' ', 8);
  out[0] = 'E';
  out[1] = static_cast<char>('0' + n / 100);
  out[2] = static_cast<char>('0' + n / 10 % 10);
  out[3] = static_cast<char>('0' + n % 10);
}

// Every size repeats one grid of 20 columns, 6 apart, and 10 rows, 8 apart, from the same origin,
// so the sizes lie over one another and their shapes differ by the factor k alone.
void PatternMake() {
  store::ElementScratchBuffers sc;
  for (int s = 1; s <= kSizes; ++s) {
    for (int i = 0; i < kPerSize; ++i) {
      const float x = static_cast<float>(i % 20) * 6.0f, y = static_cast<float>(i / 20) * 8.0f;
      const float k = 1.0f + 0.01f * static_cast<float>(s);
      int16_t attrs[store::kAttrCount] = {static_cast<int16_t>(s), 7, 1, 1, 0, 0};
      int16_t kind = store::kKindLine;
      std::memset(sc.aux, 0, 64);
      // Lines and arcs alternate. A line spans 4k by 3k and is therefore 5k long: 5.05 in size 1,
      // where k is 1.01, and 10 in size 100, where k is 2.
      if (i % 2 == 0) {
        sc.rec[0] = x, sc.rec[1] = y, sc.rec[2] = x + 4.0f * k, sc.rec[3] = y + 3.0f * k;
      } else {
        kind = store::kKindArc;
        sc.rec[0] = x + 2, sc.rec[1] = y + 2, sc.rec[2] = 1.5f * k, sc.rec[3] = 0, sc.rec[4] = 135;
      }
      int16_t n = 0;
      store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
      // The same names come back in every size, so one name on the sheet stands for an element in
      // each of them.
      if (i < kNamed) {
        char name[8];
        Name(name, i);
        int16_t count = 0;
        display::ElementNameQuery(2, name, &n, 0, &count);
      }
    }
  }
}

// 100 entity rows E000..E099, 100 dist rows between neighbours' ends and
// 100 formulas over the entity rows, every size in use.
void SheetMake() {
  grading::CheckSheetClear(grading::kGradingSheet);
  grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  t.sizeCount = kSizes;
  for (int s = 0; s < kSizes; ++s) t.sizeFlags[s] = 1;
  // Appends at itemCount, which is why the sheet is cleared first, and returns the new row's
  // record for the item put. Name writes an 'E' that tag0 then replaces: 'D' with 5 gives "D005".
  auto row = [&](int16_t kind, char tag0, int n) {
    const int r = t.itemCount++;
    t.kinds[r] = kind;
    t.computeFlags[r] = 1;
    Name(t.tags[r], n);
    t.tags[r][0] = tag0;
    std::memcpy(t.names[r], t.tags[r], 8);
    return grading::CheckSheetItemRecords().records[r];
  };
  for (int n = 0; n < kNamed; ++n) row(grading::kItemEntity, 'E', n);
  for (int n = 0; n < kNamed; ++n) {
    grading::DistItem d;
    // Modes cycle through 0 to 2 and ends through 1 to 4. The neighbour wraps round: row 99 pairs
    // end 4 of E099 with end 1 of E000.
    d.mode = static_cast<int16_t>(n % 3);
    Name(d.first, n);
    Name(d.second, (n + 1) % kNamed);
    d.firstEnd = static_cast<int16_t>(1 + n % 4);
    d.secondEnd = static_cast<int16_t>(1 + (n + 1) % 4);
    d.factor = 1.0f;
    grading::DistItemPut(d, row(grading::kItemDist, 'D', n));
  }
  for (int n = 0; n < kNamed; ++n) {
    grading::FormItem f;
    std::memset(f.formula, ' ', sizeof f.formula);
    char a[8], b[8];
    Name(a, n);
    Name(b, (n + 7) % kNamed);
    // Four bytes of each name leave out its padding: n = 95 gives "E095+E002/2", since 102 wraps
    // to 2.
    std::memcpy(f.formula, a, 4);
    f.formula[4] = '+';
    std::memcpy(f.formula + 5, b, 4);
    std::memcpy(f.formula + 9, "/2", 2);
    grading::FormItemPut(f, row(grading::kItemForm, 'F', n));
  }
}

// Both benchmarks start from this state, so their times compare on the same pattern and sheet. The
// work file, drawing state and value heap come before the elements stored in them.
void Setup() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  sizes.first = 1;
  sizes.last = kSizes;
  for (int s = 0; s < kSizes; ++s) std::memcpy(sizes.names[s], "S     ", 6);
  PatternMake();
  store::DrawAttrsCurrent().size = 43;
  grading::HandlersRegister(true);
  SheetMake();
  display::ViewSizesShow(4, 0, 1, 255);
}

void Teardown() {
  grading::HandlersRegister(false);
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}

void BM_CheckSheetCompute(benchmark::State& state) {
  const benchsupport::BenchViewWindow window("CheckSheetBench");
  Setup();
  // Counted before the loop, so the time covers the value computation alone.
  const grading::SizeElementCounts counts = grading::CheckSheetSizeElementCounts();
  int16_t result = 0;
  for (auto _ : state) result = grading::CheckSheetValuesCompute(grading::kComputeAllSizes, counts);
  // Holds the outcome of the last iteration; each one overwrites the result before it.
  if (result != 0) state.SkipWithError("the computation stopped");
  Teardown();
}

void BM_FullRedraw(benchmark::State& state) {
  const benchsupport::BenchViewWindow window("CheckSheetBench");
  Setup();
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  Teardown();
}

BENCHMARK(BM_CheckSheetCompute)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "grading");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
