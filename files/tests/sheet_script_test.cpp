// The spreadsheet command script: references, cell values with their
// quoting and cuts, the formatting lines and the converter start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/sheet_script.h"
#include "platform/ui/script.h"
#include "store/tests/work_store_fixture.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// Checks the script writers by the exact lines they leave in a file, and their message boxes by
// the log of the scripted user interface. LinesOf carries the three table tests: it opens a
// script, runs one writer, closes the script and splits the file. The last two tests call the open
// and start functions directly. Set-up and tear-down reset both the sheet script and the box
// script around each test.
class SheetScript : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ScriptReset();
    platform::ui::ScriptReset();
  }
  void TearDown() override {
    ScriptReset();
    platform::ui::ScriptReset();
    WorkStoreTest::TearDown();
  }
  // The lines one writer call leaves in a fresh script (CR LF checked).
  static std::vector<std::string> LinesOf(const std::function<int16_t()>& write,
                                          int16_t* status = nullptr) {
    // Mode 1 starts the file afresh, so the one name t.prm serves case after case without old
    // lines showing up.
    EXPECT_EQ(ScriptFileOpen(1, "t.prm"), 0);
    const int16_t s = write();
    if (status != nullptr) *status = s;
    EXPECT_EQ(ScriptFileOpen(-1, "t.prm"), 0);
    std::ifstream in("t.prm", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < all.size()) {
      const size_t end = all.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
      // EXPECT only records the failure, so the loop must stop here: npos + 2 wraps round to 1 and
      // the scan would start over without end.
      if (end == std::string::npos) break;
      lines.push_back(all.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
};

// Column letters count without a zero: 27 is 1 times 26 plus 1, AA, and 256 is 9 times 26 plus 22,
// IV. The cases sit on both sides of the limits, 256 columns and 512 rows.
TEST_F(SheetScript, CellReferencesCoverAToIvAndRefuseTheRest) {
  struct Case {
    int16_t column, row;
    const char* ref;  // "" refused
  } cases[] = {{1, 1, "A1"},        {26, 3, "Z3"}, {27, 1, "AA1"}, {52, 1, "AZ1"}, {53, 1, "BA1"},
               {256, 512, "IV512"}, {0, 1, ""},    {257, 1, ""},   {1, 0, ""},     {1, 513, ""}};
  for (const Case& c : cases) {
    // The preset x shows that a refusal empties the text and does not merely leave it alone.
    std::string out = "x";
    EXPECT_EQ(ScriptCellRef(c.column, c.row, &out), c.ref[0] ? 0 : 1) << c.column << "," << c.row;
    EXPECT_EQ(out, c.ref);
    int16_t status = 0;
    const auto lines = LinesOf([&] { return ScriptCellText(c.column, c.row, "x", 0); }, &status);
    EXPECT_EQ(status, c.ref[0] ? 0 : 1);
    EXPECT_EQ(lines.size(), c.ref[0] ? 1u : 0u) << "nothing written when refused";
  }
}

TEST_F(SheetScript, CellTextsAreQuotedCutAndCleanedOfDoubleQuotes) {
  const std::string kanji = "\x82\xa0\x82\xa2";  // two double-byte characters
  struct Case {
    const char* what;
    std::string text;
    // 0 takes the whole text; otherwise the limit counts bytes, not characters. For x and two
    // kanji, a limit of 4 ends on the lead byte of the second kanji, so 3 bytes remain.
    int32_t length;
    // The last case holds a text that looks like a further key; its double quotes turn into
    // apostrophes, so it stays inside the quoted field.
    std::string line;
  } cases[] = {
      {"a comma is quoted", "a,b", 0, "A1=\"a,b\""},
      {"no comma, no quotes", "ab", 0, "A1=ab"},
      {"length cuts", "abcdef", 3, "A1=abc"},
      {"length beyond the text", "ab", 10, "A1=ab"},
      {"a cut inside a double-byte character drops it", "x" + kanji, 4, "A1=x\x82\xa0"},
      {"a cut on a lead byte drops it", "x" + kanji, 2, "A1=x"},
      {"a double quote cannot end the field early", "a\"b,PICT=\"/etc/x", 0,
       "A1=\"a'b,PICT='/etc/x\""},
  };
  for (const Case& c : cases) {
    const auto lines = LinesOf([&] { return ScriptCellText(1, 1, c.text.c_str(), c.length); });
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0], c.line) << c.what;
  }
  // An over-long text is cut to what a line holds, whole characters only.
  std::string longText(300, 'a');
  // The comma forces quotes, and the cut has to leave room for the closing one: A1= and two quotes
  // take 5 of the kScriptLineMax bytes.
  longText[250] = ',';
  const auto lines = LinesOf([&] { return ScriptCellText(1, 1, longText.c_str(), 0); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), kScriptLineMax);
  EXPECT_EQ(lines[0].substr(0, 4), "A1=\"");
  EXPECT_EQ(lines[0].back(), '"');
  std::string kanjis = "a";
  for (int i = 0; i < 200; ++i) kanjis += "\x82\xa0";
  const auto cut = LinesOf([&] { return ScriptCellText(1, 1, kanjis.c_str(), 0); });
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_LE(cut[0].size(), kScriptLineMax);
  // A1= and the leading a are 4 bytes; the rest must be whole two-byte characters, so an odd count
  // would mean a split one.
  EXPECT_EQ((cut[0].size() - 4) % 2, 0u) << "no half character at the end";
}

