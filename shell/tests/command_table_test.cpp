// The command table and message file reader against tables the tests write
// themselves, and the shipped compiled files against what the code needs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "shell/commands/command_table.h"
#include "shell/environment.h"
#include "shell/tests/table_fixture.h"

namespace shell {
namespace {

using testing::TableBuilder;
using testing::TempFolder;

// Fixture for tests that compose a table in memory with TableBuilder, write it to a folder and
// search it through the public calls. The open table and the environment are state shared by the
// whole test process, so both are reset before a test, and the table again afterwards; otherwise a
// test would search the records of the one before.
class CommandTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandTableReset();
    EnvironmentReset();
  }
  void TearDown() override { CommandTableReset(); }

  // Writes the table, opens it and checks that opening worked.
  void Open(TableBuilder& t, std::vector<int16_t> chain8) {
    // The startup records are appended behind the test's own, so the numbers Add returned earlier
    // stay valid and a test's records are met first on chain 8. They cannot be left out, because
    // opening reads its startup texts from that chain. Every change to a record must come before
    // this call, which writes the files.
    auto startup = t.AddStartupKeys();
    chain8.insert(chain8.end(), startup.begin(), startup.end());
    t.Chain(8, chain8);
    t.Write(folder_.Path());
    ASSERT_EQ(testing::TableOpen(), 0);
  }

  // Taking the log also empties it: entries of other kinds are dropped, and a second call gives
  // only the boxes shown since the first.
  static std::vector<platform::ui::ScriptLogEntry> Boxes() {
    std::vector<platform::ui::ScriptLogEntry> boxes;
    for (auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e);
    return boxes;
  }

  // googletest makes a new fixture object for each test. Within one test Open may run twice, and
  // the second table then goes to the same folder.
  TempFolder folder_;
};

// ---- message lines -------------------------------------------------------------

TEST_F(CommandTableTest, FullWidthLineHasNoTerminatorAndSlotsFollowDirectly) {
  // The slots are 40 bytes wide and the first line is exactly 40 long, so it fills its slot and
  // leaves no byte for a terminator. That is why the result is compared by explicit length below;
  // reading it as a C string would run on into "next".
  TableBuilder t;
  std::string forty(40, 'x');
  int16_t k = t.Add(5, "k40", {forty, "next"});
  Open(t, {k});
  char out[2][40];
  // A non-zero fill, so that a zero found later must have been written by the call.
  std::memset(out, 0x55, sizeof out);
  EXPECT_EQ(MessageLinesGet(messages::kCategoryGeneral, "k40", out, 40), 2);
  EXPECT_EQ(std::string(out[0], 40), forty);
  EXPECT_EQ(std::string(out[1], 5), std::string("next\0", 5));
  EXPECT_EQ(out[1][39], 0);  // the rest of a short line's slot is zero
}

// The bar is byte 0x7C, which is also a valid second byte in Shift-JIS, so the reader has to step
// through the line character by character. In the third case 0x83 takes the bar as its second half
// and nothing breaks; in the fourth 0x83 has already taken 0x41, so the bar stands alone and
// becomes a line feed. MessageLinesGet and MessageTextGet must agree on this.
TEST_F(CommandTableTest, BarBreaksTheLineExceptAsSecondByteOfADoubleByteCharacter) {
  struct Case {
    std::string line;
    std::string expected;
  } cases[] = {
      {"A|B", "A\nB"},
      {"|x", "\nx"},
      {"\x83|z", "\x83|z"},         // Shift-JIS character 0x83 0x7C
      {"\x83\x41|", "\x83\x41\n"},  // a bar after a whole character still breaks
      {"a||", "a\n\n"},
  };
  TableBuilder t;
  std::vector<int16_t> chain;
  for (size_t i = 0; i < std::size(cases); ++i)
    chain.push_back(t.Add(5, "b" + std::to_string(i), {cases[i].line}));
  Open(t, chain);
  for (size_t i = 0; i < std::size(cases); ++i) {
    char out[1][20] = {};
    MessageLinesGet(messages::kCategoryGeneral, ("b" + std::to_string(i)).c_str(), out, 20);
    EXPECT_EQ(std::string(out[0]), cases[i].expected) << "case " << i;
    EXPECT_EQ(
        std::string(MessageTextGet(messages::kCategoryGeneral, ("b" + std::to_string(i)).c_str())),
        cases[i].expected);
  }
}

