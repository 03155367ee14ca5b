// The stroke font compiler's parts: Shift-JIS to table codes and glyph
// indexes, the file layout it writes, snapping and encoding strokes on the
// grid, tracing centre lines of small drawn bitmaps, and reading Hershey
// records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/strokefont/font_files.h"
#include "tools/strokefont/glyph_strokes.h"
#include "tools/strokefont/hershey.h"
#include "tools/strokefont/skeleton.h"

namespace strokefont {
namespace {

// Pins the stages of the font compiler to results that can be worked out by hand. Each test feeds
// its stage literal data instead of another stage's output, so a failure points at one stage, and
// the tests share no state and can run in any order. Codes, file bytes and encoded strokes are
// compared exactly, while traced centre lines are checked by line count and rough extent, which
// leaves room for thinning to shorten the ends. The small helpers build the bitmaps and expected
// bytes or measure a traced line.
TEST(StrokeFontCodes, SjisToTableAndGlyphIndex) {
  struct Case {
    int lead;
    int trail;
    int32_t table;
    int32_t index;
  };
  // The rows sit on the seams of the mapping. Trail 0x7F is skipped, so 0x7E and 0x80 give
  // neighbouring indexes 62 and 63, and trail 0x9F moves on to the next table row. Each row holds
  // 94 glyphs, but kanji row 0x30 starts at 8 * 94 = 752, and row 0x2D is placed far behind at 80
  // * 94 = 7520.
  const Case cases[] = {
      {0x81, 0x40, 0x2121, 0},    {0x81, 0x7E, 0x215F, 62},   {0x81, 0x80, 0x2160, 63},
      {0x81, 0x9E, 0x217E, 93},   {0x81, 0x9F, 0x2221, 94},   {0x82, 0x60, 0x2341, 220},
      {0x82, 0xA0, 0x2422, 283},  {0x87, 0x40, 0x2D21, 7520}, {0x88, 0x9F, 0x3021, 752},
      {0x98, 0x72, 0x4F53, 3716}, {0xE0, 0x40, 0x5F21, 5170}, {0xEA, 0xA4, 0x7426, 7149},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisToTable(c.lead, c.trail), c.table) << std::hex << c.lead << " " << c.trail;
    EXPECT_EQ(GlyphIndexOfTable(c.table), c.index) << std::hex << c.table;
  }
  // Each pair breaks one rule: the skipped trail 0x7F, a lead below 0x81, trails just outside
  // 0x40..0xFC, and a lead in the gap between 0x9F and 0xE0.
  for (const auto& [lead, trail] :
       {std::pair{0x81, 0x7F}, {0x80, 0x40}, {0x81, 0x3F}, {0x81, 0xFD}, {0xA0, 0x40}}) {
    EXPECT_EQ(SjisToTable(lead, trail), -1) << std::hex << lead << " " << trail;
  }
}

// A file that cannot be opened reads as empty, so the size assertions in the caller stop the test
// before any byte is indexed.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(StrokeFontFiles, LayoutOfIndexAndData) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/quelmar-strokefont-XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  std::map<int32_t, std::vector<uint8_t>> glyphs;
  glyphs[0] = {1, 2, 3};
  glyphs[5] = {};                             // no strokes: no entry
  glyphs[64] = std::vector<uint8_t>(255, 9);  // first entry of page 2
  glyphs[70] = {};                            // empty beyond the last glyph
  std::string error;
  ASSERT_TRUE(FontFilesWrite(glyphs, folder, &error)) << error;
  const std::vector<uint8_t> index = ReadAll(folder + "/qkindx.dat");
  const std::vector<uint8_t> data = ReadAll(folder + "/qkanji.dat");
  // Both files are already in memory, so the folder can go before the checks, and a failed one
  // leaves nothing behind.
  std::filesystem::remove_all(folder);

