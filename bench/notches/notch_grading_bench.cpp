// Notch grading on a four-block group graded in 100 sizes (each block's
// seam two lines a size, five marks a block: 800 lines and 2,000 marks):
// collecting the table and applying it, beside one full redraw of the same
// pattern in the same run. docs/performance.md keeps the ratio; the goal is
// within three redraws. Collect and apply without edits (nothing moves),
// and with every size's marks moved by an increment per size step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/store_listener.h"
#include "display/views/view.h"
#include "notches/notch_grading.h"
#include "notches/tests/notch_grading_fixture.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;

constexpr int16_t kSizes = 100;
constexpr int16_t kMaster = 50;
int16_t record = 0;

ui::Hwnd ViewOpen() {
  ui::WindowClassRegister("GradingBench", ui::WindowProcDefault);
  const ui::Hwnd window = ui::WindowCreate("GradingBench", "bench", ui::Rect{0, 0, 1112, 800});
  store::ScreenWindowSet(window);
  display::ViewTableReset();
  display::DrawAttrsReset();
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  std::vector<int16_t> sizes;
  for (int16_t s = 1; s <= kSizes; ++s) sizes.push_back(s);
  const gradingfix::BlockSpec block{{4, 9, 15}, {3, 7}, 40, 0.2f};
  record = gradingfix::GradedGroupMake({block, block, block, block}, sizes, kMaster).record;
  display::DrawAttrsCurrent().size = kMaster;
  display::ViewTable& t = display::ViewTableCurrent();
  t.viewCount = 1;
  t.windowSlot[1] = 1;
  t.currentSlot = t.drawSlot = 1;
  t.rect[1] = display::ViewRect{8, 72, 1104, 792};
  t.world[1] = geometry::BoundBox{-10, -10, 10010, 7200};
  t.scale[1] = 10020.0f / 1096.0f;
  t.displayMode[1] = 1;
  return window;
}

void ViewClose(ui::Hwnd window) {
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);
}

void BM_GradingFullRedraw(benchmark::State& state) {
  const ui::Hwnd window = ViewOpen();
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
  ViewClose(window);
}
BENCHMARK(BM_GradingFullRedraw)->Unit(benchmark::kMillisecond);

// Argument 0: collect and apply as collected; 1: every size's marks moved
// by 0.01 (then back) per size step before the apply; 2: the same moves
// with the windows' drawing left to the caller, as the command applies
// (it redraws every window after each pick, applied or not): the
// collection and the moves without the closing redraw.
void BM_NotchGradingCollectApply(benchmark::State& state) {
  const ui::Hwnd window = ViewOpen();
  float increment = 0.01f;
  store::ValueHeapSlot(1, 30);
  notches::NotchGradingState s;
  for (auto _ : state) {
    store::ValueHeapSlot(2, 30);
    notches::NotchGradingCollect(s, record, kMaster);
    if (state.range(0) >= 1) {
      s.increment = increment;
      increment = -increment;
      for (int16_t b = 1; b <= 4; ++b) {
        notches::NotchGradingBlockChoose(s, b);
        notches::NotchGradingOperation(s, 6);
      }
    }
    std::optional<display::ChangeDrawsDeferred> drawingLeft;
    if (state.range(0) == 2) drawingLeft.emplace();
    notches::NotchGradingApply(s);
  }
  ViewClose(window);
}
BENCHMARK(BM_NotchGradingCollectApply)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "notch-grading-bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFilesReset();
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
