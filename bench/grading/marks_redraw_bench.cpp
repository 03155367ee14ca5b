// A full redraw of the 10,000-element pattern of the drawing benchmarks
// with 200 grading points in the grading mark size (control lines, areas
// and points in turn; 100 sizes; 50 of them with a formula row "W/2"
// reading a check sheet of 100 sizes), formulas worked out for drawing
// (detail 2) and the amounts shown as differences between sizes: marks
// shown (arg 1) against marks hidden (arg 0), in the same run. Goal: within
// 2x. docs/performance.md keeps the medians. With QUELMAR_BENCH_SHOTS set
// to a folder, the window's pixels after the last redraw are saved there
// (marks_hidden.png, marks_shown.png), so builds can be compared pixel for
// pixel.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "bench/display_draw/pattern_fixture.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/draw/screen_palette.h"
#include "display/draw/stroke_font.h"
#include "display/views/view.h"
#include "formula/formula.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "grading/handlers_register.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;
constexpr int kPoints = 200;
// The program folder of the build (bin/), where the stroke font ships.
std::filesystem::path gBin;

// The labels are drawn in the stroke font, as in the program: without it
// every glyph would be a failed read and nothing of the texts drawn.
void StrokeFontOpen() {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(gBin);
  display::StrokeFontGlyphIo(0);
  std::filesystem::current_path(here);
}
constexpr int kFormulaPoints = 50;
constexpr int kSizes = 100;

void SheetMake() {
  grading::CheckSheetClear(grading::kGradingSheet);
  grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  t.itemCount = 1;
  t.sizeCount = kSizes;
  std::memcpy(t.tags[0], "W       ", 8);
  t.computeFlags[0] = 1;
  for (int s = 0; s < kSizes; ++s) {
    t.sizeFlags[s] = 1;
    t.values[0][s] = 60.0f + 2.0f * static_cast<float>(s);
  }
}

void PointsMake() {
  for (int i = 0; i < kPoints; ++i) {
    const float x = 5.0f + static_cast<float>(i % 20) * 5.5f,
                y = 5.0f + static_cast<float>(i / 20) * 7.0f;
    const int16_t type = static_cast<int16_t>(1 + i % 5);
    std::vector<geometry::PointF> p;
    if (type == grading::kGradingArea)
      p = {{x, y + 2}, {x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
    else if (type == grading::kGradingPoint)
      p = {{x, y}};
    else
      p = {{x, y}, {x + 2, y + 1}, {x + 4, y}};
    int16_t k = 0, pitch = 0, flags[2] = {type, 0};
    grading::GradingPointRecord record;
    grading::GradingRecordAccess(record, grading::kAccessInit, &k, nullptr, nullptr, flags,
                                 p.data(), static_cast<int16_t>(p.size()), &pitch);
    record.valuesPerRow = kSizes;
    float amounts[2 * kSizes];
    for (int s = 0; s < 2 * kSizes; ++s) amounts[s] = 0.1f * static_cast<float>(s % kSizes + 1);
    char texts[80];
    std::memset(texts, ' ', sizeof texts);
    int16_t rowFlags[2] = {0, 0};
    if (i < kFormulaPoints) {
      std::memcpy(texts, "W/2", 3);
      std::memcpy(texts + 40, "W/4", 3);
      rowFlags[0] = rowFlags[1] = 1;
    }
    k = 1;
    grading::GradingRecordAccess(record, grading::kAccessInsert, &k, amounts, texts, rowFlags,
                                 nullptr, 0, &pitch);
    k = grading::GradingAreaClass(type) ? int16_t{2} : static_cast<int16_t>(p.size());
    grading::GradingRecordAccess(record, grading::kAccessInsert, &k,
                                 amounts + (grading::GradingAreaClass(type) ? kSizes : 0),
                                 texts + (grading::GradingAreaClass(type) ? 40 : 0), rowFlags,
                                 nullptr, 0, &pitch);
    grading::GradingPointStoreNew(record);
  }
}

// The timed redraw on its own, so a profile can collect it apart from the
// draws of the pattern as it is built (valgrind --tool=callgrind
// --toggle-collect='*TimedRedraw*'). The first redraw after the amounts are
// set up (FirstRedraw, not timed) lays out the labels the pattern's own
// draws did not; a redraw after it draws them from what was kept.
[[gnu::noipa]] void TimedRedraw() { display::ViewDrawElements(display::kDrawEverything, 1, 0, -1); }
[[gnu::noipa]] void FirstRedraw() { display::ViewDrawElements(display::kDrawEverything, 1, 0, -1); }

void BM_GradingMarksRedraw(benchmark::State& state) {
  const benchsupport::BenchViewWindow window("GradingBench");
  // The screen colours as the program starts with them: left unset, every
  // element colour is black and a saved window shows nothing.
  display::ScreenPaletteReset();
  store::EnvironmentDefaults(store::Environment());
  display::ScreenRectFill(0, 0, 1112, 800, 0);
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  sizes.first = 1;
  sizes.last = kSizes;
  for (int s = 0; s < kSizes; ++s) std::memcpy(sizes.names[s], "S     ", 6);
  benchpattern::PatternBuild(0.3f);
  StrokeFontOpen();
  store::DrawAttrsCurrent().size = 43;
  grading::GradingSettingsReset();
  grading::HandlersRegister(true);
  SheetMake();
  PointsMake();
  grading::SizeDifferenceTable(grading::kDiffShowDifferences, 0, nullptr, nullptr);
  grading::SizeDifferenceTable(grading::kDiffDetail2, 0, nullptr, nullptr);
  display::ViewSizesShow(4, 0, 1, 255);
  grading::GradingSettingsCurrent().level = state.range(0) != 0 ? 2 : 0;
  grading::GradingSettingsCurrent().detail = 2;
  FirstRedraw();
  for (auto _ : state) {
    // A formula that failed would set the detail back; it stays 2 here.
    grading::GradingSettingsCurrent().detail = 2;
    TimedRedraw();
  }
  if (const char* shots = std::getenv("QUELMAR_BENCH_SHOTS"))
    platform::ui::WindowBufferSave(store::ScreenWindow(),
                                   (std::filesystem::path(shots) /
                                    (state.range(0) != 0 ? "marks_shown.png" : "marks_hidden.png"))
                                       .string());
  grading::HandlersRegister(false);
  display::StrokeFontGlyphIo(-2);
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
}
BENCHMARK(BM_GradingMarksRedraw)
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
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "grading");
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
