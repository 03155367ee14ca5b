// End to end: the celmacro program converts fixture scripts headless, and
// independent readers check the workbooks: openpyxl for cell values and
// types, fonts, alignments, fills, borders, number formats, column widths,
// row heights, page set-up and pictures, LibreOffice (converting to CSV) for
// the cell texts.  The run log shows every message box and the opening of
// the workbook.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "celmacro/tests/test_helpers.h"
#include "platform/ui/test_support.h"

namespace celmacro {
namespace {

using testing::ReadText;
using testing::ScriptBytes;
using testing::TempFolder;
using testing::WriteText;

namespace fs = std::filesystem;

// Limit for one run of the program. ProgramRun kills a run that passes it and returns -1, so a
// hang shows up as a wrong exit code.
constexpr int kProgramTimeLimitMs = 60000;
// Larger than the program's limit because one reader run covers the workbooks of all the
// conversions and their CSV output as well.
constexpr int kReaderTimeLimitMs = 300000;

// What one conversion left behind. Prepare sets the folder, Execute the rest, and the tests look
// the result up in runs_ by the run's name.
struct BookRun {
  std::string folder;
  // -2 means Execute has not run yet. ProgramRun itself returns -1 for a program that could not
  // start, was killed or did not exit normally.
  int exitCode = -2;
  std::string log;  // the scripted run's log
  // Path of the workbook found after the run. It stays empty when there is none, and the reader is
  // then not given this run.
  std::string workbook;
};

// The conversions and the reader run happen once, in SetUpTestSuite, and the tests only compare
// the stored results. A new case therefore needs its Convert call there, before the reader's
// arguments are collected.
class WorkbookEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempFolder;
    picture_ = root_->path() + "/piece.png";
    // Must exist before the "pictures" script runs. The 40x30 pixels are the base of the sizes
    // expected in PicturesFitAndCentreOnTheirRanges.
    ASSERT_TRUE(testing::PictureFileMake(picture_, 40, 30));
    Convert("basic", {"A1=abc"});
    Convert("quoted", {"A1=\"x,y\"", "A2=x,BOLD=1"});
    // The lines are not independent: C1 aligns column C and C5 is expected to take that over, and
    // A4 switches bold on and then off again. Cells of their own keep the other cases apart.
    Convert("formats", {
                           "WORKSHEET=Size list,ORIENT=2",
                           "A1=,WIDTH=20",
                           "B1=,PNTWID=55",
                           "C1=,ECHALIGN=RIGHT",
                           "A3=,HEIGHT=30",
                           "B2:D2=,HALIGN=CENTER",
                           "A3=bold,BOLD=1",
                           "A4=plain,BOLD=1",
                           "A4=,BOLD=0",
                           "A5=empty switch,BOLD=",
                           "A6=middle,VALIGN=MIDDLE",
                           "A7=top,VALIGN=TOP,HALIGN=left",
                           "A8=red,COLOR=12",
                           "A9=dropped,COLOR=16,BOLD=1",
                           "A10=font,FONT=\"MS Gothic\",FSIZE=14,ITALIC=1,ULINE=1",
                           "A11=wrap,WRAPT=1",
                           "A21=shrink,FITXT=1",
                           "A12=solid,PATRN=16,PATRGB=14",
                           "A13=grey,PATRGB=7",
                           "A14=automatic,PATRN=99",
                           "A15=half,PATRN=6,PATRGB=14",
                           "A16=12.500000,NFRMAT=\"000.00_ \"",
                           "A17=1234,NFRMAT=#,##0.00",
                           "A18=寸法",
                           "A19=0012",
                           "A20==SUM(A19)",
                           "C5=after",
                           "X=5",
                           "B22:C23=,BLWHT=4",
                           "E22:F23=,TPWEIGHT=3,TPSTYLE=6,LTSTYLE=2,RTWEIGHT=1,BMSTYLE=3",
                           "H22=,BLTYP=4,BLWHT=3",
                           "H24=,BLTYP=7",
                       });
    // The three scalings side by side: AUTO over a range of several cells, a fixed factor of one
    // half, and no PSCALE at all.
    Convert("pictures", {
                            "B2:D4=,PICT=\"" + picture_ + "\",PSCALE=AUTO",
                            "F2=,PICT=\"" + picture_ + "\",PSCALE=0.5",
                            "H2=,PICT=\"" + picture_ + "\"",
                        });
    Convert("fitted", {"WORKSHEET=Parts,PZOOM=0,FPWIDE=1,FPTALL=0"});
    Convert("unfitted", {"WORKSHEET=,FPWIDE=0"});
    // The third argument answers the message box that the empty line raises. The log repeats the
    // answer as the last field of the box line.
    Convert("emptyline", {"A1=first", "", "A2=second"}, "box OK\n");
    {
      // The name is taken: the workbook goes beside it.
      BookRun& r = Prepare("named", {"WORKBOOK=list.xls", "A1=1"});
      // These 14 bytes are also below the 100-byte limit in Execute, so this file is not mistaken
      // for the workbook the run produced.
      WriteText(r.folder + "/list.xlsx", "not a workbook");
      Execute(r, "");
    }
    {
      // Prepare is bypassed because it would write the script, and this run needs a folder without
      // one.
      BookRun& r = runs_["missing"];
      r.folder = root_->path() + "/missing";
      fs::create_directories(r.folder);
      Execute(r, "box OK\n");
    }
    // Set before the call below, which builds the run's answers from it. The picture lies outside
    // the run's own folder.
    shot_ = root_->path() + "/form1.png";
    Convert("shot", {"WORKBOOK=list.xls", "WORKSHEET=Size list", "A1=1"}, "shot " + shot_ + "\n");

