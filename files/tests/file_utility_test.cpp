// The file utility as far as it is built: the items of the file utility
// group, and opening and saving a pattern through the pattern-file command
// with the file dialogs answered by the script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_screen.h"
#include "files/file_utility.h"
#include "files/pattern_info.h"
#include "platform/folders.h"
#include "files/tests/pattern_file_fixture.h"
#include "platform/ui/script.h"
#include "store/work_file.h"

namespace {

namespace fs = std::filesystem;

struct Snapshot {
  int16_t kind = 0;
  std::vector<int16_t> attrs;
  std::vector<float> rec;
  std::vector<int16_t> aux;
  bool operator==(const Snapshot&) const = default;
};

// The live elements of the work pattern with the first values of their
// records (enough for the points, lines, arcs and curves used here).
std::vector<Snapshot> Elements() {
  std::vector<Snapshot> out;
  store::ElementScratchBuffers& sc = store::ElementScratch();
  for (int16_t i = 1; i <= store::WorkFileSlot(1).elementCount; ++i) {
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    Snapshot s;
    int16_t attrs[store::kAttrCount] = {};
    if (store::ElementGet(1, i, &s.kind, attrs, sc.extent, sc.rec, sc.aux) != 0 || s.kind <= 0 ||
        s.kind >= store::kKindRetired)
      continue;
    s.attrs.assign(attrs, attrs + store::kAttrCount);
    s.rec.assign(sc.rec, sc.rec + 8);
    s.aux.assign(sc.aux, sc.aux + 2);
    out.push_back(s);
  }
  return out;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FileUtility : public filestest::PatternFileTest {
 protected:
  void SetUp() override {
    PatternFileTest::SetUp();
    files::FileUtilityReset();
    platform::ui::ScriptReset();
    files::FileCommandScreenSet(filestest::ScreenForTests());
    // The patterns saved here are worked in size table 1, the current one.
    files::PatternInfo().sizeTableNumber = 1;
    Store(store::kKindPoint, {10, 20}, {});
    Store(store::kKindLine, {0, 0, 30, 10}, {});
    Store(store::kKindArc, {50, 50, 20, 0, 90}, {});
    Store(store::kKindCurve, {0, 0, 10, 5, 20, 0}, {3});
    fs::create_directories(Path("patterns"));
  }
  void TearDown() override {
    files::FileCommandScreenSet({});
    platform::ui::ScriptReset();
    files::FileUtilityReset();
    PatternFileTest::TearDown();
  }
  // Answers the next file dialogs, in order.
  static void Answer(std::initializer_list<std::string> answers) {
    std::string script;
    for (const std::string& a : answers) script += "dialog " + a + "\n";
    ASSERT_EQ(platform::ui::ScriptAppend(script), 0);
  }
  static std::vector<std::string> DialogAnswers() {
    std::vector<std::string> out;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "dialog") out.push_back(e.answer);
    return out;
  }
};

TEST_F(FileUtility, SavedUnderANewNameTheFileLoadsBackWithTheSameElements) {
  const std::vector<Snapshot> original = Elements();
  ASSERT_EQ(original.size(), 4u);

  Answer({Path("patterns/coat.pan")});
  ASSERT_EQ(files::PatternFileCommand(4), 0);
  EXPECT_TRUE(fs::exists(Path("patterns/coat.pan")));
  EXPECT_EQ(files::CurrentPatternPath(), Path("patterns") + "\\coat");
  EXPECT_EQ(std::string(store::CurrentPatternName(), 5), "coat ");

  // The work pattern changes; opening the saved file brings back what was
  // saved, and nothing else.
  Store(store::kKindLine, {0, 0, 99, 99}, {});
  files::CurrentPatternPath().clear();
  Answer({Path("patterns/coat.pan")});
  ASSERT_EQ(files::PatternFileCommand(1), 0);
  EXPECT_EQ(Elements(), original);
  EXPECT_EQ(files::CurrentPatternPath(), Path("patterns") + "\\coat");
  EXPECT_EQ(DialogAnswers().size(), 2u);
}

TEST_F(FileUtility, TheTwoPartSaveWritesThePairAndEitherPartOpensIt) {
  const std::vector<Snapshot> original = Elements();
  Answer({Path("patterns/skirt")});
  ASSERT_EQ(files::PatternFileCommand(14), 0);
  EXPECT_TRUE(fs::exists(Path("patterns/skirt.pa1")));
  EXPECT_TRUE(fs::exists(Path("patterns/skirt.pa2")));
  EXPECT_FALSE(fs::exists(Path("patterns/skirt.pan")));

  for (const char* chosen : {"patterns/skirt.pa2", "patterns/skirt.pa1", "patterns/skirt"}) {
    SCOPED_TRACE(chosen);
    Store(store::kKindLine, {0, 0, 99, 99}, {});
    Answer({Path(chosen)});
    ASSERT_EQ(files::PatternFileCommand(1), 0);
    EXPECT_EQ(Elements(), original);
  }
}

TEST_F(FileUtility, ShortFolderNamesAreJoinedToTheName) {
  // Relative to the current folder (the test's): folder names of one, two
  // and three bytes, where the program's path joining treats short folders
  // as drive forms.
  for (const char* folder : {"p", "ab", "abc"}) {
    SCOPED_TRACE(folder);
    fs::create_directories(Path(folder));
    Answer({std::string(folder) + "/coat.pan"});
    ASSERT_EQ(files::PatternFileCommand(4), 0);
    EXPECT_EQ(FilesIn(Path(folder)), std::vector<std::string>{"coat.pan"});
    Answer({std::string(folder) + "/coat.pan"});
    EXPECT_EQ(files::PatternFileCommand(1), 0);
  }
}

TEST_F(FileUtility, CancelOrAnUnusableChoiceAnswersOneAndChangesNothing) {
  const std::vector<Snapshot> original = Elements();
  files::CurrentPatternPath() = Path("patterns") + "\\kept";
  const struct {
    int16_t type;
    std::string answer;
    const char* told;  // the box that says why, if any
  } cases[] = {
      {4, "cancel", nullptr},
      {14, "cancel", nullptr},
      {1, "cancel", nullptr},
      // A file that is not there: said so, before the work pattern is touched.
      {1, Path("patterns/none.pan"), "does not exist or cannot be read"},
      // Not a pattern file.
      {1, Path("patterns/notes.txt"), nullptr},
      // A name the program's Shift-JIS texts cannot hold.
      {4, Path("patterns/\xF0\x9F\x98\x80.pan"), nullptr},
      // No name at all.
      {4, Path("patterns/.pan"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Answer({c.answer});
    if (c.told) platform::ui::ScriptAppend("box OK");
    EXPECT_EQ(files::PatternFileCommand(c.type), 1);
    std::vector<std::string> dialogs, boxes;
    for (const auto& e : platform::ui::ScriptLogTake()) {
      if (e.kind == "dialog") dialogs.push_back(e.answer);
      if (e.kind == "box") boxes.push_back(e.text);
    }
    ASSERT_EQ(boxes.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_NE(boxes[0].find(c.told), std::string::npos) << boxes[0];
    }
    EXPECT_EQ(dialogs, std::vector<std::string>{c.answer});
    EXPECT_TRUE(FilesIn(Path("patterns")).empty());
    EXPECT_EQ(Elements(), original);
    EXPECT_EQ(files::CurrentPatternPath(), Path("patterns") + "\\kept");
  }
}

// The dialogs propose the folder of the pattern last opened or saved; with
// none yet the folder the program was started from, but never one of the
// program's own folders (the work folder would show its work files).
TEST_F(FileUtility, DialogsProposeThePatternsFolderOrTheUsersOwn) {
  const std::string home = getenv("HOME") ? getenv("HOME") : "/tmp";
  platform::FoldersReset();
  platform::DocumentFolderSet(Path("start"));
  EXPECT_EQ(files::PatternDialogFolder(), Path("start"));
  files::CurrentPatternPath() = Path("patterns") + "/coat";
  EXPECT_EQ(files::PatternDialogFolder(), Path("patterns"));
  files::CurrentPatternPath().clear();
  ASSERT_EQ(platform::FoldersStart(Path("program"), Path("work"), Path("settings")), "");
  platform::DocumentFolderSet(Path("work"));
  EXPECT_EQ(files::PatternDialogFolder(), home) << "started in the work folder";
  platform::FoldersReset();
  fs::current_path(folder_);
}

TEST_F(FileUtility, ASaveThatCannotBeWrittenAsksForAnotherName) {
  // The folder does not exist: its drive cannot be asked for room (the disk
  // error box), nothing is written and the dialog comes back; cancelling it
  // then ends the command with 1.
  ASSERT_EQ(platform::ui::ScriptAppend("dialog " + Path("nowhere/coat.pan") +
                                       "\nbox OK\ndialog cancel\n"),
            0);
  EXPECT_EQ(files::PatternFileCommand(4), 1);
  EXPECT_EQ(BoxTitles().size(), 1u);
  EXPECT_FALSE(fs::exists(Path("nowhere")));
  EXPECT_TRUE(FilesIn(Path("patterns")).empty());
  EXPECT_TRUE(files::CurrentPatternPath().empty());

  // The second name is good: saved there.
  ASSERT_EQ(platform::ui::ScriptAppend("dialog " + Path("nowhere/coat.pan") + "\nbox OK\ndialog " +
                                       Path("patterns/coat.pan") + "\n"),
            0);
  EXPECT_EQ(files::PatternFileCommand(4), 0);
  EXPECT_EQ(FilesIn(Path("patterns")), std::vector<std::string>{"coat.pan"});
  EXPECT_EQ(files::CurrentPatternPath(), Path("patterns") + "\\coat");
}

TEST_F(FileUtility, ItemsChooseThePatternFileCommand) {
  const struct {
    int16_t item;
    int16_t type;  // -1: no pattern-file command
    bool dialog;
  } cases[] = {
      {10, 4, true},   {54, 4, true},   {51, 1, true},   {50, 0, false},
      {15, 9, false},  {11, 5, false},  {1, -1, false},  {21, -1, false},
      {40, -1, false}, {30, -1, false}, {60, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    files::FileUtilityReset();
    if (c.dialog) Answer({"cancel"});
    EXPECT_EQ(files::FileUtilityRun(c.item), 1) << "cancelled or nothing done";
    EXPECT_EQ(files::PatternFileCommandCalls(), c.type < 0 ? 0 : 1);
    if (c.type >= 0) {
      EXPECT_EQ(files::PatternFileCommandLastMode(), c.type);
    }
    EXPECT_EQ(DialogAnswers().size(), c.dialog ? 1u : 0u);
  }
  // A save through the item is a save.
  Answer({Path("patterns/coat.pan")});
  EXPECT_EQ(files::FileUtilityRun(54), 0);
  EXPECT_TRUE(fs::exists(Path("patterns/coat.pan")));
}

}  // namespace
