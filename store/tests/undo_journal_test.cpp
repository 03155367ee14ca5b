// The undo journal over work file 1: steps of stores, deletions and
// exchanges undone and redone, the layout of the journal file, whose it is
// and where it lies, the settings and the failures.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/sync.h"

#include "store/files/le_codec.h"
#include "store/files/undo_step_sides.h"
#include "store/tests/work_store_fixture.h"

namespace storetest {
namespace {

class UndoJournal : public WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    // The journal lies in the runtime folder: keep it in this test's own.
    platform::RuntimeFolderSet(folder_);
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    store::UndoControl(store::kUndoLevelsSet, 1);
    ASSERT_EQ(store::UndoJournalOpen(), 0);
    platform::ui::ScriptLogTake();
  }
  void TearDown() override {
    store::UndoJournalClose();
    platform::RuntimeFolderSet("");
    WorkStoreTest::TearDown();
  }

  // One command as the dispatcher runs it: a step begins, the work is done.
  template <typename Work>
  static void Command(Work work) {
    store::UndoControl(store::kUndoCommandBegin, 0);
    work();
  }

  static int16_t KindOf(int16_t n) {
    int16_t kind = -1;
    uint8_t entry[store::kEntrySize];
    store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, entry);
    return kind;
  }

  // The geometry of a live line, or an empty vector.
  static std::vector<float> LineOf(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = -1;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    if (kind != store::kKindLine) return {};
    return {sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]};
  }

  static int16_t ElementCount() { return store::WorkFileSlot(1).elementCount; }

  static std::string JournalOf(pid_t pid) {
    return "zorundo-" + std::to_string(static_cast<long>(pid)) + ".tmp";
  }
};

// Every running copy has a journal of its own, named by its process, in the
// per-user runtime folder; it goes at exit, and so do the journals copies
// that have ended left behind. A living copy's journal is never touched.
TEST_F(UndoJournal, EachCopyHasItsOwnJournalAndItGoesAtExit) {
  const std::string mine = folder_ + "/" + JournalOf(::getpid());
  EXPECT_EQ(std::string(store::UndoJournalPath()), mine);
  ASSERT_TRUE(std::filesystem::exists(mine));

  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string left = folder_ + "/" + JournalOf(ended);
  const std::string living = folder_ + "/" + JournalOf(::getppid());
  FileWrite(left, {1, 2, 3});
  FileWrite(living, {4, 5, 6});
  store::UndoJournalClose();
  EXPECT_FALSE(std::filesystem::exists(mine)) << "removed at exit";
  ASSERT_EQ(store::UndoJournalOpen(), 0);
  EXPECT_TRUE(std::filesystem::exists(mine));
  EXPECT_FALSE(std::filesystem::exists(left)) << "the journal of a copy that has ended";
  EXPECT_TRUE(std::filesystem::exists(living)) << "another running copy's journal";
  std::filesystem::remove(living);
}

// The journal is this user's alone (mode 0600), and a link planted under
// its name is never followed: what it points at stays as it was.
TEST_F(UndoJournal, TheJournalIsPrivateAndNeverFollowsALink) {
  const std::string mine = folder_ + "/" + JournalOf(::getpid());
  struct stat st {};
  ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  store::UndoJournalClose();
  const std::string target = folder_ + "/victim.dat";
  FileWrite(target, {7, 7, 7});
  ASSERT_EQ(::symlink(target.c_str(), mine.c_str()), 0);
  ASSERT_EQ(store::UndoJournalOpen(), 0);
  Command([] { StoreLine(1, 0, 0, 10, 10); });
  ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "a journal of its own, not the link";
  EXPECT_EQ(std::filesystem::file_size(target), 3u);
}

// A journal that cannot be made is told with its file, so that the user
// can see which folder is at fault.
TEST_F(UndoJournal, AJournalThatCannotBeMadeIsToldByItsName) {
  store::UndoJournalClose();
  FileWrite(folder_ + "/plain", {1});
  platform::RuntimeFolderSet(folder_ + "/plain");
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(store::UndoJournalOpen(), -1);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("File[" + folder_ + "/plain/" + JournalOf(::getpid()) + "]"),
            std::string::npos)
      << texts[0];
  EXPECT_FALSE(store::UndoJournalEnabled());
}

