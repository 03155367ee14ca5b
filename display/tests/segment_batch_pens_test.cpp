// Tests of the segment batch's pens: the window's device context is kept
// while the colour changes from run to run, and every run is drawn in its own
// colour and style, also after more colour and style pairs have been drawn
// than the batch keeps pens for.
#include <gtest/gtest.h>

#include <vector>

#include "display/draw_attrs.h"
#include "display/screen_palette.h"
#include "platform/ui/record.h"
#include "platform/ui/window.h"
#include "display/segment_batch.h"

namespace {

namespace ui = platform::ui;

struct PenWindow {
  PenWindow() {
    static const bool registered =
        ui::WindowClassRegister("StoreBatchPens", ui::WindowProcDefault) != 0;
    (void)registered;
    store::ScreenServicesReset();
    display::ScreenPaletteReset();
    display::DrawAttrsReset();
    window = ui::WindowCreate("StoreBatchPens", "pens", {0, 0, 200, 200});
    store::ScreenWindowSet(window);
    display::RubberBandMode(-1);
    display::RubberPenSelect(0, 0, 0);
  }
  ~PenWindow() {
    ui::DrawLogStop();
    display::RubberBandMode(-1);
    display::RubberPenSelect(-1, 0, 0);
    ui::WindowDestroy(window);
    store::ScreenServicesReset();
  }
  ui::Hwnd window = 0;
};

TEST(SegmentBatchPens, ContextIsKeptAcrossColoursAndStyles) {
  PenWindow w;
  ASSERT_NE(w.window, 0u);
  const ui::Hdc dc = display::RubberPenSelect(1, 2, 1);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(display::RubberPenSelect(1, 5, 1), dc);
  EXPECT_EQ(display::RubberPenSelect(1, 5, 3), dc);
  EXPECT_EQ(display::RubberPenSelect(1, 2, 1), dc);
}

TEST(SegmentBatchPens, EveryRunKeepsItsColourAndStylePastTheCache) {
  PenWindow w;
  ASSERT_NE(w.window, 0u);
  const ui::PenStyle styles[] = {ui::PenStyle::Solid, ui::PenStyle::Solid, ui::PenStyle::Dot,
                                 ui::PenStyle::DashDot, ui::PenStyle::DashDotDot};
  struct Run {
    int16_t colour, style;
  };
  std::vector<Run> runs;
  // 16 colours x 4 styles, twice: more pairs than pens are kept, and each
  // pair comes back after the cache has been emptied.
  for (int pass = 0; pass < 2; ++pass) {
    for (int16_t style = 1; style <= 4; ++style) {
      for (int16_t colour = 0; colour < 16; ++colour) runs.push_back({colour, style});
    }
  }
  ui::DrawLogStart();
  display::RubberBandMode(0);
  for (size_t i = 0; i < runs.size(); ++i) {
    const auto y = static_cast<int16_t>(i);
    display::RubberBandPoint({0, y}, {50, y}, runs[i].colour, runs[i].style);
  }
  display::RubberBandErase(0);
  std::vector<ui::DrawRecord> lines;
  for (auto& r : ui::DrawLogTake()) {
    if (r.kind == ui::DrawKind::Polyline) lines.push_back(r);
  }
  ASSERT_EQ(lines.size(), runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].points.at(0).y, static_cast<int>(i));
    EXPECT_EQ(lines[i].penColour, display::PaletteColour(runs[i].colour) & 0xFFFFFFu);
    EXPECT_EQ(lines[i].penStyle, styles[runs[i].style]);
  }
}

}  // namespace
