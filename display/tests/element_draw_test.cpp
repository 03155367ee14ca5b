// Element drawing, marks, drag outline and grid, drawn into a logged
// off-screen window with one view of 10 pixels a unit (or finer where a
// shape needs it). Geometry is checked through the drag outline (the screen
// points every segment reaches) and the drawing log, so a font or pen change
// does not hide a geometry fault.
#include "files/tests/device_folder_support.h"
#include "display/draw/element_draw.h"

#include <gtest/gtest.h>

#include <limits>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "files/device_settings.h"
#include "geometry/curves/curve.h"
#include "geometry/units.h"
#include "platform/ui/gdi.h"
#include "platform/ui/record.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "store/environment/environment_settings.h"
#include "display/input/input_state.h"
#include "display/views/real_size.h"
#include "store/screen_services.h"
#include "display/draw/segment_batch.h"

namespace {

namespace ui = platform::ui;
using geometry::PointF;

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = ui::WindowClassRegister("DispDrawTest", ui::WindowProcDefault) != 0;
    (void)registered;
    store::ScreenServicesReset();
    display::InputStateReset();
    display::RealSizeReset();
    store::EnvironmentSettingsReset();
    display::ViewTableReset();
    display::DrawAttrsReset();
    display::ScreenPaletteReset();
    display::PickStateReset();
    display::ElementDrawReset();
    disptest::GradingLabelsRegister();
    window_ = ui::WindowCreate("DispDrawTest", "draw", ui::Rect{0, 0, 400, 300});
    ASSERT_NE(window_, 0u);
    store::ScreenWindowSet(window_);
    display::RubberBandMode(-1);
    display::RubberPenSelect(0, 0, 0);
    View(0.1f);
    display::DrawModeSet(0);
  }
  void TearDown() override {
    ui::DrawLogStop();
    display::RubberBandMode(-1);
    display::RubberPenSelect(-1, 0, 0);
    store::ScreenWindowSet(0);
    ui::WindowDestroy(window_);
    store::EnvironmentSettingsReset();
  }

  // One window over the whole client area; world (0, 0) at its bottom left.
  static void View(float scale) {
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.currentSlot = t.drawSlot = 1;
    t.rect[1] = display::ViewRect{0, 0, 400, 300};
    t.world[1] = geometry::BoundBox{0, 0, 400 * scale, 300 * scale};
    t.scale[1] = scale;
    t.displayMode[1] = 1;
  }

  // The screen points every segment of `draw` reaches, as the drag outline
  // collects them; lifts between unconnected strokes included.
  template <class Draw>
  static std::vector<ui::Point> Collect(Draw draw) {
    display::DragFeedback(0, nullptr);
    display::DragFeedback(1, nullptr);
    draw();
    display::DragFeedback(3, nullptr);
    std::vector<ui::Point> out;
    const int16_t* p = display::DragOutlinePoints();
    for (int i = 0; i < display::DragOutlineCount(); ++i) out.push_back({p[2 * i], p[2 * i + 1]});
    display::DragFeedback(0, nullptr);
    return out;
  }

  // Strokes drawn on the screen, counted from the logged polylines and lines.
  template <class Draw>
  static int Strokes(Draw draw) {
    ui::DrawLogStart();
    draw();
    display::RubberBandErase(1);
    int n = 0;
    for (const ui::DrawRecord& r : ui::DrawLogTake()) {
      if (r.kind == ui::DrawKind::Polyline) n += static_cast<int>(r.points.size()) - 1;
      if (r.kind == ui::DrawKind::Line) ++n;
    }
    ui::DrawLogStop();
    return n;
  }

  ui::Hwnd window_ = 0;
};

// ---- segments and test passes ----------------------------------------------

TEST_F(DrawTest, SegmentClipResultAndPixels) {
  struct Case {
    PointF a, b;
    int16_t result;
  };
  const Case cases[] = {
      {{1, 1}, {2, 2}, 0},      // inside
      {{-5, 1}, {5, 1}, 1},     // crosses the left edge
      {{-5, -5}, {-1, -1}, 2},  // outside
  };
  for (const Case& c : cases) {
    const PointF seg[2] = {c.a, c.b};
    int16_t r = -1;
    const auto pts = Collect([&] { r = display::SegmentDraw(seg); });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(pts.empty(), c.result == 2);
  }
  const PointF seg[2] = {{1, 1}, {2, 2}};
  const auto pts = Collect([&] { display::SegmentDraw(seg); });
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(pts[0].x, 10, 1);
  EXPECT_NEAR(pts[0].y, 290, 1);
  EXPECT_NEAR(pts[1].x, 20, 1);
  EXPECT_NEAR(pts[1].y, 280, 1);
}

