// The macro text slots: set, append, join, compare, the slot files and the
// output text file, as the commands of group 20 reach them with their
// input values, and the switch of the texts in brackets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "macros/macro_text.h"
#include "macros/macro_data.h"
#include "macros/tests/macro_fixture.h"
#include "macros/tests/menu_screen_fixture.h"

namespace {

using namespace macros;
using screentest::Num;
using screentest::Text;
using store::ValueHandle;

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class MacroTextSlotsTest : public screentest::MenuScreenFixture {
 protected:
  void SetUp() override {
    MenuScreenFixture::SetUp();
    MacroTextSlotsReset();
    input_.okBox = [this](const char* text) { boxes_.push_back(text); };
  }
  void TearDown() override {
    MacroTextFile(kTextFileClose, 0, 0);
    MacroTextSlotsReset();
    MenuScreenFixture::TearDown();
  }
  int16_t Command(int16_t item, std::vector<ValueHandle> v) {
    return MacroTextSlotCommands(item, v.data(), static_cast<int16_t>(v.size()));
  }
};

TEST_F(MacroTextSlotsTest, SetAppendJoinAndCompare) {
  // "/" goes on in the next slot: slot 499, 500, then no slot is left.
  EXPECT_EQ(Command(2, {Num(499), Text("one/two/three")}), 1);
  EXPECT_EQ(MacroTextSlot(499), "one");
  EXPECT_EQ(MacroTextSlot(500), "two");
  EXPECT_EQ(boxes_, std::vector<std::string>{"Text slot number outside 1 to 500."});

  ASSERT_EQ(Command(2, {Num(1), Text("a/bc")}), 0);
  ASSERT_EQ(Command(3, {Num(2), Text("d/e")}), 0);
  EXPECT_EQ(MacroTextSlot(1), "a");
  EXPECT_EQ(MacroTextSlot(2), "bcd");
  EXPECT_EQ(MacroTextSlot(3), "e") << "the next slot is emptied first";
  // Joined slots are appended with "/" an ordinary character.
  ASSERT_EQ(Command(2, {Num(4), Text("x/")}), 0);
  ASSERT_EQ(Command(5, {Num(4), Num(1), Num(3)}), 0);
  EXPECT_EQ(MacroTextSlot(4), "xa,bcd,e");
  std::string text;
  EXPECT_EQ(MacroTextTable(kSlotsJoin, 1, 2, text), 5);
  EXPECT_EQ(text, "a,bcd");
  text = "bcd";
  EXPECT_EQ(MacroTextTable(kSlotCompare, 2, 0, text), 0);
  text = "bc";
  EXPECT_EQ(MacroTextTable(kSlotCompare, 2, 0, text), 1);
  EXPECT_EQ(MacroTextTable(kSlotLength, 4, 0, text), 8);

  // "&" is the current size's name; a slot takes 79 characters at most.
  text = "S&";
  EXPECT_EQ(MacroTextTable(kSlotSetWhole, 6, 0, text), 1);
  text = std::string(79, 'z');
  EXPECT_EQ(MacroTextTable(kSlotSetWhole, 7, 0, text), 1);
  text = "!";
  EXPECT_EQ(MacroTextTable(kSlotAppendWhole, 7, 0, text), kSlotFull);
  EXPECT_EQ(MacroTextSlot(7).size(), 79u);
  boxes_.clear();
  EXPECT_EQ(Command(3, {Num(7), Text("!")}), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"A text slot holds at most 79 characters."});
  ASSERT_EQ(Command(1, {Num(1), Num(7)}), 0);
  EXPECT_EQ(MacroTextSlot(4), "");
  EXPECT_EQ(Command(1, {Num(0), Num(2)}), 1);
}

