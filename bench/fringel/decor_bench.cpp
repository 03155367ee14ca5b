// A decorative line of 2,000 points: starter register 105 (cross stitch)
// drawn along a gently waving path 2,000 pixels wide (BM_FringelDraw),
// against the same polyline drawn plain (BM_PolylinePlain), and the same line
// on a view zoomed 100 times, so that the path is 100 times longer than the
// clip rectangle of the bitmap (BM_FringelDrawZoomed: cells outside it are
// skipped). docs/performance.md keeps the medians and the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "fringel/fringel.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"

namespace {

namespace ui = platform::ui;

constexpr int kSide = 2000;
constexpr int kPoints = 2000;

std::vector<int32_t> Path(int zoom) {
  std::vector<int32_t> xy;
  for (int i = 0; i < kPoints; ++i) {
    const double x = static_cast<double>(i) / (kPoints - 1) * (kSide - 1);
    const double y = kSide / 2 + 300 * std::sin(x / kSide * 6 * 3.14159265);
    xy.push_back(static_cast<int32_t>(x * zoom));
    xy.push_back(static_cast<int32_t>(y * zoom));
  }
  return xy;
}

struct Surface {
  Surface() {
    dc = ui::MemoryDcCreate();
    bitmap = ui::BitmapCreate(kSide, kSide);
    old = ui::ObjectSelect(dc, bitmap);
  }
  ~Surface() {
    ui::ObjectSelect(dc, old);
    ui::ObjectDelete(bitmap);
    ui::DcDelete(dc);
  }
  ui::Hdc dc = 0;
  ui::Hgdi bitmap = 0, old = 0;
};

void Decorated(benchmark::State& state, int zoom) {
  Surface s;
  const std::vector<int32_t> path = Path(zoom);
  const int32_t clip[4] = {0, 0, kSide, kSide};
  char name[fringel::kNameBytes] = {};
  FringelParamBlock b = fringel::BlockMake();
  const std::string folder = QUELMAR_BIN_DIR "/";
  folder.copy(b.folder, folder.size());
  b.lineId = 105;
  b.nameBuffer = name;
  b.dc = s.dc;
  b.pointCount = kPoints;
  b.points = path.data();
  b.sizeAlong = b.sizeAcross = 100 * zoom;  // cells of 10 pixels at zoom 1
  b.clipRect = clip;
  for (auto _ : state) benchmark::DoNotOptimize(FringelDraw(&b));
}

void BM_FringelDraw(benchmark::State& state) { Decorated(state, 1); }
BENCHMARK(BM_FringelDraw)->Unit(benchmark::kMillisecond);

void BM_FringelDrawZoomed(benchmark::State& state) { Decorated(state, 100); }
BENCHMARK(BM_FringelDrawZoomed)->Unit(benchmark::kMillisecond);

void BM_PolylinePlain(benchmark::State& state) {
  Surface s;
  const std::vector<int32_t> path = Path(1);
  std::vector<ui::Point> points;
  for (size_t i = 0; i + 1 < path.size(); i += 2) points.push_back({path[i], path[i + 1]});
  for (auto _ : state)
    benchmark::DoNotOptimize(ui::Polyline(s.dc, points.data(), static_cast<int>(points.size())));
}
BENCHMARK(BM_PolylinePlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ui::UiInit(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ui::UiShutdown();
  return 0;
}
