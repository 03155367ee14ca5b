// The stroke font reader and Shift-JIS stepping: character codes by language
// mode, glyph indexes, combining marks, counting and cutting texts, a small
// font made here and read back (also damaged), and the font files the build
// puts into the program folder.
#include "display/draw/stroke_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "store/environment/environment_settings.h"

namespace display {
namespace {

// Every test starts with the font closed and the Japanese language mode.
class StrokeFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StrokeFontReset();
    store::EnvironmentSettingsReset();
    store::Environment().languageMode = 0;
  }
  void TearDown() override {
    StrokeFontReset();
    store::EnvironmentSettingsReset();
  }
  static void Mode(int16_t mode) { store::Environment().languageMode = mode; }
};

// Opens the font found in `folder` (the files are opened by name from the
// current folder, as the program does from its own folder).
int16_t OpenFontIn(const std::string& folder) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const int16_t status = StrokeFontGlyphIo(0);
  std::filesystem::current_path(previous);
  return status;
}

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/quelmar-font-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path_ = made != nullptr ? made : "";
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A font of a few glyphs, laid out as the files are: entries point at runs of
// stroke bytes in the data file.  `rawEntries` overrides entries as stored
// (position + 1 and count) to make damaged files.
struct FontBuilder {
  bool marker = true;
  int32_t highest = 0;
  std::map<int32_t, std::vector<uint8_t>> glyphs;
  std::map<int32_t, std::pair<int32_t, uint8_t>> rawEntries;

  void Write(const std::string& folder) const {
    std::vector<uint8_t> data;
    std::vector<uint8_t> index(256 + 4 * (highest + 1), 0);
    for (const auto& [k, strokes] : glyphs) {
      const int32_t stored = static_cast<int32_t>(data.size()) + 1;
      index[256 + 4 * k] = static_cast<uint8_t>(stored >> 16);
      index[256 + 4 * k + 1] = static_cast<uint8_t>(stored >> 8);
      index[256 + 4 * k + 2] = static_cast<uint8_t>(stored);
      index[256 + 4 * k + 3] = static_cast<uint8_t>(strokes.size());
      data.insert(data.end(), strokes.begin(), strokes.end());
    }
    for (const auto& [k, entry] : rawEntries) {
      index[256 + 4 * k] = static_cast<uint8_t>(entry.first >> 16);
      index[256 + 4 * k + 1] = static_cast<uint8_t>(entry.first >> 8);
      index[256 + 4 * k + 2] = static_cast<uint8_t>(entry.first);
      index[256 + 4 * k + 3] = entry.second;
    }
    if (marker) {
      index[0] = 999 & 0xFF;
      index[1] = 999 >> 8;
      for (int i = 0; i < 4; ++i) index[2 + i] = static_cast<uint8_t>(highest >> (8 * i));
      const auto free = static_cast<uint32_t>(data.size());
      for (int i = 0; i < 4; ++i) index[6 + i] = static_cast<uint8_t>(free >> (8 * i));
    }
    WriteFile(folder + "/qkindx.dat", index);
    WriteFile(folder + "/qkanji.dat", data);
  }
};

struct Glyph {
  int16_t status = 0;
  int16_t count = -1;
  std::vector<uint8_t> strokes;
};

Glyph GlyphOf(int32_t code) {
  Glyph g;
  uint8_t buffer[kStrokeGlyphMax] = {};
  g.status = StrokeFontGlyphIo(1, code, buffer, &g.count);
  if (g.count > 0) g.strokes.assign(buffer, buffer + g.count);
  return g;
}

// ---- Stepping ----

struct StepCase {
  int16_t mode;
  std::string text;
  std::vector<int32_t> codes;  // the codes read in turn, then -1
  int32_t endPosition;         // the position after the final -1
};