TEST_F(DrawTest, TestPassesStopAtTheDecisiveSegmentAndDrawNothing) {
  display::DrawTestBoxSet(geometry::BoundBox{0, 0, 10, 10});
  // Inside, then out: a containment test ends at the second chord, a touch
  // test at the first.
  const PointF inOut[3] = {{1, 1}, {2, 2}, {20, 20}};
  const PointF inside[3] = {{1, 1}, {2, 2}, {3, 1}};
  const PointF outside[3] = {{11, 11}, {12, 12}, {13, 11}};
  const int16_t three[1] = {3};
  struct Case {
    int16_t mode;
    const PointF* points;
    int16_t result;
  };
  const Case cases[] = {
      {1, inside, 0}, {1, inOut, 1},   {1, outside, 2}, {2, inside, 0},
      {2, inOut, 0},  {2, outside, 2}, {3, inOut, 1},
  };
  for (const Case& c : cases) {
    display::DrawModeSet(c.mode);
    int16_t r = -1;
    EXPECT_EQ(Strokes([&] { r = display::PolylineDraw(c.points, three); }), 0);
    EXPECT_EQ(r, c.result) << "mode " << c.mode;
  }
}

// A polyline drawn as one stroke run leaves the same drawing, pixels and
// clip result as its segments drawn one by one: clipped at every edge, wholly
// outside, within one pixel, and longer than a batch holds.
TEST_F(DrawTest, StrokeRunDrawsWhatItsSegmentsDrawOneByOne) {
  std::vector<PointF> chain = {{-5, 10},      {10, 10}, {10, 40}, {50, 20}, {45, -3},
                               {-2, -2},      {-1, -5}, {5, 5},   {5, 5},   {5.01f, 5.02f},
                               {5.03f, 5.0f}, {20, 29}, {20, 31}, {20, 29}};
  // Then 300 short steps along a wave: more segments than a batch holds.
  for (int i = 0; i < 300; ++i)
    chain.push_back({20 + 0.06f * i, 15 + 3 * std::sin(0.2f * static_cast<float>(i))});
  const int16_t count[1] = {static_cast<int16_t>(chain.size())};
  struct Pen {
    int16_t style, width;
  };
  const Pen pens[] = {{1, 1}, {2, 1}, {1, 2}};
  const ui::Hdc dc = ui::WindowDcGet(window_);
  for (const Pen& pen : pens) {
    display::DrawAttrsCurrent().lineStyle = pen.style;
    store::ScreenPenWidthSet(pen.width);
    // Each way onto a cleared window, its drawing logged and its pixels read.
    auto draw = [&](auto strokes, int16_t* result) {
      display::ScreenRectFill(0, 0, 400, 300, 0);
      display::RubberPenSelect(-1, 0, 0);
      ui::DrawLogStart();
      *result = strokes();
      display::RubberBandErase(1);
      std::vector<std::vector<ui::Point>> lines;
      for (const ui::DrawRecord& r : ui::DrawLogTake())
        if (r.kind == ui::DrawKind::Polyline) lines.push_back(r.points);
      ui::DrawLogStop();
      std::vector<ui::ColorRef> px;
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) px.push_back(ui::PixelGet(dc, x, y));
      return std::make_pair(lines, px);
    };
    int16_t runResult = -1, oneResult = -1;
    const auto run = draw([&] { return display::PolylineDraw(chain.data(), count); }, &runResult);
    const auto one = draw(
        [&] {
          display::DrawTestCounts counts;
          display::RubberBandMode(1);
          for (size_t i = 1; i < chain.size(); ++i)
            display::DrawTestCount(counts, 1, display::SegmentDraw(&chain[i - 1]));
          display::RubberBandErase(1);
          return display::DrawTestCount(counts, 2, 0);
        },
        &oneResult);
    EXPECT_EQ(runResult, 1) << "style " << pen.style << " width " << pen.width;
    EXPECT_EQ(oneResult, runResult);
    EXPECT_GT(run.first.size(), 1u);
    EXPECT_EQ(run.first, one.first) << "style " << pen.style << " width " << pen.width;
    EXPECT_TRUE(run.second == one.second) << "style " << pen.style << " width " << pen.width;
  }
  ui::WindowDcRelease(window_, dc);
  store::ScreenPenWidthSet(1);
  display::DrawAttrsCurrent().lineStyle = 1;
}