// Three records share one key. The first has no lines and is passed over, the second answers, and
// the third is never reached, so the count is 1 and not 2.
TEST_F(CommandTableTest, FirstRecordWithLinesWins) {
  TableBuilder t;
  int16_t empty = t.Add(5, "dup");
  int16_t first = t.Add(5, "dup", {"first"});
  int16_t second = t.Add(5, "dup", {"second"});
  Open(t, {empty, first, second});
  char out[1][10] = {};
  EXPECT_EQ(MessageLinesGet(messages::kCategoryGeneral, "dup", out, 10), 1);
  EXPECT_STREQ(out[0], "first");
}

// Message keys are compared whole and with case, unlike command names, which are trimmed first.
// "key" is only a prefix of "key1" and "Key1" differs in case, so both fail.
TEST_F(CommandTableTest, KeysMatchExactlyWithoutTrimming) {
  TableBuilder t;
  int16_t a = t.Add(5, "key1", {"one"});
  Open(t, {a});
  // A failed lookup shows one box, and a scripted run needs an answer for it: two answers for the
  // two misses, none for the hit.
  platform::ui::ScriptAppend("box OK\nbox OK");
  EXPECT_STREQ(MessageTextGet(messages::kCategoryGeneral, "key"), "error");
  EXPECT_STREQ(MessageTextGet(messages::kCategoryGeneral, "Key1"), "error");
  EXPECT_STREQ(MessageTextGet(messages::kCategoryGeneral, "key1"), "one");
}

TEST_F(CommandTableTest, TextJoinsLinesAtFullLengthAndNeverPassesTheBuffer) {
  TableBuilder t;
  int16_t three = t.Add(5, "three", {"0123456789", "abcdefghij", "ABCDEFGHIJ"});
  // Five lines of 42 bytes, the longest a line can be, make 210 bytes, more than the join buffer
  // holds. The joined text stops at kMessageJoinSize - 1 so that its terminator still fits.
  std::vector<std::string> many(5, std::string(42, 'm'));
  int16_t big = t.Add(5, "big", many);
  Open(t, {three, big});
  EXPECT_EQ(std::string(MessageTextGet(messages::kCategoryGeneral, "three")),
            "0123456789abcdefghijABCDEFGHIJ");
  const char* joined = MessageTextGet(messages::kCategoryGeneral, "big");
  EXPECT_EQ(std::strlen(joined), static_cast<size_t>(kMessageJoinSize - 1));
}

TEST_F(CommandTableTest, UnknownKeyShowsTheKeyErrorAndLeavesAnEmptySlot) {
  TableBuilder t;
  Open(t, {});
  // Drops whatever opening logged, so that the count of two below covers just the two failed
  // lookups.
  platform::ui::ScriptLogTake();
  platform::ui::ScriptAppend("box OK\nbox OK");
  char out[2][10];
  // The fill shows that a miss really clears the first slot; a caller that ignores the returned 0
  // then prints an empty line and not old memory.
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(MessageLinesGet(messages::kCategoryGeneral, "nosuch", out, 10), 0);
  EXPECT_EQ(out[0][0], 0);
  EXPECT_STREQ(MessageTextGet(messages::kCategorySizePanel, "nosuch"), "error");
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Ravur-Anlize");
  EXPECT_EQ(boxes[0].text, "!! Error  Key = nosuch");
}

