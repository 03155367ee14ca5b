// A closed outline drawn as one decorative line on the main window: the
// segments joined into one run of pixels (curves expanded, a repeated pixel
// dropped) handed to the decorative-line library, and nothing drawn outside
// a decorative style, in a test pass, or on a plotter (one notice a page).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/environment/drawing_attributes.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/tests/display_test_support.h"
#include "plot/decor/outline_decor.h"
#include "plot/plot_settings.h"
#include "platform/ui/record.h"
#include "platform/ui/script.h"
#include "plot/decor/decor_screen.h"
#include "plot/decor/fringel_calls.h"
#include "plot/output/plot_stream.h"
#include "display/draw/segment_batch.h"

namespace {

namespace ui = platform::ui;
using geometry::PointF;

class OutlineDecorTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    plot::PlotStream().active = 0;
    plot::PlotSettings().toPrinter = false;
    display::RubberPenSelect(0, 0, 0);
  }
  void TearDown() override {
    display::RubberPenSelect(-1, 0, 0);
    display::DrawModeSet(0);
    plot::PlotStream().active = 0;
    DrawingTest::TearDown();
  }

  // A line from (0, 0) to (100, 0), then a curve through (100, 0),
  // (150, 50) and (100, 100).
  static constexpr PointF kPoints[5] = {{0, 0}, {100, 0}, {100, 0}, {150, 50}, {100, 100}};
  static constexpr int16_t kCounts[4] = {5, 2, 2, 3};

  static std::vector<ui::DrawRecord> Polylines() {
    std::vector<ui::DrawRecord> out;
    for (ui::DrawRecord& r : ui::DrawLogTake())
      if (r.kind == ui::DrawKind::Polyline) out.push_back(r);
    return out;
  }
};

TEST_F(OutlineDecorTest, SegmentsDrawnAsOneDecorativeLine) {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  attrs.lineStyle = 150;
  attrs.colour = 2;
  ui::DrawLogStart();
  ASSERT_EQ(plot::OutlineDecorDraw(kPoints, kCounts), 0);
  // The library draws the pattern along the one run of pixels: from the
  // line's start (8, 732) round the curve to (108, 632), never far off it,
  // in the line colour.
  const std::vector<ui::DrawRecord> lines = Polylines();
  ASSERT_FALSE(lines.empty());
  int left = 1 << 30, right = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
  for (const ui::DrawRecord& r : lines) {
    EXPECT_EQ(r.penColour, display::PaletteColour(display::PaletteIndexOfColour(2)));
    for (const ui::Point& q : r.points) {
      left = std::min(left, q.x);
      right = std::max(right, q.x);
      top = std::min(top, q.y);
      bottom = std::max(bottom, q.y);
    }
  }
  EXPECT_NEAR(left, 8, 25);
  EXPECT_NEAR(right, 158, 25);
  EXPECT_NEAR(top, 632, 25);
  EXPECT_NEAR(bottom, 732, 25);
  // The decorative style is used up by the drawing.
  EXPECT_EQ(attrs.lineStyle, 1);
}

TEST_F(OutlineDecorTest, NothingDrawnWhenTheLineCannotBeDecorated) {
  struct Case {
    const char* name;
    int16_t style, drawMode, plotFlag;
    int16_t segments;
    int16_t result;
  } cases[] = {
      {"plain line style", 1, 0, 0, 2, -1},
      {"style past the decorative range", 256, 0, 0, 2, -1},
      {"test pass", 150, 1, 0, 2, -1},
      {"test pass while plotting: handed to the plotter, which leaves it out", 150, 1, 1, 2, 0},
      {"plot output on a plotter: left out", 150, 0, 2, 2, 0},
      {"no segments", 150, 0, 0, 0, -1},
  };
  // The plotter's notice comes once a page: the first plotted case shows it.
  ui::ScriptAppend("box OK");
  plot::PlotPageNoticesClear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::DrawAttrsCurrent().lineStyle = c.style;
    display::DrawModeSet(c.drawMode);
    plot::PlotStream().active = c.plotFlag;
    const int16_t counts[4] = {5, c.segments, 2, 3};
    ui::DrawLogStart();
    EXPECT_EQ(plot::OutlineDecorDraw(kPoints, counts), c.result);
    EXPECT_TRUE(Polylines().empty());
    ui::DrawLogStop();
    display::DrawModeSet(0);
  }
  size_t boxes = 0;
  for (const ui::ScriptLogEntry& e : ui::ScriptLogTake())
    if (e.kind == "box") {
      ++boxes;
      EXPECT_NE(e.text.find("This plotter cannot plot decorative lines"), std::string::npos)
          << e.text;
    }
  EXPECT_EQ(boxes, 1u);
}

}  // namespace
