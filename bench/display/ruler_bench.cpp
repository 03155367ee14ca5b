// One follow step of the curve ruler on a 13-point shape, as the ruler does
// it for every mouse move: erase the drawn outline, move the shape with the
// mouse, expand and collect it with its anchor mark, and draw it inverting;
// against one plain draw of the same shape in the same run. The goal is at
// most three plain draws and well under one 60 Hz frame (16.7 ms);
// docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "display/draw/element_draw.h"
#include "display/views/ruler.h"
#include "display/views/view.h"
#include "platform/ui/app.h"
#include "shell/commands/command_table.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;
using geometry::PointF;

constexpr int kPoints = 13;

// A spiral of 13 through-points about (60, 40), anchored at its middle.
void ShapeLoad() {
  display::RulerReset();
  display::RulerState& s = display::RulerStateCurrent();
  for (int i = 0; i < kPoints; ++i) {
    const float a = 0.35f * i, r = 20.0f - 1.0f * i;
    s.points[i] = PointF{60.0f + r * std::cos(a), 40.0f + r * std::sin(a)};
  }
  s.count = kPoints;
  s.anchor = s.points[6];
  s.run = 1;
}

void BM_PlainShapeDraw(benchmark::State& state) {
  benchsupport::BenchViewWindow w("RulerBench");
  ShapeLoad();
  const int16_t record[2] = {kPoints, 0};
  display::DrawColourSet(6);
  for (auto _ : state) display::CurveDraw(display::RulerStateCurrent().points, record);
}
BENCHMARK(BM_PlainShapeDraw)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RulerFollowStep(benchmark::State& state) {
  benchsupport::BenchViewWindow w("RulerBench");
  ShapeLoad();
  display::RulerDraw(1);
  int step = 0;
  for (auto _ : state) {
    // The mouse goes back and forth by a few pixels.
    const int16_t at[2] = {static_cast<int16_t>(500 + ((step++ & 1) ? 4 : -4)), 400};
    display::RulerMouseEvent(2, at, 0);
  }
  display::RulerReset();
}
BENCHMARK(BM_RulerFollowStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "ruler");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::WorkFilesReset();
  shell::CommandTableReset();
  ui::UiShutdown();
  std::error_code ignored;
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
