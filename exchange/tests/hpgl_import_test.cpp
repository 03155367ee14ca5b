// The HPGL import and its settings: the 76-byte record, the defaults and
// the folder kept in it; commands split into fields; plot files imported
// from exchange item 31 (the file from the dialog, the corner clicked) with
// what each makes worked out from the plotter units by hand; and files that
// must end cleanly with the drawing before them intact.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "exchange/exchange_command.h"
#include "exchange/hpgl/hpgl_import.h"
#include "exchange/hpgl/hpgl_settings.h"
#include "exchange/tests/exchange_test_support.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/tests/test_support.h"
#include "platform/ui/script.h"
#include "store/elements/element_records.h"
#include "store/files/par_file.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace {

using exchangetest::Element;
using exchangetest::Elements;
using exchangetest::TextWrite;
using geometry::PointF;

constexpr int16_t kImportItem = 31;

std::vector<uint8_t> SettingsFile() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$hpginp", ".par", path);
  const std::string bytes = exchangetest::TextRead(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void SettingsWrite(const HpglImportSetting& s) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$hpginp", ".par", path);
  uint8_t bytes[kHpglSettingBytes] = {};
  HpglSettingEncode(s, bytes);
  ASSERT_EQ(store::ParFileReadWrite(2, path, nullptr, 0, bytes, 1, kHpglSettingBytes, nullptr, 0),
            0);
}

class HpglImportTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    const std::string bin = QUELMAR_BIN_DIR;
    messages::MessageTextReset();
    ASSERT_EQ(messages::MessageFilesOpen((bin + "/zive-venq.tbl").c_str(),
                                         (bin + "/zive-venq.mes").c_str()),
              0);
    input.point = [this](const char*, int16_t) {
      ++points;
      return clicked ? geometry::PointValueMake(click.x, click.y) : store::ValueEmpty();
    };
    input.messageBox = [this](const char* text, const char* title, unsigned) {
      boxes.push_back(std::string(title) + "|" + text);
      return 1;
    };
    input.Install();
  }
  void TearDown() override {
    input.Uninstall();
    platform::ui::ScriptReset();
    messages::MessageTextReset();
    ExchangeStoreTest::TearDown();
  }

  // Imports the file through the dialog with a click at `at`.
  void Import(const std::string& name, PointF at) {
    click = at;
    const std::string path = Folder() + "/" + name;
    platform::ui::ScriptAppend("dialog " + path);
    EXPECT_EQ(ExchangeMenuRun(kImportItem, nullptr), 1);
  }
  void ImportText(const std::string& text, PointF at = {0, 0}) {
    TextWrite("plot.plt", text);
    Import("plot.plt", at);
  }
  bool Completed() const {
    for (const std::string& b : boxes)
      if (b.find("The HPGL file was imported") != std::string::npos) return true;
    return false;
  }

  storetest::InputDouble input;
  PointF click{0, 0};
  bool clicked = true;
  int points = 0;
  std::vector<std::string> boxes;
};

