// The parts list of the 10,000-element drawing pattern with 120 named areas
// (12 by 10 over the lattice, on two layers): the collection of the pieces,
// their 120 pictures and the whole script, beside one full redraw of the
// same pattern in the same run. The goal is within ten redraws;
// docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/display_draw/pattern_fixture.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "files/sheet_script.h"
#include "files/work_folder.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "shell/screens/parts_list.h"
#include "store/environment/drawing_attributes.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;

// Times two jobs on one prepared drawing: building the parts list through to its script, and
// redrawing the view. Both benchmarks create a Fixture before their timed loop, and it fills the
// global view table, area table, work folder and screen window that the measured calls work with.
// main enters the data folder before the benchmarks run, because the fixture takes the current
// directory as its work folder. The destructor closes work file 1 and withdraws the window, so the
// next run can set up its own.
struct Fixture {
  ui::Hwnd window = 0;
  Fixture() {
    ui::WindowClassRegister("PartsListBench", ui::WindowProcDefault);
    window = ui::WindowCreate("PartsListBench", "bench", ui::Rect{0, 0, 1112, 800});
    store::ScreenWindowSet(window);
    display::ViewTableReset();
    display::DrawAttrsReset();
    store::WorkFilesReset();
    store::DrawingStateInit(1);
    store::UndoControl(store::kUndoLevelsSet, -1);
    benchpattern::PatternBuild(0.3f);
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.currentSlot = t.drawSlot = 1;
    t.rect[1] = display::ViewRect{8, 72, 1104, 792};
    t.world[1] = geometry::BoundBox{-1, -1, 121, 81};
    // World units per pixel: the world box is 122 units wide and the view rectangle 1104 - 8 =
    // 1096 pixels wide.
    t.scale[1] = 122.0f / 1096.0f;
    t.displayMode[1] = 1;
    store::AreaTable& a = store::AreaTableMain();
    a = store::AreaTable{};
    for (int i = 0; i < 120; ++i) {
      char name[13];
      // Area 75 gets the name "P075:B5F". Its 8 characters are copied over 12 blanks without the
      // ending zero, so the field stays blank-padded.
      std::snprintf(name, sizeof name, "P%03d:%c%dF", i, i < 60 ? 'A' : 'B', i % 10);
      std::memset(a.names[i], ' ', 12);
      std::memcpy(a.names[i], name, std::strlen(name));
      // The integer division finds the row before the cast. Area 25 is column 1 of row 2, so its
      // box runs from (10, 16) to (20, 24).
      const float x = static_cast<float>(i % 12) * 10.0f, y = static_cast<float>(i / 12) * 8.0f;
      const float box[4] = {x, y, x + 10.0f, y + 8.0f};
      std::memcpy(a.boxes[i], box, sizeof box);
    }
    a.count = 120;
    files::WorkFolder() = std::filesystem::current_path().string();
  }
  ~Fixture() {
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    // The store lets go of the window handle before the window is destroyed.
    store::ScreenWindowSet(0);
    ui::WindowDestroy(window);
  }
};

// Argument 1: with the pictures; 0: option 12 leaves them out (what the
// pictures cost).
void BM_PartsList(benchmark::State& state) {
  Fixture f;
  const int16_t pictures = state.range(0) != 0 ? 1 : 2;
  const int16_t options[shell::kPartsListOptions] = {1, 1, 2, 1, 1, 1,        1,
                                                     1, 1, 1, 1, 1, pictures, 1};
  for (auto _ : state) {
    // Flags and pattern start empty on each pass, and the sheet writer gets the same two objects
    // that the collection was given.
    int16_t flags[100] = {};
    std::string pattern;
    const int16_t n = shell::PartsListCollect(3, 4, &pattern, options, flags);
    shell::PartsListSort(n, 1);
    files::ScriptFileOpen(1, shell::kPartsListScript);
    shell::PartsListSheetWrite(n, 3, 4, "Parts list", pattern, options, flags);
    files::ScriptFileOpen(-1, shell::kPartsListScript);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_PartsList)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_FullRedraw(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "parts-list");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::WorkFilesReset();
  shell::CommandTableReset();
  ui::UiShutdown();
  std::error_code ignored;
  // Leaves the data folder before deleting it. The error_code overloads keep a failed cleanup from
  // throwing.
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
