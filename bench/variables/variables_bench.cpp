// One element edit on a pattern of 10,000 elements (lines, arcs, curves and
// texts in equal parts) that 300 length variables link to: the store's
// change hook re-measures the variables linked to the changed element and
// re-evaluates all of them (VarProcess 10 with VarApplyAll), against one
// full redraw of the same pattern in one view of an off-screen window, in
// the same run. The goal is an edit's variable work below one redraw;
// docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/display_draw/pattern_fixture.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "macros/variables/pattern_variables.h"
#include "macros/variables/var_commands.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;

constexpr int kElements = 10000;
constexpr int kVariables = 300;

struct Fixture {
  ui::Hwnd window = 0;
  std::vector<int16_t> linked;

  Fixture() {
    ui::WindowClassRegister("VarBench", ui::WindowProcDefault);
    window = ui::WindowCreate("VarBench", "bench", ui::Rect{0, 0, 1112, 800});
    store::ScreenWindowSet(window);
    display::ViewTableReset();
    display::DrawAttrsReset();
    display::ScreenPaletteReset();
    store::EnvironmentDefaults(store::Environment());
    store::WorkFilesReset();
    store::DrawingStateInit(1);
    store::UndoControl(store::kUndoLevelsSet, -1);
    const std::vector<int16_t> numbers = benchpattern::PatternBuild(0.3f, kElements);
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.currentSlot = t.drawSlot = 1;
    t.rect[1] = display::ViewRect{8, 72, 1104, 792};
    t.world[1] = geometry::BoundBox{-1, -1, 121, 81};
    t.scale[1] = 122.0f / 1096.0f;
    t.displayMode[1] = 1;
    store::DrawAttrsCurrent().size = 43;
    macros::PatternVariablesReset();
    macros::VarTablesReset();
    // Length variables over the first 300 lines, arcs and curves, spread
    // over the three lists.
    for (int16_t n : numbers) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(n, &kind, &size, &master) != 0 || kind == store::kKindText) continue;
      linked.push_back(n);
      if (static_cast<int>(linked.size()) == kVariables) break;
    }
    for (size_t i = 0; i < linked.size(); ++i) {
      macros::VarListControl c = macros::VarControl();
      c.current = static_cast<int16_t>(1 + i / 100);
      macros::VarControlPut(c);
      macros::VarRecord r;
      r.kind = store::kVarLength;
      std::memset(r.name, ' ', sizeof r.name);
      const std::string name = "v" + std::to_string(i + 1);
      std::memcpy(r.name, name.data(), name.size());
      r.links[0] = linked[i];
      r.choices[0] = store::kVarPointStart;
      macros::VarRecordCommit(-1, r);
    }
  }
  ~Fixture() {
    macros::PatternVariablesReset();
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    store::ScreenWindowSet(0);
    ui::WindowDestroy(window);
  }
};

// The change hook of one rewritten element that a variable links to.
void BM_ElementEditVariables(benchmark::State& state) {
  Fixture f;
  const int16_t element = f.linked[kVariables / 2];
  for (auto _ : state) {
    macros::VarProcess(macros::kVarElementChanged, element);
    macros::VarApplyAll(0);
  }
}
BENCHMARK(BM_ElementEditVariables)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One full redraw of the same pattern.
void BM_FullRedraw(benchmark::State& state) {
  Fixture f;
  display::ScreenRectFill(0, 0, 1112, 800, 0);
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "variables");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
