// The figure of the trace screen: clicks as the loop hands them over, with
// Ctrl held or not, Backspace, Space and the right button, and the elements
// stored under the picture's size.
#include "digitize/trace_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "digitize/elastic_line.h"
#include "digitize/tests/trace_test_support.h"
#include "digitize/trace_screen.h"
#include "display/input/input_state.h"
#include "display/draw/screen_palette.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/gdi.h"

namespace digitize {
namespace {

using geometry::PointF;
using tracetest::Element;
using tracetest::Elements;
using TraceFigureTest = tracetest::TraceTest;

TEST_F(TraceFigureTest, TwentyCurveClicksCloseACurveAtTheFifteenth) {
  for (int i = 0; i < 20; ++i) Click(float(i), float(i % 3));
  const std::vector<Element> e = Elements();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, store::kKindCurve);
  ASSERT_EQ(e[0].points.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_FLOAT_EQ(e[0].points[size_t(i)].x, float(i));
  // Traced under the picture's size, in the custom colour, the trace pen kind.
  EXPECT_EQ(e[0].attrs[store::kAttrSize], 102);
  EXPECT_EQ(e[0].attrs[store::kAttrColour], display::kCustomColour);
  EXPECT_EQ(e[0].attrs[store::kAttrPenKind], 4);
  // The second curve starts at the fifteenth point and holds six so far.
  const TraceFigure& f = TraceRun().figure;
  EXPECT_EQ(f.count, 6);
  EXPECT_FLOAT_EQ(f.points[0].x, 14.0f);
  EXPECT_FLOAT_EQ(f.points[5].x, 19.0f);
  EXPECT_EQ(TraceRun().counters.traced[1], 1);
  // The right button makes it.
  RightClick();
  ASSERT_EQ(Elements().size(), 2u);
  EXPECT_EQ(Elements()[1].points.size(), 6u);
  EXPECT_EQ(TraceRun().counters.traced[1], 2);
  EXPECT_EQ(TraceRun().figure.count, 0);
}

TEST_F(TraceFigureTest, LineModeMakesLinesSharingTheirEnds) {
  Ctrl(true);
  Click(1, 1);
  Click(5, 1);
  Click(5, 4);
  const std::vector<Element> e = Elements();
  ASSERT_EQ(e.size(), 2u);
  for (const Element& l : e) EXPECT_EQ(l.kind, store::kKindLine);
  EXPECT_FLOAT_EQ(e[0].points[0].x, 1);
  EXPECT_FLOAT_EQ(e[0].points[1].x, 5);
  EXPECT_FLOAT_EQ(e[1].points[0].x, 5);
  EXPECT_FLOAT_EQ(e[1].points[0].y, 1);
  EXPECT_FLOAT_EQ(e[1].points[1].y, 4);
  EXPECT_EQ(TraceRun().figure.count, 1);
  EXPECT_EQ(TraceRun().counters.traced[1], 2);
  // A right click with the one line point left makes nothing.
  RightClick();
  EXPECT_EQ(Elements().size(), 2u);
  EXPECT_EQ(TraceRun().figure.count, 0);
}

TEST_F(TraceFigureTest, CtrlMakesWhatIsUnderWayAndContinuesFromItsLastPoint) {
  struct Case {
    int points;
    int16_t kind;  // of the element made
  };
  for (const Case c : {Case{2, store::kKindLine}, Case{5, store::kKindCurve}}) {
    SCOPED_TRACE(c.points);
    store::DrawingStateInit(0);
    TraceFigureReset(TraceRun());
    Ctrl(false);
    for (int i = 0; i < c.points; ++i) Click(float(i), float(i * i));
    Ctrl(true);
    const std::vector<Element> e = Elements();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].kind, c.kind);
    EXPECT_EQ(e[0].points.size(), size_t(c.points));
    const TraceFigure& f = TraceRun().figure;
    EXPECT_EQ(f.mode, kFigureLine);
    EXPECT_EQ(f.count, 1);
    EXPECT_FLOAT_EQ(f.points[0].x, float(c.points - 1));
    // The next click makes a line from there.
    Click(20, 20);
    ASSERT_EQ(Elements().size(), 2u);
    EXPECT_EQ(Elements()[1].kind, store::kKindLine);
    EXPECT_FLOAT_EQ(Elements()[1].points[0].x, float(c.points - 1));
  }
}