TEST_F(StrokeFontTest, CharNextReadsCodesByLanguageMode) {
  const StepCase cases[] = {
      {0, "A", {0x2341}, 2},
      {0, "1", {0x2331}, 2},
      {0, " ", {0x2121}, 2},
      {0, "a", {0x2361}, 2},
      {0, "Aa1", {0x2341, 0x2361, 0x2331}, 4},
      {0, "\x82\xA0", {0x2422}, 3},  // あ
      {0, "\x93\xFA", {0x467C}, 3},  // 日
      {0, "\x88\x9F", {0x3021}, 3},  // the first level-1 kanji
      {0, "\x98\x72", {0x4F53}, 3},  // the last level-1 kanji
      {0, "\xE0\x40", {0x5F21}, 3},  // a lead from 0xE0 on
      {0, "\xEA\xA4", {0x7426}, 3},
      {0, "\x87\x40", {0x7821}, 3},  // NEC row 13 moves up in mode 0
      {1, "\x87\x40", {0x2D21}, 3},  // ... and in no other mode
      {0, "\x7E", {}, 1},            // a lead without its second byte
      {0, "A\x88", {0x2341}, 2},
      {0, "", {}, 1},
      {0, "\xB1", {0x2522}, 2},  // half-width katakana ｱ -> ア
      {0, "\xA6\xAF\xDD", {0x2572, 0x2543, 0x2573}, 4},
      {0, "\xB0", {0x213C}, 2},              // long vowel mark
      {0, "\xB6\xDE", {0x252B, 0x212B}, 3},  // ｶﾞ: the mark stays a character
      {0, "\xDF", {0x212C}, 2},
      {0, "-", {0x213C}, 2},
      {0,
       "!\"#$%&'()*+,./",
       {0x212A, 0x216D, 0x2174, 0x2170, 0x2173, 0x2175, 0x216C, 0x214A, 0x214B, 0x2176, 0x215C,
        0x2124, 0x2125, 0x213F},
       15},
      {0, ":;<=>?", {0x2127, 0x2128, 0x2163, 0x2161, 0x2164, 0x2129}, 7},
      {0, "@\xA1\xA5[`{\n", {0x1FE1, 0x1FE1, 0x1FE1, 0x1FE1, 0x1FE1, 0x1FE1, 0x1FE1}, 8},
      {0, "\x7F\n", {0x1DEB}, 3},    // 0x7F leads in mode 0
      {1, "\xB0\xA1", {0xB0A1}, 3},  // raw two-byte codes from 0xA0 on
      {2, "\xA0\xFF", {0xA0FF}, 3},
      {4, "\x81\x40", {0x2121}, 3},
      {4, "\x7E\x21", {0x1B02}, 3},  // 0x7E leads in the wide modes too
      {3, "\xD4", {0x2474}, 2},
      {3, "\xE5\x80", {0x2525, 0x2420}, 3},
      {3, "\x7E", {0x1FE1}, 2},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " text #" + std::to_string(&c - cases));
    Mode(c.mode);
    int32_t position = 0;
    const auto length = static_cast<int32_t>(c.text.size());
    for (int32_t expected : c.codes)
      EXPECT_EQ(SjisCharNext(c.text.data(), &position, length), expected);
    EXPECT_EQ(SjisCharNext(c.text.data(), &position, length), -1);
    EXPECT_EQ(position, c.endPosition);
  }
}

TEST_F(StrokeFontTest, GlyphIndexFollowsTheLanguageMode) {
  struct Case {
    int32_t code;
    int16_t mode;
    int32_t index;
  };
  const Case cases[] = {
      {0x2121, 0, 0},     {0x2341, 0, 220},  {0x2422, 0, 283},   {0x2F7E, 0, 1409},
      {0x3021, 0, 752},   {0x4F53, 0, 3716}, {0x7426, 0, 7149},  {0x7821, 0, 7520},
      {0x1FE1, 0, 4},     {0xB0A1, 1, 8911}, {0xA1A1, 1, 7501},  {0x9F21, 1, 11186},
      {0xB0A1, 2, 11501}, {0xA100, 4, 7500}, {0xB0A1, 0, 12912}, {0x3021, 3, 752},
      {0x0100, 0, -3041},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrokeFontGlyphIndex(c.code, c.mode), c.index)
        << std::hex << c.code << " mode " << c.mode;
  }
}

