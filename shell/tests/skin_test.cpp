// The screen skin against pictures the tests paint themselves (one flat
// colour per picture, so every slice can be told apart on the screen) and a
// screenshot of widgets drawn with the shipped skin.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "shell/skin.h"
#include "shell/tests/table_fixture.h"
#include "store/screen_services.h"

namespace shell {
namespace {

namespace ui = platform::ui;

// Writes flat-coloured BMP files, has the skin load and draw them into a real window, and reads
// pixels back, so that a colour tells which picture a slice came from. The fixture creates that
// window and makes it the screen's before a test draws; pictures must be painted or copied into
// g_bmp before they are loaded. Message boxes are answered by script lines appended before the
// call that raises them, then checked in the script log. The last two tests use the shipped
// pictures instead.
void WriteBmp(const std::string& path, int width, int height, ui::ColorRef colour) {
  // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and fill 12, while 8
  // pixels take 24 and need no padding.
  size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  // Zero filling covers the row padding and the header fields not set below.
  std::vector<uint8_t> b(54 + row * height, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  // Header numbers are little-endian. The pixels start at 54, after a 14-byte file header and a
  // 40-byte info header; an 8 x 8 picture makes 54 + 24 * 8 = 246 bytes.
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  // One plane and 24 bits a pixel; both are two-byte fields whose high bytes stay 0.
  b[26] = 1, b[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      size_t at = 54 + row * y + 3 * x;
      // Pixels are stored blue, green, red. Rows run from the bottom up, which makes no difference
      // to a flat colour.
      b[at] = static_cast<uint8_t>(ui::RgbBlue(colour));
      b[at + 1] = static_cast<uint8_t>(ui::RgbGreen(colour));
      b[at + 2] = static_cast<uint8_t>(ui::RgbRed(colour));
    }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The colour of a pixel of a 24-bit BMP file (x, y from the top left).
ui::ColorRef BmpPixel(const std::string& path, int x, int y) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  // Takes only the low two bytes of each size, enough for pictures up to 65535 pixels a side.
  int width = b[18] | (b[19] << 8), height = b[22] | (b[23] << 8);
  size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  // The file's first row is the lowest one, so y = 0 of an 8-row picture is read from row 7. The
  // pixels are taken to start at 54.
  size_t at = 54 + row * (height - 1 - y) + 3 * x;
  return ui::Rgb(b[at + 2], b[at + 1], b[at]);
}

// The 74 pictures SkinLoad asks for. The test of a missing picture relies on GS_SBackD_2 being
// loaded last, and a name's place here sets its colour in PaintFlatSkin.
const char* const kNames[] = {
    "GD_Title_1",     "GD_Title_2",     "GD_HSep_1",      "GD_HSep_2",      "GD_HSep_3",
    "GD_VSep_1",      "GD_VSep_2",      "GD_VSep_3",      "GD_CBtn_N_1",    "GD_CBtn_N_2",
    "GD_CBtn_N_3",    "GD_CBtn_O_1",    "GD_CBtn_O_2",    "GD_CBtn_O_3",    "GD_CBtn_D_1",
    "GD_CBtn_D_2",    "GD_CBtn_D_3",    "GD_MBtn_N_1",    "GD_MBtn_N_2",    "GD_MBtn_N_3",
    "GD_MBtn_O_1",    "GD_MBtn_O_2",    "GD_MBtn_O_3",    "GD_MBtn_D_1",    "GD_MBtn_D_2",
    "GD_MBtn_D_3",    "GD_REdit_1",     "GD_REdit_2",     "GD_REdit_3",     "GD_SEdit_1",
    "GD_SEdit_2",     "GD_SEdit_3",     "GD_Sframe_11",   "GD_Sframe_12",   "GD_Sframe_13",
    "GD_Sframe_21",   "GD_Sframe_23",   "GD_Sframe_31",   "GD_Sframe_32",   "GD_Sframe_33",
    "GS_SBack_1",     "GS_SBack_2",     "GS_SBack_3",     "GS_WBack_1",     "GS_WBack_2",
    "GS_WBack_3",     "GS_SREdit_1",    "GS_SREdit_2",    "GS_SREdit_3",    "GS_WREdit_U_1",
    "GS_WREdit_U_2",  "GS_WREdit_U_3",  "GS_WREdit_L_1",  "GS_WREdit_L_2",  "GS_WREdit_L_3",
    "GS_SCBtn_N_1",   "GS_SCBtn_N_2",   "GS_SCBtn_N_3",   "GS_SCBtn_O_1",   "GS_SCBtn_O_2",
    "GS_SCBtn_O_3",   "GS_SCBtn_D_1",   "GS_SCBtn_D_2",   "GS_SCBtn_D_3",   "GS_WCBtn_U_N_1",
    "GS_WCBtn_U_N_2", "GS_WCBtn_U_N_3", "GS_WCBtn_U_O_1", "GS_WCBtn_U_O_2", "GS_WCBtn_U_O_3",
    "GS_WCBtn_U_D_1", "GS_WCBtn_U_D_2", "GS_WCBtn_U_D_3", "GS_SBackD_2",
};

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SkinReset();
    display::ScreenPaletteReset();
    // The panel origin outlasts a test, and the frame test moves it to (100,50), so it is put back
    // here.
    int16_t origin[2] = {0, 0};
    display::PanelOrigin(0, origin);
    // The static registers the window class once for the process, however many tests create a
    // window of it.
    static bool registered = ui::WindowClassRegister("SkinTestClass", ui::WindowProcDefault) == 1;
    (void)registered;
    window_ = ui::WindowCreate("SkinTestClass", "skin", ui::Rect{0, 0, 640, 480});
    ASSERT_NE(window_, 0u);
    ui::WindowShow(window_, ui::SW_SHOW);
    store::ScreenWindowSet(window_);
    std::filesystem::create_directory(folder_.Path() + "/g_bmp");
    // Empties the log, so that Boxes reports only what the test itself raises.
    ui::ScriptLogTake();
  }
  void TearDown() override {
    SkinFree();
    SkinReset();
    // The screen lets go of the window before it is destroyed, so no drawing can be sent to a dead
    // handle.
    store::ScreenWindowSet(0);
    ui::WindowDestroy(window_);
  }

