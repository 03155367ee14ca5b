// A work file holding one element of every kind, each in a cell of its own,
// redrawn into an off-screen view: once against a reviewed reference image
// (display/tests/data/every_kind.png) and once through the drawing log, where
// each cell must receive the strokes its element is made of.
//
// QUELMAR_UPDATE_REFERENCE=1 writes the reference instead of comparing; look
// at the new image before keeping it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/draw/stroke_font.h"
#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "platform/tests/picture_compare.h"
#include "platform/ui/gdi.h"
#include "platform/ui/record.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "store/environment/environment_settings.h"
#include "display/input/input_state.h"
#include "display/views/real_size.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "display/draw/segment_batch.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr float kCell = 10.0f;  // world units; 4 columns of cells, 3 rows
constexpr float kScale = 40.0f / kWidth;

struct Placed {
  int16_t kind;
  int column, row;
};

// The cell (column, row) of a screen point, or -1.
int CellOf(const ui::Point& p) {
  const double wx = p.x * kScale, wy = (kHeight - p.y) * kScale;
  const int c = static_cast<int>(wx / kCell), r = static_cast<int>(wy / kCell);
  if (c < 0 || c > 3 || r < 0 || r > 2) return -1;
  return r * 4 + c;
}

class ElementKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("dispdraw_kinds_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    back_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    // The program's message table, for the store's start-up texts.
    for (const char* ext : {".mes", ".tbl"}) {
      std::error_code ignored;
      std::filesystem::copy_file(
          std::filesystem::path(QUELMAR_BIN_DIR) / (std::string("zive-venq") + ext),
          folder_ / (std::string("zive-venq") + ext), ignored);
    }
    messages::MessageTextReset();
    ASSERT_EQ(messages::MessageFilesOpen("zive-venq.tbl", "zive-venq.mes"), 0);
    static bool registered =
        ui::WindowClassRegister("ElementKindsTest", ui::WindowProcDefault) != 0;
    (void)registered;
    store::ScreenServicesReset();
    display::InputStateReset();
    display::RealSizeReset();
    store::EnvironmentSettingsReset();
    files::SizeSettingsReset();
    files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
    sizes.first = 1;
    sizes.last = 2;
    std::memcpy(sizes.names[0], "S     ", 6);
    std::memcpy(sizes.names[1], "M     ", 6);
    disptest::GradingLabelsRegister();
    display::ViewTableReset();
    display::DrawAttrsReset();
    display::ScreenPaletteReset();
    display::PickStateReset();
    display::ElementDrawReset();
    disptest::TextServicesRegister();
    window_ = ui::WindowCreate("ElementKindsTest", "kinds", ui::Rect{0, 0, kWidth, kHeight});
    ASSERT_NE(window_, 0u);
    store::ScreenWindowSet(window_);
    display::RubberBandMode(-1);
    display::RubberPenSelect(0, 0, 0);
    store::WorkFilesReset();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    store::UndoControl(store::kUndoLevelsSet, -1);
    // After the drawing-state start, which opens the font of the current folder.
    disptest::StrokeFontOpenFromProgram();
    PictureWrite();
    Fixture();
    display::PieceExtentFlagSet();
    display::PieceExtent(1);
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.currentSlot = t.drawSlot = 1;
    t.rect[1] = display::ViewRect{0, 0, kWidth, kHeight};
    t.world[1] = geometry::BoundBox{0, 0, 40, kHeight * kScale};
    t.scale[1] = kScale;
    t.displayMode[1] = 1;
    display::ScreenRectFill(0, 0, kWidth, kHeight, 0);
  }
  void TearDown() override {
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    display::RubberBandMode(-1);
    display::RubberPenSelect(-1, 0, 0);
    store::ScreenWindowSet(0);
    ui::WindowDestroy(window_);
    store::WorkFilesReset();
    messages::MessageTextReset();
    std::filesystem::current_path(back_);
    std::filesystem::remove_all(folder_);
    files::SizeSettingsReset();
    display::StrokeFontReset();
  }

  // A 16 x 8 picture in two colours for the BMP element.
  static void PictureWrite() {
    const ui::Hdc dc = ui::MemoryDcCreate();
    const ui::Hgdi bitmap = ui::BitmapCreate(16, 8);
    const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
    const ui::Hgdi left = ui::BrushCreate(ui::Rgb(200, 40, 40)),
                   right = ui::BrushCreate(ui::Rgb(40, 40, 200));
    ui::FillRect(dc, ui::Rect{0, 0, 8, 8}, left);
    ui::FillRect(dc, ui::Rect{8, 0, 16, 8}, right);
    ui::ObjectSelect(dc, old);
    ui::BitmapSave(bitmap, "pic.bmp");
    ui::ObjectDelete(left);
    ui::ObjectDelete(right);
    ui::ObjectDelete(bitmap);
    ui::DcDelete(dc);
  }

  void Store(int16_t kind, int16_t colour, int16_t pen, int column, int row) {
    int16_t attrs[store::kAttrCount] = {43, colour, pen, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, kind, attrs, sc_.rec, sc_.aux, &n), 0) << kind;
    placed_.push_back(Placed{kind, column, row});
    std::memset(sc_.rec, 0, sizeof sc_.rec);
    std::memset(sc_.aux, 0, sizeof sc_.aux);
  }

  void Fixture() {
    float* r = sc_.rec;
    int16_t* a = sc_.aux;
    std::memset(r, 0, sizeof sc_.rec);
    std::memset(a, 0, sizeof sc_.aux);
    // Row 0: point, line, arc, value label.
    r[0] = 5, r[1] = 5;
    Store(1, 3, 19, 0, 0);
    r[0] = 11, r[1] = 2, r[2] = 19, r[3] = 8;
    Store(2, 1, 1, 1, 0);
    r[0] = 25, r[1] = 5, r[2] = 3.5f, r[3] = 30, r[4] = 300;
    Store(3, 4, 1, 2, 0);
    a[0] = 2, a[1] = 1, a[3] = 0, a[4] = 1, a[5] = 2;
    a[6] = 1, a[7] = 0, a[8] = 0;
    r[0] = 32, r[1] = 2, r[2] = 38, r[3] = 6, r[4] = 1.5f, r[5] = 2.0f;
    Store(4, 1, 1, 3, 0);
    // Row 1: curve, polyline, picture, notch.
    a[0] = 4;
    r[0] = 1, r[1] = 12, r[2] = 4, r[3] = 18, r[4] = 6, r[5] = 12, r[6] = 9, r[7] = 18;
    Store(7, 5, 1, 0, 1);
    a[0] = 4;
    r[0] = 11, r[1] = 11, r[2] = 19, r[3] = 11, r[4] = 19, r[5] = 19, r[6] = 11, r[7] = 15;
    Store(8, 6, 1, 1, 1);
    r[0] = 22, r[1] = 12, r[2] = 28, r[3] = 18;
    a[4] = 7;
    std::memcpy(reinterpret_cast<char*>(a) + 10, "pic.bmp", 7);
    Store(10, 7, 1, 2, 1);
    r[0] = 33, r[1] = 15, r[2] = 38, r[3] = 15, r[4] = 34, r[5] = 15, r[6] = 0;
    display::MarkShortsPut(&r[7], 2, 1);  // head shape and size at bytes 28, 30
    Store(20, 2, 1, 3, 1);
    // Row 2: composite mark, text, menu-screen frame, outline.
    r[0] = 2, r[1] = 25, r[2] = 8, r[3] = 25, r[4] = 5, r[5] = 22, r[6] = 5, r[7] = 28;
    display::MarkShortsPut(&r[8], 3, 2);
    display::MarkShortsPut(&r[9], 0, 0);
    r[13] = 1.0f;  // the width at byte 52
    Store(22, 3, 1, 0, 2);
    r[0] = 12, r[1] = 25, r[2] = 1.5f, r[3] = 1.5f, r[4] = 1.6f, r[5] = 1.8f;
    a[2] = a[3] = 1;
    a[4] = 3;
    std::memcpy(reinterpret_cast<char*>(a) + 10, "ABC", 3);
    Store(32, 1, 1, 1, 2);
    // A label item: no skin pictures are needed for it.
    a[0] = 0, a[2] = 4, a[3] = 1, a[5] = 4;
    std::memcpy(reinterpret_cast<char*>(a) + 12, "MENU", 4);
    r[0] = 22, r[1] = 26;
    Store(33, 1, 1, 2, 2);
    // An outline of three parts of two points each: a triangle.
    a[0] = 6, a[1] = 3, a[2] = 2, a[3] = 2, a[4] = 2;
    r[0] = 32, r[1] = 22, r[2] = 38, r[3] = 22, r[4] = 38, r[5] = 22, r[6] = 35, r[7] = 28;
    r[8] = 35, r[9] = 28, r[10] = 32, r[11] = 22;
    Store(40, 4, 1, 3, 2);
  }

  std::filesystem::path folder_, back_;
  store::ElementScratchBuffers sc_;
  std::vector<Placed> placed_;
  ui::Hwnd window_ = 0;
};