TEST_F(UndoJournal, AnUndoneStoreFreesTheEntryForTheNextStore) {
  int16_t n = 0;
  Command([&] { n = StoreLine(1, 0, 0, 1, 1); });
  ASSERT_EQ(n, 1);
  Announced().clear();
  EXPECT_EQ(store::UndoControl(store::kUndoBack, 0), 0);
  ASSERT_FALSE(Announced().empty());
  EXPECT_EQ(Announced().back().kind, store::ElementEventKind::StepUndone)
      << "the listeners (the reference index) hear of every undo";
  EXPECT_EQ(Announcements(store::ElementEventKind::Deleting), 1) << "the line is erased first";
  EXPECT_EQ(KindOf(1), 0) << "the entry is free";
  EXPECT_EQ(ElementCount(), 0);
  EXPECT_EQ(store::UndoStepsAvailable(), 0);
  EXPECT_EQ(store::RedoStepsAvailable(), 1);

  EXPECT_EQ(store::UndoControl(store::kUndoForward, 0), 0);
  EXPECT_EQ(LineOf(1), (std::vector<float>{0, 0, 1, 1})) << "redo brings the line back";
  EXPECT_EQ(ElementCount(), 1);
  store::UndoControl(store::kUndoBack, 0);

  int16_t again = 0;
  Command([&] { again = StoreLine(1, 5, 5, 6, 6); });
  EXPECT_EQ(again, 1) << "the freed number is taken again";
  EXPECT_EQ(LineOf(1), (std::vector<float>{5, 5, 6, 6}));
}

TEST_F(UndoJournal, AnUndoneDeletionRevivesTheElement) {
  Command([] { StoreLine(1, 0, 0, 2, 0); });
  Command([] { StoreLine(1, 0, 0, 0, 3); });
  Command([] { store::ElementDelete(1, 1); });
  ASSERT_TRUE(LineOf(1).empty());
  store::UndoControl(store::kUndoBack, 0);
  EXPECT_EQ(LineOf(1), (std::vector<float>{0, 0, 2, 0}));
  EXPECT_EQ(store::WorkFileSlot(1).liveCount, 2);
  EXPECT_EQ(store::WorkFileSlot(1).retiredCount, 0);
  store::UndoControl(store::kUndoForward, 0);
  EXPECT_TRUE(LineOf(1).empty());
  EXPECT_EQ(LineOf(2), (std::vector<float>{0, 0, 0, 3}));
  EXPECT_EQ(store::WorkFileSlot(1).liveCount, 1);
}

TEST_F(UndoJournal, AnOutlineOfTheMostEntriesComesBackWhole) {
  // 3 points, 266 entries and 4 further bytes (entries and further bytes
  // share 270 places): the count block runs to short 271, past what a
  // 270-short block could hold.
  store::ElementScratchBuffers sc;
  std::fill(sc.aux, sc.aux + store::kElementAuxShorts, 0);
  sc.aux[0] = 3;
  sc.aux[1] = 266;
  for (int k = 0; k < 266; ++k) sc.aux[2 + k] = static_cast<int16_t>(k + 1);
  sc.aux[268] = 4;
  sc.aux[269] = 11;
  sc.aux[270] = 22;
  sc.aux[271] = 33;
  const float points[6] = {0, 0, 4, 0, 4, 3};
  std::copy(points, points + 6, sc.rec);
  const std::vector<int16_t> aux(sc.aux, sc.aux + 272);
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t n = 0;
  Command([&] {
    ASSERT_EQ(store::ElementStore(1, store::kKindOutline, attrs, sc.rec, sc.aux, &n), 0);
  });
  ASSERT_GT(n, 0);
  Command([&] { store::ElementDelete(1, n); });
  store::UndoControl(store::kUndoBack, 0);

  std::fill(sc.aux, sc.aux + store::kElementAuxShorts, 0);
  int16_t kind = -1;
  store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
  ASSERT_EQ(kind, store::kKindOutline);
  for (int k = 0; k < 272; ++k)
    EXPECT_EQ(sc.aux[k], aux[static_cast<size_t>(k)]) << "count short " << k;
  EXPECT_EQ(std::vector<float>(sc.rec, sc.rec + 6), std::vector<float>(points, points + 6));
}

