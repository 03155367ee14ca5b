// Splitting script lines, unquoting, and the value forms of the options.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "celmacro/script_line.h"
#include "celmacro/script_values.h"

namespace celmacro {
namespace {

// Pins down the reading of script text in two stages: a line is split into key, content and
// options, then single values are read as switches, 16-bit integers, floats, doubles or palette
// colours. Most cases sit in tables of input and expected result, with a trace naming the case
// that fails. Apart from switches, a reader returns false for text it refuses, and its output is
// then not looked at. SplitCase holds one line with its expected pieces, the options in the order
// they are written.
struct SplitCase {
  const char* what;
  const char* line;
  const char* key;
  const char* content;
  std::vector<std::pair<std::string, std::string>> options;
};

// The first = ends the key, and the first comma ends the content unless it stands between two
// quotes. So A1="x,y",BOLD=1 has the content x,y and one option. In A1=x,NFRMAT="#,##0" the
// separating comma comes before the quotes: the value is cut to "# and the piece ##0" has no = and
// is dropped.
TEST(ScriptLine, SplitsKeyContentAndOptions) {
  const SplitCase cases[] = {
      {"a plain cell", "A1=abc", "A1", "abc", {}},
      {"a quoted comma, nothing after", "A1=\"x,y\"", "A1", "x,y", {}},
      {"content and an option", "A1=x,BOLD=1", "A1", "x", {{"BOLD", "1"}}},
      {"a format line", "B2:D2=,HALIGN=CENTER", "B2:D2", "", {{"HALIGN", "CENTER"}}},
      {"a quoted comma before options loses its quotes",
       "A1=\"x,y\",BOLD=1",
       "A1",
       "x,y",
       {{"BOLD", "1"}}},
      {"two quotes without a comma: the text between them", "A1=a\"b\"c", "A1", "b", {}},
      {"one quote stays", "A1=5\" seam", "A1", "5\" seam", {}},
      {"a quote after the separating comma does not protect",
       "A1=x,NFRMAT=\"#,##0\"",
       "A1",
       "x",
       {{"NFRMAT", "\"#"}}},
      {"pieces without = are left out", "A1=x,NOEQ,BOLD=0,", "A1", "x", {{"BOLD", "0"}}},
      {"an option value keeps its further =", "A1=x,FONT=a=b", "A1", "x", {{"FONT", "a=b"}}},
      {"the content keeps a later =", "A1=x=y", "A1", "x=y", {}},
      {"an empty value", "A1=", "A1", "", {}},
      {"an empty key", "=abc", "", "abc", {}},
      {"an empty option value", "A1=x,BOLD=", "A1", "x", {{"BOLD", ""}}},
      {"an unclosed quote: the first comma separates",
       "A1=\"x,BOLD=1",
       "A1",
       "\"x",
       {{"BOLD", "1"}}},
      {"a sheet line", "WORKSHEET=Size list,ORIENT=2", "WORKSHEET", "Size list", {{"ORIENT", "2"}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptLine line;
    ASSERT_TRUE(ScriptLineSplit(c.line, &line));
    EXPECT_EQ(line.key, c.key);
    EXPECT_EQ(line.content, c.content);
    // Asserted before the loop, which would otherwise read past the end of a shorter list.
    ASSERT_EQ(line.options.size(), c.options.size());
    for (size_t i = 0; i < c.options.size(); ++i) {
      EXPECT_EQ(line.options[i].name, c.options[i].first);
      EXPECT_EQ(line.options[i].value, c.options[i].second);
    }
  }
}

TEST(ScriptLine, LinesWithoutEqualsAreRejected) {
  ScriptLine line;
  for (const char* text : {"", "abc", "A1 abc,BOLD"}) EXPECT_FALSE(ScriptLineSplit(text, &line));
}

// Unquote returns the text between the first two quotes and drops the rest; with fewer than two
// the text comes back whole. KeyIsCellReference is looser than CellRangeParse: it accepts
// WORKSHEET1, which that parser refuses, so true does not yet mean a usable range.
TEST(ScriptLine, UnquoteAndCellKeys) {
  EXPECT_EQ(Unquote("\"MS Gothic\""), "MS Gothic");
  EXPECT_EQ(Unquote("a\"b\"c\"d\""), "b");
  EXPECT_EQ(Unquote("\"open"), "\"open");
  EXPECT_EQ(Unquote("plain"), "plain");
  EXPECT_EQ(Unquote("\"\""), "");
  EXPECT_TRUE(KeyIsCellReference("A1"));
  EXPECT_TRUE(KeyIsCellReference("B2:D2"));
  EXPECT_TRUE(KeyIsCellReference("WORKSHEET1"));
  EXPECT_FALSE(KeyIsCellReference("X"));
  EXPECT_FALSE(KeyIsCellReference("WORKBOOK"));
  EXPECT_TRUE(EqualsNoCase("workSheet", "WORKSHEET"));
  EXPECT_FALSE(EqualsNoCase("WORKSHEETS", "WORKSHEET"));
}

// The text is compared, not its numeric value: "00" is on, and so are an empty value and the word
// off.
TEST(ScriptValues, Switches) {
  EXPECT_FALSE(SwitchValue("0"));
  for (const char* on : {"1", "2", "", "00", "-1", "off"}) EXPECT_TRUE(SwitchValue(on)) << on;
}

// 32767.5 would round to the even 32768, one past the largest int16_t, and is refused. Blanks
// around a number are accepted, blanks inside it are not.
TEST(ScriptValues, IntegersRoundHalvesToEvenWithin16Bits) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"2", true, 2},      {"2.5", true, 2},       {"3.5", true, 4},         {"-2.5", true, -2},
      {" 7 ", true, 7},    {"+3", true, 3},        {"1e2", true, 100},       {".5", true, 0},
      {"5.", true, 5},     {"32767", true, 32767}, {"-32768", true, -32768}, {"32767.5", false, 0},
      {"32768", false, 0}, {"", false, 0},         {"abc", false, 0},        {"0x10", false, 0},
      {"inf", false, 0},   {"nan", false, 0},      {"1.5e", false, 0},       {"1 2", false, 0},
      {"-", false, 0},     {".", false, 0},        {"1,5", false, 0},        {"1e400", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -99, so a reader that returns true without storing a result is caught.
    int16_t v = -99;
    EXPECT_EQ(IntegerValue(c.text, &v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

// 3.4e38 lies just under the largest float, while 1e39 lies beyond it and is refused instead of
// becoming infinity.
TEST(ScriptValues, NumbersAreSinglePrecision) {
  float f = 0;
  ASSERT_TRUE(NumberValue("12.5", &f));
  EXPECT_EQ(f, 12.5f);
  ASSERT_TRUE(NumberValue("0.1", &f));
  EXPECT_EQ(f, 0.1f);
  ASSERT_TRUE(NumberValue("3.4e38", &f));
  EXPECT_FALSE(NumberValue("1e39", &f));
  EXPECT_FALSE(NumberValue("twelve", &f));
  double d = 0;
  ASSERT_TRUE(DecimalRead(" 007 ", &d));
  EXPECT_EQ(d, 7.0);
  ASSERT_TRUE(DecimalRead("-1.25E-2", &d));
  EXPECT_DOUBLE_EQ(d, -0.0125);
  EXPECT_FALSE(DecimalRead("12abc", &d));
  EXPECT_FALSE(DecimalRead("", &d));
  EXPECT_FALSE(DecimalRead("=1+2", &d));
}

// The text is rounded to a whole index before the range 0 to 15 is checked: 12.4 gives colour 12,
// but 15.5 goes to the even 16 and is refused.
TEST(ScriptValues, ColoursComeFromThePalette) {
  const struct {
    const char* text;
    bool ok;
    int32_t rgb;
  } cases[] = {
      {"0", true, 0x000000},  {"1", true, 0x000080},  {"7", true, 0xC0C0C0},
      {"12", true, 0xFF0000}, {"15", true, 0xFFFFFF}, {"12.4", true, 0xFF0000},
      {"16", false, 0},       {"15.5", false, 0},     {"-1", false, 0},
      {"red", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t rgb = -5;
    EXPECT_EQ(ColourValue(c.text, &rgb), c.ok);
    if (c.ok) {
      EXPECT_EQ(rgb, c.rgb);
    }
  }
  // The palette as red + 256 green + 65536 blue would give it, read back as RGB.
  EXPECT_EQ(PaletteColour(4), 0x800000);
  // With red and blue exchanged this colour would read 0x00FFFF, so a swapped byte order shows
  // here.
  EXPECT_EQ(PaletteColour(14), 0xFFFF00);
}

}  // namespace
}  // namespace celmacro
