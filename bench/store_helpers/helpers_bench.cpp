// The byte helpers sit in the inner loops of the element store: they must cost
// no more than the block copy, compare and search they wrap.  The segment
// batch must turn a run of connected segments into one polyline per 130
// points.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/record.h"
#include "platform/ui/window.h"
#include "store/files/bytes.h"
#include "display/draw/segment_batch.h"

namespace {

void BM_BytesCopyAt(benchmark::State& state) {
  const auto n = static_cast<uint16_t>(state.range(0));
  std::vector<char> a(n + 16, 'a'), b(n + 16, 'b');
  for (auto _ : state) {
    store::BytesCopyAt(n, a.data(), 3, b.data(), 5);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_BytesCopyAt)->Arg(8)->Arg(92)->Arg(4096);

void BM_Memmove(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<char> a(n + 16, 'a'), b(n + 16, 'b');
  for (auto _ : state) {
    std::memmove(b.data() + 4, a.data() + 2, n);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_Memmove)->Arg(8)->Arg(92)->Arg(4096);

// A 4-byte key absent from a text: every start position is tried.
void BM_BytesFindAt(benchmark::State& state) {
  const auto n = static_cast<uint16_t>(state.range(0));
  std::vector<char> text(n + 4, 'x');
  int16_t position = 0;
  for (auto _ : state) {
    store::BytesFindAt(text.data(), n, ".egp", 1, 4, &position);
    benchmark::DoNotOptimize(position);
  }
}
BENCHMARK(BM_BytesFindAt)->Arg(64)->Arg(4096);

void BM_BytesCompareAt(benchmark::State& state) {
  const auto n = static_cast<int16_t>(state.range(0));
  std::vector<char> a(static_cast<size_t>(n), 'k'), b(static_cast<size_t>(n), 'k');
  int16_t result = 0;
  for (auto _ : state) {
    store::BytesCompareAt(n, a.data(), 1, b.data(), 1, &result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_BytesCompareAt)->Arg(8)->Arg(32);

// 10,000 connected segments of one colour under a hold switch, drawn into an
// off-screen window: the counter shows polylines per run.
void BM_SegmentBatch(benchmark::State& state) {
  namespace ui = platform::ui;
  ui::WindowClassRegister("BenchBatch", ui::WindowProcDefault);
  const ui::Hwnd window = ui::WindowCreate("BenchBatch", "bench", {0, 0, 800, 600});
  store::ScreenWindowSet(window);
  constexpr int kSegments = 10000;
  int64_t polylines = 0;
  for (auto _ : state) {
    ui::DrawLogStart();
    display::RubberBandMode(0);
    for (int i = 0; i < kSegments; ++i) {
      const auto x = static_cast<int16_t>(i % 700);
      const auto y = static_cast<int16_t>(i / 700 * 20 + (i % 2) * 10);
      const auto nx = static_cast<int16_t>((i + 1) % 700);
      const auto ny = static_cast<int16_t>((i + 1) / 700 * 20 + ((i + 1) % 2) * 10);
      display::RubberBandPoint({x, y}, {nx, ny}, 3, 1);
    }
    display::RubberBandErase(0);
    ui::DrawLogStop();
    polylines = static_cast<int64_t>(ui::DrawLogTake().size());
  }
  state.counters["polylines"] = static_cast<double>(polylines);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSegments);
  display::RubberPenSelect(-1, 0, 0);
  ui::WindowDestroy(window);
  store::ScreenWindowSet(0);
}
BENCHMARK(BM_SegmentBatch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  platform::ui::UiInit(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::ui::UiShutdown();
  return 0;
}