TEST_F(MacroTextSlotsTest, SlotFilesKeepTextsAndLengthsInTheWorkFolder) {
  EXPECT_EQ(MacroSlotFileName("abc", 7), "abc7.mbf");
  EXPECT_EQ(MacroSlotFileName("../", 7), "");
  ASSERT_EQ(Command(2, {Num(10), Text("first/second")}), 0);
  ASSERT_EQ(Command(12, {Text("abc"), Num(10), Num(11), Num(7)}), 0);
  const std::vector<uint8_t> b = Bytes("abc7.mbf");
  ASSERT_EQ(b.size(), 2u * 80 + 2 * 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 5), "first");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 80), 6), "second");
  EXPECT_EQ(b[160], 5);
  EXPECT_EQ(b[162], 6);
  ASSERT_EQ(Command(13, {Text("abc"), Num(20), Num(21), Num(7)}), 0);
  EXPECT_EQ(MacroTextSlot(20), "first");
  EXPECT_EQ(MacroTextSlot(21), "second");
  // Lengths outside a slot are kept to it; a missing file changes nothing.
  std::vector<uint8_t> bad = b;
  bad[160] = 200;
  std::ofstream("bad1.mbf", std::ios::binary)
      .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
  ASSERT_EQ(Command(13, {Text("bad"), Num(30), Num(31), Num(1)}), 0);
  EXPECT_EQ(MacroTextSlot(30).size(), 79u);
  EXPECT_EQ(Command(13, {Text("non"), Num(20), Num(21), Num(1)}), 1);
  EXPECT_EQ(MacroTextSlot(20), "first");
  // A prefix of another length, or one naming a folder, is refused.
  EXPECT_EQ(Command(12, {Text("ab"), Num(10), Num(11), Num(7)}), 1);
  EXPECT_EQ(Command(12, {Text("../"), Num(10), Num(11), Num(7)}), 1);
  EXPECT_FALSE(std::filesystem::exists("../7.mbf"));
}

TEST_F(MacroTextSlotsTest, TextFileLinesAndColumns) {
  const int widths[] = {3, -4, 0};
  const std::string texts[] = {"a", "bc", "de"};
  EXPECT_EQ(MacroTextColumns(texts, widths, 3), "a    bcde");
  ASSERT_EQ(Command(2, {Num(1), Text("out.txt/a/bc/3/-4")}), 0);
  ASSERT_EQ(Command(31, {Num(1)}), 0);
  ASSERT_EQ(Command(32, {Num(2), Num(3)}), 0);
  ASSERT_EQ(Command(33, {Num(2), Num(3), Num(4)}), 0);
  ASSERT_EQ(Command(34, {}), 0);
  const std::vector<uint8_t> b = Bytes("out.txt");
  EXPECT_EQ(std::string(b.begin(), b.end()), "a,bc\na    bc\n");
  // Without an open file the lines go nowhere.
  EXPECT_EQ(Command(32, {Num(2), Num(3)}), 0);
  // A name with a folder part is refused.
  ASSERT_EQ(Command(2, {Num(9), Text("../up.txt")}), 0);
  boxes_.clear();
  EXPECT_EQ(Command(31, {Num(9)}), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Give a file name of the work folder."});
  EXPECT_FALSE(std::filesystem::exists("../up.txt"));
}

TEST_F(MacroTextSlotsTest, ProgramsStartFromAnArgumentVector) {
  // The program's words and the document as one argument, no shell: the
  // blank and the ";" of the argument stay in the file's name.
  ASSERT_EQ(Command(2, {Num(1), Text("touch")}), 0);
  std::string name = "made here;x";
  ASSERT_EQ(MacroTextTable(kSlotSetWhole, 2, 0, name), 1);
  ASSERT_EQ(Command(35, {Num(1), Num(2)}), 0);
  for (int k = 0; k < 100 && !std::filesystem::exists("made here;x"); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(std::filesystem::exists("made here;x"));
  ASSERT_EQ(Command(2, {Num(1), Text("no-such-program-here")}), 0);
  boxes_.clear();
  EXPECT_EQ(Command(35, {Num(1), Num(2)}), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"The program could not be started."});
}

TEST_F(MacroTextSlotsTest, TextsInBracketsAreShownOrHiddenAndRemembered) {
  ASSERT_EQ(Command(0, {}), 0);
  EXPECT_EQ(MacroDisplaySwitch(), 1) << "no file: shown";
  ASSERT_EQ(Command(22, {}), 0);
  EXPECT_EQ(MacroDisplaySwitch(), 0);
  EXPECT_EQ(Bytes("$$vmcdsp.par"), (std::vector<uint8_t>{0, 0}));
  ASSERT_EQ(Command(21, {}), 0);
  EXPECT_EQ(Bytes("$$vmcdsp.par"), (std::vector<uint8_t>{1, 0}));
  std::ofstream("$$vmcdsp.par", std::ios::binary).write("\0\0", 2);
  ASSERT_EQ(Command(0, {}), 0);
  EXPECT_EQ(MacroDisplaySwitch(), 0);
  ASSERT_EQ(Command(21, {}), 0);
}

}  // namespace