TEST_F(HpglImportTest, SettingsRecordLayoutDefaultsAndFolder) {
  // The record, field by field.
  HpglImportSetting s;
  s.elementSize = 12;
  s.penColours[0] = 3;
  s.penColours[7] = 5;
  s.textOption = 2;
  s.tolerance = 0.25f;
  s.unitsPerMm = 40.0f;
  std::memset(s.folder, 0, sizeof s.folder);
  std::memcpy(s.folder, "c:\\plots", 8);
  s.repeatedPen = 2;
  uint8_t bytes[kHpglSettingBytes] = {};
  HpglSettingEncode(s, bytes);
  const struct {
    int at;
    std::vector<uint8_t> bytes;
  } fields[] = {
      {0, {12, 0}},                                        // element size
      {2, {3, 0, 7, 0}},                                   // pens 1 and 2
      {16, {5, 0}},                                        // pen 8
      {18, {2, 0}},                                        // text option
      {20, {0x00, 0x00, 0x80, 0x3E}},                      // tolerance 0.25
      {24, {0x00, 0x00, 0x20, 0x41}},                      // longest segment 10
      {28, {0x00, 0x00, 0xA0, 0x40}},                      // smooth angle 5
      {32, {0x00, 0x00, 0x70, 0x41}},                      // corner angle 15
      {40, {0x00, 0x00, 0x20, 0x42}},                      // plotter units 40
      {44, {'c', ':', '\\', 'p', 'l', 'o', 't', 's', 0}},  // folder
      {74, {2, 0}},                                        // repeated-pen option
  };
  for (const auto& f : fields)
    EXPECT_EQ(std::vector<uint8_t>(bytes + f.at, bytes + f.at + f.bytes.size()), f.bytes) << f.at;
  EXPECT_EQ(HpglSettingDecode(bytes).penColours[7], 5);

  // No file: the import takes the defaults and leaves them in the file,
  // even when its dialog is cancelled.
  platform::ui::ScriptAppend("dialog cancel");
  EXPECT_EQ(ExchangeMenuRun(kImportItem, nullptr), 1);
  EXPECT_EQ(points, 0);
  const std::vector<uint8_t> file = SettingsFile();
  ASSERT_EQ(file.size(), static_cast<size_t>(kHpglSettingBytes));
  const HpglImportSetting d = HpglSettingDecode(file.data());
  EXPECT_EQ(d.elementSize, 43);
  for (int16_t c : d.penColours) EXPECT_EQ(c, 7);
  EXPECT_EQ(d.unitsPerMm, 40.0f);
  EXPECT_STREQ(d.folder, "a:\\");
  EXPECT_EQ(d.textOption, 1);
  EXPECT_EQ(d.repeatedPen, 1);

  // The folder: up to its first blank, at most 20 characters.
  const struct {
    const char* given;
    const char* kept;
  } folders[] = {
      {"C:\\Data Files\\Plots", "C:\\Data"},
      {"D:\\abcdefghijklmnopqrstuvw", "D:\\abcdefghijklmnopq"},
      {"", ""},
  };
  for (const auto& f : folders) {
    std::string text = f.given;
    HpglImportSettings(kHpglSettingsFolderStore, text.data());
    char back[kHpglFolderChars + 1] = {};
    HpglImportSettings(kHpglSettingsFolderGet, back);
    EXPECT_STREQ(back, f.kept) << f.given;
    EXPECT_EQ(SettingsFile().size(), static_cast<size_t>(kHpglSettingBytes));
  }
}

// The folder of the chosen file is kept in 20 characters up to the first
// blank: a folder with a blank, or a longer one, is kept through a drive
// letter of its own in the drive map, so that after a restart (the drives
// forgotten and the map read again) the record still names it.
TEST_F(HpglImportTest, TheChosenFolderIsStillNamedAfterARestart) {
  platform_test::EnvKeeper data("XDG_DATA_HOME", (Folder() + "/share").c_str());
  platform::PathsReset();
  // Drive C is this folder: "c:\p q" has room but holds a blank.
  ASSERT_EQ(platform::DriveFolderSet(3, Folder()), 0);
  for (const std::string& name : {std::string("p q"), std::string(24, 'l')}) {
    const std::string chosen = Folder() + "/" + name;
    std::filesystem::create_directories(chosen);
    std::ofstream(chosen + "/plot.plt") << "PU0,0;PD400,0;";
    platform::ui::ScriptAppend("dialog " + chosen + "/plot.plt");
    EXPECT_EQ(ExchangeMenuRun(kImportItem, nullptr), 1) << name;
    char kept[kHpglFolderChars + 1] = {};
    HpglImportSettings(kHpglSettingsFolderGet, kept);
    platform::PathsReset();
    ASSERT_EQ(platform::DriveFolderSet(3, Folder()), 0);
    platform::DriveMapLoad(platform::DriveMapPath());
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::equivalent(platform::NativePath(kept), chosen, ec))
        << name << " kept as " << kept;
  }
  platform::PathsReset();
}

