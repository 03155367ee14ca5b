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

#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_record.h"
#include "macros/commands/macro_text.h"
#include "store/files/work_file.h"
#include "macros/tests/macro_fixture.h"
#include "macros/tests/menu_screen_fixture.h"

namespace {

using namespace macros;
using screentest::Num;
using screentest::Text;
using store::ValueHandle;

// Checks the numbered text slots by two ways in: MacroTextTable works on slots directly with an
// operation code, while MacroTextSlotCommands takes an item number and a list of values, as a menu
// does. A command returns 0 when done and 1 when refused, and the messages of refusals are
// collected in boxes_. Slots, the switch for bracketed texts and the open text file are shared
// state outside the fixtures, so slots are reset around the tests. Separate fixtures serve the
// plain slots and files, the exchange with scalars, and the commands that ask questions, make text
// elements or fetch seam pairs.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class MacroTextSlotsTest : public screentest::MenuScreenFixture {
 protected:
  void SetUp() override {
    MenuScreenFixture::SetUp();
    MacroTextSlotsReset();
    // The message box is replaced by one that only notes its text, so a refusal can be compared
    // word for word and nothing waits for a key.
    input_.okBox = [this](const char* text) { boxes_.push_back(text); };
  }
  void TearDown() override {
    // A failed ASSERT can leave the text file open, so it is closed here before the base fixture
    // ends.
    MacroTextFile(kTextFileClose, 0, 0);
    MacroTextSlotsReset();
    MenuScreenFixture::TearDown();
  }
  // Taking the vector by value lets a test write the inputs as a brace list. The count goes along
  // because the command gets only a pointer; {} stands for a command without input.
  int16_t Command(int16_t item, std::vector<ValueHandle> v) {
    return MacroTextSlotCommands(item, v.data(), static_cast<int16_t>(v.size()));
  }
};

TEST_F(MacroTextSlotsTest, SetAppendJoinAndCompare) {
  // "/" goes on in the next slot: slot 499, 500, then no slot is left.
  EXPECT_EQ(Command(2, {Num(499), Text("one/two/three")}), 1);
  // The command reports failure, yet the texts that found a slot stay; only "three" is lost.
  EXPECT_EQ(MacroTextSlot(499), "one");
  EXPECT_EQ(MacroTextSlot(500), "two");
  EXPECT_EQ(boxes_, std::vector<std::string>{"Text slot number outside 1 to 500."});

  ASSERT_EQ(Command(2, {Num(1), Text("a/bc")}), 0);
  // Slot 2 holds "bc" from the line before, so "d" goes behind it and "e" moves on to slot 3.
  ASSERT_EQ(Command(3, {Num(2), Text("d/e")}), 0);
  EXPECT_EQ(MacroTextSlot(1), "a");
  EXPECT_EQ(MacroTextSlot(2), "bcd");
  EXPECT_EQ(MacroTextSlot(3), "e") << "the next slot is emptied first";
  // Joined slots are appended with "/" an ordinary character.
  ASSERT_EQ(Command(2, {Num(4), Text("x/")}), 0);
  // Slots 1 to 3 are joined with commas to "a,bcd,e" and put behind the "x" of slot 4, which makes
  // the 8 characters measured below.
  ASSERT_EQ(Command(5, {Num(4), Num(1), Num(3)}), 0);
  EXPECT_EQ(MacroTextSlot(4), "xa,bcd,e");
  std::string text;
  // For a join the string is output and the result is its length, here 5. For a compare the string
  // is input, and the result is 0 when equal and 1 when different.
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
  // Slot 7 is full with its 79 characters, so one more is refused and the slot stays as it was,
  // with nothing cut off.
  EXPECT_EQ(MacroTextTable(kSlotAppendWhole, 7, 0, text), kSlotFull);
  EXPECT_EQ(MacroTextSlot(7).size(), 79u);
  boxes_.clear();
  EXPECT_EQ(Command(3, {Num(7), Text("!")}), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"A text slot holds at most 79 characters."});
  // The two values are the first and last slot to clear, so slot 4 in the middle shows that the
  // whole range is covered. The range starting at 0 lies outside the slots and is refused.
  ASSERT_EQ(Command(1, {Num(1), Num(7)}), 0);
  EXPECT_EQ(MacroTextSlot(4), "");
  EXPECT_EQ(Command(1, {Num(0), Num(2)}), 1);
}

