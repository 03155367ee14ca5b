// End-to-end runs of image tracing from the window: pictures made by the
// test (a piece in dark lines on light paper with known corners, as JPEG,
// BMP and TIFF at 60, 100 and 150 dots an inch, more than a strip page) are
// chosen in the file dialog and shown at their true size; the strip, the
// zoom box, the whole picture, the held scroll, the overview click and the
// page turns are used, and leaving gives the screen back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "photrace/tests/synthetic.h"
#include "platform/tests/picture_compare.h"
#include "platform/ui/bgr_picture.h"
#include "shell/tests/program_run.h"
#include "store/files/le_codec.h"

namespace shell {
namespace image_trace_e2e_cases {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

struct Corner {
  int x, y;
};

// A test picture: its file, size, resolution and the corners of its piece.
struct Sheet {
  std::string file;
  ui::PictureFileFormat format;
  int width, height, dpi;
  std::vector<Corner> corners;
};

const std::vector<Sheet>& Sheets() {
  static const std::vector<Sheet> sheets = [] {
    std::vector<Sheet> s = {
        {"front.jpg",
         ui::PictureFileFormat::Jpeg,
         600,
         300,
         60,
         {{100, 50}, {500, 50}, {450, 250}, {150, 250}}},
        {"back.bmp", ui::PictureFileFormat::Bmp, 500, 400, 100, {{50, 50}, {450, 80}, {250, 350}}},
        {"sleeve.tif",
         ui::PictureFileFormat::Tiff,
         700,
         500,
         150,
         {{100, 100}, {600, 100}, {600, 400}, {100, 400}}},
    };
    // More pictures than a strip page holds.
    for (int i = 4; i <= 10; ++i)
      s.push_back({"part" + std::to_string(i) + ".jpg",
                   ui::PictureFileFormat::Jpeg,
                   600,
                   300,
                   60,
                   {{100, 50}, {500, 50}, {450, 250}, {150, 250}}});
    return s;
  }();
  return sheets;
}

// Dark lines 3 pixels wide between the corners on light paper.
void SheetWrite(const std::string& folder, const Sheet& s) {
  std::vector<unsigned char> rows(size_t(s.width) * s.height * 3, 235);
  auto dot = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= s.width || py >= s.height) continue;
        unsigned char* p = &rows[(size_t(py) * s.width + px) * 3];
        p[0] = p[1] = p[2] = 30;
      }
  };
  for (size_t i = 0; i < s.corners.size(); ++i) {
    const Corner a = s.corners[i], b = s.corners[(i + 1) % s.corners.size()];
    const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int k = 0; k <= n; ++k)
      dot(a.x + (b.x - a.x) * k / std::max(n, 1), a.y + (b.y - a.y) * k / std::max(n, 1));
  }
  ASSERT_TRUE(ui::PictureFileEncode(folder + "/" + s.file, s.format,
                                    ui::BgrRows{rows.data(), s.width, s.height}, s.dpi, s.dpi, 95));
}

// The screen points of a picture's corners when the picture window shows
// the whole picture at its true size: world = pixels x 2.54 / dpi (cm), the
// window's box fitted around the picture, y up.
std::vector<Corner> CornersOnScreen(const Sheet& s, int clientW, int clientH) {
  const double ww = s.width * 2.54 / s.dpi, wh = s.height * 2.54 / s.dpi;
  const double left = 10, top = 45, right = clientW - 170, bottom = clientH - 75;
  const double scale = std::max(ww / (right - left), wh / (bottom - top));
  const double xmin = ww / 2 - (right - left) * scale / 2;
  const double ymin = wh / 2 - (bottom - top) * scale / 2;
  std::vector<Corner> out;
  for (const Corner c : s.corners) {
    const double x = (c.x + 0.5) * ww / s.width, y = (s.height - c.y - 0.5) * wh / s.height;
    out.push_back({int(left + (x - xmin) / scale), int(bottom - (y - ymin) / scale)});
  }
  return out;
}

