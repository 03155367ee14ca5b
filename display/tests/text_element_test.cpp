// Text elements: the stroke glyphs of a text (advance, rotation, slant,
// vertical writing, alignment, several lines) checked against the glyph
// run of a plain text moved or turned, so a change of the font cannot hide
// a geometry fault; the small-text mark; the choice between written text and
// filled outlines with the outline setting; the size name for "&"; the
// setting file and its suspension; the font list and the font change dialog.
#include "display/draw/text_element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/draw/font_list.h"
#include "display/tests/display_test_support.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"
#include "store/files/par_file.h"
#include "display/draw/segment_batch.h"
#include "store/values/value_lists.h"

namespace {

namespace ui = platform::ui;
using disptest::DrawingTest;

constexpr double kPixelsPerUnit = 100.0;

// A text element's floats and count block.
struct Text {
  float g[display::kTextFloats] = {};
  int16_t r[5 + 160] = {};
  Text(const std::string& text, float height = 1.0f) {
    g[0] = 2;
    g[1] = 3;
    g[2] = height;
    g[3] = height;
    g[4] = 1.25f * height;
    g[5] = 1.5f * height;
    r[2] = 1;
    r[3] = 1;
    Set(text);
  }
  void Set(const std::string& text) {
    r[4] = static_cast<int16_t>(text.size());
    std::memcpy(r + 5, text.data(), text.size());
  }
};

struct P {
  double x, y;
};

class TextDrawTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    disptest::StrokeFontOpenFromProgram();
    // 100 pixels a unit, world (0, 0) at the bottom left of window 1.
    float box[4] = {0, 0, 10.96f, 6.6f}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    display::ViewSelect(1);
    display::RubberBandMode(-1);
    display::RubberPenSelect(0, 0, 0);
    files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
    sizes.first = 1;
    sizes.last = 3;
    std::memcpy(sizes.names[1], "M     ", 6);
    display::DrawAttrsCurrent().size = 2;
  }
  void TearDown() override {
    ui::DrawLogStop();
    display::RubberBandMode(-1);
    display::RubberPenSelect(-1, 0, 0);
    display::StrokeFontReset();
    DrawingTest::TearDown();
  }

  // The stroke points of a text in world units.
  static std::vector<P> Strokes(const Text& t, int16_t* result = nullptr) {
    ui::DrawLogStart();
    const int16_t r = display::TextElementDraw(t.g, t.r);
    if (result != nullptr) *result = r;
    std::vector<P> points;
    for (const ui::DrawRecord& rec : ui::DrawLogTake()) {
      if (rec.kind != ui::DrawKind::Polyline) continue;
      for (const ui::Point& p : rec.points) points.push_back(World(p));
    }
    ui::DrawLogStop();
    return points;
  }
  // The outline setting as the settings file gets it: a code that changes
  // nothing writes the setting as it stands.
  static int16_t OutlineSetting() {
    EXPECT_EQ(display::DrawFontSettingSave(18), 0);
    int16_t v = -1;
    return store::ParFileReadWrite(1, "$drawfnt.par", nullptr, 0, nullptr, 0, 0, &v, 1) == 0 ? v
                                                                                             : -1;
  }
  static P World(const ui::Point& p) {
    geometry::PointF w{};
    int16_t s[2] = {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
    display::ViewWorldToScreen(2, &w, s);
    return P{w.x, w.y};
  }
  static std::vector<ui::DrawRecord> Records(const Text& t) {
    ui::DrawLogStart();
    display::TextElementDraw(t.g, t.r);
    std::vector<ui::DrawRecord> out = ui::DrawLogTake();
    ui::DrawLogStop();
    return out;
  }
  static int Count(const std::vector<ui::DrawRecord>& records, ui::DrawKind kind) {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [&](const ui::DrawRecord& r) { return r.kind == kind; }));
  }
};

// Every point of one set lies within a pixel and a half of a point of the
// other, both ways.
void ExpectSameStrokes(const std::vector<P>& actual, const std::vector<P>& expected,
                       const char* what) {
  ASSERT_FALSE(expected.empty()) << what;
  const double tol = 1.5 / kPixelsPerUnit;
  auto near = [&](const P& p, const std::vector<P>& set) {
    return std::any_of(set.begin(), set.end(), [&](const P& q) {
      return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol;
    });
  };
  int missing = 0, extra = 0;
  for (const P& p : expected) missing += near(p, actual) ? 0 : 1;
  for (const P& p : actual) extra += near(p, expected) ? 0 : 1;
  EXPECT_EQ(missing, 0) << what;
  EXPECT_EQ(extra, 0) << what;
}

std::vector<P> Moved(std::vector<P> points, double dx, double dy) {
  for (P& p : points) p = P{p.x + dx, p.y + dy};
  return points;
}

