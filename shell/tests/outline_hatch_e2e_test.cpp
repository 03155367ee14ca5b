// End-to-end runs of the outline, hatching, decorative-line, picture and
// area-print commands, one per menu group, from the window: lines drawn by
// typed coordinates, picked at measured pixels (5.99 pixels a unit, the
// origin at (38,624)), the library's dialogs answered by their controls. The
// work file each run leaves is read with the store library; the files it
// writes (the folder settings, the picture, the printed PDF) are read back
// by independent programs (emf2svg-conv, pdftoppm).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace outline_hatch_e2e_cases {
namespace {

namespace fs = std::filesystem;

// One live element as the run left it: kind, attributes, counts, points.
struct Left {
  int16_t number = 0, kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<int16_t> aux;
  std::vector<float> rec;
};

// The typed lines of a square from (x, y) with side 10, drawn side by side.
std::string Square(int x, int y) {
  std::string s;
  const int corners[5][2] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}};
  for (int k = 0; k < 4; ++k) {
    s += "chars l\nkey ENTER\n";
    s += "chars ax" + std::to_string(corners[k][0]) + ",ay" + std::to_string(corners[k][1]) +
         "\nkey ENTER\n";
    s += "chars ax" + std::to_string(corners[k + 1][0]) + ",ay" +
         std::to_string(corners[k + 1][1]) + "\nkey ENTER\nkey ESC\n";
  }
  return s;
}
// The pixel of a world point in the standard view.
std::string At(float x, float y) {
  return std::to_string(static_cast<int>(std::lround(38 + 5.99 * x))) + " " +
         std::to_string(static_cast<int>(std::lround(624 - 5.99 * y)));
}
// Left clicks on the four sides of the square from (x, y), then the right
// button that ends the picks.
std::string SidesPicked(int x, int y) {
  return "click L " + At(x + 5, y) + "\nclick L " + At(x + 10, y + 5) + "\nclick L " +
         At(x + 5, y + 10) + "\nclick L " + At(x, y + 5) + "\nclick R " + At(x + 5, y + 5) + "\n";
}
std::string Typed(const std::string& name) { return "chars " + name + "\nkey ENTER\n"; }

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A screenshot's crop against its reviewed reference picture.
void ExpectShot(const std::string& shot, const platform::ui::Rect& crop, const std::string& name) {
  const picturetest::Pixels pixels = picturetest::Load(shot);
  ASSERT_GT(pixels.width, 0) << shot;
  picturetest::ExpectLikeReference(picturetest::Crop(pixels, crop), name, 40);
}

class OutlineHatchRun : public programrun::ProgramRunTest {
 protected:
  OutlineHatchRun() : ProgramRunTest("olh") {}

  // Runs the script text; the elements the run left come back, its log in log_.
  std::vector<Left> Run(const std::string& name, const std::string& text) {
    const std::string path = folders_.home + "/" + name;
    std::ofstream(path) << text;
    const programrun::RunOutput out =
        programrun::ProgramRun(folders_.home, folders_.runtime, path, {}, 90);
    EXPECT_EQ(out.exitCode, 0) << name << "\n" << out.errors << "\n" << out.log;
    log_ = out.log;
    prompts_ = out.prompts;
    std::vector<Left> left;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return left;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      Left e;
      e.number = n;
      e.kind = kind;
      std::memcpy(e.attrs, sc.attrs, sizeof e.attrs);
      e.aux.assign(sc.aux, sc.aux + 64);
      e.rec.assign(sc.rec, sc.rec + 64);
      left.push_back(e);
    });
    programrun::WorkFileLeftClose(folders_.home);
    return left;
  }
  static size_t Count(const std::vector<Left>& left, int16_t kind) {
    size_t n = 0;
    for (const Left& e : left) n += e.kind == kind ? 1 : 0;
    return n;
  }
  static const Left* First(const std::vector<Left>& left, int16_t kind) {
    for (const Left& e : left)
      if (e.kind == kind) return &e;
    return nullptr;
  }
  std::string Settings() const { return programrun::SettingsFolderOf(folders_.home); }
  std::string Shot(const std::string& name) const { return folders_.home + "/" + name; }
  std::string log_;
  std::string prompts_;
};

