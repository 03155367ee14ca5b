// Edge snapping and following on a 4096 x 3000 off-screen picture read
// pixel by pixel as the trace screen reads its copy: one snap per click
// (goal: under 1 ms), and a follow along a drawn line of 3,000 pixels
// against reading the same pixels once (goal: within 20 times).
#include <benchmark/benchmark.h>

#include <set>
#include <utility>
#include <vector>

#include "digitize/trace_colours.h"
#include "digitize/trace_edges.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"

namespace {

namespace ui = platform::ui;
using digitize::PixelPoint;

constexpr int kW = 4096, kH = 3000;

struct Picture {
  ui::Hdc dc = 0;
  Picture() {
    ui::UiHeadless();
    const ui::Hgdi bitmap = ui::BitmapCreate(kW, kH);
    dc = ui::MemoryDcCreate();
    ui::ObjectSelect(dc, bitmap);
    const ui::Hgdi paper = ui::BrushCreate(ui::Rgb(235, 235, 235));
    ui::FillRect(dc, ui::Rect{0, 0, kW, kH}, paper);
    // A line of 3,000 pixels across the picture, 3 pixels wide.
    const ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, 3, ui::Rgb(30, 30, 30));
    ui::ObjectSelect(dc, pen);
    const ui::Point line[2] = {{500, 1500}, {3500, 1500}};
    ui::Polyline(dc, line, 2);
  }
  static int Read(const void* context, int x, int y) {
    const auto* p = static_cast<const Picture*>(context);
    if (x < 0 || y < 0 || x >= kW || y >= kH) return 765;
    return digitize::RgbChannelSum(ui::PixelGet(p->dc, x, y));
  }
  digitize::EdgePixels Pixels() const { return {Read, this}; }
};

const Picture& Shared() {
  static const Picture p;
  return p;
}

void BM_EdgeSnapPoint(benchmark::State& state) {
  const digitize::EdgePixels px = Shared().Pixels();
  for (auto _ : state) {
    PixelPoint p{2000, 1497};
    digitize::EdgeSnapPoint(px, &p);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_EdgeSnapPoint)->Unit(benchmark::kMicrosecond);

void BM_EdgeFollowPath(benchmark::State& state) {
  const digitize::EdgePixels px = Shared().Pixels();
  std::vector<PixelPoint> buffer(2 * digitize::kEdgeRunCapacity);
  int n = 0;
  for (auto _ : state) {
    n = digitize::EdgeFollowPath(px, {500, 1500}, {2000, 1500}, {3499, 1500}, buffer.data(),
                                 digitize::kEdgeRunCapacity);
    benchmark::DoNotOptimize(n);
  }
  state.counters["points"] = n;
}
BENCHMARK(BM_EdgeFollowPath)->Unit(benchmark::kMillisecond);

// Every pixel the follow reads, read once.
struct Recorder {
  std::set<std::pair<int, int>> seen;
  static int Read(const void* context, int x, int y) {
    auto* r = const_cast<Recorder*>(static_cast<const Recorder*>(context));
    r->seen.insert({x, y});
    return Picture::Read(&Shared(), x, y);
  }
};

void BM_SamePixelsReadOnce(benchmark::State& state) {
  Recorder recorder;
  std::vector<PixelPoint> buffer(2 * digitize::kEdgeRunCapacity);
  digitize::EdgeFollowPath(digitize::EdgePixels{Recorder::Read, &recorder}, {500, 1500},
                           {2000, 1500}, {3499, 1500}, buffer.data(), digitize::kEdgeRunCapacity);
  const std::vector<std::pair<int, int>> pixels(recorder.seen.begin(), recorder.seen.end());
  for (auto _ : state) {
    int sum = 0;
    for (const auto& [x, y] : pixels) sum += Picture::Read(&Shared(), x, y);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["pixels"] = double(pixels.size());
}
BENCHMARK(BM_SamePixelsReadOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
