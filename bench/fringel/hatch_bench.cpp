// Hatching a piece of one square metre: a 100 x 100 cm outline of 2,000
// points at 0.05 cm a pixel on a 2,000 x 2,000 bitmap, both families at
// 5 mm with the fill on (BM_HatchingDraw), against filling the same polygon
// plainly through the platform (BM_PolygonFill) in the same run.
// docs/performance.md keeps the medians and the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "fringel/fringel.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"

namespace {

namespace ui = platform::ui;

constexpr int kSide = 2000;    // pixels: 100 cm at 0.05 cm a pixel
constexpr int kPoints = 2000;  // along the outline
constexpr int kSpacing = 10;   // pixels: 5 mm

// A rounded square a little inside the bitmap: 500 points a side.
std::vector<int32_t> Outline() {
  std::vector<int32_t> xy;
  const int perSide = kPoints / 4;
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < perSide; ++i) {
      const double t = static_cast<double>(i) / perSide * (kSide - 1);
      // A gentle bulge so that the edges are not straight runs.
      const double bulge = 6.0 * std::sin(static_cast<double>(i) / perSide * 3.14159265);
      double x = 0, y = 0;
      switch (side) {
        case 0: x = t, y = bulge; break;
        case 1: x = kSide - 1 - bulge, y = t; break;
        case 2: x = kSide - 1 - t, y = kSide - 1 - bulge; break;
        default: x = bulge, y = kSide - 1 - t; break;
      }
      xy.push_back(static_cast<int32_t>(x));
      xy.push_back(static_cast<int32_t>(y));
    }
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

void BM_HatchingDraw(benchmark::State& state) {
  Surface s;
  const std::vector<int32_t> outline = Outline();
  FringelParamBlock b = fringel::BlockMake();
  b.dc = s.dc;
  b.pointCount = kPoints;
  b.points = outline.data();
  b.xType = b.yType = 1;
  b.xWidth = b.yWidth = 1;
  b.xSpacing = b.ySpacing = kSpacing;
  b.xSpacingReal = b.ySpacingReal = kSpacing;
  b.xAngle = 45;
  b.yAngle = 0;
  b.xFactor = b.yFactor = 1.0;
  b.fillFlag = 1;
  b.fillRgb[0] = 255;
  b.fillRgb[1] = 240;
  b.fillRgb[2] = 200;
  for (auto _ : state) benchmark::DoNotOptimize(HatchingDraw(&b));
}
BENCHMARK(BM_HatchingDraw)->Unit(benchmark::kMillisecond);

void BM_PolygonFill(benchmark::State& state) {
  Surface s;
  const std::vector<int32_t> outline = Outline();
  std::vector<ui::Point> points;
  for (size_t i = 0; i + 1 < outline.size(); i += 2) points.push_back({outline[i], outline[i + 1]});
  const ui::Hgdi brush = ui::BrushCreate(ui::Rgb(255, 240, 200));
  const ui::Hgdi oldBrush = ui::ObjectSelect(s.dc, brush);
  const ui::Hgdi oldPen = ui::ObjectSelect(s.dc, ui::StockObjectGet(ui::StockObject::NullPen));
  for (auto _ : state)
    benchmark::DoNotOptimize(ui::Polygon(s.dc, points.data(), static_cast<int>(points.size())));
  ui::ObjectSelect(s.dc, oldPen);
  ui::ObjectSelect(s.dc, oldBrush);
  ui::ObjectDelete(brush);
}
BENCHMARK(BM_PolygonFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ui::UiInit(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ui::UiShutdown();
  return 0;
}