// A glyph's strokes laid on a grid draw what the same chains of points
// draw: the same polylines, pixels and test counts, wholly inside the view
// (the grid's columns and rows mapped once), cut by its edge, and on a grid
// finer than a pixel, with a lone point and a pen lift between chains.
TEST_F(DrawTest, GridStrokesDrawWhatTheirChainsDraw) {
  // 3 columns, 3 rows: 0 1 2 / 3 4 5 / 6 7 8; 255 lifts the pen.
  const uint8_t strokes[] = {0, 4, 8, 255, 2, 6, 255, 7, 255, 3, 4, 5, 1};
  struct Case {
    float x, y, step;
  };
  // At 10 pixels a unit: inside, across the left edge, steps of 0.43 px.
  const Case cases[] = {{10.02f, 12.7f, 1.37f}, {-1.3f, 5.0f, 1.1f}, {20.011f, 20.013f, 0.043f}};
  const ui::Hdc dc = ui::WindowDcGet(window_);
  for (const Case& c : cases) {
    const float xs[3] = {c.x, c.x + c.step, c.x + 2 * c.step};
    const float ys[3] = {c.y, c.y + c.step, c.y + 2 * c.step};
    std::vector<std::vector<PointF>> chains(1);
    for (uint8_t q : strokes) {
      if (q == 255)
        chains.emplace_back();
      else
        chains.back().push_back({xs[q % 3], ys[q / 3]});
    }
    auto draw = [&](auto strokesOf) {
      display::ScreenRectFill(0, 0, 400, 300, 0);
      display::RubberPenSelect(-1, 0, 0);
      display::DrawTestCounts c;
      display::RubberBandMode(1);
      ui::DrawLogStart();
      display::StrokeRunDraw(c, [&](display::StrokeRun& run) { return strokesOf(run); });
      display::RubberBandErase(1);
      std::vector<std::vector<ui::Point>> lines;
      for (const ui::DrawRecord& r : ui::DrawLogTake())
        if (r.kind == ui::DrawKind::Polyline) lines.push_back(r.points);
      ui::DrawLogStop();
      const int16_t counts[3] = {c.inside, c.crossing, c.outside};
      std::vector<ui::ColorRef> px;
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) px.push_back(ui::PixelGet(dc, x, y));
      return std::make_tuple(lines, std::vector<int16_t>(counts, counts + 3), px);
    };
    const auto grid = draw([&](display::StrokeRun& run) {
      return display::StrokeGridDraw(run, strokes, static_cast<int>(sizeof strokes), 255, xs, 3, ys,
                                     3);
    });
    const auto chained = draw([&](display::StrokeRun& run) {
      for (const auto& chain : chains)
        if (chain.size() >= 2)
          display::StrokeChainDraw(run, chain.data(), static_cast<int>(chain.size()));
      return false;
    });
    EXPECT_FALSE(std::get<0>(grid).empty()) << c.x;
    // Inside the view: the six strokes (two, one, none, three) count inside.
    if (&c == &cases[0]) {
      EXPECT_EQ(std::get<1>(grid), (std::vector<int16_t>{6, 0, 0}));
    }
    EXPECT_EQ(std::get<0>(grid), std::get<0>(chained)) << c.x;
    EXPECT_EQ(std::get<1>(grid), std::get<1>(chained)) << c.x;
    EXPECT_TRUE(std::get<2>(grid) == std::get<2>(chained)) << c.x;
  }
  ui::WindowDcRelease(window_, dc);
}

TEST_F(DrawTest, ArcChordCounts) {
  EXPECT_EQ(display::ArcChordCount(1.0, 2 * geometry::kPi), 40);
  // The finest step (1 degree) gives a full circle 901 chords, within the cap.
  EXPECT_EQ(display::ArcChordCount(1e6, 2 * geometry::kPi), 901);
  // 100 px: m = 300, the first threshold above it is 512 (12 degrees).
  EXPECT_EQ(display::ArcChordCount(100.0, 2 * geometry::kPi), 76);
}

TEST_F(DrawTest, ArcSweeps) {
  struct Case {
    float start, end;
    double sweepDegrees;
  };
  const Case cases[] = {{0, 0, 360}, {90, 90.00001f, 360}, {350, 10, 20}, {10, 100, 90}};
  for (const Case& c : cases) {
    const geometry::ArcRec arc{20, 15, 10, c.start, c.end};
    const auto pts = Collect([&] { display::ArcDraw(arc); });
    ASSERT_GE(pts.size(), 2u);
    const int chords = static_cast<int>(pts.size()) - 1;
    EXPECT_EQ(chords, display::ArcChordCount(100.0, c.sweepDegrees * 0.017453292))
        << c.start << ".." << c.end;
    const double a = c.start * geometry::kPi / 180,
                 e = (c.start + c.sweepDegrees) * geometry::kPi / 180;
    EXPECT_NEAR(pts.front().x, 200 + 100 * std::cos(a), 1.01);
    EXPECT_NEAR(pts.back().x, 200 + 100 * std::cos(e), 1.01);
    EXPECT_NEAR(pts.back().y, 150 - 100 * std::sin(e), 1.01);
  }
  display::ViewTableCurrent().scale[1] = 0.00005f;
  EXPECT_EQ(display::ArcDraw(geometry::ArcRec{0, 0, 1, 0, 0}), 2);
}