TEST_F(ElementKindsTest, EveryCellGetsTheStrokesOfItsElement) {
  ui::DrawLogStart();
  display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  std::map<int, int> strokes;
  for (const ui::DrawRecord& r : ui::DrawLogTake()) {
    if (r.kind != ui::DrawKind::Polyline) continue;
    for (size_t i = 1; i < r.points.size(); ++i) {
      const int c = CellOf(r.points[i - 1]);
      if (c >= 0 && c == CellOf(r.points[i])) ++strokes[c];
    }
  }
  ui::DrawLogStop();
  // Exact counts where the shape fixes them.
  const std::map<int16_t, int> exact = {
      {1, 20},  // the star: five strokes, four times
      {2, 1},   // the line
      {8, 3},   // four points
      {20, 4},  // the stroke and a triangle
      {22, 7},  // a rectangle and a wedge
      {40, 3},  // three two-point parts
  };
  for (const Placed& p : placed_) {
    // A text mark and a picture are checked below; a menu label is text only.
    if (p.kind == 32 || p.kind == 10 || p.kind == 33) continue;
    const int cell = p.row * 4 + p.column;
    const auto e = exact.find(p.kind);
    if (e != exact.end())
      EXPECT_EQ(strokes[cell], e->second) << "kind " << p.kind;
    else
      EXPECT_GT(strokes[cell], 0) << "kind " << p.kind;
  }
  EXPECT_EQ(strokes[1 * 4 + 2], 0);  // the picture is painted, not stroked
  // The text "ABC" 12 pixels high is drawn in its letters, not as a mark.
  EXPECT_GT(strokes[2 * 4 + 1], 6);
}

