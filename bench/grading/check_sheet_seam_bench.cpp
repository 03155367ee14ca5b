// The check sheet's seam-allowance run of one item (widths at four points,
// two of them tapers, and two corners) on a piece of 40 edges graded into
// 20 sizes, against the seam-line generation of the same record in the same
// 20 sizes, in the same run. The run finds the piece through the automatic
// areas, deletes the seam allowance of the previous iteration, traces the
// outline, lays widths and corners and generates and stores the record in
// every size. Goal: within 1.5 generations. docs/performance.md keeps the
// medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "display/element_names.h"
#include "display/views/view.h"
#include "editing/graded/check_sheet_seam.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/run/grading_run.h"
#include "grading/handlers_register.h"
#include "grading/run/size_element_count.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "shell/areas/area_commands.h"
#include "shell/input/operation_input.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/heap_slot_modes.h"
#include "store/environment/environment_settings.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int kSizes = 20;
constexpr int kEdges = 40;

void Name(int16_t n, int e) {
  char six[8];
  std::memset(six, ' ', 8);
  six[0] = 'E';
  six[1] = static_cast<char>('0' + e / 10);
  six[2] = static_cast<char>('0' + e % 10);
  int16_t count = 0;
  display::ElementNameQuery(2, six, &n, 0, &count);
}

// A 40-gon of radius 30 about (50, 40), scaled by 1 + 0.01 (k - 1) in size
// k; size 1 holds the masters.
void PieceMake() {
  store::ElementScratchBuffers sc;
  int16_t masters[kEdges] = {};
  for (int16_t k = 1; k <= kSizes; ++k) {
    const float r = 30.0f * (1.0f + 0.01f * static_cast<float>(k - 1));
    for (int e = 0; e < kEdges; ++e) {
      const double a0 = 2 * M_PI * e / kEdges, a1 = 2 * M_PI * (e + 1) / kEdges;
      std::memset(sc.aux, 0, 64);
      sc.rec[0] = 50.0f + r * static_cast<float>(std::cos(a0));
      sc.rec[1] = 40.0f + r * static_cast<float>(std::sin(a0));
      sc.rec[2] = 50.0f + r * static_cast<float>(std::cos(a1));
      sc.rec[3] = 40.0f + r * static_cast<float>(std::sin(a1));
      const int16_t attrs[store::kAttrCount] = {k, 7, 1, 1, 0, 0};
      int16_t n = 0;
      store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
      int16_t master = k == 1 ? n : masters[e];
      if (k == 1) masters[e] = n;
      store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
      Name(n, e);
    }
  }
}

void Fill(char* field, size_t n, const char* text) {
  std::memset(field, ' ', n);
  std::memcpy(field, text, std::strlen(text));
}

void SheetMake() {
  grading::CheckSheetClear(grading::kGradingSheet);
  grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  t.sizeCount = kSizes;
  for (int s = 0; s < kSizes; ++s) t.sizeFlags[s] = 1;
  auto row = [&](int16_t kind, const char* tag) {
    const int r = t.itemCount++;
    t.kinds[r] = kind;
    t.computeFlags[r] = 1;
    Fill(t.names[r], grading::kCheckNameBytes, tag);
    Fill(t.tags[r], grading::kCheckTagBytes, tag);
    return r;
  };
  for (const char* e : {"E00", "E10", "E20", "E30"}) row(grading::kItemEntity, e);
  grading::SeamItem item;
  item.widthCount = 4;
  const char* names[4] = {"E10", "E20", "E30", "E00"};
  const float widths[4] = {1.0f, -1.5f, 1.0f, -0.8f};
  for (int i = 0; i < 4; ++i) {
    Fill(item.widthNames[i], grading::kElementNameBytes, names[i]);
    item.widthEnds[i] = grading::kEndRight;
    item.widths[i] = widths[i];
  }
  item.cornerCount = 2;
  for (int i = 0; i < 2; ++i) {
    Fill(item.cornerNames[i], grading::kElementNameBytes, names[i]);
    Fill(item.cornerSeconds[i], grading::kElementNameBytes, "");
    item.cornerEnds[i] = grading::kEndRight;
    item.cornerTypes[i] = static_cast<int16_t>(2 + i);
    item.cornerParameters[i] = 45.0f;
  }
  grading::SeamItemPut(item,
                       grading::CheckSheetItemRecords().records[row(grading::kItemSeam, "SEAM")]);
}

void Setup() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  sizes.first = 1;
  sizes.last = kSizes;
  for (int s = 0; s < kSizes; ++s) std::memcpy(sizes.names[s], "S     ", 6);
  PieceMake();
  store::DrawAttrsCurrent().size = 1;
  grading::HandlersRegister(true);
  shell::OperationInputRegister(true);
  grading::GradingFollowUps f;
  f.areasAutoBuild = [] { return shell::AreaAutoBuild(0); };
  grading::GradingFollowUpsSet(std::move(f));
  SheetMake();
  store::Environment().outlineMethod = 1;
}

void Teardown() {
  grading::GradingFollowUpsSet({});
  shell::OperationInputRegister(false);
  grading::HandlersRegister(false);
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}

int16_t RecordFind() {
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 &&
        kind == store::kKindSeamRecord)
      return n;
  }
  return 0;
}

void BM_CheckSheetSeamRun(benchmark::State& state) {
  const benchsupport::BenchViewWindow window("CheckSheetSeamBench");
  Setup();
  int16_t result = 0;
  const int before = store::WorkFileSlot(1).elementCount;
  for (auto _ : state) result = editing::CheckSheetSeamRun();
  // Elements each run adds (its seam lines, corners and record; the old
  // ones it deletes stay in the file as retired entries).
  state.counters["made"] = static_cast<double>(store::WorkFileSlot(1).elementCount - before) /
                           static_cast<double>(state.iterations());
  if (result != 0 || RecordFind() == 0) state.SkipWithError("the run stored no seam allowance");
  Teardown();
}

void BM_SeamLinesGenerate(benchmark::State& state) {
  const benchsupport::BenchViewWindow window("CheckSheetSeamBench");
  Setup();
  editing::CheckSheetSeamRun();
  const int16_t record = RecordFind();
  if (record == 0 || !seams::SeamRecordLoad(record)) {
    state.SkipWithError("no seam allowance to generate");
    Teardown();
    return;
  }
  const int16_t base = seams::SeamWork().record.size;
  // The temporary values of each size go again before the next, as the run
  // does it: without that the heap fills after a few sizes and the later
  // sizes make nothing, which would time far less work than the run's.
  constexpr int16_t kSlot = 90;
  store::ValueHeapSlot(store::kHeapSlotSave, kSlot);
  const int before = store::WorkFileSlot(1).elementCount;
  for (auto _ : state) {
    seams::SeamCopyIndex copies;
    const seams::SeamRunContext run{.copies = &copies};
    seams::SeamLinesGenerate(seams::kGenerateCreate, base, 0, run);
    store::ValueHeapSlot(store::kHeapSlotRestore, kSlot);
    for (int16_t k = 1; k <= kSizes; ++k) {
      if (k == base) continue;
      seams::SeamLinesGenerate(seams::kGenerateCreate, k, 0, run);
      store::ValueHeapSlot(store::kHeapSlotRestore, kSlot);
    }
  }
  state.counters["made"] = static_cast<double>(store::WorkFileSlot(1).elementCount - before) /
                           static_cast<double>(state.iterations());
  Teardown();
}

// Each run leaves the deleted elements of the one before in the work file:
// a few runs a repetition keep it well within its element limit.
BENCHMARK(BM_CheckSheetSeamRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SeamLinesGenerate)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "grading");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