TEST_F(DrawTest, SmallArcsGetFewerChordsOnTheScreenOnly) {
  // 10 pixels a unit. Each case: radius (units), start and end (degrees), the
  // chords the screen gets: the fewest that divide the full count, are at
  // most a pixel long and turn at most 90 degrees each.
  struct Case {
    float radius, start, end;
    int full, screen;
  };
  const Case cases[] = {
      {0.2f, 30, 300, 40, 10},  // 2 px: 270 / 10 = 27 degree chords, 0.93 px long
      {0.3f, 0, 0, 40, 20},     // 3 px circle: 18 degree chords, 0.94 px
      {0.05f, 0, 100, 40, 2},   // half a pixel: the quarter-turn bound
      {10.0f, 0, 0, 76, 76},    // 100 px: the full count's chords are longer than a pixel
  };
  for (const Case& c : cases) {
    const geometry::ArcRec arc{20, 15, c.radius, c.start, c.end};
    // The drag outline (as a pick) keeps every chord.
    const auto all = Collect([&] { display::ArcDraw(arc); });
    ASSERT_EQ(static_cast<int>(all.size()), c.full + 1) << c.radius;
    ui::DrawLogStart();
    display::ArcDraw(arc);
    std::vector<ui::Point> shown;
    for (const ui::DrawRecord& r : ui::DrawLogTake())
      if (r.kind == ui::DrawKind::Polyline)
        shown.insert(shown.end(), r.points.begin(), r.points.end());
    ui::DrawLogStop();
    ASSERT_EQ(static_cast<int>(shown.size()), c.screen + 1) << c.radius;
    // Every chord end on the screen is one of the full count's.
    const int step = c.full / c.screen;
    for (int k = 0; k <= c.screen; ++k) {
      EXPECT_EQ(shown[k].x, all[k * step].x) << c.radius << " end " << k;
      EXPECT_EQ(shown[k].y, all[k * step].y) << c.radius << " end " << k;
    }
  }
}

TEST_F(DrawTest, CurvesOfTwoPointsAreNotDrawn) {
  const PointF curve[4] = {{1, 1}, {5, 5}, {0, 0}, {0, 0}};
  const int16_t two[1] = {2};
  EXPECT_EQ(display::CurveDraw(curve, two), 2);
  EXPECT_TRUE(Collect([&] { display::CurveDraw(curve, two); }).empty());
  const PointF three[5] = {{1, 1}, {5, 5}, {9, 1}, {0, 0}, {0, 0}};
  const int16_t n3[1] = {3};
  const auto pts = Collect([&] { EXPECT_EQ(display::CurveDraw(three, n3), 0); });
  EXPECT_EQ(pts.size(), 17u);  // 8 x (n - 1) + 1 expanded points, one run
}