  // One flat, distinct colour per picture of the skin.
  void PaintFlatSkin() {
    int i = 0;
    for (const char* name : kNames) {
      // Red rises by 3, green falls by 2 and blue rises by 1 with each name: (10,200,40), then
      // (13,198,41). The 74th gives (229,54,113); red would pass 255 from the 83rd name on.
      ui::ColorRef c = ui::Rgb(10 + 3 * i, 200 - 2 * i, 40 + i);
      colours_[name] = c;
      WriteBmp(folder_.Path() + "/g_bmp/" + name + ".bmp", 8, 8, c);
      ++i;
    }
  }

  ui::ColorRef Pixel(int x, int y) {
    ui::Hdc dc = ui::WindowDcGet(window_);
    // Keeps the 24 colour bits, so the result compares directly with ui::Rgb values.
    ui::ColorRef c = ui::PixelGet(dc, x, y) & 0xFFFFFF;
    ui::WindowDcRelease(window_, dc);
    return c;
  }

  void Clear() {
    // The custom colour is set before the fill, which takes it through -99. Tests then read
    // 0xFFFFFF wherever nothing was drawn.
    display::PaletteCustomSet(255, 255, 255);
    display::ScreenRectFill(0, 0, 640, 480, -99);
  }

  std::vector<ui::ScriptLogEntry> Boxes() {
    std::vector<ui::ScriptLogEntry> boxes;
    // Taking the log empties it: a second call sees only newer boxes, and entries of other kinds
    // are dropped.
    for (auto& e : ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e);
    return boxes;
  }