TEST_F(MacroTextSlotsTest, SlotFilesKeepTextsAndLengthsInTheWorkFolder) {
  EXPECT_EQ(MacroSlotFileName("abc", 7), "abc7.mbf");
  EXPECT_EQ(MacroSlotFileName("../", 7), "");
  ASSERT_EQ(Command(2, {Num(10), Text("first/second")}), 0);
  // The values are the prefix, the first and last slot and the file number, which together give
  // abc7.mbf.
  ASSERT_EQ(Command(12, {Text("abc"), Num(10), Num(11), Num(7)}), 0);
  const std::vector<uint8_t> b = Bytes("abc7.mbf");
  // Two texts of 80 bytes each come first, then a two-byte length for each, low byte first: 164
  // bytes, with the lengths at 160 and 162.
  ASSERT_EQ(b.size(), 2u * 80 + 2 * 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 5), "first");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 80), 6), "second");
  EXPECT_EQ(b[160], 5);
  EXPECT_EQ(b[162], 6);
  // The texts are read into other slots than they were saved from, so they can only come from the
  // file.
  ASSERT_EQ(Command(13, {Text("abc"), Num(20), Num(21), Num(7)}), 0);
  EXPECT_EQ(MacroTextSlot(20), "first");
  EXPECT_EQ(MacroTextSlot(21), "second");
  // Lengths outside a slot are kept to it; a missing file changes nothing.
  std::vector<uint8_t> bad = b;
  // The stored length of the first text now claims 200 characters, more than its 80 bytes; reading
  // has to bring it down to 79.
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
  // A positive width pads on the right, a negative one on the left, and 0 takes the text as it is:
  // "a" and two blanks, two blanks and "bc", then "de".
  EXPECT_EQ(MacroTextColumns(texts, widths, 3), "a    bcde");
  // One command fills five slots: the file name in 1, the texts in 2 and 3, and their widths 3 and
  // -4 in 4 and 5.
  ASSERT_EQ(Command(2, {Num(1), Text("out.txt/a/bc/3/-4")}), 0);
  ASSERT_EQ(Command(31, {Num(1)}), 0);
  ASSERT_EQ(Command(32, {Num(2), Num(3)}), 0);
  // The third value is the slot where the widths begin, one slot for each text, so slot 4 belongs
  // to "a" and slot 5 to "bc".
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
  // The command does not wait for the program to end, so the file is looked for up to 100 times,
  // 20 ms apart, about two seconds in all.
  for (int k = 0; k < 100 && !std::filesystem::exists("made here;x"); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(std::filesystem::exists("made here;x"));
  ASSERT_EQ(Command(2, {Num(1), Text("no-such-program-here")}), 0);
  boxes_.clear();
  EXPECT_EQ(Command(35, {Num(1), Num(2)}), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"The program could not be started."});
}