TEST_F(ElementKindsTest, RedrawModesAndErasing) {
  auto drawn = [&](int16_t mode, int16_t element, int16_t colour, int16_t* result) {
    ui::DrawLogStart();
    *result = display::ViewDrawElements(mode, 1, element, colour);
    std::map<int, int> strokes;
    for (const ui::DrawRecord& r : ui::DrawLogTake()) {
      if (r.kind != ui::DrawKind::Polyline) continue;
      for (size_t i = 1; i < r.points.size(); ++i)
        if (CellOf(r.points[i]) >= 0) ++strokes[CellOf(r.points[i])];
    }
    ui::DrawLogStop();
    return strokes;
  };
  int16_t result = -1;
  EXPECT_TRUE(drawn(2, 0, -1, &result).empty());
  EXPECT_EQ(result, 1);
  const auto one = drawn(2, 2, -1, &result);  // the line only
  EXPECT_EQ(result, 0);
  EXPECT_EQ(one, (std::map<int, int>{{1, 1}}));
  const auto texts = drawn(3, 0, -1, &result);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.begin()->first, 2 * 4 + 1);

  // Drawn, then drawn again in colour 0: the background is back everywhere.
  display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  display::ViewDrawElements(display::kDrawEverything, 1, 0, 0);
  const ui::Hdc dc = ui::WindowDcGet(window_);
  const ui::ColorRef background = display::PaletteColour(0);
  int left = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) left += ui::PixelGet(dc, x, y) != background;
  ui::WindowDcRelease(window_, dc);
  EXPECT_EQ(left, 0);
}

TEST_F(ElementKindsTest, ScreenshotMatchesTheReference) {
  display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  const std::string shot = (folder_ / "shot.png").string();
  ASSERT_EQ(ui::WindowBufferSave(window_, shot), 0);
  const std::filesystem::path reference =
      std::filesystem::path(QUELMAR_TEST_DATA) / "every_kind.png";
  if (std::getenv("QUELMAR_UPDATE_REFERENCE") != nullptr) {
    std::filesystem::create_directories(reference.parent_path());
    std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference written: " << reference;
  }
  const auto expected = picturetest::Load(reference.string()).at;
  ASSERT_FALSE(expected.empty()) << "no reference image at " << reference;
  const auto actual = picturetest::Load(shot).at;
  ASSERT_EQ(actual.size(), expected.size());
  size_t differing = 0;
  for (size_t i = 0; i < actual.size(); ++i) differing += actual[i] != expected[i];
  // The text label's glyphs may move by a pixel with another font build;
  // the strokes may not.
  EXPECT_LE(differing, 200u);
}

}  // namespace
