// ElementsTransformRun moving, then copying, 10,000 elements of a generated
// pattern that carries seam-allowance records (each with a notch mark),
// beside reading and rewriting the same 10,000 elements unchanged through
// the store in the same run. docs/performance.md keeps the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "editing/transform/element_transform.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/app.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

// Builds a drawing in work file 1 and times work on its first elements. PatternMake resets the
// store and draws the pieces and filler lines, Listed turns element numbers into a value list, and
// ElementsTransformRun takes that list with a from-to pair of points. The read and rewrite loop
// visits the same number range without a list, as the yardstick. The cases share the store's
// global state, so each one calls PatternMake before anything else.
constexpr int kPieces = 100;
constexpr int kEntries = 40;
constexpr int kListed = 10000;
// A copy takes at most 8,000 elements (its copy tables).
constexpr int kCopied = 8000;

// Stores whatever the caller has left in sc.rec, so the record must be filled first. The returned
// number stays 0 if the store sets none.
int16_t Stored(store::ElementScratchBuffers& sc, int16_t kind) {
  const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
  return n;
}

// Overwrites the first four floats of sc.rec; anything built there earlier must already be stored.
int16_t Line(store::ElementScratchBuffers& sc, float x1, float y1, float x2, float y2) {
  sc.rec[0] = x1;
  sc.rec[1] = y1;
  sc.rec[2] = x2;
  sc.rec[3] = y2;
  return Stored(sc, store::kKindLine);
}

// Pieces of 40 sides with their seam lines and one notch mark each, then
// plain lines up to `total` elements.
void PatternMake(int total) {
  // The value heap is closed and created anew here, so handles from before this call must not be
  // used after it; callers build their lists afterwards.
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapClose);
  store::ValueHeapControl(store::kHeapCreate);
  store::ValueListsReset();
  seams::SeamWorkReset();
  display::DrawAttrsCurrent().size = 1;
  store::ElementScratchBuffers sc;
  for (int p = 0; p < kPieces; ++p) {
    // A grid of ten by ten: piece 37 is centred on (350, 150). The largest radius used is 13, so
    // pieces 50 apart do not touch.
    const float cx = 50.0f * (p % 10), cy = 50.0f * (p / 10);
    // Corners lie 9 degrees apart (360 / 40). Side 39 ends at corner 40, a full turn, which closes
    // the outline.
    auto corner = [&](int i, float r) {
      const double a = 2 * 3.14159265358979 * i / kEntries;
      return std::pair<float, float>{cx + r * static_cast<float>(std::cos(a)),
                                     cy + r * static_cast<float>(std::sin(a))};
    };
    // This is the shared seam work record, the same object stored at the end of the loop, so it is
    // cleared for each piece.
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = 1;
    r.colour = 3;
    r.count = kEntries;
    for (int i = 0; i < kEntries; ++i) {
      const auto [x1, y1] = corner(i, 10);
      const auto [x2, y2] = corner(i + 1, 10);
      r.edge[i] = Line(sc, x1, y1, x2, y2);
      const auto [s1, t1] = corner(i, 11);
      const auto [s2, t2] = corner(i + 1, 11);
      r.seamLine[i] = Line(sc, s1, t1, s2, t2);
      r.direction[i] = 1;
      // Matches the drawing: corners at radius 10 and 11 are 1 apart.
      r.width[i][0] = r.width[i][1] = 1;
    }
    // The notch line runs from radius 8 to 13, crossing both the side and its seam line at corner
    // 0.
    const auto [x1, y1] = corner(0, 8);
    const auto [x2, y2] = corner(0, 13);
    seams::SeamMarkBlock b;
    b.markType = seams::kMarkTypeNotch;
    b.form1 = 1;
    b.entry = 0;
    b.element = Line(sc, x1, y1, x2, y2);
    // Must follow the Line call above, which supplies the element number and overwrites sc.rec.
    seams::SeamMarkBlockToFloats(b, sc.rec);
    r.notchMark[0] = Stored(sc, seams::kSeamMarkKind);
    seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  }
  // Starts from the actual count, so the total holds however many elements the records took.
  // Integer division makes rows of 500: i = 10250 gives x 250, y 620.
  for (int i = store::WorkFileSlot(1).elementCount; i < total; ++i)
    Line(sc, static_cast<float>(i % 500), 600.0f + i / 500, static_cast<float>(i % 500) + 0.5f,
         600.0f + i / 500);
}

store::ValueHandle Listed(int count) {
  std::vector<store::ValueHandle> refs;
  // The int16_t counter needs count below 32767, or the loop could not end.
  for (int16_t n = 1; n <= count; ++n)
    refs.push_back(geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
  return store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                     static_cast<int>(refs.size()));
}

void BM_TransformMove(benchmark::State& state) {
  PatternMake(30000);
  store::ValueHandle v[5] = {Listed(kListed),
                             store::ValueListCombine(geometry::PointValueMake(0, 0),
                                                     geometry::PointValueMake(0.001f, 0.0f))};
  // The same list serves every iteration, and the 0.001 shifts add up on the same elements.
  for (auto _ : state) benchmark::DoNotOptimize(editing::ElementsTransformRun(2, 1, v));
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_TransformMove)->Unit(benchmark::kMillisecond);

// 8,000 copies (the most one copy takes) need room under the store's limit
// of 30,000 numbers: the pattern holds 21,000 elements before each copy.
void BM_TransformCopy(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PatternMake(21000);
    // Rebuilt each time because PatternMake renews the heap. The shift of 1000 puts the copies
    // above the pattern, whose top line is at y 641.
    store::ValueHandle v[5] = {
        Listed(kCopied),
        store::ValueListCombine(geometry::PointValueMake(0, 0), geometry::PointValueMake(0, 1000))};
    state.ResumeTiming();
    benchmark::DoNotOptimize(editing::ElementsTransformRun(2, 11, v));
  }
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_TransformCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same 10,000 (or 8,000) elements read and rewritten unchanged.
void BM_ReadRewrite(benchmark::State& state) {
  PatternMake(30000);
  const int count = static_cast<int>(state.range(0));
  store::ElementScratchBuffers sc;
  for (auto _ : state) {
    for (int16_t n = 1; n <= count; ++n) {
      int16_t kind = 0;
      store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      // Kinds outside this range are read but not rewritten, so fewer updates than reads can
      // occur.
      if (kind < 1 || kind >= store::kKindNotchDef) continue;
      int16_t number = n;
      store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
    }
  }
}
BENCHMARK(BM_ReadRewrite)->Arg(kListed)->Arg(kCopied)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "editing-bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFilesReset();
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  // Removal comes after the store is reset, and the error code keeps a failed removal from
  // throwing.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