TEST_F(StrokeFontTest, VerticalFormClassifiesThaiMarks) {
  struct Case {
    int16_t mode;
    int32_t code;
    int16_t flagIn;
    int32_t codeOut;
    int16_t flagOut;
  };
  const Case cases[] = {
      {3, 0x2528, -1, 0x2426, 1}, {3, 0x2528, 0, 0x242B, 1}, {3, 0x252C, 1, 0x243F, 1},
      {3, 0x2474, 0, 0x2421, 1},  {3, 0x2477, 1, 0x2424, 1}, {3, 0x2478, 0, 0x253C, 1},
      {3, 0x2479, 0, 0x253D, 1},  {3, 0x2471, 0, 0x2438, 1}, {3, 0x2527, 0, 0x243A, 1},
      {3, 0x245B, 0, 0x245B, -1}, {3, 0x2430, 1, 0x2430, 0}, {3, 0x241F, 1, 0x241F, 0},
      {3, 0x2540, 1, 0x2540, 0},  {0, 0x2474, 1, 0x2474, 0}, {4, 0x2528, -1, 0x2528, 0},
  };
  for (const Case& c : cases) {
    Mode(c.mode);
    int32_t code = c.code;
    int16_t flag = c.flagIn;
    EXPECT_EQ(SjisVerticalForm(&code, &flag), 0);
    EXPECT_EQ(code, c.codeOut) << std::hex << c.code << " mode " << c.mode;
    EXPECT_EQ(flag, c.flagOut) << std::hex << c.code << " mode " << c.mode;
  }
}