namespace {

class MacroTextNumbers : public macrotest::MacroTest {};

TEST_F(MacroTextNumbers, ScalarValuesAreAppendedInTheirFormat) {
  struct Case {
    double value;
    int16_t format;
    const char* text;
  };
  const Case cases[] = {
      {3.14159, 62, "  3.14"}, {2.5, 0, "3"},       {-2.5, 0, "-3"},
      {3.14159, 13, "3"},      {1234.5, 31, "123"}, {0.125, 2, "0.13"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(macros::MacroSlotNumberText(c.value, c.format), c.text) << c.value << " " << c.format;

  Start();
  Add(macros::kListScal, "@r", 3.14159f);
  macros::MacroTextSlotsReset();
  std::string text = "r=";
  ASSERT_EQ(macros::MacroTextTable(macros::kSlotSetWhole, 5, 0, text), 1);
  std::vector<store::ValueHandle> v = {screentest::Num(5), screentest::Text("r"),
                                       screentest::Num(62)};
  EXPECT_EQ(macros::MacroTextSlotCommands(4, v.data(), 3), 0);
  EXPECT_EQ(macros::MacroTextSlot(5), "r=  3.14");
  // An unknown scalar changes nothing.
  v[1] = screentest::Text("nothere");
  EXPECT_EQ(macros::MacroTextSlotCommands(4, v.data(), 3), 1);
  EXPECT_EQ(macros::MacroTextSlot(5), "r=  3.14");
  macros::MacroTextSlotsReset();
}

TEST_F(MacroTextNumbers, SlotsReadAsNumbersAndComparedIntoScalars) {
  Start();
  macros::MacroTextSlotsReset();
  auto scalar = [](const char* name) {
    int16_t i = 0;
    EXPECT_EQ(macros::MacroSymbolFind(name, static_cast<int16_t>(std::strlen(name)),
                                      macros::kListScal, &i),
              macros::kListScal)
        << name;
    return macros::Macro().lists[macros::kListScal - 1][i].scalar;
  };
  std::string text = "2.5/abc/none";
  ASSERT_EQ(macros::MacroTextTable(macros::kSlotSet, 1, 0, text), 3);
  typed_ = {"v", "same", "other"};
  std::vector<store::ValueHandle> v = {screentest::Num(1)};
  EXPECT_EQ(macros::MacroTextSlotCommands(9, v.data(), 1), 0);
  EXPECT_FLOAT_EQ(scalar("@v"), 2.5f);
  v = {screentest::Num(2), screentest::Text("abc")};
  EXPECT_EQ(macros::MacroTextSlotCommands(15, v.data(), 2), 0);
  EXPECT_FLOAT_EQ(scalar("@same"), 0.0f);
  v = {screentest::Num(2), screentest::Text("ab")};
  EXPECT_EQ(macros::MacroTextSlotCommands(15, v.data(), 2), 0);
  EXPECT_FLOAT_EQ(scalar("@other"), 1.0f);
  // A slot that holds no number refuses, asking for no name.
  prompts_.clear();
  v = {screentest::Num(3)};
  EXPECT_EQ(macros::MacroTextSlotCommands(9, v.data(), 1), 1);
  EXPECT_TRUE(prompts_.empty());
  macros::MacroTextSlotsReset();
}

}  // namespace
