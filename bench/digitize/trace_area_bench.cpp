// The automatic area outline on a 4096 x 3000 off-screen picture read
// pixel by pixel as the trace screen reads its copy: a round piece of
// 1.5 m outline at 60 dots an inch (radius 564 pixels, 3,543 pixels of
// outline), found from two points, followed and reduced, against one pass
// reading every pixel of its bounding box. Goal: within 5 times.
#include <benchmark/benchmark.h>

#include "digitize/trace_area.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"

namespace {

namespace ui = platform::ui;
using digitize::PixelPoint;

constexpr int kW = 4096, kH = 3000;
constexpr int kCx = 2048, kCy = 1500, kR = 564;

struct Picture {
  ui::Hdc dc = 0;
  Picture() {
    ui::UiHeadless();
    const ui::Hgdi bitmap = ui::BitmapCreate(kW, kH);
    dc = ui::MemoryDcCreate();
    ui::ObjectSelect(dc, bitmap);
    ui::FillRect(dc, ui::Rect{0, 0, kW, kH}, ui::BrushCreate(ui::Rgb(225, 222, 215)));
    ui::ObjectSelect(dc, ui::BrushCreate(ui::Rgb(40, 70, 140)));
    ui::ObjectSelect(dc, ui::PenCreate(ui::PenStyle::Solid, 1, ui::Rgb(40, 70, 140)));
    ui::Ellipse(dc, kCx - kR, kCy - kR, kCx + kR, kCy + kR);
  }
  static uint32_t Read(const void* context, int x, int y) {
    return ui::PixelGet(static_cast<const Picture*>(context)->dc, x, y);
  }
};

const Picture& Shared() {
  static const Picture p;
  return p;
}

void BM_AreaOutlineTraceAndReduce(benchmark::State& state) {
  const Picture& p = Shared();
  size_t points = 0, vertices = 0;
  for (auto _ : state) {
    digitize::AreaRun run;
    run.pixels = digitize::AreaPixelSource{Picture::Read, nullptr, &p, kW, kH};
    run.mapping = digitize::TraceMapping{kW, kH, float(kW), float(kH)};
    run.curveAutoMake = 1;
    const PixelPoint in{kCx, kCy}, out{kCx + kR + 200, kCy};
    digitize::AreaColourModelBuild(run, in, out);
    PixelPoint start;
    if (!digitize::AreaStartSearch(run, in, out, &start)) state.SkipWithError("no start");
    run.ring.assign(1, start);
    digitize::AreaBoundaryFollow(run);
    digitize::AutoOutlineBuild(run);
    points = run.ring.size();
    vertices = run.table.size();
  }
  state.counters["points"] = double(points);
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_AreaOutlineTraceAndReduce)->Unit(benchmark::kMillisecond);

void BM_BoundingBoxReadOnce(benchmark::State& state) {
  const Picture& p = Shared();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int y = kCy - kR; y <= kCy + kR; ++y)
      for (int x = kCx - kR; x <= kCx + kR; ++x) sum += Picture::Read(&p, x, y);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["pixels"] = double(2 * kR + 1) * (2 * kR + 1);
}
BENCHMARK(BM_BoundingBoxReadOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