// The darkest pixel within 2 pixels of a point (0 to 255 of its green).
int DarkestNear(const picturetest::Pixels& p, Corner c) {
  int darkest = 255;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int x = c.x + dx, y = c.y + dy;
      if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
      darkest = std::min<int>(darkest, (p.at[size_t(y) * p.width + x] >> 8) & 255);
    }
  return darkest;
}

class ImageTraceEndToEnd : public programrun::ProgramRunTest {
 protected:
  ImageTraceEndToEnd() : ProgramRunTest("itr") {}
};

TEST_F(ImageTraceEndToEnd, PicturesFromFilesShownAtTrueSize) {
  const std::string pictures = folders_.home + "/pictures";
  fs::create_directories(pictures);
  std::string chosen;
  for (const Sheet& s : Sheets()) {
    SheetWrite(pictures, s);
    chosen += (chosen.empty() ? "" : "|") + pictures + "/" + s.file;
  }
  const std::string h = folders_.home;
  // Positions on the 800 x 781 client area of a headless run: the strip's
  // picture buttons are 55 pixels apart from x 80; the bitmap buttons stand
  // in two columns under the overview (1 and 2 at the bottom).
  const std::string script =
      "wait 300\nchars rda\nkey ENTER\nwait 300\nshot " + h +
      "/before.png\n"
      "chars itrf\nkey ENTER\nwait 200\n"
      "click L 300 300\nwait 200\n"                   // base point
      "click L 296 285\nwait 200\nclick R 296 285\n"  // size 1, panel closed
      "dialog " +
      chosen + "\nwait 500\nshot " + h +
      "/screen.png\n"
      "click L 160 22\nwait 300\nshot " +
      h +
      "/second.png\n"  // the strip: back.bmp
      "click L 215 22\nwait 300\nshot " +
      h +
      "/third.png\n"  // sleeve.tif
      "click L 756 251\nwait 200\nclick L 150 250\nwait 100\nmove 300 400\nwait 100\n"
      "click L 400 450\nwait 300\nshot " +
      h +
      "/zoomed.png\n"                // zoom box
      "click L 674 251\nwait 300\n"  // whole picture
      "down L 3 300\nwait 300\nup L 3 300\nwait 300\nshot " +
      h +
      "/scrolled.png\n"
      "click L 715 75\nwait 300\nshot " +
      h +
      "/centred.png\n"  // overview click
      "click L 499 22\nwait 300\nshot " +
      h +
      "/page2.png\n"  // next page
      "click L 499 22\nwait 300\nshot " +
      h +
      "/page2again.png\n"
      "click L 484 22\nwait 300\n"  // previous page
      "click L 674 678\nwait 500\nshot " +
      h +
      "/after.png\n"  // finish
      "close\nbox OK\n";
  const programrun::RunOutput out = ScriptTextRun("trace.txt", script, {}, 120);
  ASSERT_EQ(out.exitCode, 0);

  const picturetest::Pixels before = picturetest::Load(h + "/before.png");
  const picturetest::Pixels after = picturetest::Load(h + "/after.png");
  ASSERT_GT(before.width, 0);
  // Menu bar, toolbar, size bar, views and drawing come back as they were.
  EXPECT_EQ(before.width, after.width);
  EXPECT_TRUE(before.at == after.at) << "the screen after leaving differs from before";

  // Each picture's corners land where its true size puts them.
  const struct {
    const char* shot;
    int sheet;
  } shown[] = {{"screen.png", 0}, {"second.png", 1}, {"third.png", 2}};
  for (const auto& s : shown) {
    const picturetest::Pixels p = picturetest::Load(h + "/" + s.shot);
    ASSERT_EQ(p.width, before.width) << s.shot;
    for (const Corner c : CornersOnScreen(Sheets()[s.sheet], p.width, p.height))
      EXPECT_LT(DarkestNear(p, c), 90) << s.shot << " corner at " << c.x << "," << c.y;
    // Between the lines the paper shows.
    const Corner mid = CornersOnScreen(Sheets()[s.sheet], p.width, p.height)[0];
    EXPECT_GT(DarkestNear(p, {mid.x + 25, mid.y + 25}), 180) << s.shot;
  }

  // The zoomed, scrolled and centred views differ from the whole picture.
  const picturetest::Pixels third = picturetest::Load(h + "/third.png");
  for (const char* name : {"zoomed.png", "scrolled.png", "centred.png"}) {
    const picturetest::Pixels p = picturetest::Load(h + "/" + name);
    EXPECT_FALSE(picturetest::Crop(p, {10, 45, 630, 706}).at ==
                 picturetest::Crop(third, {10, 45, 630, 706}).at)
        << name;
  }
  // The strip's second page shows other buttons; a next page past the
  // last leaves it as it was.
  const picturetest::Pixels page1 = picturetest::Load(h + "/screen.png");
  const picturetest::Pixels page2 = picturetest::Load(h + "/page2.png");
  const picturetest::Pixels again = picturetest::Load(h + "/page2again.png");
  EXPECT_FALSE(picturetest::Crop(page1, {0, 10, 630, 35}).at ==
               picturetest::Crop(page2, {0, 10, 630, 35}).at);
  EXPECT_TRUE(picturetest::Crop(page2, {0, 10, 630, 35}).at ==
              picturetest::Crop(again, {0, 10, 630, 35}).at);

  // The trace settings are written on leaving: the resolution in use (a
  // picture chosen from files takes the one in use, 60 as nothing else set
  // it) and the pictures' folder.
  std::ifstream in(programrun::SettingsFolderOf(h) + "/$dgtrc07.par", std::ios::binary);
  const std::vector<uint8_t> par{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(par.size(), 158u);
  EXPECT_EQ(store::LeShortGet(&par[134]), 60);
  EXPECT_EQ(store::LeShortGet(&par[136]), 60);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&par[36])).substr(0, 80),
            pictures.substr(0, 80));
  EXPECT_FLOAT_EQ(store::LeFloatGet(&par[0]), 60.0f);

  // The reviewed screenshots are kept beside the digitizer's tests.
  const char* keep = std::getenv("QUELMAR_KEEP_SHOTS");
  if (keep != nullptr)
    for (const char* name : {"third.png", "zoomed.png", "page2.png"})
      fs::copy_file(h + "/" + name, std::string(keep) + "/trace-" + name,
                    fs::copy_options::overwrite_existing);
}