    // One reader run for every workbook, with LibreOffice's CSV.
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     std::string(CELMACRO_TEST_DIR) + "/workbook_dump.py", "--csv",
                                     root_->path() + "/scratch"};
    // Visits the runs in name order. The "missing" run has no workbook and must be left out, or
    // the reader would get an empty path.
    for (auto& [name, r] : runs_)
      if (!r.workbook.empty()) argv.push_back(r.workbook);
    const std::string facts = root_->path() + "/facts.txt";
    // The reader's standard output is the facts file, which has to be complete before
    // KeyValuesRead loads it on the next line.
    readerExit_ = testing::ProgramRun(argv, root_->path(), {}, facts, kReaderTimeLimitMs);
    facts_ = new std::map<std::string, std::string>(testing::KeyValuesRead(facts));
  }

  static void TearDownTestSuite() {
    // The pointers are reset after deletion, and deleting root_ also removes every run's folder,
    // script, log and workbook from the disk.
    delete facts_;
    facts_ = nullptr;
    delete root_;
    root_ = nullptr;
    runs_.clear();
  }

  // Makes the run's folder and puts the script in it. The reference returned points into runs_ and
  // stays valid while further runs are added, since a std::map does not move its elements.
  static BookRun& Prepare(const std::string& name, const std::vector<std::string>& lines) {
    BookRun& r = runs_[name];
    r.folder = root_->path() + "/" + name;
    fs::create_directories(r.folder);
    WriteText(r.folder + "/VBAPARAM.TMP", ScriptBytes(lines));
    return r;
  }

  // Runs the program in the prepared folder and collects exit code, log and workbook. Script and
  // log get names beside the folder, such as "basic.answers" and "basic.log", so the folder holds
  // only the program's own input and output.
  static void Execute(BookRun& r, const std::string& answers) {
    const std::string script = r.folder + ".answers";
    const std::string log = r.folder + ".log";
    WriteText(script, answers);
    // The run's folder is the working folder, with no path passed as an argument. Standard output
    // and error go to /dev/null, so the log file is the only account of the run.
    r.exitCode = testing::ProgramRun(
        {std::string(QUELMAR_BIN_DIR) + "/celmacro"}, r.folder,
        {"QT_QPA_PLATFORM=offscreen", "QUELMAR_SCRIPT=" + script, "QUELMAR_SCRIPT_LOG=" + log}, "",
        kProgramTimeLimitMs);
    r.log = ReadText(log);
    // The name is searched for instead of assumed, because it depends on the script and on names
    // already taken. The size check passes over small placeholders such as the one in "named".
    for (const auto& entry : fs::directory_iterator(r.folder))
      if (entry.path().extension() == ".xlsx" && fs::file_size(entry.path()) > 100)
        r.workbook = entry.path().string();
  }

  static void Convert(const std::string& name, const std::vector<std::string>& lines,
                      const std::string& answers = "") {
    Execute(Prepare(name, lines), answers);
  }

  // A fact the readers found in a workbook; "<absent>" when none.
  static std::string Fact(const std::string& run, const std::string& key) {
    // Facts are keyed by folder, file name and fact, for example "basic/ZORDAL3.xlsx:A1.value".
    // The folder part keeps runs apart whose workbooks share a name.
    const auto it =
        facts_->find(run + "/" + fs::path(runs_[run].workbook).filename().string() + ":" + key);
    return it != facts_->end() ? it->second : "<absent>";
  }

  // A pointer, so that the folder is made in SetUpTestSuite and removed in TearDownTestSuite, not
  // with the program's other static objects.
  static TempFolder* root_;
  static std::string picture_;
  static std::string shot_;
  static std::map<std::string, BookRun> runs_;
  static std::map<std::string, std::string>* facts_;
  static int readerExit_;
};

