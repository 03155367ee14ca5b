// Compiling a 2,000-element drawing (lines, arcs, curves and texts in equal
// parts) into a screen definition file: 59 scans of the work file, every
// element converted to pixels and drawn as it is written; against one full
// redraw of the same drawing in the same view, in the same run. The goal is
// a compile within three redraws; docs/performance.md keeps the medians.
// Also the first page of the user-dialog search (6 x 3 thumbnails with their
// names and the panel) in a folder of 200 dialogs, against drawing the same
// 18 thumbnails alone: the goal is within 1.5 times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/display_draw/pattern_fixture.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/draw/screen_palette.h"
#include "display/skin.h"
#include "display/views/view.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "macros/screens/menu_screen_compile.h"
#include "macros/dialogs/user_dialog_files.h"
#include "macros/dialogs/user_dialog_run.h"
#include "macros/dialogs/user_dialog_search.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "store/environment/environment_settings.h"
#include "store/environment/panel_def_mode.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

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

constexpr int kDialogs = 200;
constexpr int kDialogElements = 60;

// A folder of 200 copies of one compiled dialog drawing (60 elements),
// every tenth with a macro of its name.
std::string DialogFolderMake() {
  const std::string folder = (std::filesystem::current_path() / "dialogs").string();
  std::filesystem::create_directories(folder);
  const ui::Hwnd window = Setup();
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  benchpattern::PatternBuild(0.3f, kDialogElements);
  store::PanelDefModeSet(store::kPanelDefUserDialog);
  macros::ScreenDefCompile(folder.c_str(), "d000");
  store::PanelDefModeSet(store::kPanelDefNormal);
  Teardown(window);
  for (int k = 1; k < kDialogs; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "d%03d", k);
    std::filesystem::copy_file(folder + "/d000.dlg", folder + "/" + name + ".dlg",
                               std::filesystem::copy_options::overwrite_existing);
    if (k % 10 == 0) std::ofstream(folder + "/" + name + ".mac") << "\n";
  }
  return folder;
}

// The skin pictures the panel is painted with, from the program folder.
void SkinReady() {
  const std::filesystem::path bin =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
  std::error_code ignored;
  std::filesystem::create_directory_symlink(bin / "g_bmp", "g_bmp", ignored);
  display::SkinLoad();
}

void BM_DialogSearchFirstPage(benchmark::State& state) {
  const std::string folder = DialogFolderMake();
  const ui::Hwnd window = Setup();
  SkinReady();
  display::PanelsReset(display::kPanelsCreate);
  macros::DialogFolderSettings s;
  s.folder = folder;
  for (auto _ : state)
    benchmark::DoNotOptimize(macros::UserDialogSearchPageShow(s, macros::kSearchAll).total);
  display::PanelsReset(display::kPanelsNewDialog);
  display::SkinFree();
  Teardown(window);
}
BENCHMARK(BM_DialogSearchFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The 18 thumbnails of that page alone, in cells of the grid's size.
void BM_EighteenThumbnailsAlone(benchmark::State& state) {
  const std::string folder = DialogFolderMake();
  const ui::Hwnd window = Setup();
  char title[81] = {};
  int16_t length = 0;
  for (auto _ : state)
    for (int k = 0; k < 18; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "d%03d", k);
      const auto left = static_cast<int16_t>(100 + (k % 6) * 144);
      const auto top = static_cast<int16_t>(200 + (k / 6) * 182);
      macros::UserDialogThumbnailDraw(0, folder, name, left, top, static_cast<int16_t>(left + 132),
                                      static_cast<int16_t>(top + 130), title, &length);
    }
  Teardown(window);
}
BENCHMARK(BM_EighteenThumbnailsAlone)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "screens");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