TEST_F(UndoJournal, AnUndoneExchangeRestoresTheOldGeometryUnderTheSameNumber) {
  int16_t n = 0;
  Command([&] { n = StoreLine(1, 0, 0, 1, 0); });
  Command([&] {
    store::ElementScratchBuffers sc;
    sc.rec[0] = 3;
    sc.rec[1] = 3;
    sc.rec[2] = 4;
    sc.rec[3] = 4;
    int16_t number = n;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
  });
  ASSERT_EQ(LineOf(n), (std::vector<float>{3, 3, 4, 4}));
  store::UndoControl(store::kUndoBack, 0);
  EXPECT_EQ(LineOf(n), (std::vector<float>{0, 0, 1, 0}));
  EXPECT_EQ(store::WorkFileSlot(1).liveCount, 1);
  store::UndoControl(store::kUndoForward, 0);
  EXPECT_EQ(LineOf(n), (std::vector<float>{3, 3, 4, 4}));
  store::UndoControl(store::kUndoBack, 0);
  store::UndoControl(store::kUndoBack, 0);
  EXPECT_TRUE(LineOf(n).empty());
  EXPECT_EQ(ElementCount(), 0);
}

// An editing command rewrites several elements, or one element twice, in
// one step: one undo brings every old geometry back.
TEST_F(UndoJournal, OneUndoTakesBackEveryExchangeOfTheStep) {
  int16_t a = 0, b = 0;
  Command([&] {
    a = StoreLine(1, 0, 0, 1, 0);
    b = StoreLine(1, 0, 0, 2, 0);
  });
  auto update = [](int16_t n, float x) {
    store::ElementScratchBuffers sc;
    sc.rec[0] = x;
    sc.rec[1] = x;
    sc.rec[2] = x + 1;
    sc.rec[3] = x + 1;
    int16_t number = n;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
  };
  Command([&] {
    update(a, 5);
    update(b, 6);
    update(a, 7);
  });
  ASSERT_EQ(LineOf(a), (std::vector<float>{7, 7, 8, 8}));
  ASSERT_EQ(LineOf(b), (std::vector<float>{6, 6, 7, 7}));
  store::UndoControl(store::kUndoBack, 0);
  EXPECT_EQ(LineOf(a), (std::vector<float>{0, 0, 1, 0}));
  EXPECT_EQ(LineOf(b), (std::vector<float>{0, 0, 2, 0}));
}

TEST_F(UndoJournal, ANewStepAfterUndosDropsTheRedoHistory) {
  for (int k = 0; k < 3; ++k) Command([&] { StoreLine(1, 0, 0, static_cast<float>(k + 1), 0); });
  store::UndoControl(store::kUndoCommandBegin, 0);  // the next command closes the third step
  EXPECT_EQ(store::UndoStepsAvailable(), 3);
  store::UndoControl(store::kUndoBack, 0);
  store::UndoControl(store::kUndoBack, 0);
  EXPECT_EQ(store::UndoStepsAvailable(), 1);
  EXPECT_EQ(store::RedoStepsAvailable(), 2);
  Command([] { StoreLine(1, 9, 9, 8, 8); });
  store::UndoControl(store::kUndoCommandBegin, 0);
  EXPECT_EQ(store::UndoStepsAvailable(), 2);
  EXPECT_EQ(store::RedoStepsAvailable(), 0);
  EXPECT_EQ(store::UndoStepForward(), 0);
  EXPECT_EQ(LineOf(2), (std::vector<float>{9, 9, 8, 8}));
}

