// The command line of the program: words, folder and file name, the
// interface-file and area forms, paths that do not fit, drive letters; and
// the save-back question at exit, which concerns the command line's pattern
// only while it is the one being worked on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/pattern_info.h"
#include "files/interface_file.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/file_ops.h"
#include "files/pattern_source.h"
#include "store/elements/element_ops.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "shell/commands/command_table.h"
#include "shell/startup.h"
#include "shell/screens/system_page.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

// Runs the program's command line handling in a temporary folder that holds copies of the two
// table files. The tests call CommandLineRun in its order of use: 0 takes the line apart, 1 loads
// the pattern it names, and 2 asks the save-back question at exit. Results are read from
// CommandLine(), from SaveBackPending() and from the script log of boxes. That state and the
// current folder belong to the whole process, so the fixture resets or restores them around each
// test. The save-back tests build on this fixture and add the command table, the value heap and
// the work files.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/quelmar-cmdline-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    previous_ = fs::current_path();
    for (const char* f : {"zive-venq.tbl", "zive-venq.mes"})
      fs::copy_file(fs::path(QUELMAR_BIN_DIR) / f, fs::path(folder_) / f);
    // Relative names, such as the "zor.itf" the system page opens, are looked up from here.
    fs::current_path(folder_);
    StartupReset();
    files::InterfaceFileReset();
    // Drops records left by an earlier test, since the tests count the boxes in the log.
    ui::ScriptLogTake();
  }
  void TearDown() override {
    StartupReset();
    files::InterfaceFileReset();
    // With an error code the filesystem calls report failure instead of throwing, so the cleanup
    // runs to its end.
    std::error_code ignored;
    // The process leaves the temporary folder before that folder is removed.
    fs::current_path(previous_, ignored);
    fs::remove_all(folder_, ignored);
  }
  std::string folder_;
  fs::path previous_;
};

// Backslash, slash and drive colon all end the folder part. A separator between folder and name is
// dropped, but the colon of "C:" and the lone "/" of the root stay, because without them the
// folder would mean another place.
TEST_F(CommandLineTest, PathsSplitIntoFolderAndFileName) {
  struct Case {
    const char* line;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\work\\coat.pan", "C:\\work", "coat.pan"},
      {"C:coat", "C:", "coat"},
      {"coat", "", "coat"},
      {"C:\\work\\", "", "C:\\work\\"},  // no name after the separator: the whole path
      {"/home/maker/coat.pan", "/home/maker", "coat.pan"},
      {"/coat.pan", "/", "coat.pan"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(CommandLineRun(0, c.line), 0) << c.line;
    const CommandLineState& s = CommandLine();
    EXPECT_STREQ(s.folder, c.folder) << c.line;
    EXPECT_STREQ(s.fileName, c.name) << c.line;
    EXPECT_EQ(s.fileGiven, 1) << c.line;
    EXPECT_EQ(s.noFile, 0) << c.line;
    EXPECT_EQ(s.fullScreen, 1) << c.line;
    EXPECT_EQ(s.interfaceMode, 0) << c.line;
  }
}

// A run of blanks counts as one separator. Quotes are ordinary characters kept in the words, so a
// quoted path with a blank in it still falls into two.
TEST_F(CommandLineTest, BlanksSeparateWordsAndQuotesMeanNothing) {
  ASSERT_EQ(CommandLineRun(0, "coat.pan  area   front"), 0);
  EXPECT_STREQ(CommandLine().words[0], "coat.pan");
  EXPECT_STREQ(CommandLine().words[1], "area");
  EXPECT_STREQ(CommandLine().words[2], "front");
  ASSERT_EQ(CommandLineRun(0, "\"C:\\my work\\coat.pan\""), 0);
  EXPECT_STREQ(CommandLine().words[0], "\"C:\\my");
  EXPECT_STREQ(CommandLine().words[1], "work\\coat.pan\"");
  // Words past the twentieth run on into the last one.
  std::string many;
  // Makes w0 to w21, two more than there are places; the surplus is joined on without its blanks.
  for (int i = 0; i < 22; ++i) many += "w" + std::to_string(i) + " ";
  ASSERT_EQ(CommandLineRun(0, many.c_str()), 0);
  EXPECT_STREQ(CommandLine().words[18], "w18");
  EXPECT_STREQ(CommandLine().words[19], "w19w20w21");
}

TEST_F(CommandLineTest, AnEmptyLineShowsTheStartPictureAndLoadsNothing) {
  // The cast gives both list entries the type const char*; a bare nullptr would keep the list's
  // type from being deduced.
  for (const char* line : {"", static_cast<const char*>(nullptr)}) {
    ASSERT_EQ(CommandLineRun(0, line), 0);
    EXPECT_EQ(CommandLine().noFile, 1);
    EXPECT_EQ(CommandLine().fileGiven, 0);
    EXPECT_EQ(CommandLine().fullScreen, 1);
    // The load step has nothing to do here and must still succeed, leaving no pattern to offer at
    // exit.
    EXPECT_EQ(CommandLineRun(1), 0);
    EXPECT_FALSE(SaveBackPending());
  }
}

TEST_F(CommandLineTest, TheInterfaceFormRunsInAWindowOrFullScreen) {
  std::ofstream(folder_ + "/zor.itf") << "x\n";
  const std::string path = folder_ + "/zor.itf";
  ASSERT_EQ(CommandLineRun(0, (path + " itf").c_str()), 0);
  EXPECT_EQ(CommandLine().interfaceMode, 1);
  EXPECT_EQ(InterfaceModeFlag(), 1);
  // The word "itf" alone selects the window; a third word "full", tried below, brings back the
  // full screen.
  EXPECT_EQ(CommandLine().fullScreen, 0);
  EXPECT_EQ(CommandLine().fileGiven, 0) << "nothing is loaded or offered for saving";
  EXPECT_EQ(CommandLine().interfacePath, path);
  EXPECT_TRUE(files::InterfaceFileIsOpen());
  ASSERT_EQ(CommandLineRun(0, (path + " itf full").c_str()), 0);
  EXPECT_EQ(CommandLine().fullScreen, 1);

  // A missing interface file ends the start with the runner's message.
  ui::ScriptAppend("box OK");
  // Unlike a refused path, which returns 0 and lets the program start without a file, this returns
  // 1.
  EXPECT_EQ(CommandLineRun(0, (folder_ + "/none.itf itf").c_str()), 1);
  const auto log = ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].text.find("none.itf"), std::string::npos);
}

