// Texts and device drawing:
//   BM_TextRedraw: a screen redraw of 2,000 texts (Latin and Japanese,
//     upright and turned) in one view, in the stroke font (arg 0) and with
//     the outline setting on (arg 1). Goal: the installed fonts within 5x of
//     the stroke font.
//   BM_PatternScreen / BM_PatternPrint: a 10,000-element pattern (lines,
//     arcs, curves and texts in equal parts) redrawn on the screen, and
//     drawn through the device drawing onto a PDF page (arg 0: the document
//     made, drawn and written each time; arg 1: without the writing of the
//     document). Goal: printing within 3x of the screen.
// docs/performance.md keeps the medians and ratios.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/display_draw/pattern_fixture.h"
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/draw/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/stroke_font.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "editing/text/memo_lines.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "shell/input/pick_values.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "display/draw/segment_batch.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;

std::filesystem::path gBin;

void DrawingStart() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  display::TextDrawServices services;
  services.linesSplit = editing::MemoTextLinesSplit;
  display::TextDrawServicesSet(services);
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(gBin);
  display::StrokeFontGlyphIo(0);
  std::filesystem::current_path(here);
}

void DrawingEnd() {
  display::StrokeFontGlyphIo(-2);
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}

// One view of world (-1, -1)-(121, 81) in a 1112 x 800 window.
ui::Hwnd ViewOpen() {
  ui::WindowClassRegister("TextDeviceBench", ui::WindowProcDefault);
  const ui::Hwnd window = ui::WindowCreate("TextDeviceBench", "bench", ui::Rect{0, 0, 1112, 800});
  store::ScreenWindowSet(window);
  display::ViewTableReset();
  display::DrawAttrsReset();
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

void ViewClose(ui::Hwnd window) {
  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);
}

void BM_TextRedraw(benchmark::State& state) {
  DrawingStart();
  static const char* const kTexts[4] = {"COAT 12", "\x91\x4f\x90\x67\x8d\xa0", "SLEEVE", "A-12"};
  for (int i = 0; i < 2000; ++i) {
    const float x = static_cast<float>(i % 40) * 3.0f, y = static_cast<float>(i / 40) * 1.6f;
    benchpattern::TextStore(x, y, 1.0f, i % 4 == 3 ? 30.0f : 0.0f, kTexts[i % 4]);
  }
  display::PieceExtentFlagSet();
  display::PieceExtent(1);
  const ui::Hwnd window = ViewOpen();
  display::DrawFontSettingSave(state.range(0) != 0 ? 17 : 16);
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  display::DrawFontSettingSave(16);
  ViewClose(window);
  DrawingEnd();
}
BENCHMARK(BM_TextRedraw)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The pattern of the screen redraw benchmark, with texts large enough to
// be drawn in letters; the list of all its elements.
store::ValueHandle PatternBuild() {
  std::vector<store::ValueHandle> references;
  for (const int16_t n : benchpattern::PatternBuild(0.7f))
    references.push_back(shell::ValueListSingle(1, n));
  return store::ValueListAppendArray(store::ValueEmpty(), references.data(),
                                     static_cast<int>(references.size()));
}

void BM_PatternScreen(benchmark::State& state) {
  DrawingStart();
  PatternBuild();
  const ui::Hwnd window = ViewOpen();
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  ViewClose(window);
  DrawingEnd();
}
BENCHMARK(BM_PatternScreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PatternPrint(benchmark::State& state) {
  DrawingStart();
  const store::ValueHandle list = PatternBuild();
  // The screen's view stays current: arcs take their point counts from it.
  const ui::Hwnd window = ViewOpen();
  const std::string pdf = (std::filesystem::current_path() / "print.pdf").string();
  for (auto _ : state) {
    ui::PrintJob job;
    job.pdfPath = pdf;
    job.landscape = true;
    const ui::Hdc printer = ui::PrinterDcCreate(job);
    ui::PrinterPageStart(printer);
    display::DevDrawContext c;
    c.dc = printer;
    c.kind = display::kDevPrinter;
    c.unitDivisor = 1;
    c.scaleX = c.scaleY = 25;
    c.mirrorHeight = 2100;
    c.offsetX = 50;
    c.clip = display::DevRect{0, 0, 3508, 2480};
    display::DevDrawElementList(c, list);
    ui::PrinterPageEnd(printer);
    // Arg 1 leaves out the writing of the document (compressing and writing
    // the page), so the drawing onto the page is seen alone.
    if (state.range(0) == 1) state.PauseTiming();
    ui::PrinterDocEnd(printer);
    ui::DcDelete(printer);
    if (state.range(0) == 1) state.ResumeTiming();
  }
  ViewClose(window);
  DrawingEnd();
}
BENCHMARK(BM_PatternPrint)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  gBin = std::filesystem::weakly_canonical(std::filesystem::absolute(argv[0]))
             .parent_path()
             .parent_path() /
         "bin";
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "text-device");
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
