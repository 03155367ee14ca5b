// The sleeve fit iteration on armholes of a line running into an arc a side
// (the fixture armholes of the sleeve tool's tests), placed as the armhole
// stage places them, from the item defaults: the free and the fixed-width
// ease adjustment per call (with the passes they ran, for the time per
// pass), one recomputation of the eye after a moved cap top in the same
// run, and a six-point cap curve brought to a length. The goal is a call
// under 50 ms; docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_support.h"
#include "bench/sleeve/armhole_sides.h"
#include "geometry/values/value_constructors.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/cap/ease_adjust.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/stage/sleeve_stage.h"
#include "sleeve/sleeve_state.h"
#include "store/values/heap_slot_modes.h"
#include "store/values/value_lists.h"

namespace {

using sleeve::PointF;

using sleevebench::Side;

sleeve::SleeveToolState g_built;

void Prepare() {
  sleeve::SleeveToolState run;
  sleeve::ItemFileNames names;
  sleeve::ItemParamsFile(run, names, sleeve::kItemReset);
  const store::ValueHandle origin = store::ValueListCombine(geometry::PointValueMake(100, 20));
  sleeve::ArmholeValues armhole;
  sleeve::ArmholeJoin(run, armhole, Side(112, 57, 8, -20, -90, 15), Side(46, 56, 6, 200, 270, 14),
                      origin);
  sleeve::ArmholePlace(run, sleeve::kPlacePicked, armhole.curve[0], armhole.curve[1], origin);
  sleeve::SleeveEyeCompute(run, sleeve::kEyeBuild);
  g_built = run;
  store::ValueHeapSlot(store::kHeapSlotSave, 12);
}

template <int16_t (*Adjust)(sleeve::SleeveToolState&, sleeve::EaseAdjustReport&)>
void Fit(benchmark::State& state) {
  sleeve::SleeveToolState run;
  double passes = 0;
  for (auto _ : state) {
    run = g_built;
    store::ValueHeapSlot(store::kHeapSlotRestore, 12);
    sleeve::EaseAdjustReport r;
    benchmark::DoNotOptimize(Adjust(run, r));
    passes = r.passes[0] + r.passes[1];
  }
  state.counters["passes"] = passes;
  state.counters["per_pass"] =
      benchmark::Counter(passes * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EaseAdjustFree(benchmark::State& state) { Fit<sleeve::EaseAdjustFree>(state); }
BENCHMARK(BM_EaseAdjustFree)->Unit(benchmark::kMillisecond);

void BM_EaseAdjustFixedWidth(benchmark::State& state) { Fit<sleeve::EaseAdjustFixedWidth>(state); }
BENCHMARK(BM_EaseAdjustFixedWidth)->Unit(benchmark::kMillisecond);

void BM_EyeComputeTopMoved(benchmark::State& state) {
  sleeve::SleeveToolState run;
  for (auto _ : state) {
    run = g_built;
    store::ValueHeapSlot(store::kHeapSlotRestore, 12);
    benchmark::DoNotOptimize(sleeve::SleeveEyeCompute(run, sleeve::kEyeTopMoved));
  }
}
BENCHMARK(BM_EyeComputeTopMoved)->Unit(benchmark::kMillisecond);

void BM_CapCurveLengthSet(benchmark::State& state) {
  sleeve::SleeveToolState run;
  for (auto _ : state) {
    run = g_built;
    store::ValueHeapSlot(store::kHeapSlotRestore, 12);
    PointF work[sleeve::kCurveSlotPoints] = {};
    int16_t count = run.capCurveCount[0][0];
    for (int i = 0; i < count; ++i)
      work[i] = PointF{run.capCurvePoints[0][0][i][0], run.capCurvePoints[0][0][i][1]};
    float length = run.capCurveLength[0][0] + 0.5f;
    sleeve::CurveEdit e;
    e.mode = sleeve::kCurveLengthSet;
    e.frame = run.capCurveFrame[0][0];
    e.points = work;
    e.count = &count;
    e.length = &length;
    benchmark::DoNotOptimize(sleeve::CapCurveEdit(e));
  }
}
BENCHMARK(BM_CapCurveLengthSet)->Unit(benchmark::kMillisecond);

// The sleeve built without drawing, as the bottom drag builds it at every
// move (goal: under a 60 Hz frame), for the two-piece sleeve with design
// lines and the one-piece sleeve with two elbow darts, against the eye's
// figures alone in the same run.
template <int16_t Kind, int16_t Darts>
void Build(benchmark::State& state) {
  sleeve::SleeveToolState run;
  run = g_built;
  run.item.sleeveKind = Kind;
  run.item.onePieceDarts = Darts;
  // The tool run's construction and overlay outlines, as the run hands them on.
  sleeve::SleeveConstruction frame;
  const sleeve::OverlayOutlines overlay;
  sleeve::SleeveStageEnter(run, frame, sleeve::kEnterFresh);
  const sleeve::SleeveToolState entered = run;
  for (auto _ : state) {
    run = entered;
    store::ValueHeapSlot(store::kHeapSlotRestore, 12);
    benchmark::DoNotOptimize(sleeve::SleeveBuild(run, frame, overlay, sleeve::kBuildNoDraw));
  }
}
void BM_SleeveBuildTwoPiece(benchmark::State& state) { Build<1, 0>(state); }
BENCHMARK(BM_SleeveBuildTwoPiece)->Unit(benchmark::kMillisecond);
void BM_SleeveBuildOnePieceTwoDarts(benchmark::State& state) { Build<2, 2>(state); }
BENCHMARK(BM_SleeveBuildOnePieceTwoDarts)->Unit(benchmark::kMillisecond);

// The rotation fitted to a typed turn height 0.3 above the front's height
// at rotation 0: the passes it takes and the time to converge.
void BM_RotationFitTypedHeight(benchmark::State& state) {
  sleeve::SleeveToolState run;
  run = g_built;
  run.item.sleeveKind = 1;
  sleeve::SleeveConstruction frame;
  const sleeve::OverlayOutlines overlay;
  sleeve::SleeveStageEnter(run, frame, sleeve::kEnterFresh);
  store::ValueHeapSlot(store::kHeapSlotSave, 12);
  sleeve::SleeveBuild(run, frame, overlay, sleeve::kBuildNoDraw);
  const sleeve::SleeveToolState entered = run;
  const float target = sleeve::TurnHeight(run, frame, sleeve::kSeamFront) + 0.3f;
  int passes = 0;
  for (auto _ : state) {
    // The sleeve as it stood before the fit, untimed.
    state.PauseTiming();
    run = entered;
    store::ValueHeapSlot(store::kHeapSlotRestore, 12);
    sleeve::SleeveBuild(run, frame, overlay, sleeve::kBuildNoDraw);
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        sleeve::TurnHeightFit(run, frame, overlay, sleeve::kSeamFront, target, &passes));
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_RotationFitTypedHeight)->Unit(benchmark::kMillisecond);

void BM_EyeComputeResults(benchmark::State& state) {
  sleeve::SleeveToolState run;
  for (auto _ : state) {
    run = g_built;
    benchmark::DoNotOptimize(sleeve::SleeveEyeCompute(run, sleeve::kEyeResults));
  }
}
BENCHMARK(BM_EyeComputeResults)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "sleeve-bench");
  store::ValueHeapControl(store::kHeapCreate);
  Prepare();
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
