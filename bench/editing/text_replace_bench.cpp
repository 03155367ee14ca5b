// Replacing one text throughout the pattern: a work file of 30,000 elements
// of which 3,000 are texts (one in ten, every other one the text searched
// for), against one sequential read of the same elements through the store
// in the same run. The pattern is made once; each replacement swaps the two
// texts back and forth, so every pass rewrites 1,500 texts.
// docs/performance.md keeps the ratio.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_support.h"
#include "editing/text/text_edit.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

constexpr int kElements = 30000;
constexpr int kTextEvery = 10;

void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ElementScratchBuffers sc;
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  for (int i = 0; i < kElements; ++i) {
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    int16_t n = 0;
    if (i % kTextEvery == 0) {
      const float floats[9] = {static_cast<float>(i), 0, 1, 1, 1.2f, 2, 0, 0, 0};
      std::copy(floats, floats + 9, sc.rec);
      sc.aux[2] = sc.aux[3] = 1;
      editing::TextElementTextSet(sc.aux, (i / kTextEvery) % 2 == 0 ? "FRONT" : "BACK", "Gothic");
      store::ElementStore(1, store::kKindText, attrs, sc.rec, sc.aux, &n);
    } else {
      sc.rec[0] = static_cast<float>(i);
      sc.rec[2] = static_cast<float>(i);
      sc.rec[3] = 10;
      store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
    }
  }
}

void BM_TextReplaceThroughout(benchmark::State& state) {
  PatternMake();
  const char* words[2] = {"FRONT", "PANEL"};
  int pass = 0;
  for (auto _ : state) {
    const char* from = words[pass % 2];
    const char* to = words[(pass + 1) % 2];
    const store::ValueHandle values[2] = {store::ValueStringMake(from, 5),
                                          store::ValueStringMake(to, 5)};
    benchmark::DoNotOptimize(editing::TextElementsEdit(editing::kTextReplace, store::ValueEmpty(),
                                                       values, 0, store::ValueEmpty()));
    ++pass;
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_TextReplaceThroughout)->Unit(benchmark::kMillisecond);

// The floor: every element read once, in order, through the store.
void BM_SequentialRead(benchmark::State& state) {
  PatternMake();
  store::ElementScratchBuffers sc;
  for (auto _ : state) {
    double sum = 0;
    for (int16_t n = 1; n <= kElements; ++n) {
      int16_t kind = 0;
      store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      sum += sc.rec[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "text-replace-bench");
  store::ValueHeapControl(store::kHeapCreate);
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
