// End-to-end run of the macro text slots (macros/tests/e2e/slot_*.txt): the
// text file, the slot file and the switch of the texts in brackets that the
// run left, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/tests/program_run.h"
#include "store/element_records.h"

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

}  // namespace
}  // namespace macro_text_e2e_cases
}  // namespace shell
