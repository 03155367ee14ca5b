// The interface file: words and sections, the inputs handed out in turn,
// the size sections, the table rows and the marker program's start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/interface_file.h"
#include "files/size_settings.h"
#include "platform/ui/script.h"
#include "store/tests/work_store_fixture.h"

namespace files {
namespace {

// One input as InterfaceFileRun hands it out. The defaulted equality lets whole runs be compared
// as vectors, and the stream operator makes a failed comparison print the fields.
struct Input {
  std::string text;
  int16_t kind, code;
  bool operator==(const Input&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Input& i) {
  return o << "{" << i.text << ", " << i.kind << ", " << i.code << "}";
}

class InterfaceFileTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    InterfaceFileReset();
    platform::ui::ScriptReset();
    SizeCodeTable& t = SizeCodeTableCurrent();
    // The table is shared by the whole program and t refers to the live one, so its contents are
    // copied here before the next line overwrites them; TearDown puts the copy back.
    kept_ = t;
    t = SizeCodeTable{};
    t.first = 1;
    t.last = 100;
    t.groupWidth = 5;
    // Names are padded with blanks to six bytes and carry no closing zero: size 7 is stored as S7
    // and four blanks, at index 6.
    for (int s = 1; s <= 100; ++s) {
      const std::string name = "S" + std::to_string(s);
      std::memset(t.names[s - 1], ' ', 6);
      std::memcpy(t.names[s - 1], name.data(), name.size());
    }
    InterfaceScreen screen;
    // The hook holds this fixture's address, so TearDown has to replace the screen before the
    // fixture is destroyed.
    screen.sizesShow = [this](int16_t mode, int16_t first, int16_t last) {
      shows_.push_back({mode, first, last});
    };
    InterfaceScreenSet(screen);
  }
  void TearDown() override {
    InterfaceFileReset();
    InterfaceScreenSet({});
    SizeCodeTableCurrent() = kept_;
    platform::ui::ScriptReset();
    WorkStoreTest::TearDown();
  }
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // file is opened. Binary mode keeps the line ends as written.
  void Open(const std::string& text) {
    std::ofstream("t.itf", std::ios::binary) << text;
    ASSERT_EQ(InterfaceFileOpenClose(0, "t.itf"), 0);
  }
  // Every input the file hands out until it has none.
  static std::vector<Input> Inputs() {
    std::vector<Input> all;
    // The bound of 50 ends the loop even if the inputs never run out; the longest case expects
    // four.
    for (int i = 0; i < 50; ++i) {
      char text[256] = {};
      int16_t length = 0, kind = 0, code = 0, button = 0;
      if (InterfaceFileRun(&code, text, &length, &kind, &button) == 0) break;
      all.push_back({std::string(text, static_cast<size_t>(length)), kind, code});
    }
    return all;
  }
  struct Shown {
    int16_t mode, first, last;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shows_;
  SizeCodeTable kept_;
};

// In the last case "[COM " and 73 letters make exactly 78 characters, so "[COM,b" starts a line of
// its own, while the 73 letters are themselves cut to 39. The function key case hands out the
// section word with kind 2 and the number 5 as its code; ordinary words come with kind 3 and code
// 0.
TEST_F(InterfaceFileTest, SectionsHandOutTheirInputsInTurn) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<Input> inputs;
  } cases[] = {
      {"a command and its answer, then the next line",
       "[COM,line,10\n[COM show\n",
       {{"line", 3, 0}, {"10", 3, 0}, {"show", 3, 0}}},
      {"exit answers its own question", "[EXIT\n", {{"exit", 3, 0}, {"y", 3, 0}}},
      {"a comment line and a check line are never handed out",
       "[SIZE S3 ; comment\n[CHECK on\n[COM a\n",
       {{"a", 3, 0}}},
      {"separators: a run counts once", "[COM]=  a,,=b\n", {{"a", 3, 0}, {"b", 3, 0}}},
      {"function key", "[FKEY,5,x\n", {{"[FKEY", 2, 5}, {"x", 3, 0}}},
      {"macro and easy-order words",
       "[VMC m1\n[G-RULE r\n",
       {{"\\go", 3, 0}, {"m1", 3, 0}, {"ego", 3, 0}, {"r", 3, 0}}},
      {"unknown sections and case matter", "[com x\nfoo\n[COM x\n", {{"x", 3, 0}}},
      {"hand-over ends the inputs", "[ZOR\n[COM x\n", {}},
      {"a long word is cut to 39 bytes",
       "[COM " + std::string(60, 'w') + "\n",
       {{std::string(39, 'w'), 3, 0}}},
      {"a line beyond 78 characters goes on as the next line",
       "[COM " + std::string(73, 'a') + "[COM,b\n",
       {{std::string(39, 'a'), 3, 0}, {"b", 3, 0}}},
  };
  for (const Case& c : cases) {
    Open(c.file);
    EXPECT_EQ(Inputs(), c.inputs) << c.what;
    EXPECT_LE(Interface().mode, 0) << c.what << ": the file is done";
  }
  // A check line hands out no input, so its effect is looked for in the shared state once the file
  // has been read through.
  Open("[CHECK on\n[COM a\n");
  Inputs();
  EXPECT_EQ(Interface().checkSwitch, 1);
}