std::vector<P> Joined(std::vector<P> a, const std::vector<P>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(TextDrawTest, GlyphRunGeometry) {
  const Text one("A");
  const std::vector<P> a = Strokes(one);
  ASSERT_GT(a.size(), 3u) << "the stroke font has a glyph for A";
  const double x0 = one.g[0], y0 = one.g[1], h = one.g[2], w = one.g[3], pitch = one.g[4],
               lp = one.g[5];

  // Advance: the second character one pitch further along the text.
  ExpectSameStrokes(Strokes(Text("AA")), Joined(a, Moved(a, pitch, 0)), "advance");

  // Rotation: the whole run turned about the anchor.
  Text turned("A");
  turned.g[7] = 90;
  std::vector<P> expected;
  for (const P& p : a) expected.push_back(P{x0 - (p.y - y0), y0 + (p.x - x0)});
  ExpectSameStrokes(Strokes(turned), expected, "rotation");

  // Slant: each point moves along the text by tan(slant) times its height.
  Text slanted("A");
  slanted.g[6] = 30;
  expected.clear();
  for (const P& p : a) expected.push_back(P{p.x + std::tan(30 * M_PI / 180) * (p.y - y0), p.y});
  ExpectSameStrokes(Strokes(slanted), expected, "slant");

  // Vertical writing: upright glyphs one width below the anchor, stepping
  // down by the pitch.
  Text vertical("AA");
  vertical.r[0] = 1;
  ExpectSameStrokes(Strokes(vertical), Joined(Moved(a, 0, -w), Moved(a, 0, -w - pitch)),
                    "vertical advance");

  // Right alignment: the run ends at the anchor.
  Text right("AA");
  right.r[2] = 3;
  right.g[0] = 5;  // the run stays inside the view
  ExpectSameStrokes(Strokes(right), Moved(Strokes(Text("AA")), 3 - (pitch + w), 0), "alignment 3");
  // Top alignment: the first line's top on the anchor.
  Text top("A");
  top.r[3] = 3;
  ExpectSameStrokes(Strokes(top), Moved(a, 0, -h), "vertical alignment 3");

  // Two lines: the first raised one line pitch above the second, each placed
  // by its own length.
  Text memo("A\nAA");
  memo.r[2] = 2;
  Text centred("A");
  centred.r[2] = 2;
  Text centredTwo("AA");
  centredTwo.r[2] = 2;
  ExpectSameStrokes(Strokes(memo), Joined(Moved(Strokes(centred), 0, lp), Strokes(centredTwo)),
                    "two lines");
}

TEST_F(TextDrawTest, SmallTextsStandAsAMark) {
  struct Case {
    int16_t mode;
    float pixelsHigh;
    bool mark;
  };
  const Case cases[] = {{2, 6, true}, {2, 7, false}, {1, 4, false}, {0, 50, true}};
  for (const Case& c : cases) {
    int16_t mode = c.mode;
    display::TextSettingsAccess(store::kTextDisplayModeSet, &mode);
    ASSERT_EQ(display::TextDisplayMode(), c.mode);
    const Text t("AB", c.pixelsHigh / static_cast<float>(kPixelsPerUnit));
    const std::vector<P> points = Strokes(t);
    // The upright cross: two strokes through the anchor.
    const bool cross = points.size() == 4 && std::all_of(points.begin(), points.end(), [&](P p) {
                         return std::fabs(p.x - t.g[0]) < 0.02 || std::fabs(p.y - t.g[1]) < 0.02;
                       });
    EXPECT_EQ(cross, c.mark) << "mode " << c.mode << ", " << c.pixelsHigh << " pixels";
  }
}

// The mode a run starts in draws a text in full once it stands more than
// 6 pixels high; only smaller ones stand as the cross.
TEST_F(TextDrawTest, TheModeARunStartsInDrawsTextsInFull) {
  ASSERT_EQ(display::TextDisplayMode(), 2);
  for (const float pixels : {7.0f, 40.0f}) {
    const Text t("AB", pixels / static_cast<float>(kPixelsPerUnit));
    EXPECT_GT(Strokes(t).size(), 4u) << pixels << " pixels";
  }
  const Text small("AB", 6 / static_cast<float>(kPixelsPerUnit));
  EXPECT_EQ(Strokes(small).size(), 4u);
}

TEST_F(TextDrawTest, OutlineSettingChoosesTextOrFilledOutline) {
  ASSERT_EQ(display::DrawFontSettingSave(17), 0);
  struct Case {
    const char* label;
    float angle, slant;
    int16_t direction;
    ui::DrawKind drawn;
  };
  const Case cases[] = {
      {"upright within 0.01 degree", 0.005f, 0, 0, ui::DrawKind::Text},
      {"turned 0.02 degree", 0.02f, 0, 0, ui::DrawKind::PathFill},
      {"360 degrees is not folded on the screen", 360, 0, 0, ui::DrawKind::PathFill},
      {"slanted", 0, 5, 0, ui::DrawKind::PathFill},
      {"vertical", 0, 0, 1, ui::DrawKind::PathFill},
  };
  for (const Case& c : cases) {
    Text t("AB");
    t.g[7] = c.angle;
    t.g[6] = c.slant;
    t.r[0] = c.direction;
    const auto records = Records(t);
    EXPECT_EQ(Count(records, c.drawn), 2) << c.label;
    EXPECT_EQ(Count(records, ui::DrawKind::Polyline), 0) << c.label;
  }

  // A test pass and a plot see the stroke glyphs.
  const Text t("AB");
  display::DrawTestBoxSet(geometry::BoundBox{0, 0, 10, 6});
  display::DrawModeSet(2);
  auto records = Records(t);
  EXPECT_EQ(Count(records, ui::DrawKind::Text) + Count(records, ui::DrawKind::PathFill), 0);
  EXPECT_EQ(display::TextElementDraw(t.g, t.r), display::kTestInside);
  display::DrawModeSet(0);
  display::TextDrawServices plotting;
  plotting.plotOutputActive = [] { return int16_t{1}; };
  display::TextDrawServicesSet(plotting);
  records = Records(t);
  EXPECT_EQ(Count(records, ui::DrawKind::Text) + Count(records, ui::DrawKind::PathFill), 0);
  EXPECT_GT(Count(records, ui::DrawKind::Polyline), 0);

  // Suspended (a drag, a label): strokes again; resumed: text.
  disptest::TextServicesRegister();
  EXPECT_EQ(display::DrawFontOutlineSuspend(), 1);
  EXPECT_EQ(display::DrawFontOutlineSuspend(), 2);
  EXPECT_EQ(Count(Records(t), ui::DrawKind::Text), 0);
  EXPECT_EQ(display::DrawFontOutlineResume(), 1);
  EXPECT_EQ(OutlineSetting(), 0);
  EXPECT_EQ(display::DrawFontOutlineResume(), 0);
  EXPECT_EQ(OutlineSetting(), 1);
  EXPECT_EQ(Count(Records(t), ui::DrawKind::Text), 2);
}

TEST_F(TextDrawTest, EveryFigureOfAnOutlineGlyphIsFilled) {
  // "I" and the long vowel mark are glyphs of one figure.
  ASSERT_EQ(display::DrawFontSettingSave(17), 0);
  for (const char* glyph : {"I", "\x81\x5b"}) {
    display::ScreenRectFill(0, 0, 1096, 660, 0);
    Text t(glyph);
    t.g[6] = 10;  // slanted: drawn as a filled outline
    t.g[0] = 1;
    t.g[1] = 1;
    display::TextElementDraw(t.g, t.r);
    int filled = 0;
    const ui::ColorRef colour = display::PaletteColour(display::DrawAttrsCurrent().colour + 8);
    int16_t s[2];
    geometry::PointF at{1, 1};
    display::ViewWorldToScreen(1, &at, s);
    for (int y = s[1] - 110; y < s[1] + 10; ++y)
      for (int x = s[0] - 10; x < s[0] + 140; ++x) filled += Pixel(x, y) == colour;
    EXPECT_GT(filled, 200) << glyph;
  }
}

TEST_F(TextDrawTest, TextsBeginningWithAParenthesisFollowTheMacroSwitch) {
  display::TextDrawServices hidden;
  hidden.parenthesisTextsShown = [] { return int16_t{0}; };
  display::TextDrawServicesSet(hidden);
  int16_t result = -1;
  EXPECT_TRUE(Strokes(Text("(AB)"), &result).empty());
  EXPECT_EQ(result, display::kTestOutside);
  EXPECT_FALSE(Strokes(Text("AB")).empty());
  disptest::TextServicesRegister();
  EXPECT_FALSE(Strokes(Text("(AB)")).empty());
}

TEST_F(TextDrawTest, SizeNameExpansion) {
  struct Case {
    const char* label;
    std::string text, expected;
  };
  const std::string long300(300, 'x');
  std::string nearEnd(253, 'x');
  const Case cases[] = {
      {"the size name without its blanks", "A&B", "AMB"},
      {"every ampersand", "&-&", "M-M"},
      {"300 bytes are cut to 254", long300, std::string(254, 'x')},
      {"a name that would pass 254 bytes is left out", nearEnd + "&&y", nearEnd + "M"},
  };
  for (const Case& c : cases) {
    char out[display::kTextExpandedMax + 1] = {};
    int16_t n = -1, shown = -1;
    display::TextSizeNameExpand(c.text.data(), static_cast<int32_t>(c.text.size()), out, &n,
                                &shown);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.expected) << c.label;
    EXPECT_EQ(shown, n) << c.label;
  }
  // A longer name left out, a byte after it still taken.
  std::memcpy(files::SizeCodeTableCurrent().names[1], "XL    ", 6);
  const std::string tight = nearEnd + "&y";
  char cut[display::kTextExpandedMax + 1] = {};
  int16_t cutLength = 0;
  display::TextSizeNameExpand(tight.data(), static_cast<int32_t>(tight.size()), cut, &cutLength,
                              nullptr);
  EXPECT_EQ(std::string(cut, static_cast<size_t>(cutLength)), nearEnd + "y");
  // A double-byte character counts once.
  char out[16];
  int16_t n = 0, shown = 0;
  display::TextSizeNameExpand("\x82\xa0&", 3, out, &n, &shown);
  EXPECT_EQ(n, 4);  // the character and "XL"
  EXPECT_EQ(shown, 3);
}