TEST_F(CommandTableTest, LinesBeyondTheCallersSlotsOrOver42BytesAreNotCopied) {
  TableBuilder t;
  int16_t k = t.Add(5, "wide", {"aa", "bb", "cc"});
  Open(t, {k});
  char out[3][8];
  std::memset(out, '#', sizeof out);
  // Passing the address of the first byte leaves the number of slots to the last argument. With 2
  // given, the third line "cc" is neither counted nor copied, and its slot keeps the fill.
  EXPECT_EQ(MessageLinesGet(messages::kCategoryGeneral, "wide", &out[0][0], 8, 2), 2);
  EXPECT_EQ(out[2][0], '#');

  // A damaged length field reads as 42 bytes at most.
  TableBuilder d;
  int16_t bad = d.Add(5, "bad", {"ok"});
  // The slot is 60 bytes wide, so an unchecked length of 300 would fill it completely. With the
  // cap at 42 the copy ends at index 41 and index 42 is the first zeroed byte.
  d.Message(d.Record(bad).firstMessage).length = 300;
  // The table from the first half is still open and has to be dropped before the second one is
  // opened.
  CommandTableReset();
  Open(d, {bad});
  char slot[1][60];
  std::memset(slot, '#', sizeof slot);
  MessageLinesGet(messages::kCategoryGeneral, "bad", slot, 60);
  EXPECT_EQ(slot[0][42], 0);
}

// Damaged next links must not hang the program. Both walks are tried with a key that no record
// has, since a hit would leave the loop early: the message lookup on chain 8 and the command
// search on chain 7.
TEST_F(CommandTableTest, CyclicChainEndsEveryWalk) {
  TableBuilder t;
  int16_t a = t.Add(5, "a", {"A"});
  int16_t b = t.Add(5, "b", {"B"});
  auto startup = t.AddStartupKeys();
  // Open is not used here because it puts the startup records last. With b linked back to a they
  // would be cut off, and opening would not find its texts.
  std::vector<int16_t> chain8 = startup;
  chain8.push_back(a);
  chain8.push_back(b);
  t.Chain(8, chain8);
  t.Record(b).next = a;  // a -> b -> a -> ...
  int16_t c1 = t.Add(5, "x");
  int16_t c2 = t.Add(5, "y", {}, c1);
  t.Record(c1).next = c2;
  t.Head(7, c1);
  t.Write(folder_.Path());
  ASSERT_EQ(testing::TableOpen(), 0);

  platform::ui::ScriptAppend("box OK");
  EXPECT_STREQ(MessageTextGet(messages::kCategoryGeneral, "missing"), "error");
  // Starts at -1, so that the 0 checked below is the answer of the search and not a value left
  // from before.
  int16_t found = -1;
  int16_t length = 4;
  char key[40] = "zzzz";
  CommandTableAccess(7, 0, key, &length, 0, nullptr, nullptr, &found, nullptr);
  EXPECT_EQ(found, 0);
}

// ---- command search --------------------------------------------------------------

