// The elastic line on the screen: its segment, box and curve drawn in the
// view it belongs to, with the drawing settings restored afterwards.
#include "digitize/elastic_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "digitize/elastic_line.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/input/pick.h"
#include "display/views/real_size.h"
#include "display/draw/screen_palette.h"
#include "display/draw/segment_batch.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "platform/ui/record.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"

namespace digitize {
namespace {

using geometry::PointF;

// The elastic line drawn into a logged off-screen window split into two
// views of 10 pixels a unit over the world box (-5, -5)..(15, 25): view 1 on
// the left half, view 2 on the right, so the pixels show which view a shape
// went to.
class ElasticLineDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    geometry::CurveReset();
    static bool registered =
        platform::ui::WindowClassRegister("ElasticLineTest", platform::ui::WindowProcDefault) != 0;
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
    window_ = platform::ui::WindowCreate("ElasticLineTest", "elastic",
                                         platform::ui::Rect{0, 0, 400, 300});
    ASSERT_NE(window_, 0u);
    store::ScreenWindowSet(window_);
    display::RubberBandMode(-1);
    display::RubberPenSelect(0, 0, 0);
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 2;
    for (int16_t n = 1; n <= 2; ++n) {
      t.windowSlot[n] = n;
      t.rect[n] = display::ViewRect{int16_t(200 * (n - 1)), 0, int16_t(200 * n), 300};
      t.world[n] = geometry::BoundBox{-5, -5, 15, 25};
      t.scale[n] = 0.1f;
      t.displayMode[n] = 1;
    }
    display::ViewSelect(1);
    display::DrawModeSet(0);
  }
  void TearDown() override {
    platform::ui::DrawLogStop();
    display::RubberBandMode(-1);
    display::RubberPenSelect(-1, 0, 0);
    store::ScreenWindowSet(0);
    platform::ui::WindowDestroy(window_);
    store::EnvironmentSettingsReset();
  }

  // The lines ElasticLineDraw puts on the screen, in drawing order.
  std::vector<platform::ui::DrawRecord> Drawn() {
    return Logged([&] { EXPECT_EQ(ElasticLineDraw(el_), 1); });
  }
  // The lines an operation puts on the screen, in drawing order.
  template <typename Op>
  static std::vector<platform::ui::DrawRecord> Logged(Op op) {
    platform::ui::DrawLogStart();
    op();
    display::RubberBandErase(1);
    std::vector<platform::ui::DrawRecord> lines;
    for (platform::ui::DrawRecord& r : platform::ui::DrawLogTake()) {
      EXPECT_TRUE(r.kind == platform::ui::DrawKind::Line ||
                  r.kind == platform::ui::DrawKind::Polyline);
      EXPECT_EQ(r.rop, platform::ui::Rop2::Not);  // the elastic line inverts what it covers
      // A run of joined segments comes as one polyline: taken apart here.
      for (size_t k = 0; k + 1 < r.points.size(); ++k) {
        platform::ui::DrawRecord segment = r;
        segment.kind = platform::ui::DrawKind::Line;
        segment.points = {r.points[k], r.points[k + 1]};
        lines.push_back(segment);
      }
    }
    platform::ui::DrawLogStop();
    return lines;
  }