  testing::TempFolder folder_;
  ui::Hwnd window_ = 0;
  // Filled by PaintFlatSkin; looking up a name it did not paint yields 0, black.
  std::map<std::string, ui::ColorRef> colours_;
};

TEST_F(SkinTest, LoadsTheSeventyFourPicturesAndStopsAtAMissingOne) {
  PaintFlatSkin();
  EXPECT_EQ(SkinLoad(), 0);
  EXPECT_EQ(SkinBitmapCount(), kSkinStartupCount);
  EXPECT_TRUE(Boxes().empty());

  std::filesystem::remove(folder_.Path() + "/g_bmp/GS_SBackD_2.bmp");
  // The answer must be queued before the load that raises the box.
  ui::ScriptAppend("box OK");
  EXPECT_EQ(SkinLoad(), 1);
  // The second load counts afresh rather than adding to the first 74: 73 pictures went in before
  // the missing last one.
  EXPECT_EQ(SkinBitmapCount(), 73);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "GAMEN_DISPLAY");
  EXPECT_EQ(boxes[0].text, "NOT Found BMP File [g_bmp/GS_SBackD_2.bmp]");
}

TEST_F(SkinTest, MoreThanThreeHundredPicturesAreRefused) {
  PaintFlatSkin();
  // Loading the same name again takes a further place, so one picture is enough to fill the table.
  for (int i = 0; i < kSkinBitmapMax; ++i) ASSERT_EQ(SkinBitmapLoad("GD_Title_1"), 0);
  ui::ScriptAppend("box OK");
  EXPECT_EQ(SkinBitmapLoad("GD_Title_1"), 1);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "BMP Over");
  EXPECT_EQ(boxes[0].title, "BMP");
}

TEST_F(SkinTest, ShowPaintsLoadedPicturesOnly) {
  PaintFlatSkin();
  ASSERT_EQ(SkinLoad(), 0);
  Clear();
  EXPECT_EQ(SkinBitmapShow("GD_Title_1", 10, 10, 50, 40), 0);
  EXPECT_EQ(Pixel(10, 10), colours_["GD_Title_1"]);
  // Right and bottom are exclusive: a rectangle to (50,40) ends with pixel (49,39).
  EXPECT_EQ(Pixel(49, 39), colours_["GD_Title_1"]);
  EXPECT_EQ(Pixel(50, 40), 0xFFFFFFu);

  // An empty rectangle paints nothing and says nothing.
  EXPECT_EQ(SkinBitmapShow("GD_Title_2", 60, 10, 60, 40), 0);
  // Right lies left of left, which counts as empty. The unknown name raises no box, so the
  // rectangle is judged before the name.
  EXPECT_EQ(SkinBitmapShow("nosuch", 60, 10, 10, 40), 0);
  EXPECT_TRUE(Boxes().empty());

  ui::ScriptAppend("box OK");
  EXPECT_EQ(SkinBitmapShow("nosuch", 60, 10, 90, 40), 1);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "NOT Found BMP File [nosuch]");
  EXPECT_EQ(Pixel(70, 20), 0xFFFFFFu);
}

TEST_F(SkinTest, HorizontalSeparatorEnds) {
  PaintFlatSkin();
  ASSERT_EQ(SkinLoad(), 0);
  // The end slices grow with the width: 291 - 2 x 30 and 391 - 2 x 80 both leave a middle of 231.
  // At 100 the ends keep 30 and the middle shrinks to 40.
  struct Case {
    int width;
    int end;
  } cases[] = {{291, 30}, {391, 80}, {100, 30}};
  for (const Case& c : cases) {
    Clear();
    int left = 20, top = 100, right = left + c.width;
    SkinSeparatorDraw(0, static_cast<int16_t>(left), static_cast<int16_t>(top),
                      static_cast<int16_t>(right), 0);
    // The last pixel of the left end, and on the next line the first of the middle; the right end
    // is probed the same way.
    EXPECT_EQ(Pixel(left + c.end - 1, top + 1), colours_["GD_HSep_1"]) << c.width;
    EXPECT_EQ(Pixel(left + c.end, top), colours_["GD_HSep_2"]) << c.width;
    EXPECT_EQ(Pixel(right - c.end - 1, top), colours_["GD_HSep_2"]) << c.width;
    EXPECT_EQ(Pixel(right - c.end, top + 1), colours_["GD_HSep_3"]) << c.width;
    EXPECT_EQ(Pixel(left + 40, top + 2), 0xFFFFFFu) << "two pixels high";
  }
}