TEST(HpglFieldsTest, CommandsSplitIntoFields) {
  const struct {
    const char* command;
    std::vector<std::string> texts;
  } cases[] = {
      {"PU0,0", {"PU", "0", "0"}},
      {"PUPD", {"PU", "PD"}},
      {"CI50PU0,0", {"CI", "50", "PU", "0", "0"}},
      // A comma and a blank: an empty field between them.
      {"PA 100, 200", {"PA", "100", "", "200"}},
      {"PD-10,+2.5", {"PD", "-10", "+2.5"}},
      // A label keeps its blanks, commas and letters.
      {"LBA, B", {"LB", "A, B"}},
      {"LB", {"LB", ""}},
      // Non-printable bytes are skipped; lower case names stay as they are.
      {"P\x01U1\x7f"
       "0",
       {"PU", "10"}},
      {"pu10", {"pu", "10"}},
  };
  for (const auto& c : cases) {
    const HpglFields f = HpglFieldsSplit(c.command, static_cast<int>(std::strlen(c.command)));
    EXPECT_EQ(f.texts, c.texts) << c.command;
  }
  // At most 500 fields of at most 79 characters.
  std::string many = "PD";
  for (int i = 0; i < 700; ++i) many += "1,";
  EXPECT_EQ(HpglFieldsSplit(many.data(), static_cast<int>(many.size())).texts.size(), 500u);
  const std::string wide = "PD" + std::string(200, '7');
  const HpglFields w = HpglFieldsSplit(wide.data(), static_cast<int>(wide.size()));
  ASSERT_EQ(w.texts.size(), 2u);
  EXPECT_EQ(w.texts[1].size(), 79u);
  const struct {
    const char* field;
    double value;
  } numbers[] = {{"12.5", 12.5}, {"-3", -3}, {"", 0}, {"AB", 0}, {"+.5", 0.5}, {"1.2.3", 1.2}};
  for (const auto& n : numbers) EXPECT_DOUBLE_EQ(HpglNumber(n.field), n.value) << n.field;
}

// What one imported element must be; rec holds its leading floats.
struct Expect {
  int16_t kind;
  std::vector<float> rec;
  int16_t colour = 0;  // 0: not checked
  int16_t style = 0;
  const char* text = nullptr;
};

std::string Circle90(int radius) {
  std::string plot = "PU" + std::to_string(radius) + ",0;PD";
  for (int k = 1; k <= 90; ++k) {
    const double a = k * 4.0 * M_PI / 180.0;
    plot += std::to_string(std::lround(radius * std::cos(a))) + "," +
            std::to_string(std::lround(radius * std::sin(a))) + (k < 90 ? "," : ";");
  }
  return plot;
}