TEST_F(OutlineHatchRun, LinesCombinedAsPickedAndAsARegion) {
  const std::vector<Left> left =
      Run("combine.txt", Square(10, 10) + Typed("ol") + SidesPicked(10, 10) + "key ESC\n" +
                             Square(30, 10) + Typed("rg") + SidesPicked(30, 10) + "key ESC\n" +
                             "shot " + Shot("combined.png") + "\nclick L " + At(20.2f, 19.8f) +
                             "\nwait 200\nclose\nbox NO\n");
  EXPECT_EQ(Count(left, store::kKindLine), 0u) << "the sources are deleted";
  const Left* outline = First(left, store::kKindOutline);
  ASSERT_NE(outline, nullptr) << log_;
  EXPECT_EQ(outline->aux[0], 8);
  EXPECT_EQ(outline->aux[1], 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(outline->aux[2 + k], 2);
  const Left* region = First(left, store::kKindOutlineMerged);
  ASSERT_NE(region, nullptr) << log_;
  EXPECT_EQ(region->aux[1], 4);
  // A click on the first square's corner (20, 20) shows its information:
  // the first segment holding that corner, the count and the length, then
  // the segment's own line.
  EXPECT_NE(prompts_.find("OUTLINE segment 2 of 4  L40.00  LINE LAY"), std::string::npos)
      << prompts_;
  // Both squares drawn as their outlines.
  ExpectShot(Shot("combined.png"), platform::ui::Rect{90, 496, 286, 572}, "outlines_combined.png");
}

// Point editing ("dp") on an outline reshapes the segment nearest the pick:
// picked at the square's corner (20, 20), the right side's end is dragged
// to (24, 24), and the top side, which starts there, follows.
TEST_F(OutlineHatchRun, AnOutlinesSegmentIsReshapedByDraggingItsPoints) {
  const std::string corner = At(20, 20);
  const std::vector<Left> left =
      Run("segment.txt", Square(10, 10) + Typed("ol") + SidesPicked(10, 10) + "key ESC\n" +
                             Typed("dp") + "click L " + corner + "\ndown L " + corner + "\nmove " +
                             At(22, 22) + "\nmove " + At(24, 24) + "\nup L " + At(24, 24) +
                             "\nclick R 400 400\nkey ESC\nclose\nbox NO\n");
  const Left* outline = First(left, store::kKindOutline);
  ASSERT_NE(outline, nullptr) << log_;
  ASSERT_EQ(outline->aux[1], 4);
  // Segments of two points: bottom, right, top, left.
  const float expected[8][2] = {{10, 10}, {20, 10}, {20, 10}, {24, 24},
                                {24, 24}, {10, 20}, {10, 20}, {10, 10}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(outline->rec[static_cast<size_t>(2 * k)], expected[k][0], 0.2) << k;
    EXPECT_NEAR(outline->rec[static_cast<size_t>(2 * k + 1)], expected[k][1], 0.2) << k;
  }
}

TEST_F(OutlineHatchRun, AnOutlineExplodesBackIntoItsLines) {
  const std::vector<Left> left =
      Run("explode.txt", Square(10, 10) + Typed("ol") + SidesPicked(10, 10) + "key ESC\n" +
                             Typed("olp") + "click L " + At(15, 10) + "\nclick R " + At(15, 15) +
                             "\nkey ESC\nclose\nbox NO\n");
  EXPECT_EQ(Count(left, store::kKindOutline), 0u) << log_;
  EXPECT_EQ(Count(left, store::kKindLine), 4u) << log_;
}

TEST_F(OutlineHatchRun, APickedOutlineIsHatchedAndItsHatchEditedAgain) {
  // The first row of the shipped table: X lines of type 1, width 1, 10
  // apart at 0 degrees; no Y lines (type 0, width 1, 10, 0); no fill.
  const std::vector<Left> left =
      Run("hatch.txt",
          Square(10, 10) + Typed("ha") + SidesPicked(10, 10) +
              "control 1093 dblclick 10 10\nkey ESC\n" + "shot " + Shot("hatched.png") + "\n" +
              Typed("ht") + "click L " + At(15, 15) + "\nclick R " + At(50, 50) +
              "\ncontrol 1071 text 12.5\ncontrol 1120 click\nkey ESC\nshot " +
              Shot("rehatched.png") + "\nclick L " + At(15, 15) + "\nwait 200\nclose\nbox NO\n");
  const Left* hatched = First(left, store::kKindOutlineHatched);
  ASSERT_NE(hatched, nullptr) << log_;
  const int n = hatched->aux[1];
  ASSERT_EQ(n, 4);
  EXPECT_EQ(hatched->aux[2 + n], 32) << "the extra bytes";
  uint8_t bytes[32];
  for (int k = 0; k < 16; ++k) {
    const auto u = static_cast<uint16_t>(hatched->aux[3 + n + k]);
    bytes[2 * k] = static_cast<uint8_t>(u & 0xFF);
    bytes[2 * k + 1] = static_cast<uint8_t>(u >> 8);
  }
  const uint8_t expected[32] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // no fill
      0x01, 0x00, 0x01, 0x00,              // X type 1, width 1
      0x00, 0x00, 0x01, 0x00,              // Y type 0, width 1
      0x00, 0x00,                          // 0
      0x00, 0x00, 0x48, 0x41,              // X spacing 12.5 (edited from 10)
      0x00, 0x00, 0x20, 0x41,              // Y spacing 10
      0x00, 0x00, 0x00, 0x00,              // X angle 0
      0x00, 0x00, 0x00, 0x00,              // Y angle 0
  };
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 32), std::vector<uint8_t>(expected, expected + 32));
  EXPECT_EQ(hatched->aux[3 + n + 16], 0) << "the closing 0";
  EXPECT_EQ(Count(left, store::kKindLine), 4u) << "hatching keeps the picked lines";
  // Horizontal lines a unit apart inside the square, then 1.25 apart.
  ExpectShot(Shot("hatched.png"), platform::ui::Rect{90, 496, 166, 572}, "outline_hatched.png");
  ExpectShot(Shot("rehatched.png"), platform::ui::Rect{90, 496, 166, 572}, "outline_rehatched.png");
  // A click inside the hatched square shows its length, spacings and angles.
  EXPECT_NE(prompts_.find("L40.00 Y spacing 10.00 angle 0.0 X spacing 12.50 angle 0.0"),
            std::string::npos)
      << prompts_;
  // The table was taken from the per-user folder, filled on first use.
  EXPECT_TRUE(fs::exists(Settings() + "/hatching/HATCHING.HTP"));
}

