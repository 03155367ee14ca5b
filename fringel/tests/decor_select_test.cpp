// The decorative-line selection driven by scripted records through the
// loaded library: the numbered registers listed and previewed, the line id
// or name given back with the start position, paging, and what the add
// button proposes or refuses.
#include "fringel/decor_select.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fringel/fringel.h"
#include "fringel_fixture.h"
#include "platform/ui/script.h"

namespace {

namespace ui = platform::ui;

// Checks the number proposed for a new register, then plays the selection and register dialogs
// from scripts. The fixtures load the library, put pattern and register files in a scratch folder
// and point one parameter block at it. A script is queued before the export is called, because the
// dialog takes its input from that queue while the call runs; the log is split afterwards into
// control reads and message boxes. Tests then check the return value, the block's line id, the
// name buffer and the files on disk.
TEST(RegisterNumber, AddProposesTwoHundredUpThenDownwards) {
  const struct {
    const char* label;
    std::vector<int> free;
    int proposed;
  } cases[] = {
      {"200 and 101 free", {101, 200}, 200},
      {"200 to 255 all used", {101, 150, 199}, 199},
      {"only 254 free", {254}, 254},
      {"every number used", {}, -1},
  };
  for (const auto& c : cases) {
    // The index is the register number itself. Entries 0 to 100 stay 0, so a search that ran on
    // below 101 would return one of them instead of the -1 expected when 101 to 255 are full.
    uint8_t used[256] = {};
    for (int n = 101; n <= 255; ++n) used[n] = 1;
    for (int n : c.free) used[n] = 0;
    EXPECT_EQ(fringel::RegisterNumberPropose(used), c.proposed) << c.label;
  }
}

class LineSelect : public fringel_test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    library_ = dlopen(QUELMAR_FRINGEL_LIBRARY, RTLD_NOW);
    ASSERT_NE(library_, nullptr) << dlerror();
    select_ = reinterpret_cast<int32_t (*)(FringelParamBlock*)>(dlsym(library_, "FringelSelect"));
    ASSERT_NE(select_, nullptr);
    Write("WAVE.FGL", "<BEZIER>[3][WIDTH=5][NP=4][XYLIST=0,70,10,10,90,10,100,70]\r\n");
    block_ = fringel::BlockMake();
    Folder().copy(block_.folder, Folder().size());
    block_.backRgb[0] = block_.backRgb[1] = block_.backRgb[2] = 255;
    block_.lineRgb[2] = 200;
    block_.nameBuffer = name_;
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
    ScratchTest::TearDown();
  }
  // Writes a register whose three parts all use WAVE.FGL by bare name, with width 20. Patterns
  // clicked in the register dialog are stored by full path instead.
  void Register(const std::string& name, const std::string& comment) {
    Write(name + ".FGR",
          "START=\"WAVE.FGL\"\r\nMIDDLE=\"WAVE.FGL\"\r\nEND=\"WAVE.FGL\"\r\nCOMMENT=\"" + comment +
              "\"\r\nHABA=20\r\n");
  }
  // Runs the selection under the script: its result; reads and boxes kept.
  int32_t Run(const std::string& script) {
    EXPECT_EQ(ui::ScriptAppend(script), 0) << script;
    const int32_t result = select_(&block_);
    reads_.clear();
    boxes_.clear();
    for (const auto& e : ui::ScriptLogTake()) {
      // An entry becomes one string such as "1041 101 enabled"; a control with no text leaves two
      // spaces, as in "1047  enabled".
      if (e.kind == "control") reads_.push_back(e.title + " " + e.text + " " + e.answer);
      if (e.kind == "box") boxes_.push_back(e.text);
    }
    return result;
  }

  void* library_ = nullptr;
  int32_t (*select_)(FringelParamBlock*) = nullptr;
  FringelParamBlock block_{};
  char name_[fringel::kNameBytes] = {};
  std::vector<std::string> reads_, boxes_;
};

