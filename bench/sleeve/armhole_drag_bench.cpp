// One step of the armhole screen's point drag on the fixture armholes of the
// sleeve tool's tests (a line running into an arc a side), set up as the
// armhole stage sets them up: the through-point moved, the frame adjusted
// to the target lengths (up to its pass limit), the derived values, and the
// redraw of the view with the construction; against one plain redraw of the
// construction in the same run. The goal is a step under a 60 Hz frame;
// docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench/bench_support.h"
#include "bench/sleeve/armhole_sides.h"
#include "bench/bench_view_window.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "geometry/values/value_constructors.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/armhole/armhole_trim.h"
#include "sleeve/armhole/armhole_zones.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/sleeve_state.h"
#include "store/values/heap_slot_modes.h"
#include "store/values/value_lists.h"

namespace {

using sleeve::PointF;

using sleevebench::Side;

sleeve::SleeveToolState g_screen;
sleeve::ArmholeValues g_armhole;  // the armhole record the screen's run holds
constexpr int16_t kSlot = 12;

void Prepare() {
  sleeve::SleeveToolState run;
  sleeve::ItemFileNames names;
  sleeve::ItemParamsFile(run, names, sleeve::kItemReset);
  const store::ValueHandle origin = store::ValueListCombine(geometry::PointValueMake(100, 20));
  sleeve::ArmholeJoin(run, g_armhole, Side(112, 57, 8, -20, -90, 15), Side(46, 56, 6, 200, 270, 14),
                      origin);
  sleeve::ArmholeNotchZones(run, g_armhole, store::ValueEmpty(), store::ValueEmpty());
  sleeve::TrimSettingCheck(run);
  sleeve::ArmholeTrim(run, sleeve::kTrimFromValues, g_armhole);
  run.item.frameAdjustOn = 1;
  sleeve::ArmholeFrameAdjust(run, sleeve::kFrameAdjust, 0, nullptr);
  g_screen = run;
  store::ValueHeapSlot(store::kHeapSlotSave, kSlot);
}

void Redraw(sleeve::SleeveToolState& run) {
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  sleeve::ArmholeDraw(run, sleeve::kDrawAll, true);
}

// The front upper curve's fourth through-point dragged 0.3 across and back.
void BM_ArmholePointDragStep(benchmark::State& state) {
  sleeve::SleeveToolState run;
  benchsupport::BenchViewWindow window("ArmholeDragBench");
  const float* p = g_screen.armholeSideCurves[0][sleeve::kUpperCurve][3];
  int k = 0;
  for (auto _ : state) {
    run = g_screen;
    store::ValueHeapSlot(store::kHeapSlotRestore, kSlot);
    const PointF to{p[0] + ((k++ & 1) ? 0.3f : -0.3f), p[1]};
    sleeve::SideCurveEdit(run, 0, sleeve::kUpperCurve, sleeve::kCurvePointMove + 4,
                          sleeve::kAxisFree, to);
    sleeve::ArmholeFrameAdjust(run, sleeve::kFrameAdjust, 0, nullptr);
    for (int side = 0; side < 2; ++side) {
      const int n = std::max<int>(1, run.armholeSideCurveCount[side][sleeve::kUpperCurve]);
      run.trimEnds[side][0] = run.armholeSideCurves[side][sleeve::kUpperCurve][n - 1][0];
      run.trimEnds[side][1] = run.armholeSideCurves[side][sleeve::kUpperCurve][n - 1][1];
    }
    sleeve::ArmholeTrim(run, sleeve::kTrimDerivedOnly, g_armhole);
    Redraw(run);
  }
}
BENCHMARK(BM_ArmholePointDragStep)->Unit(benchmark::kMillisecond);

void BM_ArmholeRedraw(benchmark::State& state) {
  sleeve::SleeveToolState run;
  benchsupport::BenchViewWindow window("ArmholeRedrawBench");
  run = g_screen;
  for (auto _ : state) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kSlot);
    Redraw(run);
  }
}
BENCHMARK(BM_ArmholeRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "armhole-drag-bench");
  store::ValueHeapControl(store::kHeapCreate);
  Prepare();
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
