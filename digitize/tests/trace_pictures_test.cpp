// The picture list, the true-size arithmetic and the trace settings files,
// against values worked out by hand.
#include "digitize/trace_pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "digitize/tests/digitizer_test_support.h"
#include "digitize/trace_screen.h"
#include "display/input/input_state.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "platform/memory.h"
#include "platform/ui/bgr_picture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "store/files/le_codec.h"
#include "store/screen_services.h"

namespace digitize {
namespace {

// Checks how the trace pictures are registered, sized, mapped and loaded, and how their settings
// are read and written, by comparing results with literal numbers. The tests share the global
// picture list and the global trace settings, so SetUp puts both back to a fresh state before each
// test. A picture goes through registration, a raise of the list's count by the caller, loading,
// painting and freeing, in that order. The settings tests go through real files, whose bytes are
// either read back raw or built by hand.
class TracePicturesTest : public digitizetest::DigitizerTest {
 protected:
  void SetUp() override {
    DigitizerTest::SetUp();
    TracePictures() = TracePictureList{};
    TraceSettingsDefaults();
  }
  // Opens in binary mode so that no byte is translated and offsets can be checked exactly. A file
  // that can't be opened gives an empty vector, which a size check then catches.
  static std::vector<uint8_t> FileBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }
  // Replaces what the file held. The stream closes when the function returns, so a load called
  // right after it sees all the bytes.
  static void FileWrite(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};

// Covers the three calculations between a picture file and the drawing: the pixel size of the
// off-screen copy, the true size in drawing units, and the mapping between copy pixels and drawing
// points.
TEST_F(TracePicturesTest, CopySizeWorldSizeAndMapping) {
  struct CopyCase {
    int w, h, cw, ch;
  };
  // The two sides aren't limited separately: 5000 x 2000 becomes 4096 x 3000 although its height
  // is within the limit, and 400 x 3001 is widened to 4096 for its height alone. A width of 399
  // gives 400 x 400, while 400 x 100 keeps its size, so a low height alone doesn't enlarge the
  // copy.
  for (const CopyCase c : {CopyCase{5000, 2000, 4096, 3000}, CopyCase{300, 200, 400, 400},
                           CopyCase{4096, 3000, 4096, 3000}, CopyCase{400, 3001, 4096, 3000},
                           CopyCase{400, 100, 400, 100}, CopyCase{399, 5, 400, 400}}) {
    const platform::ui::Size s = TraceCopySize(c.w, c.h);
    EXPECT_EQ(s.cx, c.cw) << c.w << "x" << c.h;
    EXPECT_EQ(s.cy, c.ch) << c.w << "x" << c.h;
  }

  struct WorldCase {
    int w, h, dpiX, dpiY;
    float xAfter, unit, ww, wh;
  };
  // The size is pixels / dpi * 2.54, times after / before of the calibration, times the unit: 600
  // / 60 * 2.54 = 25.4, and with the inch factor 25.4 * 0.39354584 = 9.99606. In the last case 600
  // / 150 * 2.54 = 10.16, times 66 / 60 gives 11.176, while the height, 300 / 100 * 2.54 = 7.62,
  // has no calibration.
  for (const WorldCase c : {
           WorldCase{600, 300, 60, 60, 60, 1.0f, 25.4f, 12.7f},
           WorldCase{600, 300, 60, 60, 60, 0.39354584f, 9.99606f, 4.99803f},  // inches
           WorldCase{600, 300, 60, 60, 60, 10.0f, 25.4f, 12.7f},  // millimetres keep centimetres
           WorldCase{3212, 3023, 60, 60, 60, 1.0f, 135.9747f, 127.9737f},
           WorldCase{600, 300, 150, 100, 66, 1.0f, 11.176f, 7.62f},  // x calibrated 60 -> 66
       }) {
    TraceSettings s;
    s.xAfter = c.xAfter;
    float ww = 0, wh = 0;
    TraceWorldSize(c.w, c.h, c.dpiX, c.dpiY, s, c.unit, &ww, &wh);
    EXPECT_NEAR(ww, c.ww, 1e-3) << c.w << " at " << c.dpiX;
    EXPECT_NEAR(wh, c.wh, 1e-3) << c.h << " at " << c.dpiY;
  }

  // A 400 x 200 copy of a 20 x 10 world: 20 pixels a unit, rows from the top.
  const TraceMapping m{400, 200, 20, 10};
  // A pixel stands for its middle, and y grows upwards in the world: pixel 0, 0 gives x = 0.5 / 20
  // = 0.025 and y = 10 - 0.5 / 20 = 9.975.
  const geometry::PointF p = TracePixelToWorld(m, 0, 0);
  EXPECT_FLOAT_EQ(p.x, 0.025f);
  EXPECT_FLOAT_EQ(p.y, 9.975f);
  const geometry::PointF q = TracePixelToWorld(m, 399, 199);
  EXPECT_FLOAT_EQ(q.x, 19.975f);
  EXPECT_FLOAT_EQ(q.y, 0.025f);
  // Going to the world and back must return the same pixel, at both corners and inside. Pixel 123,
  // 45 goes through the point 6.175, 7.725.
  for (const auto& [px, py] : {std::pair{0, 0}, {399, 199}, {123, 45}}) {
    int16_t bx = 0, by = 0;
    TraceWorldToPixel(m, TracePixelToWorld(m, px, py), &bx, &by);
    EXPECT_EQ(bx, px);
    EXPECT_EQ(by, py);
  }
}

// The current picture loaded into its off-screen copy: a picture within the
// copy's limits is its own copy (the bitmap over the loaded block's rows,
// the block locked while it lives); a smaller one is stretched into a copy
// of its own. Either way the copy holds the picture's pixels.
TEST_F(TracePicturesTest, LoadedPictureIsItsOwnCopyWithinTheLimits) {
  namespace ui = platform::ui;
  ui::WindowClassRegister("TraceLoadTest", ui::WindowProcDefault);
  const ui::Hwnd hwnd = ui::WindowCreate("TraceLoadTest", "load", ui::Rect{0, 0, 1112, 800});
  store::ScreenWindowSet(hwnd);
  display::ViewTableReset();
  display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  m.clientWidth = 1112;
  m.clientHeight = 800;
  TraceScreen& screen = TraceRun().screen;
  screen.picture = display::ViewRect{10, 45, 942, 725};
  screen.overview = display::ViewRect{952, 10, 1102, 140};
  display::ViewTableCurrent().viewCount = 0;
  int16_t found = 0;
  int16_t a[4] = {10, 45, 942, 725}, b[4] = {952, 10, 1102, 140};
  display::ViewWindowManage(display::kWindowAdd, &screen.pictureWindow, a, &found);
  display::ViewWindowManage(display::kWindowAdd, &screen.overviewWindow, b, &found);
  // SetUp leaves a new list, so the slots are made here before the first registration.
  TracePictures().slots.resize(kTracePictureMax);

  struct Case {
    const char* name;
    int w, h;
    bool shared;
    int copyW, copyH;
  };
  const std::string folder = std::filesystem::temp_directory_path().string();
  int n = 0;
  // The first picture is within the limits and shares its block with the copy. The second is 300
  // wide, below 400, so it gets a separate 400 x 400 copy.
  for (const Case& c : {Case{"quelmar-trace-load-a.bmp", 600, 300, true, 600, 300},
                        Case{"quelmar-trace-load-b.bmp", 300, 200, false, 400, 400}}) {
    SCOPED_TRACE(c.name);
    // Red on the left half, blue on the right, a green top row.
    std::vector<unsigned char> rows(size_t(c.w) * c.h * 3, 0);
    // The bytes of a pixel are in the order blue, green, red, so offset 2 makes red, 0 blue and 1
    // green. The green row shows whether the picture came out upside down, and the two halves
    // whether it was mirrored or its colour bytes swapped.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        rows[(size_t(y) * c.w + x) * 3 + (y == 0 ? 1 : x < c.w / 2 ? 2 : 0)] = 255;
    ASSERT_TRUE(ui::PictureFileEncode(folder + "/" + c.name, ui::PictureFileFormat::Bmp,
                                      ui::BgrRows{rows.data(), c.w, c.h}, 60, 60, 90));
    ASSERT_EQ(TracePictureRegister(folder.c_str(), c.name), 1);
    // Registering fills the slot at the current count but doesn't raise the count; the caller does
    // that after success. Without it the next picture would not get a slot of its own, and n would
    // no longer match the picture's index.
    ++TracePictures().count;
    ASSERT_EQ(TracePictureLoad(screen, n), 1);
    const TraceCurrentPicture& p = TracePictureCurrent();
    EXPECT_EQ(p.copyShared, c.shared);
    EXPECT_TRUE(p.copyValid);
    EXPECT_EQ(p.copyW, c.copyW);
    EXPECT_EQ(p.copyH, c.copyH);
    // A shared copy draws straight from the block's memory, so the block must stay locked and
    // can't move. A stretched copy has its own pixels, and the block is left unlocked.
    EXPECT_EQ(platform::MemMovableLockCount(static_cast<platform::MemHandle>(p.dib)),
              c.shared ? 1 : 0);
    // The sample places are fractions of the copy's size, so they hit the same part of the picture
    // in both cases: 150, 150 in the 600 x 300 copy and 100, 200 in the 400 x 400 one.
    EXPECT_EQ(ui::PixelGet(p.copyDc, c.copyW / 4, c.copyH / 2), ui::Rgb(255, 0, 0));
    EXPECT_EQ(ui::PixelGet(p.copyDc, c.copyW * 3 / 4, c.copyH / 2), ui::Rgb(0, 0, 255));
    EXPECT_EQ(ui::PixelGet(p.copyDc, c.copyW / 2, 0), ui::Rgb(0, 255, 0));
    // Painting from the copy or from the block shows the same picture.
    std::vector<ui::ColorRef> shown[2];
    // The value of the setting is also the index into shown, so each pass fills its own list. The
    // samples, 12 rows of 23, lie inside the picture view of 10, 45 to 942, 725.
    for (int speeding = 1; speeding >= 0; --speeding) {
      TraceSettingsCurrent().speeding = static_cast<int16_t>(speeding);
      TracePicturePaint(screen, screen.pictureWindow);
      const ui::Hdc dc = ui::WindowDcGet(hwnd);
      for (int y = 100; y < 700; y += 50)
        for (int x = 20; x < 940; x += 40) shown[speeding].push_back(ui::PixelGet(dc, x, y));
      ui::WindowDcRelease(hwnd, dc);
    }
    EXPECT_EQ(shown[0], shown[1]);
    // The handle is taken out before the free, because p refers to the global picture state that
    // the free works on.
    const platform::MemHandle block = static_cast<platform::MemHandle>(p.dib);
    TracePictureFree();
    EXPECT_EQ(platform::MemMovableSize(block), 0u) << "the block is freed with the copy";
    std::filesystem::remove(folder + "/" + c.name);
    ++n;
  }
  // The window is withdrawn from the store before it is destroyed, so that no handle to a dead
  // window stays there.
  store::ScreenWindowSet(0);
  ui::WindowDestroy(hwnd);
}

// A picture counts as listed already when folder and name both match without regard to case. A new
// entry takes over the resolution set at that moment, here 150 by 100.
TEST_F(TracePicturesTest, RegisterRefusesCaseTwinsAndAFullList) {
  TraceSettingsCurrent().dpiX = 150;
  TraceSettingsCurrent().dpiY = 100;
  TracePictureList& list = TracePictures();
  ASSERT_EQ(TracePictureRegister("C:\\Scans", "Coat.jpg"), 1);
  ++list.count;
  EXPECT_EQ(list.slots[0].dpiX, 150);
  EXPECT_EQ(list.slots[0].dpiY, 100);
  EXPECT_EQ(TracePicturePath(0), "C:\\Scans\\Coat.jpg");
  EXPECT_EQ(TracePictureRegister("c:\\scans", "COAT.JPG"), 0);
  EXPECT_EQ(TracePictureRegister("C:\\Other", "Coat.jpg"), 1);  // another folder
  ++list.count;
  // An empty folder adds no separator, so the path is the bare name.
  EXPECT_EQ(TracePictureRegister("", "loose.bmp"), 1);
  ++list.count;
  EXPECT_EQ(TracePicturePath(2), "loose.bmp");
  EXPECT_EQ(TracePicturePath(3), "");  // not in the list
  // The names are the running numbers, so no entry is refused as a twin before the list is full
  // and the refusal below can come only from the limit.
  while (list.count < kTracePictureMax) {
    ASSERT_EQ(TracePictureRegister("D:", std::to_string(list.count).c_str()), 1);
    ++list.count;
  }
  EXPECT_EQ(TracePictureRegister("D:", "one-more.jpg"), 0);

  struct KindCase {
    const char* path;
    TraceFileType kind;
  };
  // The last extension decides, in either case of letters. Anything that isn't BMP or TIFF, even a
  // name with no extension, counts as JPEG.
  for (const KindCase c :
       {KindCase{"a.BMP", kTraceFileBmp}, KindCase{"a.tif", kTraceFileTiff},
        KindCase{"a.TIFF", kTraceFileTiff}, KindCase{"a.jpeg", kTraceFileJpeg},
        KindCase{"a.bmp.png", kTraceFileJpeg}, KindCase{"noext", kTraceFileJpeg}})
    EXPECT_EQ(TracePictureKind(c.path), c.kind) << c.path;
}

// Pins the file's layout by offset, so a field that is moved, widened or reordered fails here even
// if saving and loading still agree with each other.
TEST_F(TracePicturesTest, SettingsFileLaidOutByteForByte) {
  TraceSettings& s = TraceSettingsCurrent();
  s.xBefore = 1.5f;
  s.yAfter = 2.5f;
  s.autoCross = 0.75f;
  std::strcpy(s.lastFolder, "C:\\scans");
  s.makeColour = 0x00112233;
  s.editingColour = 0x00445566;
  s.lineWidth = 3;
  s.dpiX = 150;
  s.dpiY = 100;
  s.holdScroll = 0;
  s.autoAreaChoice = 2;
  ASSERT_EQ(TraceSettingsIo(kTraceSettingsSave), 0);
  const std::vector<uint8_t> b = FileBytes("$dgtrc07.par");
  ASSERT_EQ(b.size(), 158u);  // 9 floats, 2 records of 40 bytes, 21 shorts
  EXPECT_FLOAT_EQ(store::LeFloatGet(&b[0]), 1.5f);
  EXPECT_FLOAT_EQ(store::LeFloatGet(&b[12]), 2.5f);
  EXPECT_FLOAT_EQ(store::LeFloatGet(&b[16]), 5.0f);  // layout distances
  EXPECT_FLOAT_EQ(store::LeFloatGet(&b[32]), 0.75f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[36])), "C:\\scans");
  // The shorts start at 36 + 2 * 40 = 116. A colour takes two of them: 0x00112233 is stored as
  // 0x2233, then 0x0011.
  EXPECT_EQ(store::LeShortGet(&b[116]), 0x2233);  // the colour's low half first
  EXPECT_EQ(store::LeShortGet(&b[118]), 0x0011);
  EXPECT_EQ(store::LeShortGet(&b[128]), 0x5566);  // editing-item colour
  EXPECT_EQ(store::LeShortGet(&b[132]), 3);       // line width
  EXPECT_EQ(store::LeShortGet(&b[134]), 150);
  EXPECT_EQ(store::LeShortGet(&b[136]), 100);
  EXPECT_EQ(store::LeShortGet(&b[142]), 3);   // pieces a row
  EXPECT_EQ(store::LeShortGet(&b[144]), 50);  // curve point distance
  EXPECT_EQ(store::LeShortGet(&b[146]), 0);   // scroll while held
  EXPECT_EQ(store::LeShortGet(&b[148]), 1);   // speeding
  EXPECT_EQ(store::LeShortGet(&b[156]), 2);   // automatic-area choice