TEST_F(MacroTextSlotsTest, TextsInBracketsAreShownOrHiddenAndRemembered) {
  // Item 0 loads the switch from its file, while items 22 and 21 turn it off and on and store it
  // at once as two bytes, low byte first.
  ASSERT_EQ(Command(0, {}), 0);
  EXPECT_EQ(MacroDisplaySwitch(), 1) << "no file: shown";
  ASSERT_EQ(Command(22, {}), 0);
  EXPECT_EQ(MacroDisplaySwitch(), 0);
  EXPECT_EQ(Bytes("$$vmcdsp.par"), (std::vector<uint8_t>{0, 0}));
  ASSERT_EQ(Command(21, {}), 0);
  EXPECT_EQ(Bytes("$$vmcdsp.par"), (std::vector<uint8_t>{1, 0}));
  // The switch in memory is 1 here, so the 0 after the next load must come from the file. The
  // temporary stream closes at the end of this statement, before the load.
  std::ofstream("$$vmcdsp.par", std::ios::binary).write("\0\0", 2);
  ASSERT_EQ(Command(0, {}), 0);
  EXPECT_EQ(MacroDisplaySwitch(), 0);
  // Leaves the switch on, so that a later test in the same process does not start with hidden
  // texts.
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
  // The tens digit of the format is the width and the units digit the decimals: 62 gives 6 places
  // with 2 decimals. Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Width 0
  // sets no limit, but a text longer than its width is cut on the right: 31 turns 1234.5 into
  // "123".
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
  // The scalar is given without its "@" and still found as @r.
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
  const auto scalar = [](const char* name) { return ScalarValue(name); };
  std::string text = "2.5/abc/none";
  ASSERT_EQ(macros::MacroTextTable(macros::kSlotSet, 1, 0, text), 3);
  // Names are taken in this order: "v" by item 9, then "same" and "other" by the two calls of item
  // 15.
  typed_ = {"v", "same", "other"};
  std::vector<store::ValueHandle> v = {screentest::Num(1)};
  EXPECT_EQ(macros::MacroTextSlotCommands(9, v.data(), 1), 0);
  EXPECT_FLOAT_EQ(scalar("@v"), 2.5f);
  v = {screentest::Num(2), screentest::Text("abc")};
  // The outcome of the compare goes into the scalar, 0 for equal and 1 for different, while the
  // command itself returns 0 both times.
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

namespace {

// The slot commands that ask, make a text element or hand over seam pairs,
// as the macro page reaches them while a macro records or plays.
class MacroTextAsked : public macrotest::MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    macros::MacroTextSlotsReset();
    input_.okBox = [this](const char* text) { boxes_.push_back(text ? text : ""); };
  }
  void TearDown() override {
    macros::MacroTextSlotsReset();
    // A pair function set by a test can hold references to that test's local variables, so it must
    // not stay in place after the test.
    macros::MacroSeamPairSet({});
    MacroTest::TearDown();
  }
  static int16_t Command(int16_t item, std::vector<store::ValueHandle> v) {
    return macros::MacroTextSlotCommands(item, v.data(), static_cast<int16_t>(v.size()));
  }
  static void Playing() {
    store::MacroState().runState = store::kMacroPlaying;
    store::MacroState().currentLine = 0;
    store::MacroState().lineCursor = 0;
  }
};

TEST_F(MacroTextAsked, QuestionsAreRecordedThenAskedOfTheUserWhilePlaying) {
  // Recording: the question and the default are typed and written into the
  // line; the slot takes the default. Playing: the question comes from the
  // line and is shown; a typed answer replaces the default, an empty one
  // keeps it.
  struct Case {
    bool playing;
    std::deque<std::string> typed;
    const char* slot;
    const char* line;  // the line after the command
  } cases[] = {
      {false, {"Name?", "Bob"}, "Bob", "Name? Bob "},
      {true, {""}, "Bob", "Name? Bob"},
      {true, {"Ann/Lee"}, "Ann/Lee", "Name? Bob"},  // "/" an ordinary character
  };
  for (const Case& c : cases) {
    Reset();
    Start(c.playing ? std::initializer_list<const char*>{"Name? Bob"}
                    : std::initializer_list<const char*>{});
    if (c.playing) Playing();
    macros::MacroTextSlotsReset();
    typed_ = c.typed;
    prompts_.clear();
    EXPECT_EQ(Command(10, {screentest::Num(7)}), 0) << c.slot;
    EXPECT_EQ(macros::MacroTextSlot(7), c.slot);
    // Slot 8 would hold "Lee" if the answer were split at its slash.
    EXPECT_EQ(macros::MacroTextSlot(8), "");
    EXPECT_EQ(macros::Macro().lines[0], c.line);
    const std::vector<std::string> asked =
        c.playing
            ? std::vector<std::string>{"Name?"}
            : std::vector<std::string>{"Question to show:", "Answer taken when none is typed:"};
    EXPECT_EQ(prompts_, asked);
  }
  // An abandoned question changes nothing.
  Reset();
  macros::MacroTextSlotsReset();
  Start({"Name? Bob"});
  Playing();
  // An empty queue means the question is abandoned, whereas {""} answers it with an empty text;
  // that is why the default "Bob" is not taken here.
  typed_ = {};
  EXPECT_EQ(Command(10, {screentest::Num(7)}), 1);
  EXPECT_EQ(macros::MacroTextSlot(7), "");
  // A slot out of range asks nothing.
  prompts_.clear();
  EXPECT_EQ(Command(10, {screentest::Num(501)}), 1);
  EXPECT_TRUE(prompts_.empty());
}