// A curve drawn again draws what its expansion gives at that moment,
// whatever was drawn before: a through-point moved, a trim pair set, a point
// added, and through-points that merge in millimetres but not in
// centimetres, each drawn twice with the others in between.
TEST_F(DrawTest, CurvesDrawnAgainDrawTheirCurrentExpansion) {
  struct Case {
    const char* what;
    std::vector<PointF> curve;  // the through-points, then the trim pair
    int16_t unitSystem;         // 0 centimetres, 2 millimetres
  };
  const Case cases[] = {
      {"four points", {{2, 2}, {8, 12}, {15, 4}, {22, 10}, {0, 0}}, 0},
      {"a point moved", {{2, 2}, {8, 12}, {15, 4.3f}, {22, 10}, {0, 0}}, 0},
      {"trimmed", {{2, 2}, {8, 12}, {15, 4}, {22, 10}, {3, 20}}, 0},
      {"a point added", {{2, 2}, {8, 12}, {15, 4}, {22, 10}, {28, 3}, {0, 0}}, 0},
      {"close points, cm", {{2, 2}, {2.05f, 2}, {8, 12}, {15, 4}, {0, 0}}, 0},
      {"close points, mm", {{2, 2}, {2.05f, 2}, {8, 12}, {15, 4}, {0, 0}}, 2},
  };
  std::vector<std::vector<ui::Point>> previous;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      store::Environment().unitSystem = c.unitSystem;
      store::EnvironmentDerivedUpdate();
      const int16_t n[1] = {static_cast<int16_t>(c.curve.size() - 1)};
      std::vector<PointF> expanded(geometry::kCurveExpandCapacity);
      int count = 0;
      geometry::CurveSmoothLevelSet(3);
      ASSERT_EQ(geometry::CurveExpand(c.curve.data(), n[0], expanded.data(),
                                      geometry::kCurveExpandCapacity, count),
                0);
      const auto want = Collect([&] {
        display::DrawTestCounts counts;
        display::StrokeRunDraw(counts, [&](display::StrokeRun& run) {
          return display::StrokeChainDraw(run, expanded.data(), count);
        });
      });
      const auto drawn = Collect([&] { display::CurveDraw(c.curve.data(), n); });
      EXPECT_EQ(drawn, want) << c.what << ", round " << round;
      // Each case draws something else than the one before it.
      if (round == 0) {
        for (const auto& before : previous) EXPECT_NE(want, before) << c.what;
        previous.push_back(want);
      }
    }
  }
  store::EnvironmentSettingsReset();
}

TEST_F(DrawTest, ColourZeroErasesAndPaletteIndexes) {
  EXPECT_EQ(display::PaletteIndexOfColour(0), 0);
  EXPECT_EQ(display::PaletteIndexOfColour(-99), -99);
  EXPECT_EQ(display::PaletteIndexOfColour(3), 11);
  EXPECT_EQ(display::PaletteIndexOfColour(-20), 0);
}

// ---- marks ------------------------------------------------------------------

TEST_F(DrawTest, PointMarkStrokesByPenKind) {
  struct Case {
    int16_t pen;
    int strokes;
    int16_t result;
  };
  const Case cases[] = {
      {0, 0, 2}, {20, 0, 2}, {1, 2, 0}, {3, 2, 0},   {6, 4, 0},
      {7, 4, 0}, {10, 4, 0}, {4, 6, 0}, {15, 36, 0}, {19, 20, 0},
  };
  for (const Case& c : cases) {
    display::DrawAttrsCurrent().penKind = c.pen;
    int16_t r = -1;
    EXPECT_EQ(Strokes([&] {
                r = display::PointMarkDraw(PointF{20, 15});
              }),
              c.strokes)
        << "pen " << c.pen;
    EXPECT_EQ(r, c.result) << "pen " << c.pen;
  }
  display::DrawAttrsCurrent().penKind = 11;
  disptest::GradingLabels().cutDisplay = 0;
  EXPECT_EQ(Strokes([] { display::PointMarkDraw(PointF{20, 15}); }), 0);
  disptest::GradingLabels().cutDisplay = 1;
  EXPECT_EQ(Strokes([] { display::PointMarkDraw(PointF{20, 15}); }), 4);
}

TEST_F(DrawTest, HourglassAndBowTieShapes) {
  // Mark unit 0.1: half size 6 px around (200, 150).
  display::DrawAttrsCurrent().penKind = 6;
  auto pts = Collect([] { display::PointMarkDraw(PointF{20, 15}); });
  // Two diagonals, then the top and bottom sides.
  ASSERT_EQ(pts.size(), 11u);
  EXPECT_EQ(pts[6].y, pts[7].y);
  EXPECT_NEAR(pts[6].y, 144, 1);
  display::DrawAttrsCurrent().penKind = 7;
  pts = Collect([] { display::PointMarkDraw(PointF{20, 15}); });
  ASSERT_EQ(pts.size(), 11u);
  EXPECT_EQ(pts[6].x, pts[7].x);
  EXPECT_NEAR(pts[6].x, 194, 1);
}

