// A closed outline drawn as one decorative line on the main window: the
// segments joined into one run of pixels (curves expanded, a repeated pixel
// dropped), and nothing drawn outside a decorative style, in a test pass, or
// while plot output runs (nothing can be plotted yet).
#include <gtest/gtest.h>

#include <vector>

#include "store/drawing_attributes.h"
#include "display/element_draw.h"
#include "display/pick.h"
#include "display/screen_palette.h"
#include "display/tests/display_test_support.h"
#include "plot/outline_decor.h"
#include "platform/ui/record.h"
#include "plot/decor_screen_standin.h"
#include "plot/plot_stream.h"
#include "display/segment_batch.h"

namespace {

namespace ui = platform::ui;
using geometry::PointF;

class OutlineDecorTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    plot::DecorScreenStandinReset();
    display::RubberPenSelect(0, 0, 0);
  }
  void TearDown() override {
    display::RubberPenSelect(-1, 0, 0);
    display::DrawModeSet(0);
    plot::DecorScreenStandinReset();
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
  const std::vector<ui::DrawRecord> lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<ui::Point>& p = lines[0].points;
  // The line's 2 pixels and the curve's 17 expanded points, the curve's
  // first (the line's end) dropped.
  ASSERT_EQ(p.size(), 18u);
  EXPECT_EQ(p.front().x, 8);
  EXPECT_EQ(p.front().y, 732);
  EXPECT_EQ(p[1].x, 108);
  EXPECT_EQ(p[1].y, 732);
  EXPECT_EQ(p[9].x, 158);  // the curve's middle through-point
  EXPECT_EQ(p[9].y, 682);
  EXPECT_EQ(p.back().x, 108);
  EXPECT_EQ(p.back().y, 632);
  EXPECT_EQ(lines[0].penColour, display::PaletteColour(display::PaletteIndexOfColour(2)));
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
      {"test pass while plotting: nothing can be plotted yet", 150, 1, 1, 2, 1},
      {"plot output: nothing can be plotted yet", 150, 0, 2, 2, 1},
      {"no segments", 150, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::DrawAttrsCurrent().lineStyle = c.style;
    display::DrawModeSet(c.drawMode);
    plot::PlotActive() = c.plotFlag;
    const int16_t counts[4] = {5, c.segments, 2, 3};
    ui::DrawLogStart();
    EXPECT_EQ(plot::OutlineDecorDraw(kPoints, counts), c.result);
    EXPECT_TRUE(Polylines().empty());
    ui::DrawLogStop();
    display::DrawModeSet(0);
  }
}

}  // namespace