TEST_F(MacroTextAsked, NumbersAskedGoIntoTheNamedScalar) {
  // The played line holds the question, its default answer and the
  // scalar's name; the user answers.
  struct Case {
    std::string typed;  // the answer
    int16_t result;
    float value;
  } cases[] = {
      {"", 0, 40.0f}, {"42.5", 0, 42.5f}, {"wide", 1, 0.0f},  // no number: refused, no scalar named
  };
  for (const Case& c : cases) {
    Reset();
    Start({"Width? 40 w"});
    Playing();
    typed_ = {c.typed};
    boxes_.clear();
    // The answer is checked before the scalar is made, so "wide" leaves the list empty, while an
    // empty answer passes as the default 40.
    EXPECT_EQ(Command(14, {}), c.result) << c.typed;
    if (c.result == 0) {
      EXPECT_FLOAT_EQ(ScalarValue("@w"), c.value);
      EXPECT_TRUE(boxes_.empty());
    } else {
      EXPECT_EQ(boxes_, std::vector<std::string>{"The answer is not a number."});
      EXPECT_EQ(macros::Macro().counts[macros::kListScal - 1], 0) << "no scalar is named";
    }
  }
}

TEST_F(MacroTextAsked, SlotsBecomeATextElementThatShowsTextsInBrackets) {
  Start();
  MadeElementsStored();
  std::string text = "(Front/38";
  ASSERT_EQ(macros::MacroTextTable(macros::kSlotSet, 1, 0, text), 2);
  // Texts in brackets hidden first: the first text element shows them.
  ASSERT_EQ(Command(22, {}), 0);
  const int16_t before = store::WorkFileSlot(1).elementCount;
  using screentest::Num;
  using screentest::Pt;
  // The values are, in order, the point, the height, the direction and the first and last slot.
  const std::vector<store::ValueHandle> refused[] = {
      {Pt(10, 20), Num(0), Num(1), Num(1), Num(2)},     // height below 0.001
      {Pt(10, 20), Num(1001), Num(1), Num(1), Num(2)},  // above 1000
      {Pt(10, 20), Num(3), Num(4), Num(1), Num(2)},     // no such direction
      {Pt(10, 20), Num(3), Num(1), Num(5), Num(0)},     // an empty slot
      {Num(10), Num(3), Num(1), Num(1), Num(2)},        // not a point
  };
  for (const auto& v : refused) EXPECT_EQ(Command(6, v), 1);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, before);
  // Refused calls must leave the switch off, so it may be turned on only once the values are
  // accepted.
  EXPECT_EQ(macros::MacroDisplaySwitch(), 0);

  struct Case {
    int16_t direction;
    int16_t vertical, hAlign;
  } cases[] = {{1, 0, 1}, {2, 1, 1}, {3, 0, 2}};
  // Compared with direction 1, direction 2 changes only the vertical flag and direction 3 only the
  // horizontal alignment.
  for (const Case& c : cases) {
    ASSERT_EQ(Command(6, {Pt(10, 20), Num(3), Num(c.direction), Num(1), Num(2)}), 0);
    // Elements are numbered from one, so the count is also the number of the newest element.
    const int16_t n = store::WorkFileSlot(1).elementCount;
    int16_t kind = 0;
    store::ElementScratchBuffers sc;
    ASSERT_EQ(store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    EXPECT_EQ(kind, store::kKindText);
    EXPECT_FLOAT_EQ(sc.rec[0], 10);
    EXPECT_FLOAT_EQ(sc.rec[1], 20);
    for (int k = 2; k <= 4; ++k) EXPECT_FLOAT_EQ(sc.rec[k], 3) << "height, width and pitch";
    EXPECT_EQ(sc.aux[0], c.vertical) << c.direction;
    EXPECT_EQ(sc.aux[2], c.hAlign) << c.direction;
    // The length is asserted first because the next line reads nine characters. The two slots are
    // joined with a comma: 6 + 1 + 2 = 9.
    ASSERT_EQ(sc.aux[4], 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sc.aux + 5), 9), "(Front,38");
  }
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, before + 3);
  EXPECT_EQ(macros::MacroDisplaySwitch(), 1);
  // The string is built with its length because it would otherwise end at the zero byte.
  EXPECT_EQ(Slurp("$$vmcdsp.par"), std::string("\1\0", 2));
}

