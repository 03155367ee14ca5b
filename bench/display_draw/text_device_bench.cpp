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
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/pick.h"
#include "display/stroke_font.h"
#include "display/text_element.h"
#include "display/view.h"
#include "editing/memo_lines.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "shell/command_table.h"
#include "shell/pick_values.h"
#include "store/element_ops.h"
#include "store/screen_services.h"
#include "store/segment_batch.h"
#include "store/undo_journal.h"
#include "store/value_heap.h"
#include "store/value_lists.h"
#include "store/work_file.h"

namespace {

namespace ui = platform::ui;

std::filesystem::path gBin;

int16_t TextStore(float x, float y, float height, float angle, const char* text) {
  store::ElementScratchBuffers& sc = store::ElementScratch();
  std::memset(sc.rec, 0, 9 * sizeof(float));
  std::memset(sc.aux, 0, 64);
  sc.rec[0] = x, sc.rec[1] = y, sc.rec[2] = height, sc.rec[3] = height, sc.rec[4] = 1.1f * height,
  sc.rec[5] = 1.3f * height, sc.rec[7] = angle;
  sc.aux[2] = sc.aux[3] = 1;
  sc.aux[4] = static_cast<int16_t>(std::strlen(text));
  std::memcpy(reinterpret_cast<char*>(sc.aux) + 10, text, std::strlen(text));
  int16_t attrs[store::kAttrCount] = {43, 1, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindText, attrs, sc.rec, sc.aux, &n);
  return n;
}

void DrawingStart() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(7, -1);
  store::ValueHeapControl(0);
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
  store::ValueHeapControl(-1);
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
    TextStore(x, y, 1.0f, i % 4 == 3 ? 30.0f : 0.0f, kTexts[i % 4]);
  }
  display::PieceExtentFlagSet();
  display::PieceExtent(1);
  const ui::Hwnd window = ViewOpen();
  display::OutlineTextSetting() = static_cast<int16_t>(state.range(0));
  for (auto _ : state) display::ViewDrawElements(1, 1, 0, -1);
  display::OutlineTextSetting() = 0;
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
  store::ElementScratchBuffers& sc = store::ElementScratch();
  std::vector<store::ValueHandle> references;
  for (int i = 0; i < 10000; ++i) {
    const float x = static_cast<float>(i % 100) * 1.2f, y = static_cast<float>(i / 100) * 0.8f;
    int16_t attrs[store::kAttrCount] = {43, static_cast<int16_t>(1 + i % 7), 1, 1, 0, 0};
    int16_t kind = store::kKindLine;
    std::memset(sc.aux, 0, 64);
    int16_t n = 0;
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
      default: kind = store::kKindText; break;
    }
    if (kind == store::kKindText)
      n = TextStore(x, y, 0.7f, 0.0f, "A-12");
    else
      store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
    references.push_back(shell::ValueListSingle(1, n));
  }
  const store::ValueHandle list = store::ValueListAppendArray(
      store::ValueEmpty(), references.data(), static_cast<int>(references.size()));
  display::PieceExtentFlagSet();
  display::PieceExtent(1);
  return list;
}

void BM_PatternScreen(benchmark::State& state) {
  DrawingStart();
  PatternBuild();
  const ui::Hwnd window = ViewOpen();
  for (auto _ : state) display::ViewDrawElements(1, 1, 0, -1);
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