TEST_F(TraceFigureTest, CtrlAndSpaceSwitchFollowing) {
  TraceFigure& f = TraceRun().figure;
  Ctrl(true);  // no point: switched on
  EXPECT_EQ(f.edgeFollow, 1);
  Ctrl(false);  // released with none: cleared
  EXPECT_EQ(f.edgeFollow, 0);
  Ctrl(true);
  Ctrl(false);
  EXPECT_EQ(f.edgeFollow, 0);
  EdgeFollowToggle(TraceRun());  // Space with no point
  EXPECT_EQ(f.edgeFollow, 1);
  EdgeFollowToggle(TraceRun());
  EXPECT_EQ(f.edgeFollow, 0);
  f.edgeFollow = 0;
  for (int i = 0; i < 3; ++i) Click(float(i), 1);
  EdgeFollowToggle(TraceRun());  // three points: always off
  EXPECT_EQ(f.edgeFollow, 0);
  f.edgeFollow = 1;
  EdgeFollowToggle(TraceRun());
  EXPECT_EQ(f.edgeFollow, 0);
}

TEST_F(TraceFigureTest, BackspaceTakesTheLastPointBack) {
  Click(1, 1);
  Click(2, 3);
  Click(4, 2);
  TracePointDrop(TraceRun());
  const TraceFigure& f = TraceRun().figure;
  EXPECT_EQ(f.count, 2);
  const ElasticLineState& el = TraceRun().elastic;
  EXPECT_EQ(el.fixedCount, 2);
  EXPECT_FLOAT_EQ(el.points[el.fixedCount].x, 4);  // the free end at the dropped point
  EXPECT_FLOAT_EQ(el.points[el.fixedCount].y, 2);
  // A curve needs three points: the right button drops the two.
  RightClick();
  EXPECT_TRUE(Elements().empty());
  EXPECT_EQ(f.count, 0);
  // Backspace with nothing drops nothing and resets the input mode.
  TraceRun().savedInputMode = 3;
  TracePointDrop(TraceRun());
  EXPECT_EQ(TraceRun().savedInputMode, 1);
  EXPECT_EQ(f.count, 0);
}

TEST_F(TraceFigureTest, AFollowedRunBecomesALineOrACurve) {
  // 60 dots an inch: a pixel is 2.54 / 60 cm.
  const double px = 2.54 / 60;
  // A straight run along row 100.
  std::vector<PixelPoint> straight;
  for (int x = 50; x <= 250; x += 2)
    straight.push_back({static_cast<int16_t>(x), static_cast<int16_t>(100 + (x / 2) % 2)});
  TraceRunFit(TraceRun(), int(straight.size()), straight.data());
  std::vector<Element> e = Elements();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, store::kKindLine);
  EXPECT_NEAR(e[0].points[0].x, 50.5 * px, 1e-4);
  EXPECT_NEAR(e[0].points[1].x, 250.5 * px, 1e-4);
  EXPECT_EQ(TraceRun().figure.count, 1);
  EXPECT_FLOAT_EQ(TraceRun().figure.points[0].x, e[0].points[1].x);

  // Half a circle of radius 100 pixels: a curve whose points lie on it.
  std::vector<PixelPoint> arc;
  for (int a = 0; a <= 180; ++a)
    arc.push_back({static_cast<int16_t>(std::lround(300 + 100 * std::cos(a * M_PI / 180))),
                   static_cast<int16_t>(std::lround(150 + 100 * std::sin(a * M_PI / 180)))});
  TraceRun().figure.firstKept = 0;
  TraceRunFit(TraceRun(), int(arc.size()), arc.data());
  e = Elements();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].kind, store::kKindCurve);
  EXPECT_GE(e[1].points.size(), 3u);
  EXPECT_LE(e[1].points.size(), 15u);
  const double cx = 300.5 * px, cy = (300 - 150 - 0.5) * px;
  for (const PointF& p : e[1].points)
    EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), 100 * px, 1.5 * px);
  // The automatic curve point distance (50 pixels) bounds the gaps: about
  // 180 pixel steps give at least four points.
  EXPECT_GE(e[1].points.size(), 4u);
  EXPECT_EQ(TraceRun().counters.traced[1], 2);
}

TEST_F(TraceFigureTest, AnEmptyFollowedRunRestartsTheFigureAtItsFirstPoint) {
  TraceFigure& f = TraceRun().figure;
  f.edgeFollow = 1;
  Click(2, 2);
  Click(5, 3);
  Click(8, 2);  // third point: following takes it, no pixels to follow
  EXPECT_TRUE(Elements().empty());
  EXPECT_EQ(f.count, 1);
  EXPECT_FLOAT_EQ(f.points[0].x, 2);
  EXPECT_FLOAT_EQ(f.points[0].y, 2);
}

