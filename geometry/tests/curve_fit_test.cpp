// Curve fitting, key points of point lists and the elastic line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "digitize/elastic_line_standin.h"
#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/pick.h"
#include "display/screen_palette.h"
#include "display/view.h"
#include "geometry/curve.h"
#include "geometry/curve_fit.h"
#include "platform/ui/record.h"
#include "platform/ui/window.h"
#include "shell/environment.h"
#include "shell/input_state.h"
#include "shell/real_size_standin.h"
#include "store/screen_services.h"
#include "store/segment_batch.h"
#include "test_points.h"

namespace geometry {
namespace {

class CurveFit : public ::testing::Test {
 protected:
  void SetUp() override {
    CurveReset();
    digitize::ElasticLineReset();
  }

  std::vector<PointF> Expanded(const std::vector<PointF>& curve) {
    std::vector<PointF> out(kCurveExpandCapacity);
    int count = 0;
    CurveExpand(curve.data(), int(curve.size()) - 1, out.data(), int(out.size()), count);
    out.resize(count);
    return out;
  }
};

TEST_F(CurveFit, EveryPointWithExtendedEndInsertion) {
  // A sharp start at level 1: the straight extension before the first
  // through-point meets the curve at well over 5 degrees.
  CurveSmoothLevelSet(1);
  const std::vector<PointF> base = Curve({{0, 0}, {1, 0}, {1, 1}});
  float length = 0;
  CurveMeasure(kMeasureTotal, base.data(), 3, {}, &length, 1, nullptr);
  const std::vector<PointF> c = Curve({{0, 0}, {1, 0}, {1, 1}}, {-2, length});
  const std::vector<PointF> w = Expanded(c);
  ASSERT_EQ(w.size(), 5u);

  std::vector<PointF> out(20 + 4);
  const int plain = CurveFitTolerance(c.data(), 3, out.data(), 20, -1, -1, 1);
  EXPECT_EQ(plain, 5);  // every point, no insertion
  ExpectPoint(out[0], w[0].x, w[0].y);
  ExpectPoint(out[1], 0, 0);  // the first through-point pinned in place of its nearest point
  ExpectPoint(out[2], 1, 0);
  ExpectPoint(out[4], 1, 1);

  const int inserted = CurveFitTolerance(c.data(), 3, out.data(), 20, -1, -1, 21);
  ASSERT_EQ(inserted, 7);
  ExpectPoint(out[1], w[0].x / 3 * 2, w[0].y / 3 * 2);
  ExpectPoint(out[2], w[0].x / 3, w[0].y / 3);
  ExpectPoint(out[3], 0, 0);
}

TEST_F(CurveFit, LongestCurvesFitTheWorkList) {
  CurveSmoothLevelSet(3);
  std::vector<PointF> wave;
  for (int i = 0; i < 255; ++i) wave.push_back({float(i), float(std::sin(i * 0.3))});
  const std::vector<PointF> c = Curve(wave);
  std::vector<PointF> out(2100 + 16);
  EXPECT_EQ(CurveFitTolerance(c.data(), 255, out.data(), 2100, -1, -1, 1), 2033);
  EXPECT_EQ(CurveFitReduce(c.data(), 255, out.data(), 2100, 0, 1000.0f), 255);
}

TEST_F(CurveFit, TwoThroughPointsGiveThemselves) {
  const std::vector<PointF> c = Curve({{0, 0}, {4, 3}});
  PointF out[6];
  EXPECT_EQ(CurveFitTolerance(c.data(), 2, out, 4, 10, 0.5f, 0), 2);
  ExpectPoint(out[0], 0, 0);
  ExpectPoint(out[1], 4, 3);
  // A last point within 0.01 of the one before replaces it.
  const std::vector<PointF> close = Curve({{0, 0}, {4, 3}, {4.005f, 3}});
  EXPECT_EQ(CurveFitTolerance(close.data(), 3, out, 4, 10, 0.5f, 0), 2);
  ExpectPoint(out[1], 4.005, 3);
}

TEST_F(CurveFit, ToleranceKeepsTurnsAndShortCurvesKeepTheirMiddle) {
  CurveSmoothLevelSet(3);
  const std::vector<PointF> c = Curve({{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}});
  PointF out[40];
  const int n = CurveFitTolerance(c.data(), 5, out, 32, 10, 0.5f, 1);
  ASSERT_GE(n, 3);
  ExpectPoint(out[0], 0, 0);
  ExpectPoint(out[n - 1], 10, 10);
  bool nearCorner = false;
  for (int i = 1; i < n - 1; ++i) nearCorner |= std::hypot(out[i].x - 10, out[i].y) < 2.0;
  EXPECT_TRUE(nearCorner);

  // A curve shorter than twice the minimum distance, with a turn, comes
  // back as first, middle and last expanded point.
  const std::vector<PointF> small = Curve({{0, 0}, {1, 0}, {1, 1}});
  const std::vector<PointF> w = Expanded(small);
  ASSERT_EQ(CurveFitTolerance(small.data(), 3, out, 32, 10, 5, 0), 3);
  ExpectPoint(out[1], w[w.size() / 2].x, w[w.size() / 2].y);
}

TEST_F(CurveFit, MaximumCountIsKept) {
  CurveSmoothLevelSet(3);
  const std::vector<PointF> c = Curve({{0, 0}, {3, 2}, {6, 0}, {9, 2}});
  PointF out[6];
  out[5] = PointF{42, 42};
  EXPECT_EQ(CurveFitTolerance(c.data(), 4, out, 5, -1, -1, 0), 5);
  ExpectPoint(out[5], 42, 42, 0);
  EXPECT_EQ(CurveFitReduce(c.data(), 4, out, 5, 0, 0.0001f), 5);
  ExpectPoint(out[5], 42, 42, 0);
}

TEST_F(CurveFit, MidDeviationPoint) {
  EXPECT_EQ(CurveMidDeviationPoint(nullptr, 3, 5, 1), -1);  // j - a = 2: the points are not read
  const PointF w[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}};
  EXPECT_EQ(CurveMidDeviationPoint(w, 0, 4, 0.5f), 2);
  EXPECT_EQ(CurveMidDeviationPoint(w, 0, 4, 1.5f), -1);
  const PointF below[] = {{0, 0}, {1, 0}, {2, -1}, {3, 0}, {4, 0}};
  EXPECT_EQ(CurveMidDeviationPoint(below, 0, 4, 0.5f), 2);  // either side counts
}

TEST_F(CurveFit, ReduceOfStraightCurveKeepsThroughPoints) {
  CurveSmoothLevelSet(3);
  const std::vector<PointF> c = Curve({{0, 0}, {3, 0}, {6, 0}, {9, 0}});
  PointF out[20];
  ASSERT_EQ(CurveFitReduce(c.data(), 4, out, 16, 0, 0.01f), 4);
  const float xs[] = {0, 3, 6, 9};
  for (int i = 0; i < 4; ++i) ExpectPoint(out[i], xs[i], 0);
}

TEST_F(CurveFit, ReduceAddsPointsOffTheChord) {
  CurveSmoothLevelSet(3);
  const std::vector<PointF> c = Curve({{0, 0}, {10, 4}, {20, 0}});
  PointF out[20];
  const int n = CurveFitReduce(c.data(), 3, out, 16, 0, 0.5f);
  ASSERT_EQ(n, 5);
  ExpectPoint(out[2], 10, 4);
  EXPECT_GT(out[1].y, 1.0f);  // the middle of each span stands off its chord
  EXPECT_GT(out[3].y, 1.0f);
}

TEST_F(CurveFit, PolylineKeyPointsCases) {
  PointF out[20];
  const PointF straight[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  ASSERT_EQ(PolylineKeyPoints(straight, 5, out, 16, 10, 0.5f), 2);
  ExpectPoint(out[1], 4, 0);

  const PointF corner[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
  ASSERT_EQ(PolylineKeyPoints(corner, 7, out, 16, 10, 0.5f), 3);
  ExpectPoint(out[1], 3, 0);
  ExpectPoint(out[2], 3, 3);

  // A short hook whose ends lie closer than twice the minimum distance.
  const PointF hook[] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}};
  ASSERT_EQ(PolylineKeyPoints(hook, 5, out, 16, 10, 1.5f), 3);
  ExpectPoint(out[0], 0, 0);
  ExpectPoint(out[1], 2, 0);
  ExpectPoint(out[2], 1, 1);

  ASSERT_EQ(PolylineKeyPoints(hook, 1, out, 16, 10, 1.5f), 1);
  EXPECT_EQ(PolylineKeyPoints(hook, 0, out, 16, 10, 1.5f), 0);
}

// The elastic line drawn into a logged off-screen window split into two
// views of 10 pixels a unit over the world box (-5, -5)..(15, 25): view 1 on
// the left half, view 2 on the right, so the pixels show which view a shape
// went to.
class ElasticLineDrawing : public CurveFit {
 protected:
  void SetUp() override {
    CurveFit::SetUp();
    static bool registered =
        platform::ui::WindowClassRegister("ElasticLineTest", platform::ui::WindowProcDefault) != 0;
    (void)registered;
    store::ScreenServicesReset();
    shell::InputStateReset();
    shell::RealSizeStandinReset();
    shell::EnvironmentReset();
    display::ViewTableReset();
    display::DrawAttrsReset();
    display::ScreenPaletteReset();
    display::PickStateReset();
    display::ElementDrawReset();
    window_ = platform::ui::WindowCreate("ElasticLineTest", "elastic",
                                         platform::ui::Rect{0, 0, 400, 300});
    ASSERT_NE(window_, 0u);
    store::ScreenWindowSet(window_);
    store::RubberBandMode(-1);
    store::RubberPenSelect(0, 0, 0);
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 2;
    for (int16_t n = 1; n <= 2; ++n) {
      t.windowSlot[n] = n;
      t.rect[n] = display::ViewRect{int16_t(200 * (n - 1)), 0, int16_t(200 * n), 300};
      t.world[n] = BoundBox{-5, -5, 15, 25};
      t.scale[n] = 0.1f;
      t.displayMode[n] = 1;
    }
    display::ViewSelect(1);
    display::DrawModeSet(0);
  }
  void TearDown() override {
    platform::ui::DrawLogStop();
    store::RubberBandMode(-1);
    store::RubberPenSelect(-1, 0, 0);
    store::ScreenWindowSet(0);
    platform::ui::WindowDestroy(window_);
    shell::EnvironmentReset();
  }