  // The elastic line from (1, 1) to the free end (4, 5) in view 2.
  ElasticLineState& OneFixedPoint(int16_t shape) {
    ElasticLineState& el = el_;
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
  // The elastic line the operations are handed.
  ElasticLineState el_;
};

TEST_F(ElasticLineDrawing, ElasticLineShapes) {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  const int16_t style = attrs.lineStyle;
  geometry::CurveSmoothLevelSet(2);

  // A curve with one fixed point is drawn as a segment to the free end, in
  // the elastic line's view. The inverting pen shows no colour, so the
  // colour is checked only for being put back.
  ElasticLineState& el = OneFixedPoint(kElasticCurve);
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

  el.shape = kElasticBox;
  el.colour = 0;  // keeps the current colour
  lines = Drawn();
  ASSERT_EQ(lines.size(), 4u);
  ExpectPixel(lines[0].points[1], 1, 5);
  ExpectPixel(lines[2].points[1], 4, 1);
  ExpectPixel(lines[3].points[1], 1, 1);
  EXPECT_EQ(attrs.colour, colour);

  // Three fixed points (one a near repeat, dropped) and the free end at
  // level 3: the 3 through-points expand to 17 points, 16 strokes.
  el.shape = kElasticCurve;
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
  EXPECT_EQ(geometry::CurveSmoothLevelGet(), 2);  // restored
}

TEST_F(ElasticLineDrawing, TestPassModeDrawsNothingAndIsUndone) {
  // A drawing mode of the elastic line holds for its own drawing only: a
  // test pass draws nothing, and later drawing reaches the screen again.
  ElasticLineState& el = OneFixedPoint(kElasticSegment);
  el.drawMode = 2;
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(display::DrawModeGet(), 0);
  el.drawMode = 0;
  EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(ElasticLineDrawing, OperationsEraseOnlyWhatIsOnTheScreen) {
  ElasticLineStyleSet(el_, 0, 1, 0);
  ElasticLineBegin(el_, 2, kElasticSegment, PointF{1, 1});
  // Nothing fixed yet but the start: the first move draws one segment.
  std::vector<platform::ui::DrawRecord> lines = Logged([&] { ElasticLineMove(el_, PointF{4, 5}); });
  ASSERT_EQ(lines.size(), 1u);
  // A second move erases the first figure (drawn again) before the new one.
  lines = Logged([&] { ElasticLineMove(el_, PointF{6, 5}); });
  ASSERT_EQ(lines.size(), 2u);
  ExpectPixel(lines[0].points[1], 4, 5);
  ExpectPixel(lines[1].points[1], 6, 5);
  // A redraw of another view leaves the figure; of its own view, or of all,
  // it is gone already, so the next move only draws.
  ElasticLineColourDrop(el_, 1);
  EXPECT_EQ(Logged([&] { ElasticLineMove(el_, PointF{7, 7}); }).size(), 2u);
  ElasticLineColourDrop(el_, 0);
  lines = Logged([&] { ElasticLineMove(el_, PointF{8, 8}); });
  ASSERT_EQ(lines.size(), 1u);
  ExpectPixel(lines[0].points[1], 8, 8);
  // Erasing twice draws once; the end erases nothing more and starts over.
  EXPECT_EQ(Logged([&] { ElasticLineErase(el_); }).size(), 1u);
  EXPECT_TRUE(Logged([&] { ElasticLineEnd(el_); }).empty());
  EXPECT_EQ(el_.fixedCount, 0);
  EXPECT_TRUE(Logged([&] { ElasticLineMove(el_, PointF{9, 9}); }).empty());  // nothing fixed
}

TEST_F(ElasticLineDrawing, PushesStopAtFifteenAndPopsFreeTheLastPoint) {
  ElasticLineBegin(el_, 2, kElasticCurve, PointF{0, 0});
  for (int i = 1; i < 20; ++i) ElasticLinePointPush(el_, PointF{float(i), 0});
  EXPECT_EQ(el_.fixedCount, 15);
  // Pushes past the fifteenth changed nothing: the free end started at the
  // fifteenth point, which was (14, 0).
  EXPECT_FLOAT_EQ(el_.points[14].x, 14);
  EXPECT_FLOAT_EQ(el_.points[15].x, 14);
  ElasticLinePointPop(el_);
  EXPECT_EQ(el_.fixedCount, 14);
  ElasticLineEnd(el_);
  ElasticLinePointPop(el_);
  EXPECT_EQ(el_.fixedCount, 0);
}

TEST_F(ElasticLineDrawing, CurveFreeEndNearTheLastPointIsDropped) {
  geometry::CurveSmoothLevelSet(1);
  ElasticLineStyleSet(el_, 0, 1, 1);
  ElasticLineBegin(el_, 2, kElasticCurve, PointF{0, 0});
  ElasticLinePointPush(el_, PointF{5, 2});
  ElasticLinePointPush(el_, PointF{10, 0});
  // A free end 0.05 away from (10, 0) is dropped: the curve ends at (10, 0);
  // one 2 away extends it.
  std::vector<platform::ui::DrawRecord> lines = Logged([&] {
    ElasticLineMove(el_, PointF{10.05f, 0});
  });
  ASSERT_FALSE(lines.empty());
  ExpectPixel(lines.front().points[0], 0, 0);
  ExpectPixel(lines.back().points.back(), 10, 0);
  ElasticLineErase(el_);
  lines = Logged([&] { ElasticLineMove(el_, PointF{12, 0}); });
  ASSERT_FALSE(lines.empty());
  ExpectPixel(lines.back().points.back(), 12, 0);
  ElasticLineEnd(el_);
}

}  // namespace
}  // namespace digitize