TEST_F(TextDrawTest, SettingFileAndCodes) {
  auto stored = [] {
    int16_t v = -1;
    return store::ParFileReadWrite(1, "$drawfnt.par", nullptr, 0, nullptr, 0, 0, &v, 1) == 0 ? v
                                                                                             : -1;
  };
  ASSERT_EQ(display::DrawFontSettingSave(17), 0);
  std::filesystem::remove("$drawfnt.par");
  display::DrawFontSettingLoad();  // no file: 0
  EXPECT_EQ(OutlineSetting(), 0);
  const struct { int16_t code, setting; } cases[] = {{17, 1}, {18, 1}, {16, 0}, {18, 0}, {17, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(display::DrawFontSettingSave(c.code), 0);
    EXPECT_EQ(OutlineSetting(), c.setting) << c.code;
    EXPECT_EQ(stored(), c.setting) << c.code;
  }
  // The file says 1 while the setting is 0: the load takes the file's.
  ASSERT_EQ(display::DrawFontSettingSave(16), 0);
  int16_t one = 1;
  store::ParFileReadWrite(2, "$drawfnt.par", nullptr, 0, nullptr, 0, 0, &one, 1);
  display::DrawFontSettingLoad();
  EXPECT_EQ(OutlineSetting(), 1);
  // A stored value other than 0 or 1 is not the outline setting.
  int16_t bad = 7;
  store::ParFileReadWrite(2, "$drawfnt.par", nullptr, 0, nullptr, 0, 0, &bad, 1);
  display::DrawFontSettingLoad();
  EXPECT_EQ(OutlineSetting(), 0);
}

TEST_F(TextDrawTest, FontListAndTheFontChangeDialog) {
  display::ScreenFontCreate(1.0f);
  display::FontListBegin();
  ASSERT_GT(display::FontListCount(), 0);
  bool mincho = false;
  for (int i = 0; i < display::FontListCount(); ++i) {
    const std::string face = display::FontListEntry(i).faceName;
    EXPECT_NE(face[0], '@');
    mincho = mincho || face == "IPAMincho";
  }
  EXPECT_TRUE(mincho);
  // The interface font is the default, its face the current one.
  EXPECT_FALSE(display::FontCurrentFace().empty());
  store::ValueHandle face;
  display::FontFaceValue(&face);
  EXPECT_EQ(store::ValueCount(face), 1);

  std::string error;
  ASSERT_EQ(ui::ScriptAppend("dialog IPAMincho\ndialog cancel\n", &error), 0) << error;
  store::ValueHandle chosen;
  EXPECT_EQ(display::FontChangeDialog(&chosen), 1);
  char text[256];
  int16_t length = 0;
  ASSERT_EQ(store::ValueStringGet(chosen, text, length), 0);
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "IPAMincho");
  EXPECT_EQ(display::FontCurrentFace(), "IPAMincho");
  EXPECT_EQ(display::FontChangeDialog(&chosen), 0);
  EXPECT_TRUE(store::ValueIsEmpty(chosen));
  EXPECT_EQ(display::FontCurrentFace(), "IPAMincho");
  bool logged = false;
  for (const ui::ScriptLogEntry& e : ui::ScriptLogTake())
    logged = logged || (e.kind == "dialog" && e.title == "list" && e.text == "Font Change");
  EXPECT_TRUE(logged);

  // A text names its face; an unknown face takes the default.
  display::FontFaceSelect("IPAMincho");
  EXPECT_STREQ(display::FontWorking().faceName, "IPAMincho");
  display::FontFaceSelect("No such face");
  EXPECT_STRNE(display::FontWorking().faceName, "No such face");
  display::FontListEnd();
  EXPECT_EQ(display::FontListCount(), 0);
}

}  // namespace
