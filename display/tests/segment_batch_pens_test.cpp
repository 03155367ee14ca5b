// Tests of the segment batch's pens: the window's device context is kept
// while the colour changes from run to run, and every run is drawn in its own
// colour and style, also after more colour and style pairs have been drawn
// than the batch keeps pens for. Batches kept across elements and drawn
// together draw the same pixels and calls as each drawn at once.
#include <gtest/gtest.h>

#include <vector>

#include "display/input/rubber_band_modes.h"
#include "platform/ui/gdi.h"

#include "display/draw_attrs.h"
#include "display/draw/screen_palette.h"
#include "platform/ui/record.h"
#include "platform/ui/window.h"
#include "display/draw/segment_batch.h"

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

// The screen moved to another window (a window closed and another made
// the screen, or a second window drawn on): the same colour and style draw
// on the new window, not through the context kept for the old one.
TEST(SegmentBatchPens, ASegmentOfTheSameColourGoesToTheNewScreenWindow) {
  PenWindow w;
  ASSERT_NE(w.window, 0u);
  const ui::Point first[2] = {{10, 10}, {60, 10}}, second[2] = {{10, 20}, {60, 20}};
  ui::Polyline(display::RubberPenSelect(1, 6, 1), first, 2);
  const ui::Hwnd other = ui::WindowCreate("StoreBatchPens", "other", {0, 0, 200, 200});
  ASSERT_NE(other, 0u);
  store::ScreenWindowSet(other);
  ui::Polyline(display::RubberPenSelect(1, 6, 1), second, 2);
  display::RubberPenSelect(-1, 0, 0);
  // Whether the segment's middle differs from the window's empty middle.
  const auto drawnAt = [](ui::Hwnd window, int y) {
    const ui::Hdc dc = ui::WindowDcGet(window);
    const bool drawn = ui::PixelGet(dc, 30, y) != ui::PixelGet(dc, 100, 100);
    ui::WindowDcRelease(window, dc);
    return drawn;
  };
  EXPECT_TRUE(drawnAt(other, 20)) << "not drawn on the new window";
  EXPECT_FALSE(drawnAt(w.window, 20)) << "drawn on the old window";
  EXPECT_TRUE(drawnAt(w.window, 10));
  store::ScreenWindowSet(w.window);
  ui::WindowDestroy(other);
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

// One element's strokes as a redraw hands them to the batch: a chain of
// points (each segment continuing the last) or, with `apart`, separate
// segments, in a palette colour, line style and screen pen width.
struct ElementStrokes {
  int16_t colour = 1;
  int16_t style = 1;
  int16_t width = 1;
  bool apart = false;
  std::vector<store::PixelPoint> points;
};

// Elements whose strokes cross those of the elements before them in other
// colours (so the drawing order shows in the pixels), in solid and
// patterned pens, with now and then a two-pixel pen, separate segments, and
// more colour and style pairs than pens are kept; more points in all than
// the kept batches hold before they are drawn.
std::vector<ElementStrokes> CrossingElements() {
  std::vector<ElementStrokes> elements;
  for (int i = 0; i < 400; ++i) {
    ElementStrokes e;
    e.colour = static_cast<int16_t>(1 + (i * 5) % 15);
    e.style = static_cast<int16_t>(i % 11 == 3 ? 2 + i % 3 : 1);
    e.width = static_cast<int16_t>(i % 37 == 5 ? 2 : 1);
    // A two-pixel pen in the colour of the thin element before it: the pen
    // selected after the kept batches must not pass for it.
    if (e.width == 2) e.colour = elements.back().colour;
    e.apart = i % 13 == 7;
    const int x = 10 + (i * 7) % 100, y = 10 + (i * 3) % 100;
    // A zigzag across its neighbours, a diagonal back.
    for (int k = 0; k < 12; ++k) {
      e.points.push_back({static_cast<int16_t>(x + 4 * k), static_cast<int16_t>(y + (k % 2) * 9)});
    }
    e.points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y + 30)});
    elements.push_back(e);
  }
  return elements;
}

// Draws the elements as a redraw pass does, each between its element hold,
// with the batches kept across elements or not. After element 150 another
// routine draws over them with the batch's own context, and after element
// 300 a filled box is drawn past the batch, the gathering ended first as the
// redraw does before anything not drawn through the batch.
void ElementsDraw(const std::vector<ElementStrokes>& elements, bool gather, ui::Hwnd window) {
  display::RubberBandMode(display::kBatchHoldPass);
  for (size_t i = 0; i < elements.size(); ++i) {
    const ElementStrokes& e = elements[i];
    display::PenRunsGather(gather);
    store::ScreenPenWidthSet(e.width);
    display::RubberBandMode(display::kBatchHoldElement);
    for (size_t k = 1; k < e.points.size(); k += e.apart ? 2 : 1)
      display::RubberBandPoint(e.points[k - 1], e.points[k], e.colour, e.style);
    display::RubberBandErase(display::kBatchHoldElement);
    store::ScreenPenWidthSet(1);
    if (i == 150) {
      const ui::Hdc dc = display::RubberPenSelect(1, 9, 1);
      const ui::Point across[2] = {{0, 60}, {200, 64}};
      ui::Polyline(dc, across, 2);
    }
    if (i == 300) {
      display::PenRunsGather(false);
      const ui::Hdc dc = ui::WindowDcGet(window);
      const ui::Hgdi brush = ui::BrushCreate(0x00FFFF);
      ui::FillRect(dc, ui::Rect{40, 40, 70, 70}, brush);
      ui::ObjectDelete(brush);
      ui::WindowDcRelease(window, dc);
    }
  }
  display::PenRunsGather(false);
  display::RubberBandErase(display::kBatchHoldPass);
}

struct Drawn {
  std::vector<ui::ColorRef> pixels;
  std::vector<ui::DrawRecord> calls;
};

Drawn DrawnWith(bool gather, bool logged) {
  PenWindow w;
  const std::vector<ElementStrokes> elements = CrossingElements();
  if (logged) ui::DrawLogStart();
  ElementsDraw(elements, gather, w.window);
  Drawn d;
  if (logged) {
    d.calls = ui::DrawLogTake();
    return d;
  }
  const ui::Hdc dc = ui::WindowDcGet(w.window);
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 180; ++x) d.pixels.push_back(ui::PixelGet(dc, x, y));
  ui::WindowDcRelease(w.window, dc);
  return d;
}

TEST(SegmentBatchPens, KeptBatchesDrawWhatEachBatchDrewAtOnce) {
  const Drawn before = DrawnWith(false, false), kept = DrawnWith(true, false);
  ASSERT_EQ(before.pixels.size(), kept.pixels.size());
  int differing = 0, drawn = 0;
  for (size_t i = 0; i < before.pixels.size(); ++i) {
    differing += before.pixels[i] != kept.pixels[i];
    drawn += before.pixels[i] != 0;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 2000);  // the drawing covers much of the window

  // A context that logs its calls gets each batch's polyline as its own
  // call, in the same order, with the same pen.
  const Drawn logged = DrawnWith(false, true), keptLogged = DrawnWith(true, true);
  ASSERT_EQ(logged.calls.size(), keptLogged.calls.size());
  ASSERT_GT(logged.calls.size(), 400u);
  for (size_t i = 0; i < logged.calls.size(); ++i) {
    SCOPED_TRACE(i);
    const ui::DrawRecord &a = logged.calls[i], &b = keptLogged.calls[i];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.penColour, b.penColour);
    EXPECT_EQ(a.penStyle, b.penStyle);
    EXPECT_EQ(a.penWidth, b.penWidth);
  }
}

}  // namespace
