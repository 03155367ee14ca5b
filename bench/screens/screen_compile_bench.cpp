// Compiling a 2,000-element drawing (lines, arcs, curves and texts in equal
// parts) into a screen definition file: 59 scans of the work file, every
// element converted to pixels and drawn as it is written; against one full
// redraw of the same drawing in the same view, in the same run. The goal is
// a compile within three redraws; docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/display_draw/pattern_fixture.h"
#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/screen_palette.h"
#include "display/view.h"
#include "macros/menu_screen_compile.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "shell/command_table.h"
#include "store/environment_settings.h"
#include "store/screen_services.h"
#include "store/undo_journal.h"
#include "store/work_file.h"

namespace {

namespace ui = platform::ui;

constexpr int kElements = 2000;

// The drawing in one view of an off-screen window.
ui::Hwnd Setup() {
  ui::WindowClassRegister("ScreenBench", ui::WindowProcDefault);
  const ui::Hwnd window = ui::WindowCreate("ScreenBench", "bench", ui::Rect{0, 0, 1112, 800});
  store::ScreenWindowSet(window);
  display::ViewTableReset();
  display::DrawAttrsReset();
  display::ScreenPaletteReset();
  store::EnvironmentDefaults(store::Environment());
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  benchpattern::PatternBuild(0.3f, kElements);
  display::ViewTable& t = display::ViewTableCurrent();
  t.viewCount = 1;
  t.windowSlot[1] = 1;
  t.currentSlot = t.drawSlot = 1;
  t.rect[1] = display::ViewRect{8, 72, 1104, 792};
  t.world[1] = geometry::BoundBox{-1, -1, 121, 81};
  t.scale[1] = 122.0f / 1096.0f;
  t.displayMode[1] = 1;
  return window;
}

void Teardown(ui::Hwnd window) {
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);
}

void BM_ScreenCompile(benchmark::State& state) {
  const ui::Hwnd window = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(macros::ScreenDefCompile(" ", "BENCH"));
  Teardown(window);
}
BENCHMARK(BM_ScreenCompile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FullRedrawOfTheSameDrawing(benchmark::State& state) {
  const ui::Hwnd window = Setup();
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  Teardown(window);
}
BENCHMARK(BM_FullRedrawOfTheSameDrawing)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "screens");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
