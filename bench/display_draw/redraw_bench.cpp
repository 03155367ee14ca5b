// A full redraw of a 10,000-element pattern (lines, arcs, curves and texts in
// equal parts) in one view of an off-screen window: the elements are read
// from the work file, culled, clipped and drawn through the segment batch.
// The goal is one 60 Hz frame (16.7 ms); docs/performance.md keeps the
// median.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/pick.h"
#include "display/view.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"
#include "shell/command_table.h"
#include "store/element_ops.h"
#include "store/screen_services.h"
#include "display/segment_batch.h"
#include "store/undo_journal.h"
#include "store/work_file.h"

namespace {

namespace ui = platform::ui;

constexpr int kElements = 10000;

void PatternBuild() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ElementScratchBuffers& sc = store::ElementScratch();
  for (int i = 0; i < kElements; ++i) {
    const float x = static_cast<float>(i % 100) * 1.2f, y = static_cast<float>(i / 100) * 0.8f;
    int16_t attrs[store::kAttrCount] = {43, static_cast<int16_t>(1 + i % 7), 1, 1, 0, 0};
    int16_t kind = store::kKindLine;
    std::memset(sc.aux, 0, 64);
    switch (i % 4) {
      case 0: sc.rec[0] = x, sc.rec[1] = y, sc.rec[2] = x + 1.0f, sc.rec[3] = y + 0.5f; break;
      case 1:
        kind = store::kKindArc;
        sc.rec[0] = x + 0.5f, sc.rec[1] = y + 0.4f, sc.rec[2] = 0.35f, sc.rec[3] = 30.0f,
        sc.rec[4] = 300.0f;
        break;
      case 2:
        kind = store::kKindCurve;
        sc.aux[0] = 4;
        for (int k = 0; k < 4; ++k)
          sc.rec[2 * k] = x + 0.3f * k, sc.rec[2 * k + 1] = y + (k % 2) * 0.4f;
        sc.rec[8] = sc.rec[9] = 0.0f;
        break;
      default:
        kind = store::kKindText;
        std::memset(sc.rec, 0, 9 * sizeof(float));
        sc.rec[0] = x, sc.rec[1] = y, sc.rec[2] = 0.3f, sc.rec[3] = 0.3f;
        sc.aux[4] = 4;
        std::memcpy(reinterpret_cast<char*>(sc.aux) + 10, "A-12", 4);
        break;
    }
    int16_t n = 0;
    store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
  }
  display::PieceExtentFlagSet();
  display::PieceExtent(1);
}

void BM_FullRedraw(benchmark::State& state) {
  ui::WindowClassRegister("DispDrawBench", ui::WindowProcDefault);
  const ui::Hwnd window = ui::WindowCreate("DispDrawBench", "bench", ui::Rect{0, 0, 1112, 800});
  store::ScreenWindowSet(window);
  display::ViewTableReset();
  display::DrawAttrsReset();
  PatternBuild();
  display::ViewTable& t = display::ViewTableCurrent();
  t.viewCount = 1;
  t.windowSlot[1] = 1;
  t.currentSlot = t.drawSlot = 1;
  t.rect[1] = display::ViewRect{8, 72, 1104, 792};
  t.world[1] = geometry::BoundBox{-1, -1, 121, 81};
  t.scale[1] = 122.0f / 1096.0f;
  t.displayMode[1] = 1;
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