TEST_F(CommandTableTest, SearchTrimsKeysAndFallsBackFromPointChainsToTypedNames) {
  // Both the typed name and the stored key lose a bracketed ending before they are compared, so
  // "line" and "line(l)" find the same record while the shorter "lin" finds none. The mode is the
  // number of the chain to search; 4 and 5 go on to chain 7 when their own chain has no match, and
  // chain 1 does not.
  TableBuilder t;
  std::string longName(32, 'n');
  int16_t p5 = t.Add(5, "mid");
  int16_t typed = t.Add(5, "line(l)", {"Click the start", "Click the end"});
  t.Record(typed).page = 1;
  t.Record(typed).group = 2;
  t.Record(typed).item = 1;
  t.Record(typed).messageCount = 2;
  int16_t longRecord = t.Add(5, longName);
  t.Chain(5, {p5});
  t.Chain(7, {typed, longRecord});
  t.Chain(1, {});
  Open(t, {});

  struct Case {
    int16_t mode;
    std::string typedName;
    int16_t expected;
  } cases[] = {
      {7, "line", typed}, {7, "line(l)", typed},
      {7, "lin", 0},      {7, longName + "zzz", longRecord},  // compared on its first 32 bytes
      {5, "mid", p5},     {5, "line", typed},                 // chain 5 falls back to chain 7
      {4, "line", typed},                                     // so does chain 4, empty here
      {1, "line", 0},                                         // other chains do not
      {7, "", 0},
  };
  for (const Case& c : cases) {
    char key[64] = {};
    std::memcpy(key, c.typedName.data(), c.typedName.size());
    int16_t length = static_cast<int16_t>(c.typedName.size());
    int16_t found = -1, level = -1;
    uint8_t record[kCommandRecordSize] = {};
    // Eight guard bytes follow the area the call may fill. They are set to 0x77 and the first of
    // them is checked after a hit, to show that the lines end inside the area.
    uint8_t lines[kCommandLinesOutSize + 8];
    std::memset(lines, 0x77, sizeof lines);
    CommandTableAccess(c.mode, 0, key, &length, 0, record, lines, &found, &level);
    EXPECT_EQ(found, c.expected) << c.mode << " " << c.typedName;
    if (c.expected == typed) {
      CommandTableRecord r;
      CommandRecordDecode(record, r);
      EXPECT_EQ(r.page, 1);
      EXPECT_EQ(level, 5);
      MessageRecord m;
      // The lines come back as packed message records, so the second one starts kMessageRecordSize
      // bytes in. Its text is read by length, as it need not be terminated.
      MessageRecordDecode(lines + kMessageRecordSize, m);
      EXPECT_EQ(std::string(m.text, m.length), "Click the end");
      EXPECT_EQ(lines[kCommandLinesOutSize], 0x77);
    }
  }
}

// Twelve lines are two more than the output area has room for. The record is still found, and the
// surplus lines are dropped: an eleventh would land in the 44 guard bytes, which must all keep
// 0x77.
TEST_F(CommandTableTest, CommandLinesAreBoundedToTen) {
  TableBuilder t;
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back("line " + std::to_string(i));
  int16_t c = t.Add(5, "many", twelve);
  t.Chain(7, {c});
  Open(t, {});
  uint8_t lines[kCommandLinesOutSize + 44];
  std::memset(lines, 0x77, sizeof lines);
  int16_t found = 0;
  int16_t length = 4;
  char key[8] = "many";
  CommandTableAccess(7, 0, key, &length, 0, nullptr, lines, &found, nullptr);
  EXPECT_EQ(found, c);
  for (size_t i = kCommandLinesOutSize; i < sizeof lines; ++i) ASSERT_EQ(lines[i], 0x77) << i;
}

// With a position above zero the key and its length are outputs: position 2 on chain 6 gives the
// second record with its full name "undo(u)", 7 bytes, and position 3 is past the end and gives 0.
// A mode of 10000 plus a record number reads that record directly and returns the trimmed name,
// "undo" with length 4.
TEST_F(CommandTableTest, PositionAndMenuIdLookups) {
  TableBuilder t;
  int16_t f1 = t.Add(5, "help");
  int16_t f2 = t.Add(5, "undo(u)");
  t.Chain(6, {f1, f2});
  Open(t, {});

  char key[40] = {};
  int16_t length = 0, found = -1, level = 0;
  CommandTableAccess(6, 0, key, &length, 2, nullptr, nullptr, &found, &level);
  EXPECT_EQ(found, f2);
  EXPECT_STREQ(key, "undo(u)");
  EXPECT_EQ(length, 7);
  CommandTableAccess(6, 0, key, &length, 3, nullptr, nullptr, &found, &level);
  EXPECT_EQ(found, 0);

  CommandTableAccess(static_cast<int16_t>(10000 + f2), f2, key, &length, 0, nullptr, nullptr,
                     &found, &level);
  EXPECT_EQ(found, f2);
  EXPECT_STREQ(key, "undo");
  EXPECT_EQ(length, 4);
  CommandTableAccess(10000 + 500, 500, key, &length, 0, nullptr, nullptr, &found, &level);
  EXPECT_EQ(found, 0);  // beyond the table
}