TEST_F(HpglImportTest, PlotsBecomeElements) {
  struct Case {
    const char* name;
    std::string plot;
    std::function<void(HpglImportSetting&)> settings;
    PointF click;  // the reference corner, so that positions are those before placement
    std::vector<Expect> made;
    bool completed = true;
  };
  const auto none = [](HpglImportSetting&) {};
  const Case cases[] = {
      {"corner",
       "PU0,0;PD100,0,100,100;PU;",
       none,
       {0, 0},
       {{2, {0, 0, 0.25f, 0}}, {2, {0.25f, 0, 0.25f, 0.25f}}}},
      {"PUPD both carried out",
       "PU0,0;PD400,0;PUPD400,400;",
       none,
       {0, 0},
       {{2, {0, 0, 1, 0}}, {2, {1, 0, 1, 1}}}},
      {"CI passes PU over", "PU400,400;CI400PU0,0;", none, {1, 1}, {{3, {1, 1, 1, 0, 0}}}},
      {"PA with comma and blank",
       "PU0,0;PA 100, 200;PD400,400;",
       none,
       {0, 0},
       {{2, {0.25f, 0, 1, 1}}}},
      {"label",
       "PU0,0;PU400,400;LBA, B\x03",
       none,
       {0, 0},
       {{32, {1, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0}, 0, 0, "A, B"}}},
      {"labels skipped, relative moves only move the pen",
       "PU0,0;PR400,0;LBA;PD400,400;",
       [](HpglImportSetting& s) { s.textOption = 2; },
       {0, 0},
       {{2, {0, 0, 1, 1}}}},
      {"relative moves add points", "PU0,0;PR400,0;PD400,400;", none, {0, 0}, {{2, {1, 0, 1, 1}}}},
      {"repeated pen ends the import",
       "SP1;PU0,0;PD400,0;SP2;PU0,400;PD400,400;SP1;PU0,800;PD400,800;",
       [](HpglImportSetting& s) { s.repeatedPen = 2; },
       {0, 0},
       {{2, {0, 0, 1, 0}}, {2, {0, 1, 1, 1}}},
       false},
      {"repeated pen goes on",
       "SP1;PU0,0;PD400,0;SP2;PU0,400;PD400,400;SP1;PU0,800;PD400,800;",
       none,
       {0, 0},
       {{2, {0, 0, 1, 0}}, {2, {0, 1, 1, 1}}, {2, {0, 2, 1, 2}}}},
      {"pen colours and line types",
       "SP9;PU0,0;PD400,0;SP2;LT4;PU0,400;PD400,400;LT-2;PU0,800;PD400,800;",
       [](HpglImportSetting& s) {
         for (int16_t& c : s.penColours) c = 3;
       },
       {0, 0},
       {{2, {0, 0, 1, 0}, 7, 1}, {2, {0, 1, 1, 1}, 3, 1}, {2, {0, 2, 1, 2}, 3, 2}}},
      {"circle after a pen-up move",
       "PU0,0;PU200,200;CI50;",
       none,
       {0, 0},
       {{3, {0.5f, 0.5f, 0.125f, 0, 0}}}},
      // Start (a + sweep, a) = (-90, 0): counter-clockwise from 270 degrees.
      {"arc with a negative sweep",
       "PU0,0;PU800,400;AA400,400,-90;",
       none,
       {0, 0},
       {{3, {1, 1, 1, 270, 0}}}},
      {"arc with a positive sweep",
       "PU0,0;PU800,400;AA400,400,90;",
       none,
       {0, 0},
       {{3, {1, 1, 1, 0, 90}}}},
      {"pen 8 draws polylines",
       "SP8;PU0,0;PD400,0,400,400;",
       none,
       {0, 0},
       {{8, {0, 0, 1, 0, 1, 1}}}},
      // The corner (x max, y min) = (1, 0) goes onto the click (5, 5).
      {"rotation 360",
       "PU0,0;PD400,0,400,400;",
       [](HpglImportSetting& s) { s.rotation = 360; },
       {5, 5},
       {{2, {4, 5, 5, 5}}, {2, {5, 5, 5, 6}}}},
      {"rotation -90",
       "PU0,0;PD400,0,400,400;",
       [](HpglImportSetting& s) { s.rotation = -90; },
       {5, 5},
       {{2, {5, 6, 5, 5}}, {2, {5, 5, 6, 5}}}},
      {"rotation 90 takes (x min, y max)",
       "PU0,0;PD400,0,400,400;",
       [](HpglImportSetting& s) { s.rotation = 90; },
       {5, 5},
       {{2, {6, 5, 6, 6}}, {2, {6, 6, 5, 6}}}},
      // A stroke before CI is stored; an empty run takes the pen position.
      {"stroke before a circle",
       "PU0,0;PD400,0;CI400;SP1;CI400;",
       none,
       {0, 0},
       {{2, {0, 0, 1, 0}}, {3, {1, 0, 1, 0, 0}}, {3, {1, 0, 1, 0, 0}}}},
      {"empty file", "", none, {0, 0}, {}},
      {"last command without its separator", "PU0,0;PD400,0", none, {0, 0}, {{2, {0, 0, 1, 0}}}},
      {"lower case and other commands ignored",
       "IN;SC0,1,0,1;PU0,0;pd400,0;PD0,400;",
       none,
       {0, 0},
       {{2, {0, 0, 0, 1}}}},
      {"a coordinate too large for a point: nothing stored",
       "PU0,0;PD400,0;PU0,400;PD" + std::string(79, '9') + ",0;",
       none,
       {0, 0},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HpglImportSetting s;
    c.settings(s);
    SettingsWrite(s);
    const int16_t before = store::WorkFileSlot(1).elementCount;
    boxes.clear();
    ImportText(c.plot, c.click);
    std::vector<Element> made;
    for (const Element& e : Elements())
      if (e.number > before) made.push_back(e);
    EXPECT_EQ(Completed(), c.completed);
    ASSERT_EQ(made.size(), c.made.size());
    for (size_t k = 0; k < made.size(); ++k) {
      const Expect& x = c.made[k];
      const Element& e = made[k];
      EXPECT_EQ(e.kind, x.kind) << k;
      for (size_t i = 0; i < x.rec.size(); ++i)
        EXPECT_NEAR(e.rec[i], x.rec[i], 1e-4) << k << " " << i;
      EXPECT_EQ(e.attrs[store::kAttrSize], 43);
      if (x.colour != 0) {
        EXPECT_EQ(e.attrs[store::kAttrColour], x.colour) << k;
      }
      if (x.style != 0) {
        EXPECT_EQ(e.attrs[store::kAttrLineKind], x.style) << k;
      }
      if (x.text != nullptr) {
        ASSERT_EQ(e.aux[4], static_cast<int16_t>(std::strlen(x.text)));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.aux.data() + 5), std::strlen(x.text)),
                  x.text);
      }
    }
  }
}

