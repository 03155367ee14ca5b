// One step of the point drag editor on a 15-point curve, as the editor does
// it for every mouse position: erase the current shape, stretch the points
// to the new position, expand the curve again and draw it; against one plain
// draw of that curve in the same run. The goal is at most three plain draws
// and well under one 60 Hz frame (16.7 ms); docs/performance.md keeps the
// medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_wait.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "drafting/point_list_edit.h"
#include "geometry/curves/curve.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;
using geometry::PointF;

constexpr int kPoints = 15;

// A wave of 15 through-points across the view, then its trim pair.
std::vector<PointF> Curve() {
  std::vector<PointF> p(kPoints + 1);
  for (int i = 0; i < kPoints; ++i)
    p[static_cast<size_t>(i)] = PointF{5.0f + 7.5f * i, 40.0f + 15.0f * std::sin(i * 0.6f)};
  p[kPoints] = PointF{0, 0};
  return p;
}

void BM_PlainCurveDraw(benchmark::State& state) {
  benchsupport::BenchViewWindow w("DragBench");
  const std::vector<PointF> p = Curve();
  const int16_t record[2] = {kPoints, 0};
  display::DrawColourSet(6);
  for (auto _ : state) display::CurveDraw(p.data(), record);
}
BENCHMARK(BM_PlainCurveDraw)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DragStep(benchmark::State& state) {
  benchsupport::BenchViewWindow w("DragBench");
  std::vector<PointF> p = Curve();
  std::vector<PointF> shown(geometry::kCurveExpandCapacity + 2);
  int count = 0;
  drafting::DragDisplayList(7, p.data(), kPoints, shown.data(), geometry::kCurveExpandCapacity,
                            count);
  float grab[4] = {p[7].x, p[7].y, p[7].x, p[7].y};
  int step = 0;
  for (auto _ : state) {
    // The mouse goes up and down by a unit around the grabbed point.
    const PointF to{p[7].x, 40.0f + ((step++ & 1) ? 1.0f : -1.0f)};
    drafting::PointListPreviewDraw(8, shown.data(), static_cast<int16_t>(count), grab, 0);
    drafting::PointDragApply(2, 7, 0, p.data(), kPoints, 7, to);
    grab[2] = to.x;
    grab[3] = to.y;
    drafting::DragDisplayList(7, p.data(), kPoints, shown.data(), geometry::kCurveExpandCapacity,
                              count);
    drafting::PointListPreviewDraw(8, shown.data(), static_cast<int16_t>(count), grab, 6);
  }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The part of a step that writes the lengths into the value display.
void BM_ValueDisplay(benchmark::State& state) {
  benchsupport::BenchViewWindow w("DragBench");
  const char text[] = "L 120.50  D 1.00  X 0.00  Y 1.00";
  for (auto _ : state)
    display::ScreenButtonFaceDraw(1, 2, 2, text, static_cast<int16_t>(sizeof text - 1), 6);
}
BENCHMARK(BM_ValueDisplay)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "drag");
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