TEST_F(OutlineHatchRun, AnotherHatchFolderIsChosenFromTheEditorAndRemembered) {
  const std::string other = folders_.home + "/tables";
  fs::create_directories(other);
  fs::copy_file(folders_.home + "/HATCHING.HTP", other + "/HATCHING.HTP");
  Run("hatchfolder.txt", Typed("hf") + "control 1143 click\ndialog " + other +
                             "\ncontrol 1119 click\nclose\nbox OK\n");
  EXPECT_NE(log_.find("dialog"), std::string::npos) << log_;
  EXPECT_NE(log_.find("Choose the folder of the hatch table"), std::string::npos) << log_;
  const std::string par = FileText(Settings() + "/$hatcdir.par");
  ASSERT_EQ(par.size(), 82u);
  EXPECT_EQ(std::string(par.c_str()), other);
  EXPECT_FALSE(fs::exists(folders_.home + "/$hatcdir.par")) << "the program folder stays as it is";
}

// A decorative line chosen for one line; "Decorative line as" then gives a
// second line the decorative line of the first, picked.
TEST_F(OutlineHatchRun, ADecorativeLineIsChosenWithItsStartAndTakenFromAPickedOne) {
  // A folder with registers 101 and 150 (150 the same pattern as 101).
  const std::string lines = folders_.home + "/lines";
  fs::create_directories(lines);
  for (const auto& f : fs::directory_iterator(folders_.home)) {
    const std::string name = f.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".FGL")
      fs::copy_file(f, lines + "/" + name);
  }
  fs::copy_file(folders_.home + "/101.FGR", lines + "/101.FGR");
  fs::copy_file(folders_.home + "/101.FGR", lines + "/150.FGR");
  const std::string script =
      "chars l\nkey ENTER\nchars ax10,ay10\nkey ENTER\nchars ax60,ay40\nkey ENTER\nkey ESC\n" +
      Typed("edc") + "click L " + At(35, 25) + "\nclick R " + At(35, 5) +
      "\ncontrol 1143 click\ndialog " + lines +
      "\ncontrol 1041 read\ncontrol 1046 read\ncontrol 1042 point 10 10\ncontrol 1145 item 0\ncontrol 1118 click\nkey ESC\nshot " +
      Shot("decorated.png") + "\n" +
      "chars l\nkey ENTER\nchars ax10,ay50\nkey ENTER\nchars ax30,ay50\nkey ENTER\nkey ESC\n" +
      Typed("eda") + "click L " + At(20, 50) + "\nclick R " + At(35, 5) + "\nclick L " +
      At(35, 25) + "\nkey ESC\nclose\nbox NO\n";
  const std::vector<Left> left = Run("decor.txt", script);
  const Left* line = First(left, store::kKindLine);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->attrs[store::kAttrLineKind], 150) << log_;
  EXPECT_EQ(line->attrs[store::kAttrPenKind], 2) << "start position left";
  const Left* second = nullptr;
  for (const Left& e : left)
    if (e.kind == store::kKindLine && e.rec[1] > 45) second = &e;
  ASSERT_NE(second, nullptr) << log_;
  EXPECT_EQ(second->attrs[store::kAttrLineKind], 150) << "taken from the picked line";
  EXPECT_EQ(std::string(FileText(Settings() + "/$frngdir.par").c_str()), lines);
  ExpectShot(Shot("decorated.png"), platform::ui::Rect{90, 376, 406, 572}, "line_decorated.png");
}