  // The lines ElasticLineDraw puts on the screen, in drawing order.
  static std::vector<platform::ui::DrawRecord> Drawn() {
    platform::ui::DrawLogStart();
    EXPECT_EQ(ElasticLineDraw(), 1);
    store::RubberBandErase(1);
    std::vector<platform::ui::DrawRecord> lines;
    for (platform::ui::DrawRecord& r : platform::ui::DrawLogTake()) {
      EXPECT_EQ(r.kind, platform::ui::DrawKind::Line);
      EXPECT_EQ(r.rop, platform::ui::Rop2::Not);  // the elastic line inverts what it covers
      if (r.kind == platform::ui::DrawKind::Line && r.points.size() == 2) lines.push_back(r);
    }
    platform::ui::DrawLogStop();
    return lines;
  }

  // The elastic line from (1, 1) to the free end (4, 5) in view 2.
  static digitize::ElasticLineState& OneFixedPoint(int16_t shape) {
    digitize::ElasticLineState& el = digitize::ElasticLine();
    el.shape = shape;
    el.fixedCount = 1;
    el.points[0] = PointF{1, 1};
    el.points[1] = PointF{4, 5};
    el.view = 2;
    return el;
  }

  // Pixel of a world point in view 2.
  static void ExpectPixel(platform::ui::Point p, double x, double y) {
    EXPECT_NEAR(p.x, 200 + (x + 5) * 10, 1) << "x of (" << x << ", " << y << ")";
    EXPECT_NEAR(p.y, 300 - (y + 5) * 10, 1) << "y of (" << x << ", " << y << ")";
  }