  // The defaults go back in first, so that the saved values have to come from the file.
  TraceSettingsDefaults();
  ASSERT_EQ(TraceSettingsIo(kTraceSettingsLoad), 0);
  EXPECT_FLOAT_EQ(TraceSettingsCurrent().xBefore, 1.5f);
  EXPECT_EQ(TraceSettingsCurrent().makeColour, 0x00112233u);
  EXPECT_STREQ(TraceSettingsCurrent().lastFolder, "C:\\scans");
  EXPECT_EQ(TraceSettingsCurrent().holdScroll, 0);
}

// Loading tries the newer layouts before the older ones, keeps the present value of a field the
// file lacks, and replaces values out of range with usable ones. The files written here stay on
// disk through the test, which the last part relies on.
TEST_F(TracePicturesTest, OlderLayoutsAndBadValues) {
  // No file at all: the settings stay as they are.
  TraceSettingsCurrent().lineWidth = 7;
  EXPECT_EQ(TraceSettingsIo(kTraceSettingsLoad), 1);
  EXPECT_EQ(TraceSettingsCurrent().lineWidth, 7);

  // "$dgtrc05.par": 6 floats, the folder, 9 shorts; a resolution of 0 and a
  // calibration value of -3 would divide by zero or turn the picture over.
  std::vector<uint8_t> old(24 + 80 + 18, 0);
  const float floats[6] = {-3, 60, 66, 60, 7, 8};
  for (int i = 0; i < 6; ++i) store::LeFloatPut(&old[4 * i], floats[i]);
  // Six characters are copied without the terminator; the zero-filled buffer supplies it.
  std::memcpy(&old[24], "D:\\old", 6);
  // The first two shorts are the low and high half of the making colour, giving 0x00000102. The 0
  // and 1200 at indexes 3 and 4 are the resolutions, both out of range.
  const int16_t shorts[9] = {0x0102, 0, 4, 0, 1200, 0, 2, 5, 20};
  for (int i = 0; i < 9; ++i) store::LeShortPut(&old[104 + 2 * i], shorts[i]);
  FileWrite("$dgtrc05.par", old);
  TraceSettingsDefaults();
  TraceSettingsCurrent().holdScroll = 0;  // not in this layout: kept
  ASSERT_EQ(TraceSettingsIo(kTraceSettingsLoad), 0);
  const TraceSettings& s = TraceSettingsCurrent();
  EXPECT_FLOAT_EQ(s.xBefore, 60);  // mended
  EXPECT_FLOAT_EQ(s.xAfter, 66);
  EXPECT_FLOAT_EQ(s.layoutDx, 7);
  EXPECT_FLOAT_EQ(s.autoWidth, 3.3f);  // not in this layout
  EXPECT_STREQ(s.lastFolder, "D:\\old");
  EXPECT_EQ(s.makeColour, 0x00000102u);
  EXPECT_EQ(s.lineWidth, 4);
  EXPECT_EQ(s.dpiX, 60);  // 0 mended
  EXPECT_EQ(s.dpiY, 60);  // 1200 mended
  EXPECT_EQ(s.fileType, 2);
  EXPECT_EQ(s.piecesRow, 5);
  EXPECT_EQ(s.autoCurveDistance, 20);
  EXPECT_EQ(s.holdScroll, 0);

  // "$dgtrc06.par" wins over the older one and carries the scroll option.
  std::vector<uint8_t> mid(24 + 80 + 20, 0);
  for (int i = 0; i < 4; ++i) store::LeFloatPut(&mid[4 * i], 30);
  // The shorts start at 24 + 80 = 104, so 110 and 112 are the two resolutions at indexes 3 and 4,
  // and 122 is the tenth short, which the older layout doesn't have.
  store::LeShortPut(&mid[110], 200);
  store::LeShortPut(&mid[112], 300);
  store::LeShortPut(&mid[122], 1);
  FileWrite("$dgtrc06.par", mid);
  ASSERT_EQ(TraceSettingsIo(kTraceSettingsLoad), 0);
  EXPECT_FLOAT_EQ(TraceSettingsCurrent().xAfter, 30);
  EXPECT_EQ(TraceSettingsCurrent().dpiX, 200);
  EXPECT_EQ(TraceSettingsCurrent().dpiY, 300);
  EXPECT_EQ(TraceSettingsCurrent().holdScroll, 1);
}

}  // namespace
}  // namespace digitize
