// The pattern-file command: the overwrite question, saving into one or two
// folders with the information block, the older formats, opening, and
// deleting, moving and copying saved files; and the disk-space check.
#include <gtest/gtest.h>

#include <filesystem>

#include <deque>

#include "files/file_screen.h"
#include "files/file_ops.h"
#include "files/pattern_source.h"
#include "files/save_dispatch.h"
#include "files/tests/pattern_file_fixture.h"
#include "store/files/le_codec.h"

namespace {

namespace fs = std::filesystem;

// The overwrite question answers from a queue the test fills, in place of
// the form on the screen; an empty queue cancels.
std::deque<int16_t>& OverwriteAnswers() {
  // Static because the lambda that answers the question captures nothing and cannot reach a member
  // of the fixture. The queue therefore outlives a test, and SetUp empties it.
  static std::deque<int16_t> answers;
  return answers;
}

class SaveDispatch : public filestest::PatternFileTest {
 protected:
  void SetUp() override {
    PatternFileTest::SetUp();
    OverwriteAnswers().clear();
    files::FileCommandScreen screen = filestest::ScreenForTests();
    screen.overwriteAsk = []() -> int16_t {
      if (OverwriteAnswers().empty()) return 1;
      const int16_t answer = OverwriteAnswers().front();
      OverwriteAnswers().pop_front();
      return answer;
    };
    files::FileCommandScreenSet(screen);
    // Two lines to begin with; the counts of 3 and 4 in the open test build on them.
    Store(store::kKindLine, {0, 0, 10, 10}, {});
    Store(store::kKindLine, {0, 0, 20, 10}, {});
  }
  void TearDown() override {
    // Takes the queue's answer function out again, so that it is not left installed for later
    // tests.
    files::FileCommandScreenSet({});
    PatternFileTest::TearDown();
  }
  // The folder list of one folder.
  std::string One() const { return folder_ + std::string(1, '\0'); }
};

TEST_F(SaveDispatch, OverwriteQuestionDecidesWhetherTheOldFileIsReplaced) {
  // Answers 0 and 1 both cancel, 2 refuses and 3 replaces; the file may change only for 3.
  const struct {
    int16_t answer;
    int16_t result;
    bool replaced;
  } cases[] = {{1, files::kDispatchCancelled, false},
               {0, files::kDispatchCancelled, false},
               {2, files::kDispatchRefused, false},
               {3, files::kDispatchDone, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Written anew for each answer. Three bytes are far less than a saved pattern, so a larger
    // size afterwards means the file was replaced.
    FileWrite(Path("coat.pan"), {1, 2, 3});
    OverwriteAnswers().push_back(c.answer);
    EXPECT_EQ(
        files::PatternSaveDispatch(files::kDispatchSave, One().c_str(), nullptr, "coat", ".pan"),
        c.result);
    EXPECT_EQ(fs::file_size(Path("coat.pan")) > 3, c.replaced);
  }
  // No name: refused before anything is asked.
  EXPECT_EQ(files::PatternSaveDispatch(files::kDispatchSave, One().c_str(), nullptr, "", ".pan"),
            files::kDispatchRefused);
}

TEST_F(SaveDispatch, SaveWritesEveryFolderOfTheListWithItsInformationBlock) {
  fs::create_directories(Path("second"));
  // Two folders, each ended by a zero, and one more zero to end the list.
  const std::string list = folder_ + std::string(1, '\0') + Path("second") + std::string(2, '\0');
  ASSERT_EQ(files::PatternSaveDispatch(files::kDispatchSave, list.c_str(), nullptr, "coat", ".pan"),
            files::kDispatchDone);
  int16_t year = 0, month = 0, day = 0, weekday = 0;
  files::DateTodayGet(&year, &month, &day, &weekday);
  for (const std::string& file : {Path("coat.pan"), Path("second/coat.pan")}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> b = FileBytes(file);
    ASSERT_GT(b.size(), 4096u);
    EXPECT_EQ(store::LeShortGet(b.data() + 10), 10010);
    EXPECT_EQ(store::LeShortGet(b.data() + 30), 1);  // information head
    // In a single file the information block starts at byte 30 and the record 20 bytes into it, so
    // the name is at 50, the year at 60 and the day at 64. The name is filled up with blanks to 8
    // characters.
    EXPECT_EQ(std::string(b.begin() + 50, b.begin() + 58), "coat    ");
    EXPECT_EQ(store::LeShortGet(b.data() + 50 + 10), year);
    EXPECT_EQ(store::LeShortGet(b.data() + 50 + 14), day);
  }
  EXPECT_EQ(std::string(files::PatternInfo().current.name, 8), "coat    ");
  EXPECT_EQ(files::SavedFileForm(), 2);
}

TEST_F(SaveDispatch, EachSaveKindWritesItsFormatAndForm) {
  // A two-part file keeps the information block at the very start of its second part, so its row
  // has offset 0 where the single files have 30.
  const struct {
    int16_t kind;
    const char* ext;
    const char* header;  // the file with the header
    const char* info;    // the file with the information block, and where
    size_t infoAt;
    int16_t version;
  } cases[] = {
      {files::kDispatchSave, ".pan", "k.pan", "k.pan", 30, 10010},
      {files::kDispatchSave10003, ".pa1", "k.pa1", "k.pa2", 0, 10003},
      {files::kDispatchSave10009, ".pan", "k.pan", "k.pan", 30, 10009},
      {files::kDispatchSave10008, ".pan", "k.pan", "k.pan", 30, 10008},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Three of the rows write k.pan. If it were still there, the overwrite question would come up,
    // and the empty queue would cancel the save.
    for (const char* e : {".pan", ".pa1", ".pa2"}) fs::remove(Path(std::string("k") + e));
    ASSERT_EQ(files::PatternSaveDispatch(c.kind, One().c_str(), nullptr, "k", c.ext),
              files::kDispatchDone);
    const std::vector<uint8_t> head = FileBytes(Path(c.header));
    ASSERT_GE(head.size(), 12u);
    EXPECT_EQ(store::LeShortGet(head.data() + 10), c.version);
    const std::vector<uint8_t> info = FileBytes(Path(c.info));
    // The head and the start of the record take 20 bytes and the name 8, so 28 bytes must be there
    // before they are read.
    ASSERT_GE(info.size(), c.infoAt + 28);
    EXPECT_EQ(store::LeShortGet(info.data() + c.infoAt), 1);
    EXPECT_EQ(std::string(info.begin() + static_cast<long>(c.infoAt) + 20,
                          info.begin() + static_cast<long>(c.infoAt) + 28),
              "k       ");
  }
}

TEST_F(SaveDispatch, OpenLoadsThePatternAndItsInformation) {
  Store(store::kKindLine, {0, 0, 30, 10}, {});
  ASSERT_EQ(
      files::PatternSaveDispatch(files::kDispatchSave, One().c_str(), nullptr, "coat", ".pan"),
      files::kDispatchDone);
  // Cleared so that the name found after loading must have come from the file.
  files::PatternInfo().current = files::PatternInfoRecord{};
  // A fourth line that is not in the file. Loading has to replace the work pattern and bring the
  // count back to 3.
  Store(store::kKindLine, {0, 0, 40, 10}, {});
  char ext[5];
  ASSERT_EQ(files::PatternSourceFind(1, folder_.c_str(), "coat", ext), 2);
  ASSERT_EQ(files::PatternSaveDispatch(files::kDispatchLoad, One().c_str(), nullptr, "coat", ext),
            files::kDispatchDone);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, 3);
  EXPECT_EQ(std::string(files::PatternInfo().current.name, 8), "coat    ");
  // Information only: the work pattern stays.
  Store(store::kKindLine, {0, 0, 50, 10}, {});
  ASSERT_EQ(files::PatternSaveDispatch(files::kDispatchInfo, One().c_str(), nullptr, "coat", ext),
            files::kDispatchDone);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, 4);
}