  ASSERT_EQ(index.size(), 768u);  // header page and two entry pages
  EXPECT_EQ(index[0] | index[1] << 8, 999);
  // The header gives 64, the highest index that has strokes; the empty glyph 70 does not raise it.
  EXPECT_EQ(index[2] | index[3] << 8 | index[4] << 16 | index[5] << 24, 64);
  EXPECT_EQ(index[6] | index[7] << 8 | index[8] << 16 | index[9] << 24, 258);
  // An entry is four bytes: the start in the data file, counted from 1, then the length. Glyph 0
  // starts at 1 with 3 bytes, so glyph 64 starts at 4. Glyph 5 has its entry at 256 + 5 * 4 = 276.
  EXPECT_EQ(std::vector<uint8_t>(index.begin() + 256, index.begin() + 260),
            (std::vector<uint8_t>{0, 0, 1, 3}));
  EXPECT_EQ(std::vector<uint8_t>(index.begin() + 276, index.begin() + 280),
            (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(index.begin() + 512, index.begin() + 516),
            (std::vector<uint8_t>{0, 0, 4, 255}));
  ASSERT_EQ(data.size(), 258u);
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(data[3], 9);

  // The length has a single byte in the entry, so 256 stroke bytes must be refused, not cut down.
  glyphs[1] = std::vector<uint8_t>(256, 1);
  EXPECT_FALSE(FontFilesWrite(glyphs, "/tmp", &error));
  EXPECT_NE(error.find("255"), std::string::npos);
}

// The byte of a grid point, with row 0 at the bottom. With 15 columns, B(5, 5) is 80 and the top
// right corner B(14, 16) is 254.
uint8_t B(int col, int row) { return static_cast<uint8_t>(row * kColumns + col); }

TEST(StrokeFontEncode, SnapsJoinsAndKeepsDots) {
  struct Case {
    const char* name;
    std::vector<Polyline> strokes;
    std::vector<uint8_t> bytes;
  };
  // The expected orders match a pen that starts at the top left, (0, 16): in the corner case (12,
  // 12) is about 12.6 away and (2, 2) about 14.1, so the stroke is reversed. In the first case the
  // middle point strays only 0.2, within the tolerance of 0.3.
  const Case cases[] = {
      {"straight line, middle points dropped",
       {{{0, 0}, {7.1, 0.2}, {14, 0}}},
       {B(0, 0), B(14, 0)}},
      {"corner kept, nearer end first",
       {{{2, 2}, {2, 12}, {12, 12}}},
       {B(12, 12), B(2, 12), B(2, 2)}},
      {"second stroke starts where the first ends: no pen lift",
       {{{2, 16}, {2, 8}}, {{2, 8}, {12, 8}}},
       {B(2, 16), B(2, 8), B(12, 8)}},
      {"separate strokes, nearest next",
       {{{1, 10}, {1, 14}}, {{9, 2}, {13, 2}}},
       {B(1, 14), B(1, 10), kPenUp, B(9, 2), B(13, 2)}},
      {"a dot becomes a dash", {{{5.2, 5.0}, {5.4, 5.0}}}, {B(5, 5), B(6, 5)}},
      {"a repeated stroke is drawn once", {{{3, 3}, {9, 3}}, {{9, 3}, {3, 3}}}, {B(3, 3), B(9, 3)}},
      {"points outside the grid are clamped", {{{-3, 20}, {20, 20}}}, {B(0, 16), B(14, 16)}},
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphEncode(c.strokes, 0.3), c.bytes) << c.name;
}

TEST(StrokeFontEncode, CrowdedGlyphStaysWithinItsBytes) {
  std::vector<Polyline> strokes;
  for (int i = 0; i < 60; ++i) {
    Polyline zigzag;
    // Rows repeat after 17 strokes, so even with duplicates dropped 17 * 15 = 255 points remain
    // before any pen lift.
    for (int k = 0; k < 15; ++k)
      zigzag.push_back({static_cast<double>(k), i % 17 + (k % 2 ? 0.6 : -0.6)});
    strokes.push_back(zigzag);
  }
  const std::vector<uint8_t> bytes = GlyphEncode(strokes, 0.1);
  EXPECT_LE(bytes.size(), 255u);
  // Guards against meeting the limit by throwing nearly everything away.
  EXPECT_GT(bytes.size(), 10u);
}

// A bitmap drawn from rectangles of ink (x, y, width, height).
Bitmap Draw(int w, int h, const std::vector<std::array<int, 4>>& boxes) {
  // Boxes may overlap but must lie inside the picture, because Bitmap::set does not check its
  // range.
  Bitmap b;
  b.width = w;
  b.height = h;
  b.ink.assign(static_cast<size_t>(w) * h, 0);
  for (const auto& r : boxes) {
    for (int y = r[1]; y < r[1] + r[3]; ++y) {
      for (int x = r[0]; x < r[0] + r[2]; ++x) b.set(x, y, 1);
    }
  }
  return b;
}

double Span(const Polyline& line, bool horizontal) {
  // A line without points yields -2e9, which fails every lower bound tested below.
  double lo = 1e9, hi = -1e9;
  for (const Pt& p : line) {
    lo = std::min(lo, horizontal ? p.x : p.y);
    hi = std::max(hi, horizontal ? p.x : p.y);
  }
  return hi - lo;
}

TEST(StrokeFontSkeleton, TracesBarsCrossesAndRings) {
  // A thick bar: one line along its middle.
  std::vector<Polyline> bar = CentreLines(Draw(40, 20, {{{4, 8, 32, 5}}}), 4, 8);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_GT(Span(bar[0], true), 24);
  EXPECT_LT(Span(bar[0], false), 2);
  for (const Pt& p : bar[0]) EXPECT_NEAR(p.y, 10.5, 1.5);

  // A cross: each bar runs straight through the junction.
  std::vector<Polyline> cross =
      CentreLines(Draw(40, 40, {{{4, 18, 32, 5}}, {{18, 4, 5, 32}}}), 4, 8);
  // Four arms meet at the centre; two lines, each longer than one arm of about 16 pixels, show
  // that opposite arms were joined.
  ASSERT_EQ(cross.size(), 2u);
  for (const Polyline& line : cross) EXPECT_GT(std::max(Span(line, true), Span(line, false)), 24);

  // A T: the top runs through; the stem is a second line.
  std::vector<Polyline> tee = CentreLines(Draw(40, 40, {{{4, 4, 32, 5}}, {{18, 4, 5, 32}}}), 4, 8);
  ASSERT_EQ(tee.size(), 2u);

  // A frame: one closed line.
  std::vector<Polyline> ring = CentreLines(
      Draw(40, 40, {{{4, 4, 32, 5}}, {{4, 31, 32, 5}}, {{4, 4, 5, 32}}, {{31, 4, 5, 32}}}), 4, 8);
  ASSERT_EQ(ring.size(), 1u);
  // A closed line repeats its first point at the end.
  EXPECT_NEAR(ring[0].front().x, ring[0].back().x, 1e-9);
  EXPECT_NEAR(ring[0].front().y, ring[0].back().y, 1e-9);
  EXPECT_GT(Span(ring[0], true), 24);
  EXPECT_GT(Span(ring[0], false), 24);

  // A filled square is drawn by its outline.
  std::vector<Polyline> solid = CentreLines(Draw(40, 40, {{{5, 5, 30, 30}}}), 4, 8);
  // The middle of the square is 15 pixels from its edge, beyond the limit of 8, while the 5-pixel
  // bars above stay well under it.
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_GT(Span(solid[0], true), 24);
  EXPECT_GT(Span(solid[0], false), 24);

  // A lone speck of ink stays as a dot; an empty bitmap gives nothing.
  EXPECT_EQ(CentreLines(Draw(10, 10, {{{4, 4, 2, 2}}}), 4, 8).size(), 1u);
  EXPECT_TRUE(CentreLines(Draw(10, 10, {}), 4, 8).empty());
}

TEST(StrokeFontHershey, ReadsRecordsAndPenLifts) {
  // Space, then '!' as two strokes, its record broken over two lines.
  const std::string text = "12345  1JZ\n12345  6MWRFRT R\nRYRZ\n";
  std::map<int, std::vector<Polyline>> glyphs;
  std::string error;
  ASSERT_TRUE(HersheyParse(text, &glyphs, &error)) << error;
  EXPECT_TRUE(glyphs[' '].empty());
  ASSERT_EQ(glyphs['!'].size(), 2u);
  const Polyline& top = glyphs['!'][0];
  ASSERT_EQ(top.size(), 2u);
  EXPECT_DOUBLE_EQ(top[0].x, 7.0);                   // x = 0 is the centre column
  EXPECT_DOUBLE_EQ(top[0].y, 4.0 + (9 + 12) * 0.5);  // y = -12, capital height
  EXPECT_DOUBLE_EQ(glyphs['!'][1][0].y, 4.0 + (9 - 7) * 0.5);
  EXPECT_EQ(glyphs.count('"'), 0u);

  struct Bad {
    std::string text;
    const char* message;
  };
  // The last record promises five pairs but holds only three.
  const Bad bad[] = {
      {"", "no glyph"}, {"12345  0\n", "no bounds"}, {"12345  5MWRFRT", "cut short"}};
  for (const Bad& b : bad) {
    std::map<int, std::vector<Polyline>> none;
    EXPECT_FALSE(HersheyParse(b.text, &none, &error)) << b.text;
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace strokefont