  platform::ui::Hwnd window_ = 0;
};

TEST_F(ElasticLineDrawing, ElasticLineShapes) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  const int16_t style = attrs.lineStyle;
  CurveSmoothLevelSet(2);

  // A curve with one fixed point is drawn as a segment to the free end, in
  // the elastic line's view. The inverting pen shows no colour, so the
  // colour is checked only for being put back.
  digitize::ElasticLineState& el = OneFixedPoint(digitize::kElasticCurve);
  el.colour = 12;
  std::vector<platform::ui::DrawRecord> lines = Drawn();
  ASSERT_EQ(lines.size(), 1u);
  ExpectPixel(lines[0].points[0], 1, 1);
  ExpectPixel(lines[0].points[1], 4, 5);
  // Everything is put back.
  EXPECT_EQ(display::ViewTableCurrent().currentSlot, 1);
  EXPECT_EQ(display::ViewTableCurrent().drawSlot, 1);
  EXPECT_EQ(attrs.colour, colour);
  EXPECT_EQ(attrs.lineStyle, style);
  EXPECT_EQ(display::DrawModeGet(), 0);

  el.shape = digitize::kElasticBox;
  el.colour = 0;  // keeps the current colour
  lines = Drawn();
  ASSERT_EQ(lines.size(), 4u);
  ExpectPixel(lines[0].points[1], 1, 5);
  ExpectPixel(lines[2].points[1], 4, 1);
  ExpectPixel(lines[3].points[1], 1, 1);
  EXPECT_EQ(attrs.colour, colour);

  // Three fixed points (one a near repeat, dropped) and the free end at
  // level 3: the 3 through-points expand to 17 points, 16 strokes.
  el.shape = digitize::kElasticCurve;
  el.fixedCount = 3;
  el.points[0] = PointF{0, 0};
  el.points[1] = PointF{0.05f, 0.05f};
  el.points[2] = PointF{5, 2};
  el.points[3] = PointF{10, 0};
  el.smoothLevel = 3;
  lines = Drawn();
  ASSERT_EQ(lines.size(), 16u);
  ExpectPixel(lines.front().points[0], 0, 0);
  ExpectPixel(lines[7].points[1], 5, 2);  // the middle through-point
  ExpectPixel(lines.back().points[1], 10, 0);
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].points[0], lines[i - 1].points[1]);
  EXPECT_EQ(CurveSmoothLevelGet(), 2);  // restored
}

TEST_F(ElasticLineDrawing, TestPassModeDrawsNothingAndIsUndone) {
  // A drawing mode of the elastic line holds for its own drawing only: a
  // test pass draws nothing, and later drawing reaches the screen again.
  digitize::ElasticLineState& el = OneFixedPoint(digitize::kElasticSegment);
  el.drawMode = 2;
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(display::DrawModeGet(), 0);
  el.drawMode = 0;
  EXPECT_EQ(Drawn().size(), 1u);
}

}  // namespace
}  // namespace geometry