// S7 lies in the second group of five, since (7 - 1) / 5 is 1, and [YSIZE therefore shows 6 to 10.
// [ALLSIZE takes the table's own first and last size. A name that is not in the table shows
// nothing.
TEST_F(InterfaceFileTest, SizeSectionsShowTheNamedSizes) {
  struct Case {
    const char* file;
    std::vector<Shown> shows;
  } cases[] = {
      {"[SIZE S7\n", {{1, 7, 7}}},
      {"[SIZE nosuch\n", {}},
      {"[ASIZE S7\n[ESIZE S8\n", {{2, 7, 7}, {3, 8, 8}}},
      {"[YSIZE S7\n", {{1, 6, 10}}},
      {"[ALLSIZE\n", {{1, 1, 100}}},
  };
  for (const Case& c : cases) {
    shows_.clear();
    Open(c.file);
    Inputs();
    EXPECT_EQ(shows_, c.shows) << c.file;
  }
  // Every group's size at the place of size 7: 2, 7, 12 ... 97.
  shows_.clear();
  Open("[TSIZE S7\n");
  Inputs();
  // Only the first group's size is shown with mode 1; the 19 that follow use mode 2, which makes
  // 20 calls.
  std::vector<Shown> want = {{1, 2, 2}};
  for (int16_t s = 7; s <= 97; s = static_cast<int16_t>(s + 5)) want.push_back({2, s, s});
  EXPECT_EQ(shows_, want);
  EXPECT_EQ(InterfaceSizeFind("S100"), 100);
  // A bare S begins each name but equals none, so a partial match must give 0.
  EXPECT_EQ(InterfaceSizeFind("S"), 0);
}

TEST_F(InterfaceFileTest, SectionsAfterExitCannotBeFoundAndTablesFillByName) {
  Open("[COM a\n[VALS\n(waist) 70.5\n(hip),92\n(none) 1\n[END\n[EXIT\n[LATE\n");
  // A found section answers 0. The table read below takes no section name: it goes on from the
  // place this search leaves.
  EXPECT_EQ(InterfaceSectionFind("[VALS"), 0);
  // Each row is 160 bytes wide and its name starts at byte 1, not byte 0.
  char names[2][160] = {};
  std::strcpy(names[0] + 1, "hip");
  std::strcpy(names[1] + 1, "waist");
  float values[2] = {0, 0};
  platform::ui::ScriptAppend("box OK\n");
  // The names stand in the opposite order to the file's rows, so the values must follow the names.
  // The unmatched row is reported, and the other two are still filled.
  EXPECT_EQ(InterfaceTableRead(&names[0][0], values, 2), 1);
  EXPECT_FLOAT_EQ(values[0], 92.0f);
  EXPECT_FLOAT_EQ(values[1], 70.5f);
  const auto log = platform::ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].title, "INTEFACE");
  EXPECT_EQ(log[0].text, "Interface table: no row named (none).");
  EXPECT_EQ(InterfaceSectionFind("[LATE"), 1);
  // The search for [LATE failed, yet [COM at the top of the file is found afterwards.
  EXPECT_EQ(InterfaceSectionFind("[COM"), 0);
}

TEST_F(InterfaceFileTest, TheMarkerProgramRunsOnTheFileOrIsReportedMissing) {
  platform::ui::ScriptAppend("box OK\n");
  Open("[MARK\n[COM a\n");
  EXPECT_EQ(Inputs(), (std::vector<Input>{{"a", 3, 0}})) << "reading goes on";
  auto log = platform::ui::ScriptLogTake();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, "box");
  EXPECT_EQ(log.back().text, "The marker program is not installed.");

  // A shell script takes the program's place and records its arguments. Each run overwrites the
  // record, so what remains belongs to the [MRK line, the second one.
  std::ofstream("velk3.exe") << "#!/bin/sh\necho \"$@\" > velk3.args\n";
  ::chmod("velk3.exe", 0755);
  // The test's folder goes first in PATH so that the script is the program found.
  ASSERT_EQ(::setenv("PATH", (folder_ + ":" + getenv("PATH")).c_str(), 1), 0);
  Open("[MPLOT\n[MRK\n");
  EXPECT_TRUE(Inputs().empty());
  std::ifstream args("velk3.args");
  std::string line;
  std::getline(args, line);
  EXPECT_EQ(line, "t.itf itf cam") << "waited for: the second run's arguments are there";
}

TEST_F(InterfaceFileTest, AFileThatCannotBeOpenedLeavesTheModeOff) {
  platform::ui::ScriptAppend("box OK\n");
  EXPECT_EQ(InterfaceFileOpenClose(0, "missing.itf"), 1);
  EXPECT_EQ(Interface().mode, 0);
  const auto log = platform::ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "The interface file missing.itf cannot be opened.");
  EXPECT_EQ(log[0].title, "Interface file");
  // The buffer can stay unset because the call returns 0 and nothing reads it.
  char text[256];
  int16_t length = 0, kind = 0, code = 0, button = 0;
  EXPECT_EQ(InterfaceFileRun(&code, text, &length, &kind, &button), 0);
}

}  // namespace
}  // namespace files
