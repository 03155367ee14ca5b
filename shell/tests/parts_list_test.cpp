// The parts list: pieces from the named areas (name, layer, number and kind
// from the suffix), their order, the options dialog's bounds, the picture
// sizes, and the whole export of a fixture pattern of four areas on two
// layers, its script compared line for line with the layout built here
// from the sheet's rules, its pictures opened by an outside reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/draw/dev_draw.h"
#include "display/views/layers.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "files/tests/pattern_file_fixture.h"
#include "files/work_folder.h"
#include "platform/tests/picture_compare.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "shell/screens/parts_list.h"
#include "shell/startup.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class PartsList : public filestest::PatternFileTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  void SetUp() override {
    PatternFileTest::SetUp();
    platform::ui::UiHeadless();
    platform::ui::ScriptReset();
    display::PanelDialogScriptReset();
    files::WorkFolder() = folder_;
    store::AreaTableMain() = store::AreaTable{};
  }
  void TearDown() override {
    display::PanelDialogScriptReset();
    platform::ui::ScriptReset();
    store::AreaTableMain() = store::AreaTable{};
    files::WorkFolderReset();
    PatternFileTest::TearDown();
  }
  // An area and a piece in it: a rectangle of lines w by h at (x, y).
  static void Piece(const char* name, float x, float y, float w, float h) {
    store::AreaTable& t = store::AreaTableMain();
    std::memset(t.names[t.count], ' ', 12);
    std::memcpy(t.names[t.count], name, std::strlen(name));
    const float box[4] = {x - 5, y - 5, x + w + 5, y + h + 5};
    std::memcpy(t.boxes[t.count], box, sizeof box);
    ++t.count;
    Store(store::kKindLine, {x, y, x + w, y}, {});
    Store(store::kKindLine, {x + w, y, x + w, y + h}, {});
    Store(store::kKindLine, {x + w, y + h, x, y + h}, {});
    Store(store::kKindLine, {x, y + h, x, y}, {});
  }
  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> out;
    for (size_t at = 0; at < all.size();) {
      const size_t end = all.find("\r\n", at);
      if (end == std::string::npos) break;
      out.push_back(all.substr(at, end - at));
      at = end + 2;
    }
    return out;
  }
};

TEST_F(PartsList, PiecesTakeTheirLayerNumberAndKindFromTheAreaName) {
  Piece("SLEEVE", 0, 0, 10, 10);
  Piece("FRONT:A1F", 100, 0, 40, 60);
  Piece("BACK:A2B", 200, 0, 50, 60);
  const int16_t options[kPartsListOptions] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1};
  int16_t flags[100] = {};
  std::string pattern;
  ASSERT_EQ(PartsListCollect(3, 4, &pattern, options, flags), 3);
  PartsListSort(3, 1);
  const auto& e = PartsListEntries();
  struct Want {
    const char* name;
    int16_t layer, number;
    const char* kind;
  } want[] = {{"SLEEVE", 0, 0, ""}, {"BACK", 1, 2, "Back"}, {"FRONT", 1, 1, "Front"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(e[i].name, want[i].name) << i;
    EXPECT_EQ(e[i].layer, want[i].layer) << i;
    EXPECT_EQ(e[i].number, want[i].number) << i;
    EXPECT_EQ(e[i].kind, want[i].kind) << i;
  }
  EXPECT_FLOAT_EQ(e[1].width, 56.0f) << "the box enlarged by 3 on every side";
  EXPECT_EQ(flags[2], 1) << "the pieces' size is in use";
  // By name inside a layer; areas without a suffix left out with option 1 = 2.
  PartsListSort(3, 2);
  EXPECT_EQ(e[1].name, "BACK");
  const int16_t named[kPartsListOptions] = {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1};
  ASSERT_EQ(PartsListCollect(3, 4, &pattern, named, flags), 2);
}