// A command's change beside the elements (a table of a higher module) goes
// back and forward with the step its element changes are in, and with no
// other: a side change per step stands for a table value, here a string of
// the steps it has seen.
TEST_F(UndoJournal, SideChangesFollowTheirOwnStep) {
  std::string table = "base";
  const auto command = [&](float x, std::string after) {
    Command([&] {
      const std::string before = table;
      StoreLine(1, 0, 0, x, 0);
      table = after;
      EXPECT_TRUE(store::UndoStepSideAttach(
          {[&table, before] { table = before; }, [&table, after] { table = after; }}));
    });
  };
  EXPECT_FALSE(store::UndoStepSideAttach({[&] { table = "wrong"; }, nullptr}))
      << "no step is open before anything is journalled";
  command(1, "one");
  Command([] { StoreLine(1, 0, 0, 2, 0); });  // a step without a side change
  command(3, "three");
  store::UndoControl(store::kUndoCommandBegin, 0);

  struct Case {
    store::UndoMode mode;
    const char* table;
    int16_t elements;
  };
  for (const Case& c : {Case{store::kUndoBack, "one", 2}, Case{store::kUndoBack, "one", 1},
                        Case{store::kUndoBack, "base", 0}, Case{store::kUndoForward, "one", 1},
                        Case{store::kUndoForward, "one", 2}, Case{store::kUndoForward, "three", 3},
                        Case{store::kUndoBack, "one", 2}}) {
    store::UndoControl(c.mode, 0);
    EXPECT_EQ(table, c.table) << "after " << (c.mode == store::kUndoBack ? "undo" : "redo")
                              << " to " << c.elements << " lines";
    EXPECT_EQ(ElementCount(), c.elements);
  }

  // A new step after the undone third one takes its number: the third's side
  // change is gone with its redo and is not run for the new step.
  command(4, "four");
  store::UndoControl(store::kUndoCommandBegin, 0);
  store::UndoControl(store::kUndoBack, 0);
  EXPECT_EQ(table, "one");
  store::UndoControl(store::kUndoForward, 0);
  EXPECT_EQ(table, "four");

  // Two side changes in one step: undo puts back the first one's before.
  Command([&] {
    for (const char* after : {"five", "six"}) {
      const std::string before = table;
      StoreLine(1, 0, 0, 5, 0);
      table = after;
      store::UndoStepSideAttach(
          {[&table, before] { table = before; }, [&table, a = std::string(after)] { table = a; }});
    }
  });
  store::UndoControl(store::kUndoBack, 0);
  EXPECT_EQ(table, "four");
  store::UndoControl(store::kUndoForward, 0);
  EXPECT_EQ(table, "six");

  // A reset forgets them all.
  store::UndoControl(store::kUndoReset, 0);
  table = "kept";
  store::UndoControl(store::kUndoBack, 0);
  EXPECT_EQ(table, "kept");
}

TEST_F(UndoJournal, ACommandThatChangesNothingLeavesNoStep) {
  Command([] { StoreLine(1, 0, 0, 1, 1); });
  store::UndoControl(store::kUndoCommandBegin, 0);
  const std::vector<uint8_t> before = FileBytes(store::UndoJournalPath());
  Command([] { LineOf(1); });
  store::UndoControl(store::kUndoCommandBegin, 0);
  EXPECT_EQ(store::UndoStepsAvailable(), 1);
  EXPECT_EQ(FileBytes(store::UndoJournalPath()), before);
}

TEST_F(UndoJournal, UndoChosenInsideACommandLeavesItsStepOpen) {
  Command([] { StoreLine(1, 0, 0, 1, 1); });
  store::UndoCommand running{0, 5, 2, 2};
  store::UndoCommandSourceSet([&running] { return running; });
  store::UndoControl(store::kUndoCommandBegin, 0);
  EXPECT_EQ(store::UndoStepsAvailable(), 0) << "the interrupted command's step is still open";
  running = store::UndoCommand{};
  store::UndoControl(store::kUndoCommandBegin, 0);
  EXPECT_EQ(store::UndoStepsAvailable(), 1);
  store::UndoCommandSourceSet(nullptr);
}

TEST_F(UndoJournal, OneStoredLineLaidOutByteByByte) {
  const store::WorkFile& wf = store::WorkFileSlot(1);
  const int16_t dataPage = wf.dataAppendPage, dataOffset = wf.dataAppendOffset;
  Command([] { StoreLine(1, 1, 2, 5, 3); });
  store::UndoControl(store::kUndoCommandBegin, 0);
  uint8_t entry[store::kEntrySize];
  int16_t kind = 0;
  store::ElementEntryRawIo(1, store::kEntryRead, 1, &kind, entry);

  // m = 5 untouched count shorts, o = 16 / 4 + 5 geometry items.
  const int record = 68 + 2 * 5 + 4 * 9;
  Golden g;
  g.S(11).S(1).S(0).S(record).S(0).S(record).S(0);  // opening step record: one store
  g.S(0).S(0).S(0).S(1).S(1).S(dataPage).S(dataOffset);
  g.S(101).S(46).S(0).S(0).S(0).S(1).S(0).S(2);  // image header
  g.bytes.insert(g.bytes.end(), entry, entry + store::kEntrySize);
  g.F(1).F(2).F(5).F(3);  // the line's extent
  g.S(5).S(9);
  for (int k = 0; k < 5; ++k) g.S(-1);
  g.F(1).F(2).F(5).F(3).Zeros(20);
  g.S(11).S(1).S(0).S(record).S(0).S(record).S(0);  // closing step record
  g.S(1)
      .S(0)
      .S(1)
      .S(wf.indexAppendPage)
      .S(wf.indexAppendOffset)
      .S(wf.dataAppendPage)
      .S(wf.dataAppendOffset);
  EXPECT_EQ(FileBytes(store::UndoJournalPath()), g.bytes);
  EXPECT_EQ(wf.indexAppendOffset, 33);
}

