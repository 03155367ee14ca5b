// The contour tracer on a closed polygon of 2,000 line elements (gathering,
// joint flags, start search and the walk), and the piece outline assembly of
// a closed polygon of 200 line elements, both read from a fresh work file.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/outlines/contour.h"
#include "platform/ui/app.h"
#include "shell/commands/command_table.h"
#include "shell/environment.h"
#include "store/elements/element_ops.h"
#include "geometry/outlines/piece_outline.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

// A closed polygon of n sides on a circle of radius 100, stored as lines.
std::vector<int16_t> PolygonStore(int n) {
  // Both benchmarks build their polygon through here, so each starts from reset work files and not
  // from the lines of the one before.
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  // The tolerance has to stay below the side length. 2,000 sides on radius 100 are about 0.314
  // long, 200 sides about 3.14, both above 0.2.
  shell::Environment().joinTolerance = 0.2f;
  store::ElementScratchBuffers sc;
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  std::vector<int16_t> numbers;
  for (int i = 0; i < n; ++i) {
    // Side i ends at the angle where side i + 1 starts, computed by the same expression, so inner
    // corners agree exactly. The last side ends at 2 * pi, where the sine leaves about -2.4e-14
    // instead of 0, so the ring closes within the tolerance and not bit for bit.
    const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
    sc.rec[0] = static_cast<float>(100 * std::cos(a0));
    sc.rec[1] = static_cast<float>(100 * std::sin(a0));
    sc.rec[2] = static_cast<float>(100 * std::cos(a1));
    sc.rec[3] = static_cast<float>(100 * std::sin(a1));
    int16_t e = 0;
    store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &e);
    numbers.push_back(e);
  }
  return numbers;
}

void BM_ContourTrace2000(benchmark::State& state) {
  const std::vector<int16_t> numbers = PolygonStore(2000);
  size_t walked = 0;
  geometry::ContourTrace trace;
  for (auto _ : state) {
    geometry::ContourSegmentsGather(trace, geometry::kGatherNumbers, store::ValueEmpty(),
                                    numbers.data(), static_cast<int>(numbers.size()));
    // The walk runs on what the gather has just put into the same trace, so the two calls must
    // keep this order.
    const int16_t rc = geometry::ContourWalk(trace, 0, 0, store::ValueEmpty(), nullptr);
    walked = trace.path.codes.size();
    benchmark::DoNotOptimize(rc);
    // The heap is created anew inside the timed loop, so its cost is part of each iteration's
    // figure.
    store::ValueHeapControl(store::kHeapCreate);
  }
  state.counters["segments"] = static_cast<double>(walked);
}
BENCHMARK(BM_ContourTrace2000)->Unit(benchmark::kMillisecond);

void BM_PieceOutline200(benchmark::State& state) {
  std::vector<int16_t> numbers = PolygonStore(200);
  // Must follow PolygonStore, which sets joinTolerance.
  geometry::PieceJoinToleranceRefresh();
  // Room for 256 numbers, more than the 200 elements of the polygon; the size is handed over in
  // the result list.
  std::vector<int16_t> out(256);
  geometry::ElementNumberList in{static_cast<int32_t>(numbers.size()), numbers.data(),
                                 static_cast<int32_t>(numbers.size())};
  geometry::ElementNumberList result{0, out.data(), static_cast<int32_t>(out.size())};
  for (auto _ : state) {
    const int16_t rc = geometry::PieceContourElements(0, 0, 1, 1, 0, &in, &result);
    benchmark::DoNotOptimize(rc);
  }
  state.counters["elements"] = static_cast<double>(result.count);
}
BENCHMARK(BM_PieceOutline200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "chains-bench");
  store::ValueHeapControl(store::kHeapCreate);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // These closing steps repeat those of ProgramDataBenchmarksRun in bench_support.h, so a change
  // to their order concerns both places.
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFilesReset();
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