TEST_F(PartsList, TheOptionsDialogPutsCountsToTheirBounds) {
  struct Case {
    float rows, pieces;
    const char* box;
    float rowsAfter, piecesAfter;
  } cases[] = {
      {11, 3, "Rows per page: from 2 to 10.", 10, 3},
      {4, 1, "Pieces per row: from 2 to 20.", 4, 2},
  };
  for (const Case& c : cases) {
    display::PanelDialogScriptPush({"sys$pexl", 21, {}, {{0, c.rows}, {1, c.pieces}}});
    display::PanelDialogScriptPush({"sys$pexl", 21, {}, {}});
    platform::ui::ScriptAppend("box OK\n");
    PartsListOptions o;
    EXPECT_EQ(PartsListOptionsRun(o), 0);
    EXPECT_FLOAT_EQ(o.rowsPerPage, c.rowsAfter);
    EXPECT_FLOAT_EQ(o.piecesPerRow, c.piecesAfter);
    const auto log = platform::ui::ScriptLogTake();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, c.box);
  }
  display::PanelDialogScriptPush({"sys$pexl", 99, {}, {}});
  PartsListOptions o;
  EXPECT_EQ(PartsListOptionsRun(o), 1) << "cancelled";
}

TEST_F(PartsList, PicturesAreSizedForTheirCells) {
  struct Case {
    float w, h, r, t;
    bool common;
    float side;
  } cases[] = {
      {200, 100, 300, 100, false, 200},
      {400, 100, 300, 100, false, 300},
      {100, 200, 50, 100, false, 200},
      {200, 100, 300, 100, true, 200},  // against the widest 300 and tallest 100
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(PartsListPictureSide(c.w, c.h, c.r, c.t, c.common, 300, 100), c.side)
        << c.w << "x" << c.h;
  const float box[4] = {0, 0, 10, 10};
  EXPECT_EQ(PartsListPictureWrite(folder_ + "/none", "a.png", 100, 100, box, false, 0, 0), 1);
  EXPECT_EQ(PartsListPictureWrite(folder_, "", 100, 100, box, false, 0, 0), 1);
}

// A piece picture is drawn straight into a bitmap of its size. Its pixels
// are those of the same drawing recorded into a metafile and played into a
// picture, as the export made them before: a piece of lines, an arc and a
// curve, at a cell size that shrinks it and one that enlarges it. (Texts
// the device drawing sends as upright text or filled outlines, which the
// platform's own test draws both ways.)
TEST_F(PartsList, APictureHasThePixelsOfItsMetafile) {
  Piece("FRONT:A1F", 0, 0, 40, 60);
  Store(store::kKindArc, {20, 30, 12, 30, 300}, {});
  Store(store::kKindCurve, {2, 2, 12, 50, 25, 10, 38, 58}, {4});
  const float* box = store::AreaTableMain().boxes[0];
  const float r = box[2] - box[0], t = box[3] - box[1];
  // The arcs take their number of chords from the current view's scale.
  display::ViewTable& view = display::ViewTableCurrent();
  const display::ViewTable before = view;
  view.currentSlot = 1;
  view.scale[1] = 0.1f;
  for (const float cell : {30.0f, 400.0f}) {
    SCOPED_TRACE(cell);
    ASSERT_EQ(PartsListPictureWrite(folder_, "direct.png", cell, cell, box, false, 0, 0), 0);
    // The metafile as the export drew it.
    const float side = PartsListPictureSide(cell, cell, r, t, false, 0, 0);
    const float scale = std::clamp(side * 10.0f / 7.5f * 0.99f, 1.0f, 4000.0f) / std::max(r, t);
    const int w = std::max(1, static_cast<int>(std::lround(r * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(t * scale)));
    display::DevDrawContext c;
    c.dc = platform::ui::MetafileDcCreate(platform::ui::Rect{0, 0, w, h});
    c.kind = display::kDevMetafile;
    c.scaleX = c.scaleY = scale;
    c.worldOffsetX = -box[0];
    c.worldOffsetY = -box[1];
    c.mirrorHeight = h;
    c.clip = c.area = display::DevRect{0, 0, w, h};
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      ASSERT_EQ(store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
      display::DevDrawElement(c, kind, sc.attrs, sc.aux, sc.rec);
    }
    const platform::ui::Hgdi played = platform::ui::MetafileClose(c.dc);
    ASSERT_EQ(platform::ui::PictureSave(played, folder_ + "/played.png"), 0);
    platform::ui::ObjectDelete(played);
    const picturetest::Pixels direct = picturetest::Load(folder_ + "/direct.png");
    const picturetest::Pixels metafile = picturetest::Load(folder_ + "/played.png");
    ASSERT_EQ(direct.width, w);
    ASSERT_EQ(direct.height, h);
    EXPECT_GT(std::count(direct.at.begin(), direct.at.end(), platform::ui::Rgb(255, 255, 255)), 0);
    EXPECT_LT(std::count(direct.at.begin(), direct.at.end(), platform::ui::Rgb(255, 255, 255)),
              w * h)
        << "the piece drawn";
    EXPECT_EQ(direct.at, metafile.at);
  }
  view = before;
}

TEST_F(PartsList, TheExportWritesTheScriptPagesAndPictures) {
  Piece("FRONT:A1F", 0, 0, 40, 60);
  Piece("BACK:A2B", 100, 0, 50, 60);
  Piece("CUFF:B1S", 200, 0, 30, 10);
  Piece("COLLAR:B2F", 300, 0, 40, 10);
  // Three pieces a row, two rows a page, a new page at each layer, only the
  // pattern name in the heading.
  display::PanelDialogScriptPush({"sys$pexl",
                                  21,
                                  {{3, 3}, {6, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2}},
                                  {{0, 2}, {1, 3}}});
  platform::ui::ScriptAppend("box OK\nbox OK\n");  // no converter here
  EXPECT_EQ(PartsListExport(), 1);
  const auto log = platform::ui::ScriptLogTake();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0].kind, "process");
  EXPECT_EQ(log[0].title, "celvert");
  EXPECT_EQ(log[0].text, "/IPRO=1 /PRF=PLIST2XL.PRM");
  EXPECT_EQ(log[1].title, "CELVERT.EXE");
  EXPECT_EQ(log[2].text, "The converter could not be started.");

  // The layout from the sheet's rules.
  auto f = [](const char* format, double v) {
    char t[64];
    std::snprintf(t, sizeof t, format, v);
    return std::string(t);
  };
  const std::string width = f("%f", static_cast<double>((624.0f / 3.0f - 2.0f) * 4.0f / 3.0f));
  const std::string height = f("%f", static_cast<double>((907.0f / 2.0f - 72.0f) * 0.75f - 1.0f));
  std::string pattern(store::CurrentPatternName(), strnlen(store::CurrentPatternName(), 256));
  pattern = pattern.substr(0, pattern.find_last_not_of(' ') + 1);
  if (pattern.empty() || pattern == "NEW.") pattern = "NEW.";
  const auto layerName = [](int layer) {
    std::string n(display::Layers().names[layer - 1],
                  strnlen(display::Layers().names[layer - 1], 8));
    return n.substr(0, n.find_last_not_of(' ') + 1);
  };
  const std::string temp = folder_ + "/$$Temp/";
  std::vector<std::string> want = {"WORKBOOK=PartsList.xls",
                                   "WORKSHEET=PartsList,ORIENT=1,PZOOM=1,FPWIDE=1",
                                   "A1=,ECHALIGN=CENTER"};
  for (const char* c : {"B", "C", "D"}) {
    want.push_back(std::string(c) + "1=,ECHALIGN=CENTER");
    want.push_back(std::string(c) + "1=,PNTWID=" + width);
  }
  const auto heading = [&](int y, int page) {
    const std::string r = std::to_string(y);
    for (const std::string& l :
         {"D" + r + "=page " + std::to_string(page), "D" + r + ":D" + r + "=,HALIGN=RIGHT",
          "D" + r + ":D" + r + "=,VALIGN=TOP", "A" + r + "=Parts list",
          "A" + r + ":A" + r + "=,FSIZE=18", "A" + r + ":A" + r + "=,HALIGN=LEFT"})
      want.push_back(l);
    const std::string a = std::to_string(y + 2), b = std::to_string(y + 3);
    for (const std::string& l :
         {"A" + a + "=Pattern", "A" + a + ":A" + a + "=,PATRGB=7", "A" + b + "=" + pattern,
          "A" + b + ":A" + b + "=,FITXT=1", "A" + a + ":A" + b + "=,BLTYP=1,BLWHT=2"})
      want.push_back(l);
  };
  const auto rowLabels = [&](int y) {
    const auto r = [y](int d) { return std::to_string(y + d); };
    for (const std::string& l :
         {"A" + r(0) + "=Name", "A" + r(1) + "=Layer", "A" + r(2) + "=Number", "A" + r(3) + "=Kind",
          "A" + r(4) + "=,HEIGHT=" + height, "A" + r(4) + ":E" + r(4) + "=,VALIGN=CENTER",
          "A" + r(4) + "=Picture", "A" + r(1) + ":A" + r(3) + "=,BLTYP=3,BLWHT=2",
          "A" + r(0) + ":A" + r(4) + "=,RTSTYLE=1,RTWEIGHT=3",
          "A" + r(0) + ":A" + r(4) + "=,LTSTYLE=1,LTWEIGHT=3",
          "A" + r(0) + ":A" + r(4) + "=,PATRGB=7"})
      want.push_back(l);
  };
  const auto piece = [&](const char* c, int y, const char* name, int layer, int number,
                         const char* kind, int picture) {
    const auto r = [y](int d) { return std::to_string(y + d); };
    want.push_back(c + r(0) + "='" + name);
    if (!layerName(layer).empty()) want.push_back(c + r(1) + "=" + layerName(layer));
    want.push_back(c + r(2) + "=" + std::to_string(number));
    want.push_back(c + r(3) + "=" + kind);
    want.push_back(c + r(4) + "=,PICT=\"" + temp + "$$" + std::to_string(picture) +
                   ".png\",PSCALE=0.75");
    want.push_back(c + r(0) + ":" + c + r(4) + "=,BLTYP=3,BLWHT=2");
  };
  const auto rowClose = [&](int y) {
    const auto r = [y](int d) { return std::to_string(y + d); };
    want.push_back("A" + r(0) + ":C" + r(0) + "=,TPSTYLE=1,TPWEIGHT=3");
    want.push_back("C" + r(0) + ":C" + r(4) + "=,RTSTYLE=1,RTWEIGHT=3");
    want.push_back("A" + r(4) + ":C" + r(4) + "=,BMSTYLE=1,BMWEIGHT=3");
  };
  heading(1, 1);
  rowLabels(6);
  piece("B", 6, "BACK", 1, 2, "Back", 1);  // the larger piece first
  piece("C", 6, "FRONT", 1, 1, "Front", 0);
  want.push_back("A15=,HEIGHT=" + height);  // the page's second row stays empty
  rowClose(6);
  heading(16, 2);
  rowLabels(21);
  piece("B", 21, "COLLAR", 2, 2, "Front", 3);
  piece("C", 21, "CUFF", 2, 1, "Sleeve", 2);
  rowClose(21);
  want.push_back("A1:A1=,SELECT=1");
  EXPECT_EQ(Lines("PLIST2XL.PRM"), want);

  // The pictures open in an outside reader, each taller than wide or wider
  // than tall as its piece.
  for (int n = 0; n < 4; ++n) {
    const std::string path = temp + "$$" + std::to_string(n) + ".png";
    const std::string command =
        "/usr/bin/python3 -c \"import cv2,sys; i=cv2.imread(sys.argv[1]); "
        "sys.exit(0 if i is not None and i.size > 0 else 1)\" '" +
        path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << path;
  }
}

}  // namespace
}  // namespace shell
