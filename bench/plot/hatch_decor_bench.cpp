// A view redraw of 200 hatched outlines and 200 decorative lines, against
// the same outlines (combined, not hatched) and lines (solid) drawn plain,
// in one run: what the hatching and the decorative-line library add to a
// redraw. docs/performance.md keeps the medians and their ratio.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/draw/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/operation_services.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "plot/decor/decor_line.h"
#include "plot/decor/hatch_params.h"
#include "plot/decor/outline_draw.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

// 200 squares of side 4 on a 20 x 10 lattice, each beside a line of 5.
void PatternBuild(bool decorated) {
  // The benchmark library may call the benchmark function several times, so the pattern is started
  // afresh here instead of growing with each call.
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  plot::HatchParams hatch;
  hatch.xType = 1;
  hatch.xWidth = 1;
  hatch.xSpacing = 5;  // lines 0.5 apart
  hatch.yType = 1;
  hatch.yWidth = 1;
  hatch.ySpacing = 5;
  hatch.xAngle = 30;
  int16_t extra[plot::kHatchParamsShorts];
  plot::HatchParamsToShorts(hatch, extra);
  store::ElementScratchBuffers sc;
  // Cells are 6 wide and 8 high, so a square and its line stay clear of their neighbours. For i =
  // 27, x is 42 and y is 8: the square spans 42 to 46 by 8 to 12, the line runs from (42, 13) to
  // (47, 14), and the next cells begin at x = 48 and y = 16.
  for (int i = 0; i < 200; ++i) {
    const float x = static_cast<float>(i % 20) * 6, y = static_cast<float>(i / 20) * 8;
    // The fifth corner repeats the first, so edge k can always run from corner k to k + 1 and the
    // fourth edge closes the square.
    const float corners[5][2] = {{x, y}, {x + 4, y}, {x + 4, y + 4}, {x, y + 4}, {x, y}};
    // The scratch buffers are shared by all elements of the loop. Clearing also leaves aux[6] at
    // zero for a plain outline, which has no hatch block.
    std::memset(sc.aux, 0, 128);
    sc.aux[0] = 8;
    sc.aux[1] = 4;
    for (int k = 0; k < 4; ++k) {
      sc.aux[2 + k] = 2;
      sc.rec[4 * k] = corners[k][0];
      sc.rec[4 * k + 1] = corners[k][1];
      sc.rec[4 * k + 2] = corners[k + 1][0];
      sc.rec[4 * k + 3] = corners[k + 1][1];
    }
    int16_t kind = store::kKindOutline;
    if (decorated) {
      kind = store::kKindOutlineHatched;
      // The four edge entries fill aux[2] to aux[5], so the byte size of the hatch block comes
      // next and its shorts start at aux[7].
      sc.aux[6] = plot::kHatchParamsBytes;
      std::memcpy(sc.aux + 7, extra, sizeof extra);
    }
    int16_t attrs[store::kAttrCount] = {43, 2, 1, 1, 0, 0};
    int16_t n = 0;
    store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
    // The outline is already stored, so the line reuses the start of the same buffers.
    sc.rec[0] = x, sc.rec[1] = y + 5, sc.rec[2] = x + 5, sc.rec[3] = y + 6;
    std::memset(sc.aux, 0, 16);
    // The fourth value is the only one that differs between the two runs: 101 for the decorative
    // line, 1 for the solid one.
    int16_t lineAttrs[store::kAttrCount] = {43, 3, 1, static_cast<int16_t>(decorated ? 101 : 1),
                                            0,  0};
    store::ElementStore(1, store::kKindLine, lineAttrs, sc.rec, sc.aux, &n);
  }
  display::PieceExtentFlagSet();
  display::PieceExtent(1);
}

// Both benchmarks share this body, and the drawers are installed for the plain run too, so the two
// timings differ only by the pattern that is built.
void Redraw(benchmark::State& state, bool decorated) {
  display::DevDrawReset();
  display::OutlineDrawerSet(plot::OutlineElementDraw);
  display::DecorLineDrawerSet(plot::DecorLineDcDraw);

  const benchsupport::BenchViewWindow view("HatchBench");
  display::ScreenPaletteReset();
  store::EnvironmentDefaults(store::Environment());
  PatternBuild(decorated);
  // The background is filled once, outside the timed loop. Later iterations draw over the same
  // picture, so clearing is not part of the result.
  display::ScreenRectFill(0, 0, 1112, 800, 0);
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  // Saved after timing, so writing the image costs the measurement nothing. A later call for the
  // same pattern writes to the same file name.
  if (const char* shots = std::getenv("QUELMAR_BENCH_SHOTS"))
    ui::WindowBufferSave(store::ScreenWindow(),
                         (fs::path(shots) / (decorated ? "hatched.png" : "plain.png")).string());
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
  // Empty drawers are put back so that nothing installed here outlasts the call.
  display::OutlineDrawerSet({});
  display::DecorLineDrawerSet({});
}

void BM_RedrawPlain(benchmark::State& state) { Redraw(state, false); }
void BM_RedrawHatchedAndDecorated(benchmark::State& state) { Redraw(state, true); }
BENCHMARK(BM_RedrawPlain)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RedrawHatchedAndDecorated)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The starter decorative lines in the current folder, where the drawing
  // looks for them while no settings folder is named.
  const fs::path bin =
      fs::weakly_canonical(fs::absolute(argv[0])).parent_path().parent_path() / "bin";
  // bin is worked out before this call because a relative argv[0] is resolved against the current
  // folder, which changes here. A program at build/bench/x gives build/bin.
  const fs::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "hatch-decor");
  for (const auto& e : fs::directory_iterator(bin)) {
    const std::string ext = e.path().extension().string();
    // The comparison is case-sensitive, so only upper-case extensions are copied.
    if (ext == ".FGR" || ext == ".FGL") fs::copy_file(e.path(), folder / e.path().filename());
  }
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
