// Hatched outlines drawn: the hatch parameters read byte for byte, the
// hatching drawn on the main window in the current colour (filled with it
// when drawn in colour 0), tested against the pick box in a pick pass, and
// on a plotter left out with one notice a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/tests/display_test_support.h"
#include "platform/ui/record.h"
#include "platform/ui/script.h"
#include "plot/decor/fringel_calls.h"
#include "plot/decor/hatch_params.h"
#include "plot/decor/outline_draw.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "store/environment/drawing_attributes.h"

namespace {

namespace ui = platform::ui;

// Each field gets a different value so that a swapped pair shows; 300 needs both bytes of its
// short, and the negative type and angle check that signs survive.
TEST(HatchParams, BytesOfTheFieldList) {
  plot::HatchParams p;
  p.fill[0] = 10;
  p.fill[1] = 20;
  p.fill[2] = 300;
  p.xType = 2;
  p.xWidth = 3;
  p.yType = -1;
  p.yWidth = 4;
  p.xSpacing = 12.5f;
  p.ySpacing = 10.0f;
  p.xAngle = 45.0f;
  p.yAngle = -30.0f;
  uint8_t bytes[plot::kHatchParamsBytes];
  plot::HatchParamsWrite(p, bytes);
  // Low byte first: 300 is 0x012C, stored as 2C 01, and -1 is FF FF. Seven shorts fill bytes 0 to
  // 13, bytes 14 and 15 are zero, and the four floats start at byte 16, where 12.5 (0x41480000)
  // reads 00 00 48 41.
  const uint8_t expected[32] = {10,   0,    20, 0, 0x2C, 0x01, 2, 0,    3,    0,   0xFF,
                                0xFF, 4,    0,  0, 0,    0,    0, 0x48, 0x41, 0,   0,
                                0x20, 0x41, 0,  0, 0x34, 0x42, 0, 0,    0xF0, 0xC1};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 32), std::vector<uint8_t>(expected, expected + 32));
  int16_t shorts[plot::kHatchParamsShorts];
  plot::HatchParamsToShorts(p, shorts);
  // Byte 16 is short 8, so 12.5 is split into its low half, 0, here and its high half, 0x4148, in
  // the next short.
  EXPECT_EQ(shorts[8], 0);
  EXPECT_EQ(static_cast<uint16_t>(shorts[9]), 0x4148u);
  const plot::HatchParams back = plot::HatchParamsFromShorts(shorts);
  EXPECT_EQ(back.fill[2], 300);
  EXPECT_EQ(back.yType, -1);
  EXPECT_FLOAT_EQ(back.xSpacing, 12.5f);
  EXPECT_FLOAT_EQ(back.yAngle, -30.0f);
}

class OutlineHatchTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    ui::ScriptReset();
    plot::PlotStream().active = 0;
    // A notice already shown for the page would keep a later test from seeing its own.
    plot::PlotPageNoticesClear();
  }
  void TearDown() override {
    plot::PlotStream().active = 0;
    plot::PlotSettings().toPrinter = false;
    display::DrawModeSet(0);
    ui::ScriptReset();
    DrawingTest::TearDown();
  }
  // A square (100,100)-(300,300) of four lines with horizontal hatch lines
  // 2 units apart (spacing 20) and the given fill.
  void Square(int16_t fill) {
    // The first corner is repeated at the end so that side k can run from corner k to corner k + 1
    // without wrapping.
    const float corners[5][2] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}, {100, 100}};
    for (int k = 0; k < 4; ++k) {
      points_[4 * k] = corners[k][0];
      points_[4 * k + 1] = corners[k][1];
      points_[4 * k + 2] = corners[k + 1][0];
      points_[4 * k + 3] = corners[k + 1][1];
    }
    // Layout of the counts: total points (4 sides of 2 make 8), number of segments, points of each
    // segment, byte length of the extra data, then the hatch parameters from index 7. The total
    // must equal the sum of the segment counts.
    counts_.assign(64, 0);
    counts_[0] = 8;
    counts_[1] = 4;
    for (int k = 0; k < 4; ++k) counts_[2 + k] = 2;
    counts_[6] = plot::kHatchParamsBytes;
    plot::HatchParams p;
    p.fill[0] = p.fill[1] = p.fill[2] = fill;
    p.xType = 1;
    p.xWidth = 1;
    p.xSpacing = 20;
    plot::HatchParamsToShorts(p, counts_.data() + 7);
  }
  float points_[16] = {};
  std::vector<int16_t> counts_;
};