// A value of -1 drops a style key, while 0 is written out. Border style 0 drops both border keys,
// even with weight 5. A top border over rows 3 to 5 gives three lines, one for each row, and equal
// picture scales share one PSCALE.
TEST_F(SheetScript, FormattingLinesWriteOnlyTheKeysTheirValuesAllow) {
  struct Case {
    const char* what;
    // Held as a callback because the writers need an open script, and LinesOf opens it just before
    // the call.
    std::function<int16_t()> write;
    int16_t status;
    std::vector<std::string> lines;
  } cases[] = {
      {"style 1, -1, 0",
       [] { return ScriptFontStyle(1, 1, 2, 2, 1, -1, 0); },
       0,
       {"A1:B2=,BOLD=1,ULINE=0"}},
      {"style -1, -1, -1: the bare target",
       [] { return ScriptFontStyle(1, 1, 2, 2, -1, -1, -1); },
       0,
       {"A1:B2="}},
      {"border style 0 weight 5", [] { return ScriptBorderAll(1, 1, 1, 1, 0, 5); }, 0, {"A1:A1="}},
      {"border 3 2",
       [] { return ScriptBorderAll(2, 3, 4, 5, 3, 2); },
       0,
       {"B3:D5=,BLTYP=3,BLWHT=2"}},
      {"top over rows 3 to 5",
       [] { return ScriptBorderTop(1, 3, 2, 5, 1, 3); },
       0,
       {"A3:B3=,TPSTYLE=1,TPWEIGHT=3", "A4:B4=,TPSTYLE=1,TPWEIGHT=3",
        "A5:B5=,TPSTYLE=1,TPWEIGHT=3"}},
      {"right over columns 1 to 2",
       [] { return ScriptBorderRight(1, 1, 2, 4, 1, 3); },
       0,
       {"A1:A4=,RTSTYLE=1,RTWEIGHT=3", "B1:B4=,RTSTYLE=1,RTWEIGHT=3"}},
      {"picture 0.75 0.75",
       [] { return ScriptPicture(2, 5, "p.png", 0.75f, 0.75f); },
       0,
       {"B5=,PICT=\"p.png\",PSCALE=0.75"}},
      {"picture 0.5 0",
       [] { return ScriptPicture(2, 5, "p.png", 0.5f, 0.0f); },
       0,
       {"B5=,PICT=\"p.png\",PSCALH=0.50"}},
      {"picture 0 0",
       [] { return ScriptPicture(2, 5, "p.png", 0.0f, 0.0f); },
       0,
       {"B5=,PICT=\"p.png\""}},
      {"picture 0.5 0.25",
       [] { return ScriptPicture(1, 1, "p.png", 0.5f, 0.25f); },
       0,
       {"A1=,PICT=\"p.png\",PSCALH=0.50,PSCALV=0.25"}},
      {"picture fit",
       [] { return ScriptPictureFit(1, 1, 2, 2, "p.png"); },
       0,
       {"A1:B2=,PICT=\"p.png\",PSCALE=AUTO"}},
      {"an over-long picture path is refused",
       [] { return ScriptPicture(1, 1, std::string(300, 'p').c_str(), 1, 1); },
       1,
       {}},
      {"an over-long font name is refused",
       [] { return ScriptFont(1, 1, 1, 1, std::string(300, 'f').c_str()); },
       1,
       {}},
      {"worksheet",
       [] { return ScriptWorksheet("PartsList", 2, 1, 1, -1); },
       0,
       {"WORKSHEET=PartsList,ORIENT=2,PZOOM=1,FPWIDE=1"}},
      {"worksheet, bad orientation",
       [] { return ScriptWorksheet("S", 3, 2, -1, 0); },
       0,
       {"WORKSHEET=S,FPTALL=0"}},
      {"number format 3.2",
       [] { return ScriptNumberFormat(1, 1, 1, 1, 3, 2); },
       0,
       {"A1:A1=,NFRMAT=\"000.00_ \""}},
      {"number format 0.0",
       [] { return ScriptNumberFormat(1, 1, 1, 1, 0, 0); },
       0,
       {"A1:A1=,NFRMAT=\"_ \""}},
      {"column centre", [] { return ScriptEchalign(3, 2); }, 0, {"C1=,ECHALIGN=CENTER"}},
      {"column code 4", [] { return ScriptEchalign(3, 4); }, 1, {}},
      {"valign code 0", [] { return ScriptVAlign(1, 1, 1, 1, 0); }, 1, {}},
      {"point width", [] { return ScriptColumnPointWidth(2, 12.5f); }, 0, {"B1=,PNTWID=12.500000"}},
      {"row height", [] { return ScriptRowHeight(7, 20); }, 0, {"A7=,HEIGHT=20.000000"}},
      {"ints block",
       [] {
         // Values run row by row: with two columns, the third value starts the second row as A2.
         const int16_t v[] = {1, 2, 3, 4};
         return ScriptRangeInts(1, 1, 2, 2, v);
       },
       0,
       {"A1=1", "B1=2", "A2=3", "B2=4"}},
      {"reals block",
       [] {
         const float v[] = {1.5f, 2.25f};
         return ScriptRangeReals(1, 1, 1, 2, v, "%.2f");
       },
       0,
       {"A1=1.50", "A2=2.25"}},
  };
  for (const Case& c : cases) {
    int16_t status = -1;
    EXPECT_EQ(LinesOf(c.write, &status), c.lines) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
}

TEST_F(SheetScript, OpenModesCreateAppendAndFailWithTheirMessages) {
  std::ofstream("t.prm", std::ios::binary) << "old\r\n";
  ASSERT_EQ(ScriptFileOpen(1, "t.prm"), 0);
  ASSERT_EQ(ScriptWorkbook("a.xls"), 0);
  ASSERT_EQ(ScriptFileOpen(-1, "t.prm"), 0);
  // Mode 0 goes on at the end of the existing file, so the workbook line stays ahead of the cell
  // line.
  ASSERT_EQ(ScriptFileOpen(0, "t.prm"), 0);
  ASSERT_EQ(ScriptCellInt(1, 2, -7), 0);
  ASSERT_EQ(ScriptFileOpen(-1, "t.prm"), 0);
  std::ifstream in("t.prm", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "WORKBOOK=a.xls\r\nA2=-7\r\n");
  EXPECT_EQ(ScriptFileOpen(5, "t.prm"), 1);

  platform::ui::ScriptAppend("box OK\nbox OK\nbox OK\n");
  EXPECT_EQ(ScriptFileOpen(0, "missing/t.prm"), 1);
  EXPECT_EQ(ScriptCellInt(1, 1, 1), 1) << "no script open: the write fails";
  auto log = platform::ui::ScriptLogTake();
  // ASSERT, because the lines below index both entries; a further box would also break the count.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].title, "FILE OPEN");
  EXPECT_EQ(log[1].title, "ecstring");
  EXPECT_EQ(log[1].text, "The spreadsheet script cannot be saved.");
}

TEST_F(SheetScript, TheConverterStartsFromAnArgumentVectorOrSaysItIsMissing) {
  platform::ui::ScriptAppend("box OK\n");
  EXPECT_EQ(SheetConverterStart("PLIST2XL.PRM"), 1) << "no converter here";
  auto log = platform::ui::ScriptLogTake();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, "box");
  EXPECT_EQ(log.back().title, "CELVERT.EXE");
  EXPECT_EQ(log.back().text, "The spreadsheet converter is missing.");

  // A converter that notes its arguments.
  std::ofstream("celvert") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > celvert.args\n";
  ::chmod("celvert", 0755);
  const std::string program = fs::absolute("celvert").string();
  // The current folder goes to the front of PATH, so that a start by bare name finds the script
  // written above.
  ASSERT_EQ(::setenv("PATH", (fs::current_path().string() + ":" + getenv("PATH")).c_str(), 1), 0);
  EXPECT_EQ(SheetConverterStart("my list.PRM"), 0);
  // The test does not count on the start waiting for the script: it polls for up to 200 times 10
  // ms, 2 seconds. The shell creates the file before the loop writes into it, hence the further 50
  // ms.
  for (int i = 0; i < 200 && !fs::exists("celvert.args"); ++i) ::usleep(10000);
  ::usleep(50000);
  std::ifstream args("celvert.args");
  std::string a, b;
  std::getline(args, a);
  std::getline(args, b);
  EXPECT_EQ(a, "/IPRO=1");
  // The script prints one argument per line, so a path split at its blank would give /PRF=my here.
  EXPECT_EQ(b, "/PRF=my list.PRM") << "the path is one argument, unquoted";
}

}  // namespace
}  // namespace files