TEST_F(SaveDispatch, CopyMoveAndDeleteTakeBothPartsOfATwoPartFile) {
  // The parts differ in length and content, so a copy that mixed them up would be noticed.
  FileWrite(Path("p.pa1"), {1, 1, 1});
  FileWrite(Path("p.pa2"), {2, 2});
  fs::create_directories(Path("to"));
  const std::string to = Path("to");
  // Only ".pa1" is named; the second part has to be found from it. The source is a folder list
  // with its zeros, the target a plain folder path.
  ASSERT_EQ(
      files::PatternSaveDispatch(files::kDispatchCopy, One().c_str(), to.c_str(), "p", ".pa1"),
      files::kDispatchDone);
  EXPECT_EQ(FileBytes(Path("to/p.pa1")), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(FileBytes(Path("to/p.pa2")), (std::vector<uint8_t>{2, 2}));
  EXPECT_TRUE(fs::exists(Path("p.pa2")));
  // The copy keeps the source's date (to the two seconds of a DOS time).
  const auto drift = fs::last_write_time(Path("to/p.pa1")) - fs::last_write_time(Path("p.pa1"));
  EXPECT_LT(std::chrono::abs(drift), std::chrono::seconds(3));

  // A target folder that does not exist: 7, and the source stays.
  const std::string nowhere = Path("nowhere");
  EXPECT_EQ(
      files::PatternSaveDispatch(files::kDispatchMove, One().c_str(), nowhere.c_str(), "p", ".pa1"),
      files::kDispatchTargetFailed);
  EXPECT_TRUE(fs::exists(Path("p.pa1")));

  fs::create_directories(Path("moved"));
  const std::string moved = Path("moved");
  ASSERT_EQ(
      files::PatternSaveDispatch(files::kDispatchMove, One().c_str(), moved.c_str(), "p", ".pa1"),
      files::kDispatchDone);
  EXPECT_TRUE(fs::exists(Path("moved/p.pa1")));
  EXPECT_FALSE(fs::exists(Path("p.pa1")));
  // Both parts have to leave the source folder, not just the one named in the call.
  EXPECT_FALSE(fs::exists(Path("p.pa2")));

  // Delete takes its folder as a list like the other commands, so the plain path needs its closing
  // zero.
  const std::string movedList = moved + std::string(1, '\0');
  ASSERT_EQ(
      files::PatternSaveDispatch(files::kDispatchDelete, movedList.c_str(), nullptr, "p", ".pa1"),
      files::kDispatchDone);
  EXPECT_FALSE(fs::exists(Path("moved/p.pa1")));
  EXPECT_FALSE(fs::exists(Path("moved/p.pa2")));
}

TEST_F(SaveDispatch, SpaceCheckAsksTheDriveOfTheFolder) {
  ASSERT_EQ(files::SaveSpaceCheck(folder_.c_str()), 0);
  // Started at -1 so that values the call does not fill in fail the lower bound.
  int32_t before = -1, after = -1;
  files::SaveSpaceLastUse(&before, &after);
  EXPECT_GE(before, 0);
  EXPECT_LE(after, 100);
  EXPECT_GE(after, before);
  // A folder whose drive cannot be asked has no room: the disk error box.
  platform::ui::ScriptAppend("box OK");
  // The check reports no room as 1 and shows exactly one box, whose answer has to be queued
  // beforehand.
  EXPECT_EQ(files::SaveSpaceCheck(Path("nowhere").c_str()), 1);
  EXPECT_EQ(BoxTitles().size(), 1u);
}

}  // namespace