// The nested point inputs of the tools: a one-point step takes a right
// click as a point at the click, which the right-button hook has marked
// (input state 102) by then; the input ends there, with the state the tool
// had.
TEST_F(TraceFigureTest, ARightClickEndsANestedPointInput) {
  struct Case {
    int rightAt;  // the answer given by a right click (0: none)
    int16_t got;
  };
  // The clicks fall outside the overview.
  display::InputStateCurrent().mouseX = -100;
  display::InputStateCurrent().mouseY = -100;
  for (const Case c : {Case{0, 2}, Case{2, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.rightAt);
    int asked = 0;
    input_.point = [&asked, c](const char*, int16_t) {
      ++asked;
      if (asked == c.rightAt) TraceRun().inputState = kTraceInputRightButton;
      return geometry::PointValueMake(float(asked), 1.0f);
    };
    TraceRun().inputState = kTraceInputFree;
    PointF a, b;
    EXPECT_EQ(TraceTwoPointInput(TraceRun(), kTraceInputNotch, "notch", &a, &b), c.got);
    EXPECT_EQ(asked, c.rightAt == 0 ? 2 : c.rightAt);
    if (c.got >= 1) {
      EXPECT_FLOAT_EQ(a.x, 1.0f);
    }
    if (c.got == 2) {
      EXPECT_FLOAT_EQ(b.x, 2.0f);
    }
    EXPECT_EQ(TraceRun().inputState, kTraceInputFree);
  }
  input_.point = nullptr;
}

// A point taken from an element (input mode 2) stays where the element has
// it, while a clicked one goes onto the middle of the picture's line; the
// first such point is kept exact, and a followed run ends at it.
TEST_F(TraceFigureTest, APointTakenFromAnElementIsNotMovedOntoTheLine) {
  namespace ui = platform::ui;
  // A copy of the picture, white with a dark column 5 pixels wide, 300 to 304.
  std::vector<unsigned char> pixels(size_t(600) * 300 * 4, 255);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const size_t x = i / 4 % 600;
    pixels[i] = pixels[i + 1] = pixels[i + 2] = x >= 300 && x <= 304 ? 20 : 240;
  }
  TraceCurrentPicture& c = TracePictureCurrent();
  c.copyBitmap = ui::BitmapOverPixels(pixels.data(), 600, 300);
  c.copyDc = ui::MemoryDcCreate();
  c.copyOld = ui::ObjectSelect(c.copyDc, c.copyBitmap);
  c.copyValid = true;
  TraceSettingsCurrent().digitizeOnLine = 1;
  const double px = 2.54 / 60;
  const float clickX = float(306.5 * px), clickY = float(149.5 * px);
  struct Case {
    int16_t mode;
    double x;  // where the point ends up, in pixels
    int16_t firstKept;
  };
  for (const Case k : {Case{1, 302.5, 0}, Case{2, 306.5, 1}}) {
    SCOPED_TRACE(k.mode);
    TraceFigureReset(TraceRun());
    input_.inputModeNow = [k] { return k.mode; };
    Click(clickX, clickY);
    const TraceFigure& f = TraceRun().figure;
    ASSERT_EQ(f.count, 1);
    EXPECT_NEAR(f.points[0].x, k.x * px, 1e-4);
    EXPECT_EQ(f.firstKept, k.firstKept);
  }

  // A followed run ends at the clicked point in input mode 2, at the run's
  // last pixel otherwise.
  for (const int16_t mode : {int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(mode);
    store::DrawingStateInit(0);
    TraceFigureReset(TraceRun());
    input_.inputModeNow = [mode] { return mode; };
    TraceFigure& f = TraceRun().figure;
    f.points[0] = {float(50.5 * px), float(199.5 * px)};
    f.points[2] = {float(252.0 * px), float(201.0 * px)};  // the click
    f.count = 2;
    f.firstKept = 1;
    std::vector<PixelPoint> straight;
    for (int x = 50; x <= 250; x += 2) straight.push_back({static_cast<int16_t>(x), 100});
    TraceRunFit(TraceRun(), int(straight.size()), straight.data());
    const std::vector<Element> e = Elements();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NEAR(e[0].points[0].x, 50.5 * px, 1e-4);
    EXPECT_NEAR(e[0].points[1].x, (mode == 2 ? 252.0 : 250.5) * px, 1e-4);
    EXPECT_NEAR(e[0].points[1].y, (mode == 2 ? 201.0 : 199.5) * px, 1e-4);
  }
  input_.inputModeNow = nullptr;
  ui::ObjectSelect(c.copyDc, c.copyOld);
  ui::DcDelete(c.copyDc);
  ui::ObjectDelete(c.copyBitmap);
  c = TraceCurrentPicture{};
}

}  // namespace
}  // namespace digitize
