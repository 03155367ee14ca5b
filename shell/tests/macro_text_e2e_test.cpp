// End-to-end run of the macro text slots (macros/tests/e2e/slot_*.txt): the
// text file, the slot file and the switch of the texts in brackets that the
// run left, byte for byte; the slots shown on the screen, against a reviewed
// picture; and the seam pairs kept under a pick symbol, on a pattern of
// paired edges, recorded and played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/seam_pair_pick.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace macro_text_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "macros/tests/e2e";

class MacroTextEndToEnd : public programrun::ProgramRunTest {
 protected:
  MacroTextEndToEnd() : ProgramRunTest("slots") {}
  std::vector<uint8_t> Left(const std::string& name) {
    if (HomeFileFind(name).empty()) ADD_FAILURE() << name << " was not written";
    return HomeFileBytes(name);
  }
  // Writes a macro file into the work folder, where the macro commands find it.
  void MacroGiven(const std::string& file, const std::string& text) {
    const fs::path work = programrun::WorkFolderOf(folders_.home);
    fs::create_directories(work);
    std::ofstream(work / file, std::ios::binary) << text;
  }
  // The lines a run of the script text left, as their end points.
  std::vector<std::vector<float>> LinesLeft(const std::string& name, const std::string& script,
                                            const std::vector<std::string>& args = {}) {
    ScriptTextRun(name, script, args, 60);
    std::vector<std::vector<float>> left;
    if (!programrun::WorkFileLeftOpen(folders_.home)) {
      ADD_FAILURE() << "no work file left";
      return left;
    }
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind == store::kKindLine) left.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    });
    programrun::WorkFileLeftClose(folders_.home);
    return left;
  }
};

TEST_F(MacroTextEndToEnd, SlotsWrittenToATextFileAndASlotFile) {
  ScriptRunVisit(kScripts / "slot_files.txt",
                 [](int16_t, int16_t, store::ElementScratchBuffers&) {});
  const std::vector<uint8_t> text = Left("out.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()), "Hello,World\n");
  // Two slots: their 80-byte texts, then their lengths.
  const std::vector<uint8_t> slots = Left("abc7.mbf");
  ASSERT_EQ(slots.size(), 164u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(slots.data()), 5), "Hello");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(slots.data() + 80), 5), "World");
  EXPECT_EQ(std::vector<uint8_t>(slots.begin() + 160, slots.end()),
            (std::vector<uint8_t>{5, 0, 5, 0}));
  EXPECT_EQ(Left("$$vmcdsp.par"), (std::vector<uint8_t>{0, 0}));
}

TEST_F(MacroTextEndToEnd, SlotsAskedAndWrittenAsAText) {
  std::vector<std::string> texts;
  std::vector<int16_t> aligns;
  ScriptRunVisit(kScripts / "slot_asked.txt",
                 [&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
                   if (kind != store::kKindText) return;
                   texts.emplace_back(reinterpret_cast<const char*>(sc.aux + 5),
                                      static_cast<size_t>(std::clamp<int16_t>(sc.aux[4], 0, 80)));
                   aligns.push_back(sc.aux[2]);
                 });
  EXPECT_EQ(texts, std::vector<std::string>{"(Front,38"});
  EXPECT_EQ(aligns, std::vector<int16_t>{2}) << "direction 3: centred";
  // The first text element showed the texts in brackets again.
  EXPECT_EQ(Left("$$vmcdsp.par"), (std::vector<uint8_t>{1, 0}));
  // The defaults taken while recording: "Bob" and 40.
  const std::vector<uint8_t> answers = Left("ans.txt");
  EXPECT_EQ(std::string(answers.begin(), answers.end()), "Bob\n40\n");
  const std::vector<uint8_t> macro = Left("$$temp.mac");
  const std::string recorded(macro.begin(), macro.end());
  EXPECT_NE(recorded.find("vt10 5 Name? Bob "), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("vt14 Width? 40 w "), std::string::npos) << recorded;
}

TEST_F(MacroTextEndToEnd, SlotsShownAsAMenuGiveTheChosenSlot) {
  ScriptRunVisit(kScripts / "slot_menu.txt",
                 [](int16_t, int16_t, store::ElementScratchBuffers&) {});
  const std::vector<uint8_t> chosen = Left("menu.txt");
  EXPECT_EQ(std::string(chosen.begin(), chosen.end()), "3\n");
}