TempFolder* WorkbookEndToEnd::root_ = nullptr;
std::string WorkbookEndToEnd::picture_;
std::string WorkbookEndToEnd::shot_;
std::map<std::string, BookRun> WorkbookEndToEnd::runs_;
std::map<std::string, std::string>* WorkbookEndToEnd::facts_ = nullptr;
int WorkbookEndToEnd::readerExit_ = -1;

struct Expected {
  const char* run;
  const char* key;
  const char* value;
};

// The lookup comes in as a function pointer because Fact is a protected member of the fixture: the
// test bodies can name it, this free function cannot. EXPECT_EQ lets one call report all its
// mismatches.
void ExpectFacts(const std::vector<Expected>& expected,
                 std::string (*fact)(const std::string&, const std::string&)) {
  for (const Expected& e : expected)
    EXPECT_EQ(fact(e.run, e.key), e.value) << e.run << " " << e.key;
}

TEST_F(WorkbookEndToEnd, TheReadersRan) {
  ASSERT_EQ(readerExit_, 0);
  ASSERT_FALSE(facts_->empty());
}

TEST_F(WorkbookEndToEnd, AOneCellScript) {
  const BookRun& r = runs_["basic"];
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(fs::path(r.workbook).filename(), "ZORDAL3.xlsx");
  // A successful run removes its script. AnEmptyLineStopsTheScriptWithAMessage checks the opposite
  // after a failure.
  EXPECT_FALSE(fs::exists(r.folder + "/VBAPARAM.TMP"));
  ExpectFacts({{"basic", "sheets", "1"},
               {"basic", "title", "ZOR"},
               {"basic", "A1.type", "s"},
               {"basic", "A1.value", "abc"},
               {"basic", "csv.A1", "abc"}},
              Fact);
  // The workbook is opened for the user; a headless run only logs it.
  EXPECT_NE(r.log.find("shell\t" + r.workbook + "\t\tnot opened (headless)"), std::string::npos)
      << r.log;
  EXPECT_EQ(r.log.find("box\t"), std::string::npos);
}

// Quotes keep a comma inside the contents. Without them the comma ends the contents, so "x,BOLD=1"
// is the text "x" plus a format.
TEST_F(WorkbookEndToEnd, QuotedContentsAndBold) {
  ExpectFacts({{"quoted", "A1.value", "x,y"},
               {"quoted", "csv.A1", "x,y"},
               {"quoted", "A2.value", "x"},
               {"quoted", "A2.font", "Calibri|11.0|b1|i0|unone|theme:1"}},
              Fact);
}