TEST_F(CommandTableTest, HiddenEntriesAreNotFound) {
  TableBuilder t;
  int16_t conf1 = t.Add(5, "qsconf1", {"mail", "plan"});
  int16_t conf2 = t.Add(5, "qsconf2", {"ptest", "other"});
  int16_t mail = t.Add(5, "mail(m)");
  int16_t plan = t.Add(5, "plan");
  t.Chain(7, {mail, plan});
  Open(t, {conf1, conf2});
  // The switch has to be set before SystemConfigRun, which applies it. Index 0 goes with the first
  // line of qsconf1, "mail", and hides the record "mail(m)" although its stored key is longer;
  // "plan", the second line, has no switch set here and is still found.
  Environment().optionSwitches[0] = 1;
  SystemConfigRun(0);
  int16_t found = -1;
  char key[8] = "mail";
  int16_t length = 4;
  CommandTableAccess(7, 0, key, &length, 0, nullptr, nullptr, &found, nullptr);
  EXPECT_EQ(found, 0);
  std::strcpy(key, "plan");
  CommandTableAccess(7, 0, key, &length, 0, nullptr, nullptr, &found, nullptr);
  EXPECT_EQ(found, plan);
}

// ---- opening --------------------------------------------------------------------------

TEST_F(CommandTableTest, OpeningFetchesTheStartupTexts) {
  // The test adds no records of its own, so the startup records are the first in the table.
  // Numbers start at 1 because 0 means no record, hence the head of chain 8 is 1.
  TableBuilder t;
  Open(t, {});
  const StartupTexts& s = CommandStartupTexts();
  EXPECT_STREQ(s.statusText, "Status text");
  EXPECT_STREQ(s.cmdig[1], "pd");
  EXPECT_STREQ(s.qtype1[1], "[G2]");
  EXPECT_EQ(CommandTableHead(8), 1);
}

// Mode 0 opens the table and reports through the argument that otherwise receives the record
// number. With nothing written the call returns 0 with status 1 and stays silent; with an
// incomplete set of files it returns 1, and the user sees a box before the start ends.
TEST_F(CommandTableTest, MissingFilesStopTheStart) {
  platform::ui::ScriptLogTake();
  int16_t status = 0;
  EXPECT_EQ(CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr), 0);
  EXPECT_EQ(status, 1);  // no table: no message
  EXPECT_TRUE(Boxes().empty());

  TableBuilder t;
  t.AddStartupKeys();
  t.Write(folder_.Path(), false);
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr), 1);
  EXPECT_EQ(status, 1);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! not found zive File !");
  EXPECT_EQ(boxes[0].title, "StartUp");
}

// ---- keys and formats -------------------------------------------------------------

TEST(CommandKeyTest, TrimAndCompare) {
  // The comparison works on trimmed keys. Among these cases 1 stands for different lengths ("lin"
  // and "line") and 2 for equal lengths with different bytes ("Line" and "line"). "(x)" trims to
  // nothing and so equals the empty key. The last key has 32 characters before its bracket, which
  // is as much as the output buffer takes besides the terminator.
  struct Case {
    const char* a;
    const char* b;
    const char* trimmedA;
    int compare;
  } cases[] = {
      {"line(l)", "line", "line", 0},
      {"line   ", "line", "line", 0},
      {"line(l)   ", "line(x)", "line", 0},
      {"Line", "line", "Line", 2},
      {"lin", "line", "lin", 1},
      {"(x)", "", "", 0},
      {"abcdefghijabcdefghijabcdefghijab(c)", "abcdefghijabcdefghijabcdefghijab",
       "abcdefghijabcdefghijabcdefghijab", 0},
  };
  for (const Case& c : cases) {
    char out[kCommandKeyMax + 1];
    CommandKeyTrim(c.a, out);
    EXPECT_STREQ(out, c.trimmedA) << c.a;
    EXPECT_EQ(CommandKeyCompare(c.a, c.b), c.compare) << c.a << " / " << c.b;
  }
}