// ABC and 300 are in the folder to be left out: the cells read 101, 150 and then an empty one.
TEST_F(LineSelect, NumberedRegistersAreListedAndChosenWithTheStartPosition) {
  Register("101", "Plain");
  Register("150", "Wave");
  Register("ABC", "Lettered");
  Register("300", "Out of range");
  // The list shows the start position the line id came with (entry 0 left,
  // 1 centre, 2 right) and gives back the one chosen: thousands digit 2
  // left, 1 centre, 3 right.
  const struct {
    // The thousands digit is the start position and the rest the register, so 1101 is register 101
    // at the centre. The digit 5 in 5101 is shown as centre too.
    int32_t entryId;
    const char* shown;
    int entry;  // -1: left as shown
    int32_t lineId;
  } cases[] = {{1101, "1145 CENTER [item 1] enabled", 0, 2150},
               {1101, "1145 CENTER [item 1] enabled", 1, 1150},
               {1101, "1145 CENTER [item 1] enabled", 2, 3150},
               {2101, "1145 LEFT [item 0] enabled", -1, 2150},
               {3101, "1145 RIGHT [item 2] enabled", -1, 3150},
               {5101, "1145 CENTER [item 1] enabled", -1, 1150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.entryId) + " entry " + std::to_string(c.entry));
    block_.lineId = c.entryId;
    const std::string choose =
        c.entry < 0 ? "" : "control 1145 item " + std::to_string(c.entry) + "\n";
    // The incoming line id does not preselect a register, so Select (1118) stays disabled until
    // cell 1042 is clicked. That click picks 150, although each id came in with 101.
    EXPECT_EQ(Run("control 1041 read\ncontrol 1046 read\ncontrol 1047 read\n"
                  "control 1061 read\ncontrol 1118 read\ncontrol 1145 read\n"
                  "control 1042 point 10 10\n"
                  "control 1118 read\ncontrol 1141 read\n" +
                  choose + "shot " + ::testing::TempDir() +
                  "fringel_line_select.png\n"
                  "control 1118 click\n"),
              1);
    const std::vector<std::string> reads = {
        "1041 101 enabled",     "1046 150 enabled",
        "1047  enabled",        "1061 Wave enabled",
        "1118 Select disabled", c.shown,
        "1118 Select enabled",  "1141 Change Decorative Line enabled"};
    EXPECT_EQ(reads_, reads);
    EXPECT_EQ(block_.lineId, c.lineId);
    EXPECT_STREQ(name_, "");
  }
}

// The incoming line id sets the form of the answer: 2 gives the file name, 3 the name without
// extension, and 50 the full path. The id itself comes back unchanged, so the answer is in the
// name buffer.
TEST_F(LineSelect, NamesGoBackByTheLineIdAndCancelChoosesNothing) {
  Register("ABC", "Lettered");
  const struct {
    int32_t lineId;
    std::string name;
  } cases[] = {{2, "ABC.FGR"}, {3, "ABC"}, {50, ""}};
  for (const auto& c : cases) {
    block_.lineId = c.lineId;
    EXPECT_EQ(Run("control 1040 point 5 5\ncontrol 1118 click\n"), 1) << c.lineId;
    EXPECT_EQ(name_, c.name.empty() ? Folder() + "ABC.FGR" : c.name) << c.lineId;
    EXPECT_EQ(block_.lineId, c.lineId);
  }
  block_.lineId = 101;
  EXPECT_EQ(Run("control 1040 point 5 5\ncontrol 1119 click\n"), 0);
  // Cancel on 1119 and the folder button 1143 both return 0, so the return value alone does not
  // tell them apart; the emptied folder marks the second.
  EXPECT_EQ(Run("control 1143 click\n"), 0);
  EXPECT_EQ(block_.folder[0], '\0') << "the caller asks for another folder";
}

TEST_F(LineSelect, ANameTheCallersBufferCannotHoldIsNoAnswer) {
  // The file name fits the buffer; with its folder it does not.
  const std::string base(245, 'L');
  // The file name is 245 + 4 = 249 characters long; id 2 returns it alone, while id 50 asks for
  // the scratch folder in front of it.
  Register(base, "Long");
  const struct {
    int32_t lineId;
    int32_t result;
    std::string name;
  } cases[] = {{2, 1, base + ".FGR"}, {50, 0, ""}};
  for (const auto& c : cases) {
    // A leftover text shows that the refused case empties the buffer: with id 50 the expected name
    // is empty, not "kept".
    std::strcpy(name_, "kept");
    block_.lineId = c.lineId;
    EXPECT_EQ(Run("control 1040 point 5 5\ncontrol 1118 click\n"), c.result) << c.lineId;
    EXPECT_EQ(name_, c.name) << c.lineId;
  }
}