TEST_F(CommandLineTest, TheSystemPageRecordsTheInterfaceFileItReopens) {
  std::ofstream(folder_ + "/zor.itf") << "x\n";
  std::ofstream(folder_ + "/first.itf") << "x\n";
  // Starting on another interface file makes the change to "zor.itf" visible afterwards.
  ASSERT_EQ(CommandLineRun(0, (folder_ + "/first.itf itf").c_str()), 0);
  store::ValueHandle values[10] = {};
  EXPECT_EQ(SystemCommandRun(CommandTriple{0, 12, 1}, values), 0);
  EXPECT_TRUE(files::InterfaceFileIsOpen());
  EXPECT_EQ(CommandLine().interfacePath, "zor.itf");
  // One that cannot be opened is not recorded.
  CommandLineInterfacePathSet("other.itf");
  // This made-up name acts as a marker: if the failing reopen below recorded anything, it would be
  // overwritten.
  EXPECT_EQ(CommandLine().interfacePath, "other.itf");
  // With the file gone, the same command that worked above now fails and shows a box.
  fs::remove(folder_ + "/zor.itf");
  ui::ScriptAppend("box OK");
  SystemCommandRun(CommandTriple{0, 12, 1}, values);
  ui::ScriptLogTake();
  EXPECT_FALSE(files::InterfaceFileIsOpen());
  EXPECT_EQ(CommandLine().interfacePath, "other.itf");
}