TEST_F(UndoJournal, SettingsAndRecordingSwitches) {
  EXPECT_EQ(store::UndoControl(store::kUndoLevelsSet, 25), 0);
  EXPECT_EQ(store::UndoLevels(), 20);
  EXPECT_EQ(FileBytes("$$undo.par"), (std::vector<uint8_t>{20, 0}));
  store::UndoControl(store::kUndoLevelsSet, 0);
  EXPECT_EQ(store::UndoLevels(), 20) << "0 changes nothing";
  FileWrite("$$undo.par", {3, 0});
  store::UndoControl(store::kUndoLevelsRead, 0);
  EXPECT_EQ(store::UndoLevels(), 3);

  store::UndoControl(store::kUndoNoReuseSet, 1);
  EXPECT_EQ(store::UndoNoReuseFlag(), 1);
  store::UndoControl(store::kUndoCommandBegin, 0);
  EXPECT_EQ(store::UndoControl(store::kUndoStopped, 0), 0);
  store::UndoControl(store::kUndoCommandStop, 0);
  EXPECT_EQ(store::UndoControl(store::kUndoStopped, 0), 3);
  StoreLine(1, 0, 0, 1, 1);  // recording is stopped for this command
  store::UndoControl(store::kUndoCommandBegin, 0);
  EXPECT_EQ(store::UndoStepsAvailable(), 0);

  store::UndoJournalSuspend();
  store::UndoJournalSuspend();
  EXPECT_FALSE(store::UndoJournalEnabled());
  store::UndoJournalResume();
  EXPECT_TRUE(store::UndoJournalEnabled());

  platform::ui::ScriptAppend("box OK\nbox OK\nbox OK");
  store::UndoControl(store::kUndoLevelsSet, -5);
  EXPECT_EQ(store::UndoLevels(), 0);
  EXPECT_EQ(store::UndoControl(store::kUndoBack, 0), 2) << "undo off";
  EXPECT_EQ(BoxTitles().size(), 1u);
}

TEST_F(UndoJournal, AWriteErrorSwitchesUndoOffWithItsMessage) {
  Command([] { StoreLine(1, 0, 0, 1, 1); });
  store::UndoControl(store::kUndoCommandBegin, 0);
  const int64_t size = static_cast<int64_t>(FileBytes(store::UndoJournalPath()).size());

  // Let the file system refuse the journal's next record.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit old = {};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = static_cast<rlim_t>(size + 40);
  setrlimit(RLIMIT_FSIZE, &small);
  platform::ui::ScriptAppend("box OK\nbox OK\nbox OK");
  Command([] { StoreLine(1, 2, 2, 3, 3); });
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);

  std::vector<std::string> titles, texts;
  for (auto& e : platform::ui::ScriptLogTake()) {
    if (e.kind != "box") continue;
    titles.push_back(e.title);
    texts.push_back(e.text);
  }
  const auto at = std::find(titles.begin(), titles.end(), "UNDO Write");
  ASSERT_NE(at, titles.end());
  const std::string& told = texts[static_cast<size_t>(at - titles.begin())];
  EXPECT_NE(told.find(store::UndoJournalPath()), std::string::npos) << told;
  EXPECT_FALSE(store::UndoJournalEnabled());
  EXPECT_EQ(store::UndoStepsAvailable(), 0);
  EXPECT_EQ(LineOf(2), (std::vector<float>{2, 2, 3, 3})) << "the store itself went through";
  EXPECT_EQ(store::UndoControl(store::kUndoBack, 0), 0);
  EXPECT_EQ(LineOf(2), (std::vector<float>{2, 2, 3, 3})) << "nothing is undone any more";
}

}  // namespace
}  // namespace storetest