// The photo digitizer is not in the program folder: the start fails, the
// user is told, and an old list below the work folder does not come back as
// new pictures; the screen is given back.
TEST_F(ImageTraceEndToEnd, MissingPhotoDigitizerIsToldAndAddsNothing) {
  const std::string h = folders_.home;
  std::error_code ignored;
  fs::remove(h + "/photrace", ignored);
  const std::string old = programrun::WorkFolderOf(h) + "/lumetra/OutData";
  fs::create_directories(old);
  const Sheet& sheet = Sheets()[0];
  SheetWrite(old, sheet);
  std::ofstream(old + "/PTOutputImgInfo.txt") << "/IMAGE\n"
                                              << old << "/" << sheet.file << "\n60 600 300\n/END\n";
  const std::string script = "wait 300\nchars rda\nkey ENTER\nwait 300\nshot " + h +
                             "/before.png\n"
                             "chars itrp\nkey ENTER\nwait 200\nclick L 300 300\nwait 200\n"
                             "click L 296 285\nwait 200\nclick R 296 285\n"
                             "box OK\nwait 500\nshot " +
                             h + "/after.png\nclose\nbox OK\n";
  const programrun::RunOutput out = ScriptTextRun("photo.txt", script, {}, 60);
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_NE(out.log.find("could not be started"), std::string::npos) << out.log;
  EXPECT_EQ(out.log.find("No picture was added"), std::string::npos);
  EXPECT_FALSE(fs::exists(old + "/PTOutputImgInfo.txt"));
  const picturetest::Pixels before = picturetest::Load(h + "/before.png");
  const picturetest::Pixels after = picturetest::Load(h + "/after.png");
  ASSERT_GT(before.width, 0);
  EXPECT_TRUE(before.at == after.at);
}