// Ten registers fill a page, so two clicks on Next lead from 101 to the page that starts at 101 +
// 20 = 121.
TEST_F(LineSelect, TenAPageAndAddRefusedWhenEveryNumberIsUsed) {
  // Empty files are enough: a register's number comes from its file name, and that alone makes it
  // listed and taken.
  for (int n = 101; n <= 255; ++n) Write(std::to_string(n) + ".FGR", "");
  block_.lineId = 101;
  EXPECT_EQ(Run("control 1035 click\ncontrol 1035 click\ncontrol 1041 read\n"
                "control 1034 read\n"
                "control 1135 click\nbox OK\n"
                "control 1119 click\n"),
            0);
  EXPECT_EQ(reads_, (std::vector<std::string>{"1041 121 enabled", "1034 Previous enabled"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Every register number from 101 to 255 is in use"), std::string::npos);
}

}  // namespace

namespace {

// The register dialog through the same library, alone and from the
// selection's add and change buttons.
class LineRegister : public LineSelect {
 protected:
  // Leaves the export in select_, so a later Run in the same test opens the register dialog too.
  // Run on its own still calls FringelSelect.
  int32_t RunRegister(const std::string& script) {
    auto* call =
        reinterpret_cast<int32_t (*)(FringelParamBlock*)>(dlsym(library_, "FringelRegister"));
    EXPECT_NE(call, nullptr);
    select_ = call;
    return Run(script);
  }
  // Gives the complete text the dialog is expected to write. Tests compare the whole file, so key
  // order, quotes and CRLF line ends count too.
  static std::string Fgr(const std::string& start, const std::string& middle,
                         const std::string& end, const std::string& comment,
                         const std::string& width) {
    return "START=\"" + start + "\"\r\nMIDDLE=\"" + middle + "\"\r\nEND=\"" + end +
           "\"\r\nCOMMENT=\"" + comment + "\"\r\nHABA=" + width + "\r\n";
  }
};

TEST_F(LineRegister, ChangeShowsWidthAndCommentAndWritesTheRegisterAgain) {
  Write("105.FGR", Fgr("WAVE.FGL", "WAVE.FGL", "WAVE.FGL", "Old", "12.5"));
  block_.lineId = 1105;
  EXPECT_EQ(RunRegister("control 1137 read\ncontrol 1140 read\ncontrol 1019 read\n"
                        "control 1090 read\ncontrol 1092 read\n"
                        "control 1140 text New\n"
                        "control 1092 click\n"),
            1);
  const std::vector<std::string> reads = {"1137 12.5 enabled", "1140 Old enabled",
                                          "1019 WAVE enabled", "1090 Add disabled",
                                          "1092 Change enabled"};
  EXPECT_EQ(reads_, reads);
  EXPECT_EQ(Read(Folder() + "105.FGR"), Fgr("WAVE.FGL", "WAVE.FGL", "WAVE.FGL", "New", "12.5"));
  // A comment with a quotation mark could not be read back: refused, the
  // dialog stays open and the file as it was.
  EXPECT_EQ(RunRegister("control 1140 text 6\" hem\ncontrol 1092 click\nbox OK\n"
                        "control 1119 click\n"),
            0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "A comment cannot hold a double quotation mark.");
  EXPECT_EQ(Read(Folder() + "105.FGR"), Fgr("WAVE.FGL", "WAVE.FGL", "WAVE.FGL", "New", "12.5"));
}

TEST_F(LineRegister, PatternsPageByFiveAndTickedPartsTakeTheClickedOne) {
  // The leading zero keeps name order equal to number order; without it P10 and P11 would sort
  // ahead of P2.
  for (int i = 1; i <= 11; ++i)
    Write("P" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".FGL",
          "<LINE>[3][WIDTH=3][NP=2][XYLIST=0,50,100,50]\r\n");
  // P01 to P11 and WAVE.FGL: 12 files, pages at 0, 5 and 10.
  block_.lineId = 200;
  // The click on 1026 comes before a part is ticked, so 1019 still reads asterisks. Once 1018,
  // 1020 and 1022 are ticked, a single click on 1024 gives P11 to all three parts.
  EXPECT_EQ(RunRegister("control 1035 click\ncontrol 1035 click\n"
                        "control 1025 read\ncontrol 1030 read\ncontrol 1031 read\n"
                        "control 1035 read\n"
                        "control 1026 point 5 5\ncontrol 1019 read\n"
                        "control 1018 click\ncontrol 1020 click\ncontrol 1022 click\n"
                        "control 1024 point 5 5\n"
                        "control 1019 read\ncontrol 1023 read\ncontrol 1090 read\n"
                        "control 1137 text 8\n"
                        "shot " +
                        ::testing::TempDir() +
                        "fringel_line_register.png\n"
                        "control 1090 click\n"),
            1);
  const std::vector<std::string> reads = {
      "1025 P11 enabled",          "1030 WAVE enabled", "1031  enabled",    "1035 Next disabled",
      "1019 ************ enabled", "1019 P11 enabled",  "1023 P11 enabled", "1090 Add enabled"};
  EXPECT_EQ(reads_, reads);
  const std::string p11 = Folder() + "P11.FGL";
  EXPECT_EQ(Read(Folder() + "200.FGR"), Fgr(p11, p11, p11, "", "8"));
}

TEST_F(LineRegister, RegisterAsWritesANamedFileWithAnEmptyCommentAndWidthTwenty) {
  block_.lineId = 0;
  EXPECT_EQ(RunRegister("control 1039 read\n"
                        "control 1018 click\ncontrol 1020 click\ncontrol 1022 click\n"
                        "control 1024 point 5 5\n"
                        "control 1039 click\ndialog " +
                        Folder() +
                        "MINE\n"
                        "shot " +
                        ::testing::TempDir() +
                        "fringel_line_register_named.png\n"
                        "control 1115 click\n"),
            1);
  EXPECT_EQ(reads_, (std::vector<std::string>{"1039 Register... disabled"}));
  const std::string wave = Folder() + "WAVE.FGL";
  EXPECT_EQ(Read(Folder() + "MINE.FGR"), Fgr(wave, wave, wave, "", "20"));
}

TEST_F(LineRegister, PatternsInAFolderWithAQuotationMarkAreRefused) {
  // The register file quotes each part's path: one holding a quotation
  // mark could not be read back, so it is refused and nothing is written.
  const std::string quoted = Folder() + "6\" hem/";
  std::filesystem::create_directory(quoted);
  // The temporary stream closes at the end of this statement, so the pattern is on disk before the
  // dialog lists the folder.
  std::ofstream(quoted + "WAVE.FGL", std::ios::binary)
      << "<LINE>[3][WIDTH=3][NP=2][XYLIST=0,50,100,50]\r\n";
  quoted.copy(block_.folder, quoted.size());
  block_.folder[quoted.size()] = '\0';
  block_.lineId = 0;
  // The result is 1 even though the register was refused, so the box and the missing file are the
  // evidence. MINE is aimed at the outer scratch folder, not the quoted one.
  EXPECT_EQ(RunRegister("control 1018 click\ncontrol 1020 click\ncontrol 1022 click\n"
                        "control 1024 point 5 5\n"
                        "control 1039 click\ndialog " +
                        Folder() + "MINE\nbox OK\ncontrol 1115 click\n"),
            1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "A pattern whose path holds a double quotation mark cannot be registered: " +
                           quoted + "WAVE.FGL");
  EXPECT_FALSE(Exists("MINE.FGR"));
}

TEST_F(LineRegister, TheSelectionAddsRegister200AndChangesRegister105) {
  Register("101", "Plain");
  Register("105", "Five");
  block_.lineId = 101;
  // One queue serves both dialogs in turn: 1135 opens the register dialog with 200 proposed, 1090
  // closes it, and the selection then lists 101, 105 and 200. Cell 1042 is now 105, and 1141 opens
  // it for change.
  ui::ScriptAppend(
      "control 1135 click\n"
      "control 1018 click\ncontrol 1020 click\ncontrol 1022 click\n"
      "control 1024 point 5 5\ncontrol 1140 text Added\n"
      "control 1090 click\n"
      "control 1046 read\ncontrol 1047 read\ncontrol 1062 read\n"
      "control 1042 point 5 5\ncontrol 1141 click\n"
      "control 1140 text Changed\ncontrol 1092 click\n"
      "control 1061 read\n"
      "control 1119 click\n");
  // The script is already queued, so Run adds nothing. The selection is cancelled and returns 0,
  // yet both register files stay written.
  EXPECT_EQ(Run(""), 0);
  const std::vector<std::string> reads = {"1046 105 enabled", "1047 200 enabled",
                                          "1062 Added enabled", "1061 Changed enabled"};
  EXPECT_EQ(reads_, reads);
  const std::string wave = Folder() + "WAVE.FGL";
  EXPECT_EQ(Read(Folder() + "200.FGR"), Fgr(wave, wave, wave, "Added", "20"));
  EXPECT_EQ(Read(Folder() + "105.FGR"), Fgr("WAVE.FGL", "WAVE.FGL", "WAVE.FGL", "Changed", "20"));
  EXPECT_EQ(block_.lineId, 101) << "the block's line id is given back";
}

}  // namespace
