// Offsets of values on the value heap: a 15-point curve offset with a
// changing width, and a 100-element chain of lines and curves oriented from
// its start and offset item by item (the chain's corner trimming is not
// built yet, so only these two stages are timed).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/records.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// The heap file lies in the current folder: each run gets its own.
struct HeapFolder {
  HeapFolder() {
    char pattern[] = "/tmp/quelmar-valgeom-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    store::ValueHeapControl(store::kHeapCreate);
    store::ValueHeapControl(store::kHeapBasePin);  // the test values stay below the base
  }
  ~HeapFolder() {
    store::ValueHeapControl(store::kHeapClose);
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder, previous;
};

ValueHandle WavyCurve(int n, float x0, float y0) {
  std::vector<PointF> points;
  for (int k = 0; k < n; ++k)
    points.push_back(PointF{x0 + 2.0f * k, y0 + 1.5f * static_cast<float>(std::sin(k * 0.7))});
  points.push_back(PointF{});
  return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(n), points.data());
}

void BM_CurveOffset15(benchmark::State& state) {
  HeapFolder heap;
  const ValueHandle curve = WavyCurve(15, 0, 0);
  store::ValueHeapControl(store::kHeapBasePin);
  const float widths[2] = {1.0f, 3.0f};
  for (auto _ : state) {
    store::ValueHeapControl(store::kHeapMarkPush);
    benchmark::DoNotOptimize(geometry::ValueOffset(-1, curve, widths, {}));
    store::ValueHeapControl(store::kHeapMarkPop);
  }
}
BENCHMARK(BM_CurveOffset15);

void BM_ChainItemsOffset100(benchmark::State& state) {
  HeapFolder heap;
  // 100 items end to end: lines alternating with 5-point curves, every
  // third item running against the chain.
  std::vector<ValueHandle> items;
  float x = 0;
  for (int k = 0; k < 100; ++k) {
    ValueHandle item;
    if (k % 2 == 0)
      item = geometry::LineValueFromCoords(x, 0, x + 4, 0);
    else
      item = WavyCurve(5, x, 0);
    if (k % 3 == 0 && k % 2 == 0) item = geometry::LineValueFromCoords(x + 4, 0, x, 0);
    x += k % 2 == 0 ? 4.0f : 8.0f;
    items.push_back(item);
  }
  ValueHandle chain = store::ValueListCombine(items[0]);
  for (size_t k = 1; k < items.size(); ++k) chain = store::ValueListAppend(chain, items[k]);
  const ValueHandle start = geometry::PointValueMake(0, 0);
  store::ValueHeapControl(store::kHeapBasePin);
  const float width[2] = {1.0f, 1.0f};
  for (auto _ : state) {
    store::ValueHeapControl(store::kHeapMarkPush);
    const ValueHandle oriented = geometry::ValueListOrientFrom(chain, start);
    const int n = store::ValueCount(oriented);
    for (int i = 1; i <= n; ++i)
      benchmark::DoNotOptimize(
          geometry::ValueOffset(1, store::ValueListItems(oriented, i, i), width, {}));
    store::ValueHeapControl(store::kHeapMarkPop);
  }
}
BENCHMARK(BM_ChainItemsOffset100);

}  // namespace

BENCHMARK_MAIN();
