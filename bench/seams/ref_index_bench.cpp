// The element reference index rebuilt on a generated pattern of 20 pieces,
// each a seam allowance of 40 entries with two notch marks, the edges graded
// into 20 sizes, beside reading the same seam-allowance records with
// ElementGet alone in the same run. docs/performance.md keeps the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "notch_records/ref_index.h"
#include "platform/ui/app.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int kPieces = 20;
constexpr int kEntries = 40;
constexpr int kSizes = 20;
constexpr int kNotches = 2;

std::vector<int16_t> records;

int16_t Stored(int16_t kind, int16_t size, int16_t master, store::ElementScratchBuffers& sc) {
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
  seams::EntryOwnerWrite(n, -1, -1, master < 0 ? n : master);
  return n;
}

int16_t Line(float x1, float y1, float x2, float y2, int16_t size, int16_t master) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = x1;
  sc.rec[1] = y1;
  sc.rec[2] = x2;
  sc.rec[3] = y2;
  return Stored(store::kKindLine, size, master, sc);
}

// Pieces of 40 sides around circles, graded by scaling about their centres,
// with seam lines one unit outside and two notch marks on crossing lines.
void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  seams::SeamWorkReset();
  display::DrawAttrsCurrent().size = 1;
  records.clear();
  for (int p = 0; p < kPieces; ++p) {
    const float cx = 50.0f * (p % 5), cy = 50.0f * (p / 5.0f);
    auto corner = [&](int i, float r) {
      const double a = 2 * 3.14159265358979 * i / kEntries;
      return std::pair<float, float>{cx + r * static_cast<float>(std::cos(a)),
                                     cy + r * static_cast<float>(std::sin(a))};
    };
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = 1;
    r.colour = 3;
    r.count = kEntries;
    for (int16_t size = 1; size <= kSizes; ++size) {
      const float radius = 10.0f + 0.2f * (size - 1);
      for (int i = 0; i < kEntries; ++i) {
        const auto [x1, y1] = corner(i, radius);
        const auto [x2, y2] = corner(i + 1, radius);
        const int16_t e = Line(x1, y1, x2, y2, size, size == 1 ? -1 : r.edge[i]);
        if (size == 1) r.edge[i] = e;
      }
    }
    for (int i = 0; i < kEntries; ++i) {
      const auto [x1, y1] = corner(i, 11);
      const auto [x2, y2] = corner(i + 1, 11);
      r.seamLine[i] = Line(x1, y1, x2, y2, 1, -1);
      r.direction[i] = 1;
      r.width[i][0] = r.width[i][1] = 1;
    }
    for (int k = 0; k < kNotches; ++k) {
      const auto [x1, y1] = corner(10 * k, 8);
      const auto [x2, y2] = corner(10 * k, 13);
      seams::SeamMarkBlock b;
      b.markType = seams::kMarkTypeNotch;
      b.form1 = 1;
      b.entry = static_cast<int16_t>(10 * k);
      b.element = Line(x1, y1, x2, y2, 1, -1);
      store::ElementScratchBuffers sc;
      seams::SeamMarkBlockToFloats(b, sc.rec);
      r.notchMark[k] = Stored(seams::kSeamMarkKind, 1, -1, sc);
    }
    records.push_back(seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record));
  }
}

void BM_RefIndexRebuild(benchmark::State& state) {
  PatternMake();
  for (auto _ : state) notches::RefIndexRebuild();
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
  state.counters["rows"] = static_cast<double>(notches::RefIndex().rows.size());
}
BENCHMARK(BM_RefIndexRebuild)->Unit(benchmark::kMicrosecond);

// The same seam-allowance records read with ElementGet alone (argument 0),
// and with the notch marks they name (argument 1): everything a rebuild
// reads besides the index of the work file.
void BM_RecordsElementGet(benchmark::State& state) {
  PatternMake();
  const bool marks = state.range(0) == 1;
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<float> markRec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  int16_t attrs[store::kAttrCount];
  float extent[4];
  for (auto _ : state) {
    for (int16_t n : records) {
      int16_t kind = 0;
      store::ElementGet(1, n, &kind, attrs, extent, rec.data(), aux.data());
      benchmark::DoNotOptimize(kind);
      if (!marks) continue;
      seams::SeamAllowanceRecord r;
      seams::SeamRecordDecode(reinterpret_cast<const uint8_t*>(rec.data()), r);
      for (int16_t mark : r.notchMark)
        if (mark != 0) store::ElementGet(1, mark, &kind, attrs, extent, markRec.data(), aux.data());
    }
  }
}
BENCHMARK(BM_RecordsElementGet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ProgramDataBenchmarksRun(
      argc, argv, benchsupport::ProgramDataFolderEnter(argv[0], "seams-bench"));
}