TEST_F(DrawTest, NotchTriangleBehindItsFirstPoint) {
  View(0.01f);  // 100 px a unit
  // The 40-byte body: stroke, seam point (1.5, 1), angle, head shape 2 and
  // size 1 at bytes 28 and 30. The seam point's bytes are no head.
  float data[10] = {1, 1, 2, 1, 1.5f, 1, 0};
  display::MarkShortsPut(&data[7], 2, 1);
  const auto pts = Collect([&] { display::NotchMarkDraw(data); });
  // The stroke (100,200)-(200,200), then P-B-C-P with B, C 0.5 behind P at +-30 degrees.
  ASSERT_EQ(pts.size(), 7u);
  EXPECT_EQ(pts[3].x, 100);
  EXPECT_EQ(pts[6].x, 100);
  const double bx = 100 - 50 * std::cos(geometry::kPi / 6), dy = 50 * std::sin(geometry::kPi / 6);
  EXPECT_NEAR(pts[4].x, bx, 1.01);
  EXPECT_NEAR(pts[5].x, bx, 1.01);
  EXPECT_NEAR(std::abs(pts[4].y - pts[5].y), 2 * dy, 1.01);
  // A bad size code draws only the stroke.
  display::MarkShortsPut(&data[7], 2, 7);
  EXPECT_EQ(Collect([&] { display::NotchMarkDraw(data); }).size(), 2u);
}

TEST_F(DrawTest, CompositeRectangleIsItsWidthWide) {
  View(0.01f);
  // The 64-byte body: two strokes, the part types at byte 32, a seam
  // mark's entry 3 and element 7 at byte 36, the width 0.4 at byte 52.
  float data[16] = {1, 1, 2, 1, 0, 0, 0, 0};
  display::MarkShortsPut(&data[8], 3, 0);
  display::MarkShortsPut(&data[9], 3, 7);
  data[13] = 0.4f;
  const auto pts = Collect([&] { display::CompositeMarkDraw(data); });
  ASSERT_EQ(pts.size(), 5u);
  int top = 1000, bottom = -1000;
  for (const ui::Point& p : pts) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  EXPECT_NEAR(bottom - top, 40, 1);
  // A part shorter than 0.001 is skipped.
  float tiny[16] = {1, 1, 1.0001f, 1};
  display::MarkShortsPut(&tiny[8], 1, 0);
  EXPECT_TRUE(Collect([&] { display::CompositeMarkDraw(tiny); }).empty());
}

TEST_F(DrawTest, EndPointTableJoinsSharedEnds) {
  store::Environment().endMarksShown = 1;
  display::EndPointTable table;
  const float a[4] = {1, 1, 5, 1};
  const float b[4] = {5.001f, 1, 5, 9};
  display::EndPointMarks(table, 1, 2, a, nullptr, -1, 0);
  display::EndPointMarks(table, 1, 2, b, nullptr, -1, 0);
  ASSERT_EQ(table.entries.size(), 3u);
  EXPECT_EQ(table.entries[0].hits, 1);
  EXPECT_EQ(table.entries[1].hits, 2);
  EXPECT_EQ(table.entries[2].hits, 1);
  // A line owned by code 4 takes no part.
  display::EndPointMarks(table, 1, 2, a, nullptr, -1, 4);
  EXPECT_EQ(table.entries[0].hits, 1);
  display::EndPointMarks(table, 0, 0, nullptr, nullptr, 0, 0);
  EXPECT_EQ(table.entries.size(), 0u);
  // Switched off, nothing is recorded.
  store::Environment().endMarksShown = 0;
  display::EndPointMarks(table, 1, 2, a, nullptr, -1, 0);
  EXPECT_EQ(table.entries.size(), 0u);
}