// The dark pixels of one row of a PGM picture: first and last column.
struct DarkRun {
  int first = -1, last = -1;
};
DarkRun RowDark(const std::string& pgm, int row) {
  // P5 header: "P5\n<w> <h>\n255\n".
  int w = 0, h = 0, max = 0, used = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &w, &h, &max, &used) != 3) return {};
  const size_t start = static_cast<size_t>(used) + 1;
  DarkRun run;
  for (int x = 0; x < w && row < h; ++x) {
    const auto v = static_cast<uint8_t>(pgm[start + static_cast<size_t>(row) * w + x]);
    if (v < 128) {
      if (run.first < 0) run.first = x;
      run.last = x;
    }
  }
  return run;
}
int DarkRowNear(const std::string& pgm, int from, int to) {
  for (int row = from; row <= to; ++row)
    if (RowDark(pgm, row).first >= 0) return row;
  return -1;
}

std::string PdfGrey(const std::string& pdf, const std::string& base) {
  const std::string command = "pdftoppm -r 254 -gray -singlefile " + pdf + " " + base;
  if (std::system(command.c_str()) != 0) return {};
  return FileText(base + ".pgm");
}

TEST_F(OutlineHatchRun, ABoxPrintedFittedAndAPickedAreaAtRealSize) {
  // A line of 10 across the middle of a box 20 x 10: fitted to A4 portrait
  // (2100 x 2970 pixels at 254 dpi) the box is 105 pixels a unit, centred
  // from row 960; the line runs from 525 to 1575 on row 1485.
  Run("printbox.txt",
      "chars l\nkey ENTER\nchars ax10,ay10\nkey ENTER\nchars ax20,ay10\n"
      "key ENTER\nkey ESC\n" +
          Typed("prb") +
          "chars ax5,ay5\nkey ENTER\nchars ax25,ay15\nkey ENTER\ndialog ok\n"
          "key ESC\nclose\nbox NO\n");
  const std::string work = programrun::WorkFolderOf(folders_.home);
  const std::string fitted = PdfGrey(work + "/plot-page-00.pdf", folders_.home + "/fitted");
  ASSERT_FALSE(fitted.empty()) << log_;
  const int row = DarkRowNear(fitted, 1470, 1500);
  ASSERT_GE(row, 0);
  const DarkRun fit = RowDark(fitted, row);
  EXPECT_NEAR(fit.first, 525, 4);
  EXPECT_NEAR(fit.last, 1575, 4);

  // Real size: the line of 10 cm is 1000 pixels at 254 dpi, centred on the
  // page around the clicked point.
  fs::remove(work + "/plot-page-00.pdf");
  Run("printpicked.txt",
      "chars l\nkey ENTER\nchars ax10,ay10\nkey ENTER\nchars ax20,ay10\n"
      "key ENTER\nkey ESC\n" +
          Typed("prp") + "click L " + At(15, 10) + "\nclick R " + At(15, 30) +
          "\ndialog ok\nchars ax15,ay10\nkey ENTER\nclick R " + At(15, 30) +
          "\nbox OK\nkey ESC\nclose\nbox NO\n");
  EXPECT_NE(log_.find("Print the area?"), std::string::npos) << log_;
  const std::string real = PdfGrey(work + "/plot-page-00.pdf", folders_.home + "/real");
  ASSERT_FALSE(real.empty()) << log_;
  const int middle = DarkRowNear(real, 1470, 1500);
  ASSERT_GE(middle, 0);
  const DarkRun at = RowDark(real, middle);
  EXPECT_NEAR(at.last - at.first, 1000, 4);
  EXPECT_NEAR((at.first + at.last) / 2.0, 1050, 4);
}