TEST_F(CommandLineTest, APathThatDoesNotFitIsRefusedNotCut) {
  struct Case {
    std::string line;
  } cases[] = {
      {std::string(80, 'a') + ".pan"},             // word over 79 bytes
      {"/" + std::string(64, 'f') + "/coat.pan"},  // folder over 63 bytes
      {"/work/" + std::string(64, 'n')},           // name over 63 bytes
      {"coat.pan " + std::string(1100, 'x')},      // line over the limit
  };
  for (const Case& c : cases) {
    std::string error;
    // One answer is queued for each case because each refusal shows exactly one box; a script line
    // that cannot be read is reported through the error text.
    ASSERT_EQ(ui::ScriptAppend("box OK", &error), 0) << error;
    ASSERT_EQ(CommandLineRun(0, c.line.c_str()), 0);
    EXPECT_TRUE(CommandLine().refused) << c.line.size();
    // A refused path counts as no file at all, so no shortened name can be loaded or later written
    // to.
    EXPECT_EQ(CommandLine().fileGiven, 0);
    EXPECT_EQ(CommandLine().noFile, 1);
    const auto log = ui::ScriptLogTake();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "StartUp");
  }
  // At the limits (a word of 79 bytes, folder and name of 63) the path is
  // taken whole.
  struct Fit {
    std::string folder, name;
  } fits[] = {{"/" + std::string(62, 'f'), "c.pan"},
              {"/w", std::string(59, 'n') + ".pan"},
              {"/" + std::string(40, 'f'), std::string(33, 'n') + ".pan"}};
  // The three cases reach the limits in turn: a folder of 1 + 62 = 63 bytes, a name of 59 + 4 =
  // 63, and a whole word of 41 + 1 + 37 = 79.
  for (const Fit& f : fits) {
    ASSERT_EQ(CommandLineRun(0, (f.folder + "/" + f.name).c_str()), 0);
    EXPECT_FALSE(CommandLine().refused) << f.folder;
    EXPECT_EQ(std::string(CommandLine().folder), f.folder);
    EXPECT_EQ(std::string(CommandLine().fileName), f.name);
  }
}

// A letter of either case followed by a colon gives its place in the alphabet, so "c:" is 3 and
// "Z:" is 26. A digit, a missing colon, an empty path and null all give 0.
TEST_F(CommandLineTest, DriveLetters) {
  struct Case {
    const char* path;
    int16_t drive;
  } cases[] = {{"c:\\work", 3}, {"C:", 3}, {"Z:\\", 26}, {"a:x", 1},  {"\\work", 0},
               {"1:\\work", 0}, {"c", 0},  {"", 0},      {"/home", 0}};
  for (const Case& c : cases) EXPECT_EQ(DriveLetterNumber(c.path), c.drive) << c.path;
  EXPECT_EQ(DriveLetterNumber(nullptr), 0);
}

// The save-back question needs the work files and the value heap.
class SaveBackTest : public CommandLineTest {
 protected:
  void SetUp() override {
    // The base goes first, so the remaining steps run with the temporary folder current and the
    // startup state reset.
    CommandLineTest::SetUp();
    CommandTableReset();
    int16_t status = 1;
    CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    ASSERT_EQ(store::DrawingStateInit(0), 0);
  }
  void TearDown() override {
    // Work files and heap are let go before the base fixture deletes the folder.
    store::WorkFilesReset();
    store::ValueHeapControl(store::kHeapClose);
    CommandTableReset();
    CommandLineTest::TearDown();
  }
};

TEST_F(SaveBackTest, OnlyThePatternOfTheCommandLineIsOfferedForSaving) {
  // A new pattern named at start: nothing to lose, offered at exit.
  ASSERT_EQ(CommandLineRun(0, (folder_ + "/coat").c_str()), 0);
  // No such file exists yet, and the load step still succeeds and marks the name as one to save
  // under.
  ASSERT_EQ(CommandLineRun(1), 0);
  EXPECT_TRUE(SaveBackPending());
  ui::ScriptAppend("box NO");
  EXPECT_EQ(CommandLineRun(2), 0);
  auto log = ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "box");
  EXPECT_EQ(log[0].title, "Save pattern");
  EXPECT_NE(log[0].text.find("coat"), std::string::npos);

  // Once another pattern was loaded or a new drawing begun the question is
  // not asked: it would write that pattern over the command line's file.
  const std::string other = folder_ + "/other";
  fs::create_directories(other);
  files::PatternInfo().sizeTableNumber = 1;  // worked in size table 1
  ASSERT_EQ(files::PatternFileSave(other.c_str(), "shirt"), 0);
  // The information is written beside the saved pattern so that the load in the loop below finds a
  // complete one.
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoWrite, other.c_str(), "shirt", nullptr), 0);
  for (const char* how : {"load", "new drawing"}) {
    SCOPED_TRACE(how);
    // Loading again makes the command line's pattern the current one, so the second way starts
    // from the same pending state as the first.
    ASSERT_EQ(CommandLineRun(1), 0);
    ASSERT_TRUE(SaveBackPending());
    if (std::string(how) == "load")
      ASSERT_EQ(files::PatternFileLoad(1, other.c_str(), "shirt"), 0);
    else
      ASSERT_EQ(store::DrawingStateInit(1), 0);
    EXPECT_FALSE(SaveBackPending());
    EXPECT_EQ(CommandLineRun(2), 0);
    // No answer was queued and no box was logged, so the question was really skipped and not just
    // declined.
    EXPECT_TRUE(ui::ScriptLogTake().empty());
    EXPECT_FALSE(fs::exists(folder_ + "/coat.pan"));
  }
}