TEST(MessageFormatTest, ConversionsMustMatchTheArguments) {
  // The formats come from a file, so the compiler cannot check them against the arguments; kinds
  // lists the arguments, one letter each. Refused are a wrong type, a conversion without an
  // argument, %n, which writes to memory, a star, which takes an extra argument, %ld, which reads
  // a wider type than int, and a lone percent sign at the end.
  struct Case {
    const char* format;
    const char* kinds;
    int check;
  } cases[] = {
      {"size %d", "d", 0}, {"%s\\%s", "ss", 0}, {"%5.2f%%", "f", 0}, {"%-8s|%3d", "sd", 0},
      {"%d", "s", 1},      {"%s", "", 1},       {"plain", "", 0},    {"%n", "d", 1},
      {"%*d", "d", 1},     {"%ld", "d", 1},     {"50%", "", 1},      {"%d %d", "d", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageFormatCheck(c.format, c.kinds), c.check) << c.format << " " << c.kinds;

  char out[32];
  EXPECT_EQ(MessageFormat(out, sizeof out, "size %d", "d", 12), 0);
  EXPECT_STREQ(out, "size 12");
  // A text that does not fit its arguments is shown as it stands.
  EXPECT_EQ(MessageFormat(out, sizeof out, "name %s", "d", 12), 1);
  EXPECT_STREQ(out, "name %s");
  // Text that is too long for the buffer is cut and is not an error: size 6 leaves five characters
  // and the terminator.
  EXPECT_EQ(MessageFormat(out, 6, "%s", "s", "too long"), 0);
  EXPECT_STREQ(out, "too l");
}

// ---- the shipped files ------------------------------------------------------------

class ShippedTableTest : public ::testing::Test {
 protected:
  // Works on copies of the table and its message file, which belong together. A failed assertion
  // in here makes googletest skip the test body, so no test runs against a table that did not
  // open.
  void SetUp() override {
    CommandTableReset();
    EnvironmentReset();
    for (const char* ext : {".tbl", ".mes"})
      std::filesystem::copy_file(std::string(QUELMAR_BIN_DIR) + "/zive-venq" + ext,
                                 folder_.Path() + "/zive-venq" + ext);
    ASSERT_EQ(testing::TableOpen(), 0);
    platform::ui::ScriptLogTake();
  }
  void TearDown() override { CommandTableReset(); }

  // Number of lines of a key, or -1 when it is missing.
  static int Lines(int16_t category, const std::string& key) {
    // Follows the next links by hand and compares length and bytes exactly, as the message lookup
    // does. Records without lines are passed over, so a key that has only such records counts as
    // missing; a record that cannot be read also gives -1.
    CommandTableRecord r;
    for (int16_t n = CommandTableHead(category); n > 0; n = r.next) {
      if (CommandRecordRead(n, r) != 0) return -1;
      if (r.keyLength == static_cast<int16_t>(key.size()) &&
          std::memcmp(r.key, key.data(), key.size()) == 0 && r.messageCount > 0)
        return r.messageCount;
    }
    return -1;
  }

  TempFolder folder_;
};

TEST_F(ShippedTableTest, EveryKeyTheCodeAsksForExists) {
  // Every literal key passed to the message lookups anywhere in the sources.
  std::filesystem::path root =
      std::filesystem::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path();
  // Group 1 is the category, as a number or a constant, and group 2 the key. Only keys written as
  // literals in the call are seen, not those put together at run time. The raw string needs its
  // own delimiter because the pattern itself contains a closing bracket followed by a quote.
  std::regex call(
      R"re(Message(?:LinesGet|TextGet)\(\s*(?:messages::|shell::)?(\d+|kCategory\w+)\s*,\s*"([^"]+)")re");
  const std::map<std::string, int> named = {
      {"kCategoryGeneral", messages::kCategoryGeneral},
      {"kCategoryNotches", messages::kCategoryNotches},
      {"kCategoryQuestions", messages::kCategoryQuestions},
      {"kCategorySizeCheck", messages::kCategorySizeCheck},
      {"kCategorySizePanel", messages::kCategorySizePanel},
      {"kCategoryViews", messages::kCategoryViews},
      {"kCategoryExchange", messages::kCategoryExchange},
      {"kCategoryFiles", messages::kCategoryFiles},
  };
  std::set<std::pair<int, std::string>> used;
  // The iterator is kept by hand because skipping a folder is a call on the iterator, which a
  // range loop would hide. Folders named "tests" are left out since they ask for invented keys
  // such as "nosuch".
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const auto& entry = *it;
    std::string name = entry.path().filename().string();
    if (entry.is_directory() &&
        (name.rfind("build", 0) == 0 || name == "tests" || name[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    std::string path = entry.path().string();
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
      const std::string category = (*m)[1];
      const auto name = named.find(category);
      if (name == named.end() && category.rfind("kCategory", 0) == 0) {
        ADD_FAILURE() << "unknown message category " << category << " in " << path;
        continue;
      }
      used.insert({name != named.end() ? name->second : std::stoi(category), (*m)[2]});
    }
  }
  // An empty set would let the loop below pass without checking anything, for example if the root
  // folder were wrong.
  EXPECT_FALSE(used.empty());
  for (const auto& [category, key] : used)
    EXPECT_GT(Lines(static_cast<int16_t>(category), key), 0)
        << "category " << category << " key " << key;
}

TEST_F(ShippedTableTest, KeysHaveTheLinesTheProgramReads) {
  struct Case {
    int16_t category;
    const char* key;
    int lines;
  } cases[] = {
      {8, "cmdig", 6},      {8, "dslay", 4},      {8, "qe6ver", 6},     {8, "vdslay1", 1},
      {8, "qtype1", 2},     {8, "sscom", 1},      {8, "zfchkex1", 3},   {8, "qsconf1", 10},
      {8, "qsconf2", 2},    {8, "qwinpop1", 11},  {8, "qenv1", 1},      {8, "qenv2", 1},
      {8, "qcmdline1", 3},  {8, "vget1", 3},      {8, "qexit1", 4},     {8, "qexit2", 2},
      {8, "qmarking1", 4},  {8, "qmarking6", 4},  {8, "qunitcnv1", 1},  {8, "qunitcnv3", 1},
      {8, "gafopn1", 4},    {8, "qenvbad1", 2},   {8, "data", 2},       {8, "qmenu2", 1},
      {9, "aijver1", 3},    {10, "qyesno1", 3},   {10, "qyesno3", 3},   {12, "qlayer4", 5},
      {12, "qlayer3", 3},   {13, "qzoom1", 3},    {14, "qex1001", 1},   {14, "qexver5", 9},
      {15, "undoreset", 3}, {15, "vgen1", 2},     {15, "uvundo2", 1},   {8, "ai_info1", 9},
      {8, "ai_inp1", 2},    {8, "aa_block1", 2},  {8, "di_param1", 4},  {8, "di_param3", 5},
      {8, "di_param6", 6},  {8, "di_param10", 4}, {8, "di_param18", 4}, {8, "di_param19", 4},
      {8, "di_param21", 3}, {8, "hp_gen1", 2},    {8, "hp_param3", 4},  {8, "hp_param4", 2},
      {8, "hp_param5", 5},  {8, "hp_param7", 9},  {8, "hp_param8", 2},  {8, "hp_param9", 3},
      {12, "xxsdat1", 2},   {11, "drggroup1", 3}, {11, "drgmov2", 3},   {11, "drgrot5", 2},
      {11, "drginf1", 4},   {11, "drggrpio1", 2},
  };
  // The counts are minimums, so a message may gain lines but not lose one that is read. A missing
  // key gives -1 and fails as well.
  for (const Case& c : cases) EXPECT_GE(Lines(c.category, c.key), c.lines) << c.key;
}

TEST_F(ShippedTableTest, RecordOrderAndTheTriplesThePopupsAndToolbarBind) {
  // Menus first, then every level-4 entry, then the rest.
  std::set<std::tuple<int, int, int>> level4;
  int phase = 1;
  CommandTableRecord r;
  for (int16_t n = 1; CommandRecordRead(n, r) == 0 && n < CommandTableRecordCount(); ++n) {
    // Levels 1 to 3 fold into group 1, level 4 is group 4 and anything higher group 5. The group
    // may never fall from one record to the next: 1, 1, 4, 5 passes, while a menu after a level-4
    // entry fails at once.
    int group = r.level <= 3 ? 1 : r.level == 4 ? 4 : 5;
    ASSERT_GE(group, phase) << "record " << n;
    phase = group;
    if (r.level == 4) level4.insert({r.page, r.group, r.item});
  }
  std::tuple<int, int, int> needed[] = {
      // popups
      {2, 1, 2},
      {2, 1, 3},
      {2, 1, 16},
      {2, 1, 15},
      {2, 1, 1},
      {0, 5, 3},
      {3, 10, 2},
      {4, 10, 1},
      {3, 1, 3},
      {6, 1, 1},
      {6, 5, 2},
      {6, 1, 2},
      {1, 1, 2},
      {1, 1, 1},
      {1, 1, 4},
      {1, 1, 3},
      {1, 1, 5},
      {1, 1, 6},
      {2, 8, 2},
      {2, 8, 1},
      {2, 8, 12},
      {2, 8, 7},
      {2, 8, 10},
      {2, 8, 4},
      // toolbar
      {8, 17, 1},
      {1, 2, 1},
      {1, 5, 1},
      {1, 7, 1},
      {1, 6, 6},
      {3, 7, 2},
      {8, 1, 17},
      {4, 1, 1},
      {8, 2, 14},
      {8, 2, 17},
      {3, 2, 1},
      {3, 2, 11},
      {3, 3, 1},
      {3, 3, 11},
      {3, 4, 4},
      {3, 4, 14},
      {2, 5, 1},
      {2, 5, 4},
      {2, 2, 1},
      {2, 2, 2},
      {0, 15, 9},
      {0, 14, 10},
      {0, 16, 1},
      {11, 13, 1},
      // quitting
      {9, 0, 0},
  };
  for (auto t : needed)
    EXPECT_TRUE(level4.count(t)) << std::get<0>(t) << "," << std::get<1>(t) << ","
                                 << std::get<2>(t);
}

TEST_F(ShippedTableTest, TypedNamesAndPointCommands) {
  struct Case {
    int16_t chain;
    const char* name;
    int page, group, item;
  } cases[] = {
      {7, "v", 2, 1, 16}, {7, "q", 9, 0, 0},  {7, "l", 1, 2, 1}, {7, "env", 0, 14, 99},
      {5, "pt", 1, 1, 1}, {5, "pr", 1, 1, 6}, {5, "l", 1, 2, 1},  // chain 5 falls back to 7
  };
  for (const Case& c : cases) {
    char key[40] = {};
    std::strcpy(key, c.name);
    int16_t length = static_cast<int16_t>(std::strlen(c.name)), found = 0;
    uint8_t bytes[kCommandRecordSize];
    CommandTableAccess(c.chain, 0, key, &length, 0, bytes, nullptr, &found, nullptr);
    ASSERT_GT(found, 0) << c.name;
    CommandTableRecord r;
    CommandRecordDecode(bytes, r);
    // Page, group and item are packed into one number so that a failure shows all three: page 2,
    // group 1, item 16 gives 20116. Group and item stay below 100, so the parts do not overlap.
    EXPECT_EQ(r.page * 10000 + r.group * 100 + r.item, c.page * 10000 + c.group * 100 + c.item)
        << c.name;
  }
  // The point commands that cmdig names are all in chain 5.
  for (const char* name : CommandStartupTexts().cmdig) {
    // The first empty entry ends the list. Names are taken as 12 bytes at most, and the thirteenth
    // byte of the zeroed key ends them for strlen.
    if (name[0] == 0) break;
    char key[13] = {};
    std::memcpy(key, name, 12);
    int16_t length = static_cast<int16_t>(std::strlen(key)), found = 0;
    CommandTableAccess(5, 0, key, &length, 0, nullptr, nullptr, &found, nullptr);
    EXPECT_GT(found, 0) << key;
  }
}

}  // namespace
}  // namespace shell