TEST_F(OutlineHatchRun, TheDrawingInABoxIsSavedAsAnEnhancedMetafile) {
  const std::string picture = folders_.home + "/box.emf";
  std::ofstream(picture) << "an older picture";
  // The same box onto the clipboard first: no file, no box, no dialog.
  Run("emfclip.txt",
      Square(10, 10) + Typed("cemf") +
          "chars ax5,ay5\nkey ENTER\nchars ax25,ay15\nkey ENTER\nkey ESC\nclose\nbox NO\n");
  EXPECT_EQ(log_.find("box\tSave picture"), std::string::npos) << log_;
  EXPECT_EQ(log_.find("dialog"), std::string::npos) << log_;
  Run("emf.txt", Square(10, 10) + Typed("emfs") +
                     "chars ax5,ay5\nkey ENTER\nchars ax25,ay15\nkey ENTER\ndialog " + picture +
                     "\nkey ESC\nclose\nbox NO\n");
  const std::string emf = FileText(picture);
  ASSERT_GT(emf.size(), 100u) << log_;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
      v |= static_cast<uint32_t>(static_cast<uint8_t>(emf[at + k])) << (8 * k);
    return v;
  };
  EXPECT_EQ(u32(40), 0x464D4520u);
  // A box 20 x 10 at 24000: 24000 x 12000 picture units.
  EXPECT_EQ(u32(16), 23999u);
  EXPECT_EQ(u32(20), 11999u);
  EXPECT_FALSE(fs::exists(picture + ".part"));

  const std::string svg = folders_.home + "/box.svg";
  ASSERT_EQ(
      std::system(("emf2svg-conv -i " + picture + " -o " + svg + " > /dev/null 2>&1").c_str()), 0);
  const std::string text = FileText(svg);
  // The square's bottom side from (10,10) to (20,10): x 6000 to 18000 at
  // y 6000 (the box's top is 15).
  EXPECT_NE(text.find("M 6000.0000,6000.0000 L 18000.0000,6000.0000"), std::string::npos)
      << text.substr(0, 2000);
}

}  // namespace
}  // namespace outline_hatch_e2e_cases
}  // namespace shell