TEST_F(MacroTextAsked, SeamPairsOfAPickAreKeptUnderThePickName) {
  Start();
  const int16_t edge = Line(0, 0, 10, 0);
  const int16_t seam = Line(0, -1, 10, -1);
  store::ValueHandle pickedSeen, pointSeen;
  // This function notes what it is given and answers with edge and seam as a list of two, which
  // the command then stores.
  macros::MacroSeamPairSet([&](store::ValueHandle picked, store::ValueHandle point) {
    pickedSeen = picked;
    pointSeen = point;
    return store::ValueListCombine(geometry::ElementRefValueMake(1, 1, edge, 5, 0),
                                   geometry::ElementRefValueMake(1, 1, seam, 5, -1));
  });
  // The pick point differs from the 5, 0 of the returned pair, so the checks below can tell which
  // of the two was handed on.
  const store::ValueHandle pick = geometry::ElementRefValueMake(1, 1, edge, 7, 0.5f);
  ASSERT_EQ(Command(37, {pick, screentest::Text("pp")}), 0);
  EXPECT_EQ(pickedSeen.kind, store::kValueElementRef);
  geometry::PointF at{};
  ASSERT_TRUE(geometry::ValuePointGet(pointSeen, at)) << "the pick point is handed on";
  EXPECT_FLOAT_EQ(at.x, 7);
  EXPECT_FLOAT_EQ(at.y, 0.5f);
  int16_t index = 0;
  ASSERT_EQ(macros::MacroSymbolFind("@pp", 3, macros::kListPick, &index), macros::kListPick);
  store::ValueHandle stored;
  ASSERT_EQ(macros::MacroSymbolValue("@pp", 3, macros::kListPick, &stored), 0);
  EXPECT_EQ(store::ValueCount(stored), 2);
  // No pair there: the symbol is kept empty.
  macros::MacroSeamPairSet(
      [](store::ValueHandle, store::ValueHandle) { return store::ValueEmpty(); });
  // The command still succeeds and writes over the pair stored before; otherwise the lookup below
  // would find two elements again.
  ASSERT_EQ(Command(37, {pick, screentest::Text("pp")}), 0);
  EXPECT_EQ(macros::MacroSymbolValue("@pp", 3, macros::kListPick, &stored), 1);
  // Reading the empty symbol can leave the macro waiting for a value, so the recording state is
  // put back before teardown.
  store::MacroState().runState = store::kMacroRecording;
}

}  // namespace