TEST_F(MacroTextEndToEnd, SlotsAppendedJoinedComparedReadBackAndWrittenInColumns) {
  ScriptRunVisit(kScripts / "slot_more.txt",
                 [](int16_t, int16_t, store::ElementScratchBuffers&) {});
  // "abcd,ef" read back from the slot file; the comparison's 0; "a" in 3
  // columns on the left and "bc" in 4 on the right; the name of a drawing
  // never saved, "NEW.".
  const std::vector<uint8_t> text = Left("more.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()), "abcd,ef\n0\na    bc\nNEW.\n");
  // One slot: its 80-byte text, then its length.
  std::vector<uint8_t> slot(82, 0);
  std::memcpy(slot.data(), "abcd,ef", 7);
  slot[80] = 7;
  EXPECT_EQ(Left("xyz3.mbf"), slot);
}

TEST_F(MacroTextEndToEnd, AreasNamedCountedAndBoxedIntoSlotsAndSymbols) {
  ScriptRunVisit(kScripts / "slot_area.txt",
                 [](int16_t, int16_t, store::ElementScratchBuffers&) {});
  const std::vector<uint8_t> text = Left("area.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()), "front\nnone\n1\n2.5\n");
  EXPECT_EQ(Left("$$vmcdsp.par"), (std::vector<uint8_t>{1, 0}));
  const std::vector<uint8_t> macro = Left("$$temp.mac");
  const std::string recorded(macro.begin(), macro.end());
  EXPECT_NE(recorded.find("<<DIG>>\r\n@bx;"), std::string::npos) << recorded;
}

// The three slots are drawn straight onto the window, each a row below the
// one before, in the colour asked for; only the screen shows them.
TEST_F(MacroTextEndToEnd, SlotsShownOnTheScreenAsLines) {
  ScriptRunVisit(kScripts / "slot_screen.txt",
                 [](int16_t, int16_t, store::ElementScratchBuffers&) {});
  const picturetest::Pixels shot = picturetest::Load(HomeFileFind("slots.png").string());
  ASSERT_GT(shot.width, 0) << "no screenshot";
  // Character cells of 12 x 26 pixels: row 5, column 10 is (120,130), and
  // the rows of the three slots end at 208; the row below them stays empty.
  auto drawnIn = [&](int top) {
    return picturetest::Drawn(picturetest::Crop(shot, platform::ui::Rect{120, top, 300, top + 26}));
  };
  EXPECT_GT(drawnIn(130), 0) << "Front";
  EXPECT_GT(drawnIn(156), 0) << "Back";
  EXPECT_GT(drawnIn(182), 0) << "Sleeve";
  EXPECT_EQ(drawnIn(208), 0);
  EXPECT_EQ(picturetest::Drawn(picturetest::Crop(shot, platform::ui::Rect{20, 100, 120, 208})), 0)
      << "nothing left of column 10";
  picturetest::ExpectLikeReference(picturetest::Crop(shot, platform::ui::Rect{100, 110, 300, 230}),
                                   "slots_on_screen.png", 40);
}

// The box of the area "front", typed with the corners (2,3) and (10,12),
// kept as the points @bx by a played macro, which draws a line through them.
TEST_F(MacroTextEndToEnd, AnAreasBoxKeptAsPointsIsUsedByTheNextCommand) {
  MacroGiven("boxline.mac",
             "<<COMMAND>>[boxline]area box as points\r\n"
             "   1: vt17 1 bx \r\n"
             "   2: l @bx >@zp0 \r\n"
             "<<END>>\r\n<<DIG>>\r\n@bx;\r\n<<PICK>>\r\n1\r\n<<TEXT>>\r\n<<SCAL>>\r\n");
  EXPECT_EQ(LinesLeft("boxline.txt",
                      "chars ast\nkey ENTER\nchars ax2,ay3\nkey ENTER\nchars ax10,ay12\nkey ENTER\n"
                      "chars front\nkey ENTER\nwait 200\nchars vmp\nkey ENTER\nchars boxline\n"
                      "key ENTER\nwait 300\nkey E ctrl\nclose\nbox NO\n"),
            (std::vector<std::vector<float>>{{2, 3, 10, 12}}));
}

// The failed start's box is drawn in the window and not told apart here.
TEST_F(MacroTextEndToEnd, AProgramNamedBySlotsIsStarted) {
  ScriptRunVisit(kScripts / "slot_program.txt",
                 [](int16_t, int16_t, store::ElementScratchBuffers&) {});
  EXPECT_FALSE(HomeFileFind("ran.txt").empty()) << "touch made its argument";
}

// A piece's two edges with their seam lines, paired as the seam code pairs
// them: the bottom edge (10,55)-(30,55) with its seam line one below, and
// the right edge going up from its end with its seam line one to the right;
// and a line of no pair, (50,10)-(60,10). The bottom edge is clicked at
// (25,55), the pixel (211,306) of the pattern's view.
class SeamPairsEndToEnd : public MacroTextEndToEnd {
 protected:
  void SetUp() override {
    MacroTextEndToEnd::SetUp();
    if (IsSkipped()) return;
    const std::string home = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    auto line = [](float x1, float y1, float x2, float y2) {
      store::ElementScratchBuffers sc;
      sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
      const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
      int16_t n = 0;
      EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
      return n;
    };
    auto pair = [](int16_t edge, int16_t seam) {
      seams::EntryOwnerWrite(edge, seams::kOwnerCodePairEdge, seam, -1);
      seams::EntryOwnerWrite(seam, seams::kOwnerCodePairSeam, edge, -1);
    };
    pair(line(10, 55, 30, 55), line(10, 54, 30, 54));
    pair(line(30, 55, 30, 67), line(31, 55, 31, 67));
    line(50, 10, 60, 10);
    patterntest::StartViewSet(-5, -5, 126, 84);
    patterntest::InProcessPatternSave(home, "pieces", previous_);
  }
  // The lines a run of the script text on the saved pattern left.
  std::vector<std::vector<float>> LinesLeft(const std::string& name, const std::string& script) {
    return MacroTextEndToEnd::LinesLeft(name, script, {folders_.home + "/patterns/pieces.pan"});
  }
  const std::vector<std::vector<float>> kUnpairedOnly{{50, 10, 60, 10}};
};

// The macro "pairs" keeps the pairs at the clicked edge (asked by the
// comment of @edge) under @P and deletes what @P names.
TEST_F(SeamPairsEndToEnd, PlayedPairsAreUsedByTheNextCommand) {
  MacroGiven("pairs.mac",
             "<<COMMAND>>[pairs]seam pairs\r\n"
             "   1: vt37 @edge P \r\n"
             "   2: de @P ! \r\n"
             "<<END>>\r\n<<DIG>>\r\n<<PICK>>\r\n@edge;the bottom edge\r\n2\r\n<<TEXT>>\r\n");
  EXPECT_EQ(LinesLeft("pairs.txt",
                      "chars vmp\nkey ENTER\nchars pairs\nkey ENTER\nwait 300\n"
                      "click L 211 306\nwait 300\nkey E ctrl\nclose\nbox NO\n"),
            kUnpairedOnly);
}

// While recording, the pairs kept under @P are deleted by naming @P at the
// delete's pick; the recorded macro played on the same pattern does the
// same.
TEST_F(SeamPairsEndToEnd, RecordedPairsTypedByNameAndPlayedBack) {
  EXPECT_EQ(LinesLeft("record.txt",
                      "chars vmr\nkey ENTER\nchars vt37\nkey ENTER\nwait 200\n"
                      "click L 211 306\nwait 200\nchars edge\nkey ENTER\nkey ENTER\n"
                      "chars P\nkey ENTER\nwait 200\nchars de\nkey ENTER\nchars @P\n"
                      "key ENTER\nkey ENTER\nwait 300\nclose\nbox NO\n"),
            kUnpairedOnly);
  const std::vector<uint8_t> macro = Left("$$temp.mac");
  const std::string recorded(macro.begin(), macro.end());
  EXPECT_NE(recorded.find("   1: vt37 @Redge P \r\n   2: de @P ! \r\n"), std::string::npos)
      << recorded;
  MacroGiven("pairrec.mac", recorded);
  EXPECT_EQ(LinesLeft("replay.txt",
                      "chars vmp\nkey ENTER\nchars pairrec\nkey ENTER\nwait 300\n"
                      "click L 211 306\nwait 300\nkey E ctrl\nclose\nbox NO\n"),
            kUnpairedOnly);
}

}  // namespace
}  // namespace macro_text_e2e_cases
}  // namespace shell