TEST_F(SkinTest, FrameAndPanelOrigin) {
  PaintFlatSkin();
  ASSERT_EQ(SkinLoad(), 0);
  Clear();
  int16_t origin[2] = {100, 50};
  // Moves everything drawn afterwards: the frame from (0,0) to (200,100) covers 100..299 by
  // 50..149 on the screen.
  display::PanelOrigin(0, origin);
  SkinFrameDraw(0, 0, 200, 100);
  // The probes sit on both sides of the slice borders. Corners are 5 pixels square, so (104,54) is
  // still the first corner and (105,50) already the top edge, while (295,145) begins the last
  // corner.
  struct Probe {
    int x, y;
    const char* name;
  } probes[] = {
      {100, 50, "GD_Sframe_11"},  {104, 54, "GD_Sframe_11"},  {105, 50, "GD_Sframe_12"},
      {299, 50, "GD_Sframe_13"},  {100, 55, "GD_Sframe_21"},  {299, 144, "GD_Sframe_23"},
      {100, 149, "GD_Sframe_31"}, {200, 147, "GD_Sframe_32"}, {295, 145, "GD_Sframe_33"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(Pixel(p.x, p.y), colours_[p.name]) << p.name << " at " << p.x << "," << p.y;
  EXPECT_EQ(Pixel(150, 80), 0xFFFFFFu);  // the inside stays
}

TEST_F(SkinTest, ButtonSlicesByStateAndTheLabelOfTypeThree) {
  PaintFlatSkin();
  ASSERT_EQ(SkinLoad(), 0);
  Clear();
  SkinButtonDraw(1, 2, 10, 10, 110, 35, "", 0);  // command button, pointer over
  // State 2 picks the O pictures, and state 1 below picks the D ones.
  EXPECT_EQ(Pixel(10, 20), colours_["GD_CBtn_O_1"]);
  EXPECT_EQ(Pixel(22, 20), colours_["GD_CBtn_O_2"]);
  EXPECT_EQ(Pixel(109, 20), colours_["GD_CBtn_O_3"]);
  SkinButtonDraw(2, 1, 10, 50, 110, 75, "", 0);  // menu button, pressed
  EXPECT_EQ(Pixel(10, 60), colours_["GD_MBtn_D_1"]);
  // The menu button's left slice is a single pixel wide, so the middle begins at 11.
  EXPECT_EQ(Pixel(11, 60), colours_["GD_MBtn_D_2"]);

  // Type 3 keeps its label 8 pixels from the left edge whatever its width.
  for (int width : {80, 300}) {
    Clear();
    SkinButtonDraw(3, 0, 20, 100, static_cast<int16_t>(20 + width), 125, "Menu", 4);
    ui::ColorRef middle = colours_["GD_MBtn_N_2"];
    // Scans the columns from the left for a pixel in none of the three slice colours, which must
    // belong to the label. Without a label, first stays -1 and the lower bound fails.
    int first = -1;
    for (int x = 20; x < 20 + width && first < 0; ++x)
      for (int y = 100; y < 125; ++y) {
        ui::ColorRef c = Pixel(x, y);
        if (c != middle && c != colours_["GD_MBtn_N_1"] && c != colours_["GD_MBtn_N_3"]) {
          first = x;
          break;
        }
      }
    // 20 + 8 = 28 is where the text begins; up to 3 more pixels are allowed for the blank at the
    // left of its first letter.
    EXPECT_GE(first, 28) << width;
    EXPECT_LE(first, 31) << width;
  }
}

TEST_F(SkinTest, ScreenshotOfWidgetsWithTheShippedSkin) {
  std::filesystem::remove_all(folder_.Path() + "/g_bmp");
  std::filesystem::copy(std::string(QUELMAR_BIN_DIR) + "/g_bmp", folder_.Path() + "/g_bmp");
  ASSERT_EQ(SkinLoad(), 0);
  Clear();
  // The sample box goes first because the other widgets lie on it and would be painted over.
  SkinPixelSample(20, 20, 420, 300, "", 0);
  SkinTitleDraw(20, 20, 420, "", 0);
  SkinFrameDraw(40, 60, 400, 200);
  SkinSeparatorDraw(0, 40, 220, 400, 0);
  // A vertical separator runs from y 70 to 190 at x 230; its right edge is passed as 0, as the
  // bottom is for the horizontal one.
  SkinSeparatorDraw(1, 230, 70, 0, 190);
  SkinButtonDraw(1, 0, 60, 240, 180, 265, "", 0);
  SkinButtonDraw(1, 1, 200, 240, 320, 265, "", 0);
  SkinEditFrameDraw(2, 60, 100, 220, 125, "", 0);
  // Saved outside the temporary folder, so the picture outlasts the test.
  std::string shot = std::string(QUELMAR_BIN_DIR) + "/../tests/skin_widgets.png";
  EXPECT_EQ(ui::WindowBufferSave(window_, shot), 0);

  std::string g = folder_.Path() + "/g_bmp/";
  // Stretched slices keep the colour of their rows; the ends sit in place.
  EXPECT_EQ(Pixel(20 + 30 + 100, 20 + 13), BmpPixel(g + "GD_Title_2.bmp", 0, 13));
  // The button's top is 240, so screen row 252 is compared with row 12 of the picture.
  EXPECT_EQ(Pixel(60, 240 + 12), BmpPixel(g + "GD_CBtn_N_1.bmp", 0, 12));
  EXPECT_EQ(Pixel(120, 240 + 12), BmpPixel(g + "GD_CBtn_N_2.bmp", 3, 12));
  EXPECT_EQ(Pixel(260, 240 + 12), BmpPixel(g + "GD_CBtn_D_2.bmp", 3, 12));
  EXPECT_EQ(Pixel(120, 100 + 12), BmpPixel(g + "GD_SEdit_2.bmp", 3, 12));
  EXPECT_EQ(Pixel(200, 220), BmpPixel(g + "GD_HSep_2.bmp", 3, 0));
  EXPECT_EQ(Pixel(230, 120), BmpPixel(g + "GD_VSep_2.bmp", 0, 3));
  EXPECT_EQ(Pixel(150, 62), BmpPixel(g + "GD_Sframe_12.bmp", 3, 2));
  // The point lies within the frame drawn over the box, whose inside the frame leaves alone.
  EXPECT_EQ(Pixel(300, 150), ui::Rgb(223, 227, 235));  // the sample box inside
  // The box ends at 300, exclusive, so row 299 is its last and row 302 lies beneath it.
  EXPECT_EQ(Pixel(20, 299), ui::Rgb(165, 169, 183));   // and its edge
  EXPECT_NE(Pixel(200, 302), 0xFFFFFFu);               // the shade below it
}

TEST_F(SkinTest, FreeAndTheStartPicture) {
  EXPECT_EQ(SkinFree(), 1);  // nothing loaded
  std::filesystem::remove_all(folder_.Path() + "/g_bmp");
  std::filesystem::copy(std::string(QUELMAR_BIN_DIR) + "/g_bmp", folder_.Path() + "/g_bmp");
  // Paints by name although no skin was loaded in this test; an unknown name answers 1.
  EXPECT_EQ(SkinBitmapPaint("QL_PATTERN_OPEN", 0, 0, 600, 268), 0);
  EXPECT_EQ(SkinBitmapPaint("nosuch", 0, 0, 600, 268), 1);
  // The toolbar's pictures ship too.
  for (const char* name : {"TB_Back_1", "TB_Back_2", "TB_Back_3", "TB_Pattern_N_6",
                           "TB_Pattern_O_31", "TB_Pattern_D_127"})
    EXPECT_EQ(SkinBitmapLoad(name), 0) << name;
  // Now there are pictures to give back, so the answer is 0, unlike the first call.
  EXPECT_EQ(SkinFree(), 0);
}

}  // namespace
}  // namespace shell