TEST_F(OutlineHatchTest, HatchedInTheCurrentColourAndFilledWithItInColourZero) {
  struct Case {
    int16_t colour;
    int16_t fill;
    bool filled;
  } cases[] = {{2, -1, false}, {2, 200, true}, {0, -1, true}};
  for (const Case& c : cases) {
    // The trace number packs both inputs: colour 2 with fill 200 shows as 2200, colour 2 with fill
    // -1 as 1999.
    SCOPED_TRACE(c.colour * 1000 + c.fill);
    Square(c.fill);
    store::DrawAttrsCurrent().colour = c.colour;
    ui::DrawLogStart();
    plot::OutlineHatchDraw(points_, counts_.data());
    const std::vector<ui::DrawRecord> drawn = ui::DrawLogTake();
    ui::DrawLogStop();
    // Colour 0 is expected at palette entry 0, other colours 8 entries further on, so colour 2 is
    // entry 10.
    const ui::ColorRef line =
        display::PaletteColour(c.colour == 0 ? int16_t{0} : int16_t(c.colour + 8));
    size_t strokes = 0;
    bool fill = false;
    for (const ui::DrawRecord& r : drawn) {
      if (r.kind == ui::DrawKind::Line || r.kind == ui::DrawKind::Polyline) {
        ++strokes;
        EXPECT_EQ(r.penColour, line);
      }
      // Any of the three area records counts as a fill; its brush is compared with the line colour
      // only for colour 0, where the fill is expected although the parameters give -1.
      if (r.kind == ui::DrawKind::Polygon || r.kind == ui::DrawKind::FillRect ||
          r.kind == ui::DrawKind::PathFill) {
        fill = true;
        if (c.colour == 0) {
          EXPECT_EQ(r.brushColour, line);
        }
      }
    }
    EXPECT_GT(strokes, 5u) << "hatch lines across the square";
    EXPECT_EQ(fill, c.filled);
  }
}

TEST_F(OutlineHatchTest, APickInsideTheHatchedAreaHitsIt) {
  Square(-1);
  // The first box is 90 units from every side of the unfilled square, so the hit has to come from
  // the interior; the second lies wholly outside.
  for (const auto& [box, hit] : {std::pair{geometry::BoundBox{190, 190, 210, 210}, true},
                                 std::pair{geometry::BoundBox{400, 400, 420, 420}, false}}) {
    display::DrawModeSet(1);
    display::DrawTestBoxSet(box);
    ui::DrawLogStart();
    EXPECT_EQ(plot::OutlineHatchDraw(points_, counts_.data()) == display::kTestInside, hit);
    EXPECT_TRUE(ui::DrawLogTake().empty()) << "a pick pass draws nothing";
    ui::DrawLogStop();
    display::DrawModeSet(0);
  }
}

TEST_F(OutlineHatchTest, APlotterGetsNoHatchingAndOneNoticeAPage) {
  Square(-1);
  plot::PlotStream().active = 1;
  plot::PlotSettings().toPrinter = false;
  // One answer is queued for each of the two expected boxes.
  ui::ScriptAppend("box OK\nbox OK");
  ui::DrawLogStart();
  for (int page = 0; page < 2; ++page) {
    // Clearing the notices stands for a new page: six draws over two pages give two notices, not
    // six or one.
    plot::PlotPageNoticesClear();
    for (int k = 0; k < 3; ++k) plot::OutlineHatchDraw(points_, counts_.data());
  }
  EXPECT_TRUE(ui::DrawLogTake().empty());
  ui::DrawLogStop();
  size_t notices = 0;
  for (const ui::ScriptLogEntry& e : ui::ScriptLogTake())
    if (e.kind == "box" && e.text == "This plotter cannot plot hatching.") ++notices;
  EXPECT_EQ(notices, 2u) << "once on each page";
}

}  // namespace