TEST_F(WorkbookEndToEnd, CellFormats) {
  // Borders read left|top|bottom|right. TPWEIGHT and its kin touch only the outer edge of E22:F23,
  // while BLWHT frames each cell of B22:C23. The unquoted "#,##0.00" of A17 ends at its comma and
  // leaves "#". A9 is absent because COLOR=16 drops the whole line. A solid fill carries its
  // colour as foreground, a pattern such as A15's as background. "==SUM(A19)" gives a text, not a
  // formula.
  ExpectFacts(
      {
          {"formats", "title", "Size list"},
          {"formats", "page.orientation", "landscape"},
          {"formats", "B2.align", "center|bottom|wrap0|shrink0"},
          {"formats", "D2.align", "center|bottom|wrap0|shrink0"},
          {"formats", "B2.value", ""},
          {"formats", "A3.font", "Calibri|11.0|b1|i0|unone|theme:1"},
          {"formats", "A4.font", "Calibri|11.0|b0|i0|unone|theme:1"},
          {"formats", "A5.font", "Calibri|11.0|b1|i0|unone|theme:1"},
          {"formats", "A6.align", "general|center|wrap0|shrink0"},
          {"formats", "A7.align", "left|top|wrap0|shrink0"},
          {"formats", "A8.font", "Calibri|11.0|b0|i0|unone|FFFF0000"},
          {"formats", "A9.value", "<absent>"},
          {"formats", "A10.font", "MS Gothic|14.0|b0|i1|usingle|theme:1"},
          {"formats", "A11.align", "general|bottom|wrap1|shrink0"},
          {"formats", "A21.align", "general|bottom|wrap0|shrink1"},
          {"formats", "A12.fill", "solid|FFFFFF00|indexed:64"},
          {"formats", "A13.fill", "solid|FFC0C0C0|indexed:64"},
          {"formats", "A14.fill", "none|00000000|00000000"},
          {"formats", "A15.fill", "mediumGray|00000000|FFFFFF00"},
          {"formats", "A16.type", "n"},
          {"formats", "A16.value", "12.5"},
          {"formats", "A16.numfmt", "000.00_ "},
          {"formats", "A17.numfmt", "#"},
          {"formats", "A18.value", "寸法"},
          {"formats", "A19.type", "n"},
          {"formats", "A19.value", "12"},
          {"formats", "A20.type", "s"},
          {"formats", "A20.value", "=SUM(A19)"},
          {"formats", "C5.align", "right|bottom|wrap0|shrink0"},
          {"formats", "B22.border", "thick|thick|thick|thick"},
          {"formats", "C23.border", "thick|thick|thick|thick"},
          {"formats", "E22.border", "dotted|double|none|none"},
          {"formats", "F22.border", "none|double|none|hair"},
          {"formats", "E23.border", "dotted|none|dashed|none"},
          {"formats", "F23.border", "none|none|dashed|hair"},
          {"formats", "H22.border", "mediumDashDot|mediumDashDot|mediumDashDot|mediumDashDot"},
          {"formats", "H24.border", "slantDashDot|slantDashDot|slantDashDot|slantDashDot"},
          {"formats", "col.A.width", "20.00"},
          {"formats", "col.B.width", "5.00"},
          {"formats", "row.3.height", "30"},
      },
      Fact);
  EXPECT_EQ(runs_["formats"].exitCode, 0);
}

TEST_F(WorkbookEndToEnd, LibreOfficeShowsTheSameTexts) {
  // The CSV holds cells as displayed, with the number format applied: 12.5 under "000.00_ "
  // becomes "012.50 ", trailing space included.
  ExpectFacts({{"formats", "csv", "converted"},
               {"formats", "csv.A16", "012.50 "},
               {"formats", "csv.A17", "1234"},
               {"formats", "csv.A18", "寸法"},
               {"formats", "csv.A19", "12"},
               {"formats", "csv.A20", "=SUM(A19)"}},
              Fact);
  // Every text cell that openpyxl reads, LibreOffice shows alike.
  int texts = 0;
  for (const auto& [key, value] : *facts_) {
    const size_t dot = key.rfind(".type");
    // Accepts only keys that end in ".type" (five characters) and whose cell is a string. Numbers
    // are skipped because their displayed text may differ from the stored value.
    if (dot == std::string::npos || dot + 5 != key.size() || value != "s") continue;
    const std::string book = key.substr(0, key.find(':'));
    // For "basic/ZORDAL3.xlsx:A1.type" the book has 18 characters and the dot is at 21, so this
    // takes 21 - 18 - 1 = 2 characters from position 19: "A1".
    const std::string ref = key.substr(book.size() + 1, dot - book.size() - 1);
    const auto text = facts_->find(book + ":" + ref + ".value");
    const auto shown = facts_->find(book + ":csv." + ref);
    // ASSERT, not EXPECT, since the iterator is dereferenced right after; the same holds for
    // `shown`.
    ASSERT_NE(text, facts_->end()) << key;
    // Formatted cells without contents, like B2 in "formats", read as empty text, and no CSV fact
    // is demanded for them.
    if (text->second.empty()) continue;
    ASSERT_NE(shown, facts_->end()) << key;
    EXPECT_EQ(shown->second, text->second) << key;
    ++texts;
  }
  // Without a minimum the loop would also pass when it matched no cell at all.
  EXPECT_GE(texts, 15);
}

