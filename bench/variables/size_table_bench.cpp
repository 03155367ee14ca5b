// Measuring the variable size table: 100 length variables over 30 sizes of
// a graded pattern of 10,020 lines (334 graded lines, each in 30 sizes, its
// copies grouped under the size-1 master), against 30 full redraws of the
// same pattern in the same run (the measuring walks the sizes once each, as
// a redraw per size would). Goal: below the 30 redraws. docs/performance.md
// keeps the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "macros/variables/pattern_variables.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_size.h"
#include "macros/variables/var_tables.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int kSizes = 30;
constexpr int kGradedLines = 334;
constexpr int kVariables = 100;

// One graded line: its master in size 1 and a copy in each other size,
// 0.5 longer per size.
int16_t GradedLine(int i) {
  const float x = static_cast<float>(i % 20) * 6.0f, y = static_cast<float>(i / 20) * 4.5f;
  int16_t master = 0;
  for (int s = 1; s <= kSizes; ++s) {
    benchsupport::LineStore(x, y, x + 4.0f + 0.05f * static_cast<float>(s), y,
                            static_cast<int16_t>(s));
    const int16_t n = store::WorkFileSlot(1).elementCount;
    if (s == 1) master = n;
    int16_t link = master;
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &link);
  }
  return master;
}

void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::ValueHeapControl(store::kHeapCreate);
  store::UndoControl(store::kUndoLevelsSet, -1);
  files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  sizes.first = 1;
  sizes.last = kSizes;
  for (int s = 0; s < kSizes; ++s) std::memcpy(sizes.names[s], "S     ", 6);
  display::core::SizeListBuild(0);
  macros::PatternVariablesReset();
  macros::VarTablesReset();
  for (int i = 0; i < kGradedLines; ++i) {
    const int16_t master = GradedLine(i);
    if (i >= kVariables) continue;
    macros::VarRecord r;
    r.kind = store::kVarLength;
    char name[16] = {};
    std::snprintf(name, sizeof name, "v%d", i);
    std::memset(r.name, ' ', sizeof r.name);
    std::memcpy(r.name, name, std::strlen(name));
    r.links[0] = master;
    r.choices[0] = 1;
    macros::VarListControl c = macros::VarControl();
    const int16_t index = ++c.count[0];
    macros::VarControlPut(c);
    macros::VarPut(1, index, r);
  }
  store::DrawAttrsCurrent().size = 1;
  display::ViewSizesShow(4, 0, 1, 255);  // every size shown: a full redraw draws all
}

void BM_SizeTableMeasure(benchmark::State& state) {
  const benchsupport::BenchViewWindow window("VariablesBench");
  PatternMake();
  const auto measured = std::make_unique<macros::VarSizeTable>();
  macros::VarSizeTable& table = *measured;
  for (auto _ : state) {
    macros::VarSizeTableLoad(macros::kVarSizeMeasure, macros::kVarSizeNoDisplay, &table, nullptr,
                             0);
    benchmark::DoNotOptimize(table.cell[kVariables - 1][kSizes - 1]);
  }
  state.counters["last"] = table.cell[kVariables - 1][kSizes - 1];
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}
BENCHMARK(BM_SizeTableMeasure)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ThirtyRedraws(benchmark::State& state) {
  const benchsupport::BenchViewWindow window("VariablesBench");
  PatternMake();
  for (auto _ : state) {
    for (int s = 1; s <= kSizes; ++s) {
      store::DrawAttrsCurrent().size = static_cast<int16_t>(s);
      display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
    }
  }
  store::DrawAttrsCurrent().size = 1;
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}
BENCHMARK(BM_ThirtyRedraws)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "variables");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