TEST_F(DrawTest, EndPointTableJoinsAcrossCellsAndToTheFirstEntryInReach) {
  store::Environment().endMarksShown = 1;
  display::EndPointTable table;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float lines[][4] = {
      {0.0019f, 0, 20, 0},       // entries 0 and 1
      {0.0021f, 0, 0.0035f, 0},  // both 0.0002 and 0.0016 from entry 0: joined
      {0.0050f, 0, 0.0036f, 0},  // entry 2; then 0.0017 from entry 0 and 0.0014
                                 // from entry 2: the first entry takes it
      {-1e30f, 0, 20.0015f, 0},  // entry 3 far out; the end joins entry 1
      {nan, 0, nan, 0},          // no number joins nothing: entries 4 and 5
  };
  for (const auto& l : lines) display::EndPointMarks(table, 1, 2, l, nullptr, -1, 0);
  ASSERT_EQ(table.entries.size(), 6u);
  const int16_t hits[] = {4, 2, 1, 1, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(table.entries[i].hits, hits[i]) << "entry " << i;
}

// ---- drag outline and grid --------------------------------------------------

TEST_F(DrawTest, DragOutlineDrawnTwiceRestoresThePixels) {
  const PointF line[2] = {{2, 2}, {30, 20}};
  display::SegmentDraw(line);
  display::RubberBandErase(1);
  auto snapshot = [&] {
    std::vector<ui::ColorRef> px;
    const ui::Hdc dc = ui::WindowDcGet(window_);
    for (int y = 0; y < 300; y += 3)
      for (int x = 0; x < 400; x += 3) px.push_back(ui::PixelGet(dc, x, y));
    ui::WindowDcRelease(window_, dc);
    return px;
  };
  const auto before = snapshot();
  display::DragFeedback(0, nullptr);
  display::DragFeedback(1, nullptr);
  const PointF box[5] = {{5, 5}, {25, 5}, {25, 25}, {5, 25}, {5, 5}};
  const int16_t five[1] = {5};
  display::PolylineDraw(box, five);
  display::DragFeedback(3, nullptr);
  display::DragFeedback(4, nullptr);
  EXPECT_NE(snapshot(), before);
  display::DragFeedback(4, nullptr);
  EXPECT_EQ(snapshot(), before);
  // One run for the connected box: 5 points, no lift.
  EXPECT_EQ(display::DragOutlineCount(), 5);
}

TEST_F(DrawTest, FullDragOutlineShowsNothing) {
  // The message table is not open in these tests: its lookup reports the key
  // in a box, which is answered here.
  ui::ScriptAppend("box OK");
  display::DragFeedback(1, nullptr);
  for (int i = 0; i < display::kDragPointsMax / 3 + 10; ++i) {
    const int16_t seg[4] = {static_cast<int16_t>(i % 300), 1, static_cast<int16_t>(i % 300), 5};
    display::DragFeedback(2, seg);
  }
  EXPECT_FALSE(display::DragFeedbackCollecting());
  EXPECT_EQ(display::DragOutlineCount(), 0);
  EXPECT_EQ(display::DragOutlinePoints()[0], display::kPolylineEnd);
}

TEST_F(DrawTest, GridSnap) {
  const float step[2] = {5, 5};
  const float origin[2] = {0, 0};
  display::ViewGridSet(5, 1, step);
  display::ViewGridSet(6, 1, origin);
  display::ViewGridSet(2, 1, nullptr);
  const float cases[][2] = {{7.4f, 5},   {7.5f, 5}, {7.6f, 10}, {-7.6f, -10},
                            {-7.4f, -5}, {0, 0},    {12.6f, 15}};
  for (const auto& c : cases) {
    PointF p{c[0], c[0]};
    display::GridSnap(&p);
    EXPECT_FLOAT_EQ(p.x, c[1]) << c[0];
    EXPECT_FLOAT_EQ(p.y, c[1]) << c[0];
  }
  // Mode 1 shows the grid without snapping.
  display::ViewGridSet(1, 1, nullptr);
  PointF p{7.6f, 7.6f};
  display::GridSnap(&p);
  EXPECT_FLOAT_EQ(p.x, 7.6f);
}

TEST_F(DrawTest, GridStepBelowTheMinimumIsRefused) {
  const float bad[2] = {0.0005f, 1};
  const PointF before = display::ViewTableCurrent().gridStep[1];
  display::ViewGridSet(5, 0, bad);
  EXPECT_FLOAT_EQ(display::ViewTableCurrent().gridStep[1].x, before.x);
  EXPECT_FLOAT_EQ(display::ViewTableCurrent().gridStep[1].y, before.y);
  const float good[2] = {2, 3};
  display::ViewGridSet(5, 0, good);
  EXPECT_FLOAT_EQ(display::ViewTableCurrent().gridStep[1].y, 3.0f);
  display::ViewGridSet(5, 9, bad);  // no such window: nothing changes
  EXPECT_FLOAT_EQ(display::ViewTableCurrent().gridStep[1].y, 3.0f);
}

TEST_F(DrawTest, DotGridFinerThanFivePixelsIsNotDrawn) {
  auto pixels = [&](float step) {
    const float s[2] = {step, step};
    display::ViewGridSet(5, 1, s);
    display::ViewGridSet(1, 1, nullptr);
    ui::DrawLogStart();
    display::GridDraw(1, 3);
    int n = 0;
    for (const ui::DrawRecord& r : ui::DrawLogTake()) n += r.kind == ui::DrawKind::Pixel;
    ui::DrawLogStop();
    return n;
  };
  EXPECT_EQ(pixels(0.4f), 0);             // 4 pixels
  EXPECT_EQ(pixels(10.0f), 3 * 2);        // lines at 10, 20, 30 by 10, 20 inside 40 x 30
  EXPECT_EQ(display::GridDraw(9, 3), 0);  // no such window
}

// ---- pictures -----------------------------------------------------------------

TEST_F(DrawTest, PictureFramesAndSizeLimits) {
  int16_t record[32] = {};
  record[4] = 7;
  std::memcpy(reinterpret_cast<char*>(record) + 10, "pic.bmp", 7);
  auto pictures = [&](const float* data, int16_t* result) {
    ui::DrawLogStart();
    *result = display::PictureElementDraw(10, data, record);
    display::RubberBandErase(1);
    int frames = 0, painted = 0;
    for (const ui::DrawRecord& r : ui::DrawLogTake()) {
      if (r.kind == ui::DrawKind::Polyline) frames += static_cast<int>(r.points.size()) - 1;
      painted += r.kind == ui::DrawKind::Picture;
    }
    ui::DrawLogStop();
    return std::pair<int, int>(frames, painted);
  };
  const float whole[4] = {5, 5, 15, 12};
  int16_t result = -1;
  display::DrawAttrsCurrent().colour = 9;
  EXPECT_EQ(pictures(whole, &result), (std::pair<int, int>(4, 0)));  // colour 9: the frame alone
  EXPECT_EQ(result, 0);
  display::DrawAttrsCurrent().colour = 3;
  const float tiny[4] = {5, 5, 5.003f, 5.003f};  // ten thousand times smaller than the view
  EXPECT_EQ(pictures(tiny, &result), (std::pair<int, int>(0, 0)));
  EXPECT_EQ(result, 1);
  const float across[4] = {-5, 5, 15, 12};  // crosses the left edge
  pictures(across, &result);
  EXPECT_EQ(result, 1);
  // A stored name that leaves the work folder is not opened.
  record[4] = 9;
  std::memcpy(reinterpret_cast<char*>(record) + 10, "../x.bmp", 9);
  EXPECT_EQ(pictures(whole, &result).second, 0);
  EXPECT_EQ(result, 1);
}

// A 2 x 2 24-bit bitmap file, every pixel red.
void BitmapWrite(const std::filesystem::path& file) {
  unsigned char b[70] = {'B', 'M'};
  auto put = [&](int at, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
  };
  put(2, sizeof b, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 2, 4);
  put(22, 2, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, 16, 4);
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 2; ++x) put(54 + row * 8 + x * 3, 0xFF0000, 3);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b), sizeof b);
}