TEST_F(HpglImportTest, CircleOfStrokesIsOneCurve) {
  // 90 strokes of 4 degrees about (0, 0), radius 10: the box's corner
  // (-10, -10) is clicked, so positions stay.
  ImportText(Circle90(4000), {-10, -10});
  const std::vector<Element> made = Elements();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].kind, store::kKindCurve);
  store::ElementScratchBuffers b;
  int16_t kind = 0;
  ASSERT_EQ(store::ElementGet(1, made[0].number, &kind, b.attrs, b.extent, b.rec, b.aux), 0);
  const int n = b.aux[0];
  EXPECT_GE(n, 3);
  EXPECT_LE(n, 15);
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(std::hypot(b.rec[2 * i], b.rec[2 * i + 1]), 10.0f, 0.01f) << i;
  EXPECT_TRUE(Completed());
}

TEST_F(HpglImportTest, CancelledAbandonedAndMissing) {
  ASSERT_EQ(exchangetest::ExchangeStoreTest::Folder().empty(), false);
  TextWrite("plot.plt", "PU0,0;PD400,0;");
  // The point abandoned: nothing made, no message.
  clicked = false;
  Import("plot.plt", {0, 0});
  EXPECT_EQ(points, 1);
  EXPECT_TRUE(Elements().empty());
  EXPECT_TRUE(boxes.empty());
  // A file that is gone by the time it is opened.
  clicked = true;
  Import("gone.plt", {0, 0});
  EXPECT_TRUE(Elements().empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "|HPGL Open Error");
}

TEST_F(HpglImportTest, NextImportReadsItsOwnFileFromTheStart) {
  // NR in the middle of a line, then another import: its file from its
  // first byte (nothing left over of the first).
  std::string first = "PU0,0;PD400,0;NR;PU0,0;PD" + std::string(40, '1') + ",0";
  TextWrite("first.plt", first);
  Import("first.plt", {0, 0});
  ASSERT_EQ(Elements().size(), 1u);
  TextWrite("second.plt", "PU0,0;PD0,400;");
  Import("second.plt", {0, 0});
  const std::vector<Element> all = Elements();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_NEAR(all[1].rec[2], 0, 1e-5);
  EXPECT_NEAR(all[1].rec[3], 1, 1e-5);
  EXPECT_EQ(boxes.size(), 2u);
}