// The photo digitizer itself, under a script of its own, rectifies a
// synthetic photograph of the marker sheet lying in the work folder's
// "lumetra" folder; its list brings the picture in with the list's
// resolution and size (3212 x 3023 at 60 dpi: 135.97 by 127.97 units).
TEST_F(ImageTraceEndToEnd, PhotoDigitizerPictureJoinsWithItsListedSize) {
  const SyntheticPhoto photo = SyntheticRender("trace_handover", "seed=11 angle=4", "jpg");
  ASSERT_FALSE(photo.image.empty());
  const std::string h = folders_.home;
  const std::string lumetra = programrun::WorkFolderOf(h) + "/lumetra";
  fs::create_directories(lumetra);
  fs::copy_file(photo.image, lumetra + "/sheet.jpg");
  // Output beside the photographs, named "out_", at 60 dpi.
  std::ofstream(h + "/Photrace.ini", std::ios::binary)
      << "/KVX-Photrace-Option\r\nNONE\r\nout_\r\n0\r\n60\r\n0\r\n1\r\nNONE\r\n"
         "1360.000000 1280.000000\r\n/END\r\n";
  // The program folder's photrace answers its own script.
  fs::remove(h + "/photrace");
  std::ofstream(h + "/photrace-script.txt") << "dialog " << lumetra << "/sheet.jpg\n";
  std::ofstream(h + "/photrace") << "#!/bin/sh\nQUELMAR_SCRIPT='" << h
                                 << "/photrace-script.txt' QUELMAR_SCRIPT_LOG='" << h
                                 << "/photrace-log.txt' exec '" << programrun::kBin.string()
                                 << "/photrace' \"$@\"\n";
  fs::permissions(h + "/photrace", fs::perms::owner_all);
  const std::string script =
      "wait 300\nchars rda\nkey ENTER\nwait 300\n"
      "chars itrp\nkey ENTER\nwait 200\nclick L 300 300\nwait 200\n"
      "click L 296 285\nwait 200\nclick R 296 285\n"
      "wait 1000\nshot " +
      h +
      "/photo.png\n"
      "click L 674 678\nwait 500\nclose\nbox OK\n";
  const programrun::RunOutput out = ScriptTextRun("photo.txt", script, {}, 180);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(out.log.find("box\t"), out.log.rfind("box\t")) << "only the question at quitting\n"
                                                           << out.log;
  std::ifstream childLog(h + "/photrace-log.txt");
  const std::string child{std::istreambuf_iterator<char>(childLog), {}};
  EXPECT_EQ(child.find("conversion failed"), std::string::npos) << child;
  ASSERT_TRUE(fs::exists(lumetra + "/OutData/out_sheet.jpg")) << child;
  // The picture fills the picture window (10..630 by 45..706) at the list's
  // proportions, 3212 to 3023, centred: its dark markers lie in it.
  const picturetest::Pixels shot = picturetest::Load(h + "/photo.png");
  ASSERT_GT(shot.width, 0);
  const ui::ColorRef outside = shot.at[size_t(50) * shot.width + 12];
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  for (int y = 45; y < 706 && y < shot.height; ++y)
    for (int x = 10; x < 630 && x < shot.width; ++x)
      if (shot.at[size_t(y) * shot.width + x] != outside) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GT(right, left);
  ASSERT_GT(bottom, top);
  EXPECT_NEAR(double(right - left + 1) / (bottom - top + 1), 3212.0 / 3023.0, 0.03);
  // Leaving writes the resolution in use: the list's 60.
  std::ifstream in(programrun::SettingsFolderOf(h) + "/$dgtrc07.par", std::ios::binary);
  const std::vector<uint8_t> par{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(par.size(), 158u);
  EXPECT_EQ(store::LeShortGet(&par[134]), 60);
}

}  // namespace
}  // namespace image_trace_e2e_cases
}  // namespace shell