TEST_F(StrokeFontTest, CountingSkipsMarksAndStopsAtAThousand) {
  const std::string long1200(1200, 'A');
  struct Case {
    int16_t mode;
    std::string text;
    int32_t count;      // SjisTextCount
    int32_t stepCount;  // SjisTextStep counting mode
    int32_t lastChar;   // SjisTextLastChar
  };
  const Case cases[] = {
      {0, "", 0, 0, 0},
      {0, "AB\x88\x9F", 3, 3, 4},
      {0, "AB\x88", 2, 2, 2},  // a lone lead byte at the end
      {0, "\x82\xA0\x82", 1, 1, 2},
      {3, "\xA1\xD4", 1, 1, 2},      // base character and a mark over it
      {3, "\xBB\xE8\xE8", 1, 1, 3},  // a raised mark after a spacing one
      {0, long1200, 1000, 1200, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("case #" + std::to_string(&c - cases));
    Mode(c.mode);
    const auto length = static_cast<int32_t>(c.text.size());
    EXPECT_EQ(SjisTextCount(c.text.data(), length), c.count);
    EXPECT_EQ(SjisTextLastChar(c.text.data(), length), c.lastChar);
    int32_t position = 5;
    int32_t result = -7;
    EXPECT_EQ(SjisTextStep(2, c.text.data(), length, &position, &result), 0);
    EXPECT_EQ(result, c.stepCount);
  }
}

TEST_F(StrokeFontTest, TextStepModeOneIsCharNext) {
  const std::string text = "A\x93\xFA";
  int32_t position = 0;
  int32_t result = 0;
  SjisTextStep(1, text.data(), 3, &position, &result);
  EXPECT_EQ(result, 0x2341);
  SjisTextStep(1, text.data(), 3, &position, &result);
  EXPECT_EQ(result, 0x467C);
  EXPECT_EQ(position, 3);
  SjisTextStep(1, text.data(), 3, &position, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(StrokeFontCommand(), 0);
}

// ---- Font files ----

TEST_F(StrokeFontTest, SmallFontReadsBack) {
  TempFolder folder;
  FontBuilder font;
  font.highest = 300;
  font.glyphs[220] = {0, 7, 255, 14, 254};           // 'A' (index 220)
  font.glyphs[283] = std::vector<uint8_t>(255, 31);  // 'あ', a full glyph
  font.glyphs[4] = {16};
  font.Write(folder.Path());
  ASSERT_EQ(OpenFontIn(folder.Path()), 0);

  const StrokeFontHeader header = StrokeFontHeaderGet();
  EXPECT_EQ(header.marker, 999);
  EXPECT_EQ(header.highestIndex, 300);
  EXPECT_EQ(header.nextFree, 5 + 255 + 1);

  int32_t position = 0;
  Glyph a = GlyphOf(SjisCharNext("A", &position, 1));
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.strokes, (std::vector<uint8_t>{0, 7, 255, 14, 254}));
  Glyph hiragana = GlyphOf(0x2422);
  EXPECT_EQ(hiragana.count, 255);
  EXPECT_EQ(GlyphOf(0x1FE1).strokes, std::vector<uint8_t>{16});

  struct Case {
    int32_t code;
    int16_t status;
  };
  const Case empty[] = {
      {0x2122, 0},  // index 1: a zero entry
      {0x2433, 0},  // index 300: the highest, empty
      {0x2434, 1},  // index 301: above the highest
      {0x3021, 1},  // a kanji far above
      {0x0100, 0},  // below the table: no entry, nothing read
  };
  for (const Case& c : empty) {
    Glyph g = GlyphOf(c.code);
    EXPECT_EQ(g.status, c.status) << std::hex << c.code;
    EXPECT_EQ(g.count, 0) << std::hex << c.code;
  }

  StrokeFontGlyphIo(-2);
  EXPECT_EQ(GlyphOf(0x2341).status, 1);  // closed: the read fails
  EXPECT_EQ(StrokeFontGlyphIo(7), 0);    // other modes do nothing
}

TEST_F(StrokeFontTest, HeaderWithoutMarkerStandsForDefaults) {
  TempFolder folder;
  FontBuilder font;
  font.marker = false;
  font.highest = 400;
  font.glyphs[350] = {1, 2, 3};
  font.Write(folder.Path());
  ASSERT_EQ(OpenFontIn(folder.Path()), 0);
  const StrokeFontHeader header = StrokeFontHeaderGet();
  EXPECT_NE(header.marker, 999);
  EXPECT_EQ(header.highestIndex, 7500);
  EXPECT_EQ(header.nextFree, 0x40000);
  // Without the marker no index is refused: glyphs beyond the bytes stored
  // in the header's place still read, and entries past the file are empty.
  EXPECT_EQ(GlyphOf(0x2421 + 350 - 282).strokes, (std::vector<uint8_t>{1, 2, 3}));
  const Glyph beyond = GlyphOf(0x4F53);
  EXPECT_EQ(beyond.status, 0);
  EXPECT_EQ(beyond.count, 0);
}

TEST_F(StrokeFontTest, DamagedEntriesReadNothingOutsideTheFiles) {
  TempFolder folder;
  FontBuilder font;
  font.highest = 10;
  font.glyphs[0] = {5, 6};
  font.rawEntries[1] = {0, 200};         // no position but a count
  font.rawEntries[2] = {0xFFFFFF, 255};  // position far past the data file
  font.rawEntries[3] = {2, 3};           // bytes 1..3 of a 2-byte file
  font.Write(folder.Path());
  ASSERT_EQ(OpenFontIn(folder.Path()), 0);
  struct Case {
    int32_t code;
    std::vector<uint8_t> strokes;
  };
  const Case cases[] = {
      {0x2121, {5, 6}},
      {0x2122, {}},  // a count without a position
      {0x2123, {}},  // a run beyond the stroke data
      {0x2124, {}},  // a run that starts inside the data but ends beyond it
  };
  for (const Case& c : cases) {
    const Glyph g = GlyphOf(c.code);
    EXPECT_EQ(g.status, 0) << std::hex << c.code;
    EXPECT_EQ(g.strokes, c.strokes) << std::hex << c.code;
  }
}

TEST_F(StrokeFontTest, MissingFilesFailToOpen) {
  TempFolder folder;
  EXPECT_EQ(OpenFontIn(folder.Path()), 1);
  EXPECT_EQ(GlyphOf(0x2341).status, 1);
  EXPECT_EQ(GlyphOf(0x2341).count, 0);
  // One file alone is not a font either.
  WriteFile(folder.Path() + "/qkindx.dat", std::vector<uint8_t>(512, 0));
  EXPECT_EQ(OpenFontIn(folder.Path()), 1);
  EXPECT_EQ(GlyphOf(0x2341).status, 1);
}

// ---- The font the build makes ----

// Stroke bytes are well formed when every stroke has two or more points.
bool StrokesWellFormed(const std::vector<uint8_t>& strokes) {
  int points = 0;
  for (size_t i = 0; i <= strokes.size(); ++i) {
    if (i == strokes.size() || strokes[i] == kStrokePenUp) {
      if (points < 2) return false;
      points = 0;
    } else {
      ++points;
    }
  }
  return true;
}

// Columns and rows the glyph's points cover.
struct Extent {
  int columns = 0;
  int rows = 0;
};
Extent ExtentOf(const std::vector<uint8_t>& strokes) {
  int c0 = INT_MAX, c1 = INT_MIN, r0 = INT_MAX, r1 = INT_MIN;
  for (uint8_t b : strokes) {
    if (b == kStrokePenUp) continue;
    c0 = std::min(c0, b % kStrokeGridColumns);
    c1 = std::max(c1, b % kStrokeGridColumns);
    r0 = std::min(r0, b / kStrokeGridColumns);
    r1 = std::max(r1, b / kStrokeGridColumns);
  }
  return c0 > c1 ? Extent{} : Extent{c1 - c0 + 1, r1 - r0 + 1};
}

TEST_F(StrokeFontTest, BuiltFontHoldsLatinKanaAndKanji) {
  ASSERT_EQ(OpenFontIn(QUELMAR_BIN_DIR), 0) << "the build writes qkindx.dat and qkanji.dat there";
  const StrokeFontHeader header = StrokeFontHeaderGet();
  EXPECT_EQ(header.marker, 999);
  EXPECT_EQ(header.nextFree, static_cast<int32_t>(std::filesystem::file_size(
                                 std::string(QUELMAR_BIN_DIR) + "/qkanji.dat")));

  for (const char* text : {"A", "\x82\xA0", "\x93\xFA", "g", "\x83\x5E"}) {
    int32_t position = 0;
    const int32_t code = SjisCharNext(text, &position, static_cast<int32_t>(std::strlen(text)));
    const Glyph g = GlyphOf(code);
    SCOPED_TRACE(std::to_string(code));
    EXPECT_EQ(g.status, 0);
    ASSERT_GT(g.count, 0);
    EXPECT_TRUE(StrokesWellFormed(g.strokes));
    const Extent e = ExtentOf(g.strokes);
    EXPECT_GE(e.columns, 5);
    EXPECT_GE(e.rows, 5);
  }
  // Every kana, alphanumeric and level-1 kanji has a glyph; a space has none.
  std::vector<int32_t> codes;
  for (int32_t c = 0x2330; c <= 0x2339; ++c) codes.push_back(c);
  for (int32_t c = 0x2341; c <= 0x235A; ++c) codes.push_back(c);
  for (int32_t c = 0x2361; c <= 0x237A; ++c) codes.push_back(c);
  for (int32_t c = 0x2421; c <= 0x2473; ++c) codes.push_back(c);
  for (int32_t c = 0x2521; c <= 0x2576; ++c) codes.push_back(c);
  for (int32_t row = 0x30; row <= 0x4F; ++row) {
    for (int32_t cell = 0x21; cell <= (row == 0x4F ? 0x53 : 0x7E); ++cell)
      codes.push_back(row << 8 | cell);
  }
  int missing = 0;
  for (int32_t code : codes) {
    const Glyph g = GlyphOf(code);
    if (g.status != 0 || g.count == 0 || !StrokesWellFormed(g.strokes)) {
      ++missing;
      ADD_FAILURE() << "no usable glyph for " << std::hex << code;
      if (missing > 10) break;
    }
  }
  EXPECT_EQ(GlyphOf(0x2121).count, 0);
}

}  // namespace
}  // namespace display