// The working copies of pictures live in the system folder (device folder
// 19), which need not be the current folder.
class SystemFolderTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / ("dispdraw-folders-" + std::to_string(getpid()));
    fs::create_directories(root_ / "system");
    fs::create_directories(root_ / "elsewhere");
    back_ = fs::current_path();
    fs::current_path(root_ / "elsewhere");
    filestest::DeviceFolderPoint(files::kSystemFolder, (root_ / "system").string());
  }
  void TearDown() override {
    files::DeviceFolderSet(files::kSystemFolder, "");
    std::filesystem::current_path(back_);
    std::filesystem::remove_all(root_);
    DrawTest::TearDown();
  }
  std::filesystem::path root_, back_;
};

TEST_F(SystemFolderTest, PictureIsDrawnFromTheSystemFolder) {
  BitmapWrite(root_ / "system" / "$temp_pic.bmp");
  int16_t record[32] = {};
  record[4] = 13;
  std::memcpy(reinterpret_cast<char*>(record) + 10, "$temp_pic.bmp", 13);
  const float box[4] = {5, 5, 15, 12};
  display::DrawAttrsCurrent().colour = 3;
  auto painted = [&] {
    ui::DrawLogStart();
    display::PictureElementDraw(10, box, record);
    int n = 0;
    for (const ui::DrawRecord& r : ui::DrawLogTake()) n += r.kind == ui::DrawKind::Picture;
    ui::DrawLogStop();
    return n;
  };
  EXPECT_EQ(painted(), 1);
  // Only there: a file of that name in the current folder is not used.
  std::filesystem::rename(root_ / "system" / "$temp_pic.bmp",
                          root_ / "elsewhere" / "$temp_pic.bmp");
  EXPECT_EQ(painted(), 0);
}

TEST_F(SystemFolderTest, TempPicturesDeleteTakesOnlyTheTemporaryCopies) {
  namespace fs = std::filesystem;
  const fs::path folder = root_ / "system";
  for (const char* name : {"$temp_1.bmp", "$temp_abc", "keep.bmp", "temp_1.bmp"})
    std::ofstream(folder / name) << "x";
  std::ofstream(root_ / "elsewhere" / "$temp_2.bmp") << "x";
  EXPECT_EQ(display::TempPicturesDelete(), 0);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"keep.bmp", "temp_1.bmp"}));
  EXPECT_TRUE(fs::exists(root_ / "elsewhere" / "$temp_2.bmp"));  // not the system folder's
}

}  // namespace