TEST_F(WorkbookEndToEnd, PicturesFitAndCentreOnTheirRanges) {
  // AUTO fills B2:D4: three columns of 64 pixels make 192, three rows of 20 make 60, and the
  // picture resizes with its cells. In the half-size case the 2.5 pixels down are expected as 3.
  // Without PSCALE the picture keeps its 40x30 at the cell's corner.
  ExpectFacts({{"pictures", "pictures", "3"},
               {"pictures", "picture.0.from", "B2+0+0"},
               {"pictures", "picture.0.size", "192x60"},
               {"pictures", "picture.0.editAs", "twoCell"},
               {"pictures", "picture.0.pixels", "40x30"},
               // Half size, centred: (64 - 20) / 2 and (20 - 15) / 2 pixels in.
               {"pictures", "picture.1.from", "F2+22+3"},
               {"pictures", "picture.1.size", "20x15"},
               {"pictures", "picture.2.from", "H2+0+0"},
               {"pictures", "picture.2.size", "40x30"},
               {"pictures", "picture.2.editAs", "oneCell"}},
              Fact);
}

TEST_F(WorkbookEndToEnd, PageFitting) {
  // PZOOM=0 is what turns fitting on; FPWIDE alone, as in "unfitted", does not. A height of 0
  // leaves the number of pages down open.
  ExpectFacts({{"fitted", "title", "Parts"},
               {"fitted", "page.orientation", "portrait"},
               {"fitted", "page.fitToPage", "True"},
               {"fitted", "page.fitToWidth", "1"},
               {"fitted", "page.fitToHeight", "0"},
               {"unfitted", "page.fitToPage", "False"}},
              Fact);
}

TEST_F(WorkbookEndToEnd, AnEmptyLineStopsTheScriptWithAMessage) {
  const BookRun& r = runs_["emptyline"];
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.log.find("box\tCELMACRO\tThe data is not correct.\tOK"), std::string::npos) << r.log;
  EXPECT_TRUE(fs::exists(r.folder + "/VBAPARAM.TMP"));
  // The lines before the bad one still reach a saved workbook; those after it are not carried out.
  ExpectFacts({{"emptyline", "A1.value", "first"}, {"emptyline", "A2.value", "<absent>"}}, Fact);
}

TEST_F(WorkbookEndToEnd, AnExistingWorkbookGetsAFreeNameBeside) {
  const BookRun& r = runs_["named"];
  EXPECT_EQ(r.exitCode, 0);
  // The script's "list.xls" becomes "list.xlsx". That name is taken, so WorkbookNameReserve goes
  // on to number 2.
  EXPECT_EQ(fs::path(r.workbook).filename(), "list (2).xlsx");
  // The reservation opens names with O_EXCL, so a file already there keeps its contents.
  EXPECT_EQ(ReadText(r.folder + "/list.xlsx"), "not a workbook");
  ExpectFacts({{"named", "A1.value", "1"}}, Fact);
}

TEST_F(WorkbookEndToEnd, AMissingScriptIsReported) {
  const BookRun& r = runs_["missing"];
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.log.find("box\tCELMACRO\t53 File not found: " + r.folder + "/VBAPARAM.TMP\tOK"),
            std::string::npos)
      << r.log;
  // A run that finds no script must not leave a workbook behind.
  EXPECT_TRUE(r.workbook.empty());
}

TEST_F(WorkbookEndToEnd, TheWindowCanBeShotInAScriptedRun) {
  const BookRun& r = runs_["shot"];
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.log.find("shot\t" + shot_ + "\t\tsaved"), std::string::npos) << r.log;
  // The existence check comes first because file_size throws for a missing file; a missing picture
  // then counts as 0 and fails the comparison.
  EXPECT_GT(fs::exists(shot_) ? fs::file_size(shot_) : 0, 1000u);
}

}  // namespace
}  // namespace celmacro
