// A full redraw of a pattern of 1,000, 10,000 or 30,000 elements (lines,
// arcs, curves and texts in equal parts over the same drawing; 30,000 is the
// most a work file numbers) in one view of an off-screen window: the
// elements are read from the work file, culled, clipped and drawn through
// the segment batch; the 30,000 also zoomed in (elements cut at the view's
// edges) and zoomed out (elements within a pixel or two). The goal is one
// 60 Hz frame (16.7 ms) for 10,000 and growth in step with the count. The
// cold view keeps nothing between redraws (curve expansions and label
// strokes built anew, as for a pattern just loaded into a program just
// started): 30,000 within one frame, 10,000 within half of one.
// The partial redraw of a small change (a few elements' boxes) in the same
// window is timed with the 30,000 too: its cost beside the drawing is the
// window's snapshots.
// docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/display_draw/pattern_fixture.h"
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "display/draw/damage_redraw.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "display/draw/text_element.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "display/draw/segment_batch.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;

void PatternBuild(int elements) {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  benchpattern::PatternBuild(0.3f, elements);
}

// How much of the drawing the view shows.
enum class Zoom { kWhole, kCentre, kFar };

// Whether a redraw finds what the redraws before it kept; a partial redraw
// keeps what a full one does.
enum class Kept { kWarm, kCold, kPartial };

// Redraws the pattern of `elements` in one view; with QUELMAR_BENCH_SHOTS
// set to a folder, the window's pixels after the last redraw are saved there
// (`name`.png), so that builds can be compared pixel for pixel.
void Redraw(benchmark::State& state, int elements, Zoom zoom, const char* name,
            Kept kept = Kept::kWarm) {
  ui::WindowClassRegister("DispDrawBench", ui::WindowProcDefault);
  const ui::Hwnd window = ui::WindowCreate("DispDrawBench", "bench", ui::Rect{0, 0, 1112, 800});
  store::ScreenWindowSet(window);
  display::ViewTableReset();
  display::DrawAttrsReset();
  display::ScreenPaletteReset();
  store::EnvironmentDefaults(store::Environment());
  PatternBuild(elements);
  display::ViewTable& t = display::ViewTableCurrent();
  t.viewCount = 1;
  t.windowSlot[1] = 1;
  t.currentSlot = t.drawSlot = 1;
  t.rect[1] = display::ViewRect{8, 72, 1104, 792};
  switch (zoom) {
    case Zoom::kWhole:
      t.world[1] = geometry::BoundBox{-1, -1, 121, 81};
      t.scale[1] = 122.0f / 1096.0f;
      break;
    case Zoom::kCentre:
      // A quarter of the width: elements cut by all four edges.
      t.world[1] = geometry::BoundBox{44.7f, 30.1f, 75.2f, 50.15f};
      t.scale[1] = 30.5f / 1096.0f;
      break;
    case Zoom::kFar:
      // Eight times smaller: most elements within a pixel or two.
      t.world[1] = geometry::BoundBox{-428, -288, 548, 353.2f};
      t.scale[1] = 976.0f / 1096.0f;
      break;
  }
  t.displayMode[1] = 1;
  display::ScreenRectFill(0, 0, 1112, 800, 0);
  for (auto _ : state) {
    if (kept == Kept::kCold) {
      state.PauseTiming();
      display::CurveExpansionsForget();
      display::TextLabelsKeptForget();
      state.ResumeTiming();
    }
    if (kept == Kept::kPartial) {
      // Two elements' worth of change near the middle of the drawing.
      display::ViewRedrawDamaged({{58.0f, 39.0f, 59.5f, 40.0f}, {61.0f, 41.0f, 62.5f, 42.0f}});
      continue;
    }
    display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  }
  if (const char* shots = std::getenv("QUELMAR_BENCH_SHOTS"))
    ui::WindowBufferSave(window,
                         (std::filesystem::path(shots) / (std::string(name) + ".png")).string());
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);
}

void BM_FullRedraw(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  Redraw(state, elements, Zoom::kWhole, ("whole_" + std::to_string(elements)).c_str());
}
// 1,000, 10,000 and 30,000 elements, medians of 5.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)
      ->Arg(10000)
      ->Arg(30000)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}
BENCHMARK(BM_FullRedraw)->Apply(Sizes);

// The same redraw with nothing kept from the redraw before.
void BM_FullRedrawCold(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  Redraw(state, elements, Zoom::kWhole, ("cold_" + std::to_string(elements)).c_str(), Kept::kCold);
}
BENCHMARK(BM_FullRedrawCold)->Apply(Sizes);

// A partial redraw of two small boxes among the 30,000.
void BM_RedrawDamaged(benchmark::State& state) {
  Redraw(state, 30000, Zoom::kWhole, "damaged_30000", Kept::kPartial);
}
BENCHMARK(BM_RedrawDamaged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The 30,000 elements zoomed in (many cut at the view's edges) and zoomed out.
void BM_RedrawZoomedIn(benchmark::State& state) {
  Redraw(state, 30000, Zoom::kCentre, "centre_30000");
}
void BM_RedrawZoomedOut(benchmark::State& state) { Redraw(state, 30000, Zoom::kFar, "far_30000"); }
BENCHMARK(BM_RedrawZoomedIn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RedrawZoomedOut)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "display-draw");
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
