// The screen palette, pen styles and fonts, and the primitives drawn into an
// off-screen main window (pixels and logged drawing calls).
#include "display/tests/display_test_support.h"

namespace {

using disptest::DisplayTest;
namespace ui = platform::ui;

// Adds nothing to DisplayTest. The tests of colours, pen styles and font heights run without a
// window; those that look at pixels or logged drawing calls open one first.
class PaletteTest : public DisplayTest {};

TEST_F(PaletteTest, IndexesResolveThroughSettingsFixedColoursAndFolding) {
  store::EnvironmentBlock& env = store::Environment();
  // Every slot gets a colour of its own with the slot number as its red part, so a wrong result
  // shows which setting was read.
  for (int i = 0; i < store::kScreenColourSlots; ++i)
    env.screenColours[i] = static_cast<int32_t>(ui::Rgb(i, 100 + i, 7));
  struct Case {
    int16_t index;
    ui::ColorRef colour;
  } cases[] = {
      {0, ui::Rgb(0, 100, 7)},  // a user setting
      {5, ui::Rgb(5, 105, 7)},
      {6, ui::Rgb(81, 95, 129)},  // fixed, whatever the settings hold
      {7, ui::Rgb(34, 34, 34)},
      {8, ui::Rgb(128, 128, 128)},
      {9, ui::Rgb(9, 109, 7)},
      {17, ui::Rgb(17, 117, 7)},
      {18, ui::Rgb(153, 102, 255)},
      {30, ui::Rgb(0, 0, 0)},
      {32, ui::Rgb(0, 255, 204)},
      {33, ui::Rgb(17, 117, 7)},  // folded onto 17
      {48, ui::Rgb(16, 116, 7)},  // folded onto 16
      {-1, ui::Rgb(223, 227, 235)},
      {-4, ui::Rgb(255, 255, 255)},
      {-6, ui::Rgb(220, 220, 220)},
      {-7, ui::Rgb(0, 0, 0)},
      {display::kCustomColour, ui::Rgb(0, 0, 0)},
  };
  // Runs before the custom colour is set, because the last case expects it to be black still. The
  // two folded cases agree with 16 + index % 16: 33 gives 17 and 48 gives 16.
  for (const Case& c : cases) EXPECT_EQ(display::PaletteColour(c.index), c.colour) << c.index;
  display::PaletteCustomSet(0x112, 0x134, 0x156);  // only the low bytes count
  EXPECT_EQ(display::PaletteColour(display::kCustomColour), ui::Rgb(0x12, 0x34, 0x56));
  // The basic colours do not follow the settings: slot 3 was set to (3, 103, 7) above, but this
  // gives yellow. Basic colour 8 is black, while palette index 8 is grey.
  EXPECT_EQ(display::PaletteBasicColour(3), ui::Rgb(255, 255, 0));
  EXPECT_EQ(display::PaletteBasicColour(8), ui::Rgb(0, 0, 0));
}

TEST_F(PaletteTest, PenStylesFromLinePatterns) {
  struct Case {
    int16_t pattern;
    int16_t style;
  } cases[] = {{-1, 0},
               {static_cast<int16_t>(0x9999), 2},
               {static_cast<int16_t>(0xF18F), 3},
               {static_cast<int16_t>(0xE667), 4},
               {1, 1},
               {5, 5}};
  // The patterns are 16-bit masks held in a signed type, so those with the top bit set are
  // negative and need the cast. The small values 1 and 5 come back as the style itself.
  for (const Case& c : cases) {
    display::ScreenPenStyleSet(c.pattern);
    EXPECT_EQ(display::ScreenPenStyleGet(), c.style) << c.pattern;
  }
}

TEST_F(PaletteTest, FontHeightsFollowTheSizeSetting) {
  store::Environment().fontSize = 13;
  struct Case {
    float size;
    int16_t height;
  } cases[] = {{0.2f, 8}, {1.0f, 13}, {5.0f, 40}, {-12.0f, 12}, {-60.0f, 60}};
  // A positive size multiplies the setting of 13 and is held within 8 and 40: 0.2 gives 2.6,
  // raised to 8, and 5.0 gives 65, cut to 40. A negative size is the height itself, without that
  // upper limit.
  for (const Case& c : cases) {
    display::ScreenFontCreate(c.size);
    EXPECT_EQ(display::ScreenFontHeight(0), c.height) << c.size;
  }
  display::ScreenFontAltCreate(1.2f);
  // 1.2 * 13 is 15.6, and the fraction is dropped.
  EXPECT_EQ(display::ScreenFontHeight(1), 15);
  store::Environment().languageMode = 9;  // no face: the font in use stays
  EXPECT_EQ(display::ScreenFontCreate(2.0f), 1);
  // Still the 60 of the last main font: neither the alternate font nor the refused creation has
  // replaced it.
  EXPECT_EQ(display::ScreenFontHeight(0), 60);
}

TEST_F(PaletteTest, XorPolylineLiftsThePenAndRestoresOnTheSecondPass) {
  WindowOpen();
  display::ScreenRectFill(0, 0, 100, 100, 15);
  const ui::ColorRef before = Pixel(15, 15);
  // Coordinate pairs. A first number of 9999 lifts the pen until the next point and -9999 ends the
  // list; the 0 beside each only completes the pair.
  const int16_t list[] = {10, 10, 20, 20, 9999, 0, 30, 30, 40, 40, -9999, 0};
  display::ScreenXorPolyline(list, 3);
  EXPECT_NE(Pixel(15, 15), before);
  EXPECT_EQ(Pixel(25, 25), before);  // the lifted stretch is not drawn
  EXPECT_NE(Pixel(35, 35), before);
  // The last argument differs from that of the first pass, and the pixels come back all the same.
  display::ScreenXorPolyline(list, 9);
  for (int p : {12, 15, 18, 25, 32, 35, 38}) EXPECT_EQ(Pixel(p, p), before) << p;

  const int16_t empty[] = {-9999, 0};
  ui::DrawLogStart();
  display::ScreenXorPolyline(empty, 3);
  EXPECT_TRUE(ui::DrawLogTake().empty());
}

TEST_F(PaletteTest, PrimitivesDrawWhatTheyPromise) {
  WindowOpen();
  store::Environment().fontSize = 13;
  display::ScreenFontCreate(1.0f);
  ui::DrawLogStart();

  // A bevel of width 0 only fills its face.
  display::ScreenBevelDraw(10, 10, 50, 30, 0.0f, 15, 7, 2);
  auto records = ui::DrawLogTake();
  int lines = 0;
  for (const auto& r : records) lines += r.kind == ui::DrawKind::Line;
  EXPECT_EQ(lines, 0);
  display::ScreenBevelDraw(10, 10, 50, 30, 2.0f, 15, 7, 2);  // n = 3: two rings of four
  lines = 0;
  for (const auto& r : ui::DrawLogTake()) lines += r.kind == ui::DrawKind::Line;
  EXPECT_EQ(lines, 8);

  // Text over a background of its own colour is written in palette 15.
  store::Environment().screenColours[15] = static_cast<int32_t>(ui::Rgb(255, 255, 255));
  display::ScreenRectFill(100, 100, 200, 200, 30);  // black
  // Drops the records of the fill, so that the next take holds only what the two texts drew.
  ui::DrawLogTake();
  display::ScreenTextAt("AB", 2, 120, 120, 30);
  // Lies below the filled square, so only the first text has black behind it.
  display::ScreenTextAt("AB", 2, 120, 300, 30);
  std::vector<ui::ColorRef> colours;
  for (const auto& r : ui::DrawLogTake())
    if (r.kind == ui::DrawKind::Text) colours.push_back(r.penColour);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0], ui::Rgb(255, 255, 255));

  // Row -1 is the last cell row above the client bottom (800 - 26); a
  // negative colour code writes red.
  display::ScreenTextAtCell(-1, 2, -3, "XYZ", 2);
  for (const auto& r : ui::DrawLogTake()) {
    if (r.kind != ui::DrawKind::Text) continue;
    EXPECT_EQ(r.points[0].x, 24);
    EXPECT_EQ(r.points[0].y, 774);
    // The count of 2 cuts the text short. Column 2 begins at x = 2 * 12 = 24.
    EXPECT_EQ(r.text, "XY");
    EXPECT_EQ(r.penColour, ui::Rgb(255, 0, 0));
  }

  display::ScreenFontCreate(-40.0f);
  int16_t w = 0, h = 0;
  display::ScreenTextExtent("Wg", 2, &w, &h);
  EXPECT_GT(w, 0);
  // With a font of 40 pixels the reported height is the limit, not the font's own height.
  EXPECT_EQ(h, display::kTextExtentMaxHeight);
}

TEST_F(PaletteTest, DrawingAreaClearFillsOnlyTheFrameOfStandardLayouts) {
  WindowOpen();
  display::ViewLayoutArrange(1);
  ui::DrawLogStart();
  display::ScreenDrawAreaClear();
  int fills = 0;
  // Four rectangles, one for each side of the frame, leave the view's inside alone.
  for (const auto& r : ui::DrawLogTake()) fills += r.kind == ui::DrawKind::Rectangle;
  EXPECT_EQ(fills, 4);
  display::ViewLayoutArrange(3);
  display::ScreenDrawAreaClear();
  fills = 0;
  for (const auto& r : ui::DrawLogTake()) fills += r.kind == ui::DrawKind::Rectangle;
  // The log is still running while layout 3 is arranged, so this count covers the arranging as
  // well as the clearing.
  EXPECT_EQ(fills, 1);
}

}  // namespace