long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A number no point can hold (in drawing units, after the division by the
// plotter units) refuses the file with its name and line before anything is
// stored; a number beyond the float range that the division brings within
// it comes in.
TEST_F(HpglImportTest, NumbersNoPointHoldsAreRefusedWithTheFileAndLine) {
  TextWrite("start.plt", "PU0,0;PD4000,4000;");
  Import("start.plt", {0, 0});
  ASSERT_EQ(Elements().size(), 1u);
  const std::string sixty = "1" + std::string(60, '0');
  const std::string digits400 = "9" + std::string(400, '9');
  for (const std::string& value : {sixty, digits400, "-" + sixty}) {
    SCOPED_TRACE(value.size());
    boxes.clear();
    ImportText("IN;\nSP1;\nPU0,0;\nPD400,0,400," + value + ";\nPU;\n");
    EXPECT_EQ(Elements().size(), 1u) << "nothing stored";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "HPGL import|plot.plt\nLine 4 holds a number too large for\n"
              "a pattern, or no number at all.\nNothing was imported.");
  }
  // 1e39 plotter units are 2.5e36 at 400 units a drawing unit: a float
  // holds it.
  boxes.clear();
  ImportText("IN;SP1;PU0,0;PD" + std::string("1") + std::string(39, '0') + ",0;PU;");
  EXPECT_EQ(Elements().size(), 2u);
  EXPECT_TRUE(Completed());
}

TEST_F(HpglImportTest, BadFilesEndCleanlyWithTheDrawingIntact) {
  // A line drawn before every import stays as it was.
  TextWrite("start.plt", "PU0,0;PD4000,4000;");
  Import("start.plt", {0, 0});
  ASSERT_EQ(Elements().size(), 1u);
  const std::vector<float> kept = Elements()[0].rec;
  auto intact = [&] {
    const std::vector<Element> all = Elements();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].kind, store::kKindLine);
    EXPECT_EQ(std::vector<float>(all[0].rec.begin(), all[0].rec.begin() + 4),
              std::vector<float>(kept.begin(), kept.begin() + 4));
  };
  // Random bytes: what parses is imported.
  std::mt19937 random(117);
  std::string noise(300000, '\0');
  for (char& ch : noise) ch = static_cast<char>(random() & 0xFF);
  TextWrite("noise.plt", noise);
  Import("noise.plt", {0, 0});
  intact();
  // One command of 1 MB without a separator: cut at 3,000 characters, with
  // at most 500 of its fields read.
  std::string big = "PU0,0;PD";
  while (big.size() < 1000000) big += "400,0,400,400,";
  TextWrite("big.plt", big);
  const int16_t before = store::WorkFileSlot(1).elementCount;
  Import("big.plt", {0, 0});
  intact();
  EXPECT_GT(store::WorkFileSlot(1).elementCount, before);
  // 100 MB of pen-up moves and a last stroke: read through in bounded
  // memory, the stroke made.
  {
    std::ofstream out("huge.plt", std::ios::binary);
    const std::string chunk = [] {
      std::string c;
      for (int i = 0; i < 4096; ++i) c += "PU123,456;";
      return c;
    }();
    for (size_t written = 0; written < 100u * 1000 * 1000; written += chunk.size()) out << chunk;
    out << "PU0,0;PD400,0;";
  }
  [[maybe_unused]] const long peak = PeakKilobytes();
  const int16_t beforeHuge = store::WorkFileSlot(1).elementCount;
  boxes.clear();
  Import("huge.plt", {0, 0});
  std::remove("huge.plt");
#ifndef __SANITIZE_ADDRESS__
  // The address sanitizer keeps freed blocks in its quarantine (256 MB), so
  // the peak says nothing there; the plain build checks the bound.
  EXPECT_LT(PeakKilobytes() - peak, 64 * 1024);
#endif
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, beforeHuge + 1);
  EXPECT_TRUE(Completed());
  intact();
}

}  // namespace
}  // namespace exchange
