// The design cut over a 1,000-element piece (a closed outline of lines on a
// circle of radius 100) along a 10-segment cut line across it, the part on
// one side shifted; against reading and rewriting the same 1,000 elements
// unchanged through the store in the same run. The goal is at most twice
// the rewrite. shapely_split.py times shapely's split of the same outline
// beside it; docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "drafting/cuts/design_cut.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/app.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

constexpr int kPiece = 1000;

struct Drawing {
  std::vector<int16_t> piece;
  int16_t cut = 0;
};

// A fresh drawing with the piece and the cut line.
Drawing DrawingMake() {
  Drawing d;
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  store::ElementScratchBuffers sc;
  const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  for (int i = 0; i < kPiece; ++i) {
    const double a0 = 2 * M_PI * i / kPiece, a1 = 2 * M_PI * (i + 1) / kPiece;
    sc.rec[0] = static_cast<float>(100 * std::cos(a0));
    sc.rec[1] = static_cast<float>(100 * std::sin(a0));
    sc.rec[2] = static_cast<float>(100 * std::cos(a1));
    sc.rec[3] = static_cast<float>(100 * std::sin(a1));
    int16_t n = 0;
    store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
    d.piece.push_back(n);
  }
  // Eleven points across the circle, slightly wavy.
  for (int k = 0; k <= 10; ++k) {
    sc.rec[2 * k] = static_cast<float>(-120 + 24 * k);
    sc.rec[2 * k + 1] = static_cast<float>(5 * std::sin(k));
  }
  sc.aux[0] = 11;
  store::ElementStore(1, store::kKindPolyline, attrs, sc.rec, sc.aux, &d.cut);
  return d;
}

store::ValueHandle Refs(const std::vector<int16_t>& numbers) {
  std::vector<store::ValueHandle> refs;
  for (int16_t n : numbers) refs.push_back(geometry::ElementRefValueMake(1, 0, n, 0, 0));
  return store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                     static_cast<int>(refs.size()));
}

void BM_DesignCutApply(benchmark::State& state) {
  size_t moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Drawing d = DrawingMake();
    const store::ValueHandle piece = Refs(d.piece), cut = Refs({d.cut});
    state.ResumeTiming();
    store::ValueHandle staying, moving;
    drafting::PointF reference{-120, 0};
    drafting::DesignCutApply({0, 0}, {0, 3}, 0.0f, piece, cut, {0, 50}, reference,
                             drafting::kCutBoth, staying, moving);
    moved = static_cast<size_t>(store::ValueCount(moving));
  }
  state.counters["moved"] = static_cast<double>(moved);
}
BENCHMARK(BM_DesignCutApply)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReadRewriteUnchanged(benchmark::State& state) {
  store::ElementScratchBuffers sc;
  for (auto _ : state) {
    state.PauseTiming();
    const Drawing d = DrawingMake();
    state.ResumeTiming();
    for (int16_t n : d.piece) {
      int16_t kind = 0, number = n;
      store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
    }
  }
}
BENCHMARK(BM_ReadRewriteUnchanged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "cut");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFilesReset();
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  std::error_code ignored;
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