TEST_F(SaveBackTest, AFileThatFailedToLoadIsNeverOverwritten) {
  const std::string bad = folder_ + "/bad.pan";
  // A hundred equal bytes that do not form a pattern, so the load must fail although the file
  // exists.
  std::ofstream(bad, std::ios::binary) << std::string(100, '\x7f');
  const auto before = fs::file_size(bad);
  ASSERT_EQ(CommandLineRun(0, bad.c_str()), 0);
  // Three answers are queued to cover the boxes of the failed load; the test does not check how
  // many appear, and ScriptReset drops those left over.
  ui::ScriptAppend("box OK\nbox OK\nbox OK");
  ASSERT_EQ(CommandLineRun(1), 0);
  EXPECT_FALSE(SaveBackPending());
  ui::ScriptLogTake();
  ui::ScriptReset();
  EXPECT_EQ(CommandLineRun(2), 0);
  EXPECT_TRUE(ui::ScriptLogTake().empty());
  EXPECT_EQ(fs::file_size(bad), before);
}

TEST_F(SaveBackTest, SavingBackWritesTheWorkAsASingleFile) {
  // The line names a ".pa1" file, but no pair exists on disk, so the save back creates a single
  // "coat.pan" instead.
  ASSERT_EQ(CommandLineRun(0, (folder_ + "/coat.pa1").c_str()), 0);
  ASSERT_EQ(CommandLineRun(1), 0);
  ASSERT_TRUE(SaveBackPending());
  ui::ScriptAppend("box YES");
  EXPECT_EQ(CommandLineRun(2), 0);
  EXPECT_TRUE(fs::exists(folder_ + "/coat.pan"));
  // Passing -1 reads the flag, where 1 sets it; after the save the work no longer counts as
  // modified.
  EXPECT_EQ(store::WorkFileModifiedFlag(-1), 0);
}

// A pattern kept as a ".pa1"/".pa2" pair goes back into its pair: both
// parts hold the changed pattern afterwards and no other file appears.
TEST_F(SaveBackTest, ATwoPartPatternIsSavedBackIntoBothOfItsParts) {
  // Stores an upright line from (x, 0) to (x, 10) in work file 1, so the two calls below give two
  // distinct elements.
  auto line = [](float x) {
    int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
    float rec[store::kElementRecFloats] = {x, 0.0f, x, 10.0f};
    int16_t aux[store::kElementAuxShorts] = {};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, rec, aux, &n), 0);
  };
  line(0.0f);
  files::PatternInfo().sizeTableNumber = 1;  // worked in size table 1
  ASSERT_EQ(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  ASSERT_TRUE(fs::exists(folder_ + "/coat.pa1"));
  ASSERT_TRUE(fs::exists(folder_ + "/coat.pa2"));

  ASSERT_EQ(CommandLineRun(0, (folder_ + "/coat.pa1").c_str()), 0);
  ui::ScriptAppend("box CANCEL");  // the pair names no size table: none set
  ASSERT_EQ(CommandLineRun(1), 0);
  // One element shows that the pair was loaded, before a second line is added to tell the saved
  // state from the old one.
  ASSERT_EQ(store::WorkFileSlot(1).elementCount, 1);
  line(20.0f);
  store::WorkFileModifiedFlag(1);
  ASSERT_TRUE(SaveBackPending());
  ui::ScriptAppend("box YES");
  EXPECT_EQ(CommandLineRun(2), 0);

  EXPECT_TRUE(fs::exists(folder_ + "/coat.pa1"));
  EXPECT_TRUE(fs::exists(folder_ + "/coat.pa2"));
  EXPECT_FALSE(fs::exists(folder_ + "/coat.pan"));
  // No file whose name begins with "$$sv-" may remain in the folder once the save is done.
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().rfind("$$sv-", 0), std::string::npos)
        << entry.path();
  char extension[5] = {};
  ASSERT_EQ(files::PatternSourceFind(1, folder_.c_str(), "coat", extension), files::kFormTwoPart);
  // Loaded again from disk, so that the count of 2 comes from the saved pair and not from the work
  // still in memory.
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, 2) << "the line added before the save back";
}

}  // namespace
}  // namespace shell
