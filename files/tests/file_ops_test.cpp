// Drive space queries, the saved-file probe, work-file pair renames and
// copies, and the folder search, on small folders made by each test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/file_ops.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Runs the file operations against real files and checks return codes, output arguments and what
// is left on disk. Each fixture test gets its own temporary folder with subfolders a and b, fills
// them through Make and reads results back through Read. The folder search remembers its position
// between calls, so it is reset before and after each test. The disk-folder and date tests touch
// no files and do without the fixture.
class FileOps : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps test processes running at the same time from deleting each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("file_ops_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run skips TearDown, and a reused process id would then hand its files to this
    // test.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    files::DirSearchReset();
  }
  void TearDown() override {
    files::DirSearchReset();
    platform::FilesReset();
    fs::remove_all(dir_);
  }
  void Make(const fs::path& p, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the tested code opens it.
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string A() const { return (dir_ / "a").string(); }
  std::string B() const { return (dir_ / "b").string(); }
  fs::path dir_;
};

TEST(DiskQuery, FolderIsTrimmedAndEndsInOneBackslash) {
  const struct {
    const char* what;
    std::string path;
    std::string expected;
  } cases[] = {
      {"three trailing blanks", "C:\\work   ", "C:\\work\\"},
      {"already ends in a backslash", "C:\\work\\", "C:\\work\\"},
      {"NULs and blanks mixed at the end", std::string("C:\\w \0 ", 7), "C:\\w\\"},
      {"Shift-JIS trail byte equal to the backslash", "C:\\\x95\x5c", "C:\\\x95\x5c\\"},
      {"Shift-JIS trail byte equal to a blank is kept", "C:\\\x81\x20", "C:\\\x81\x20\\"},
  };
  // Path and length are passed separately because one case holds a NUL inside its seven bytes;
  // strlen would stop there and miss the trailing blank.
  for (const auto& c : cases)
    EXPECT_EQ(files::DiskQueryFolder(c.path.data(), static_cast<int32_t>(c.path.size())),
              c.expected)
        << c.what;
  // Nothing remains after trimming, so only the closing backslash is fixed here, not which folder
  // is returned.
  const std::string blank = files::DiskQueryFolder("   ", 3);
  ASSERT_FALSE(blank.empty());
  EXPECT_EQ(blank.back(), '\\');
}

TEST_F(FileOps, DiskFreeSpaceOfAFolderAndOfAnOverlongPath) {
  int64_t freeForCaller = -1, total = -1, totalFree = -1;
  const std::string folder = A();
  EXPECT_EQ(files::DiskFreeSpaceGet(folder.c_str(), static_cast<int32_t>(folder.size()),
                                    &freeForCaller, &total, &totalFree),
            0);
  EXPECT_GT(total, 0);
  EXPECT_LE(freeForCaller, total);
  // Same folder text as the successful call, so the failure comes from the length 260 alone. The
  // outputs must be cleared: total was above zero a moment ago.
  EXPECT_EQ(files::DiskFreeSpaceGet(folder.c_str(), 260, &freeForCaller, &total, &totalFree), -1);
  EXPECT_EQ(freeForCaller, 0);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(totalFree, 0);
}

TEST_F(FileOps, ProbeTellsTheFormOfAnExistingSavedFile) {
  Make(dir_ / "a" / "coat.pan", "x");
  Make(dir_ / "a" / "coat.pa1", "x");
  Make(dir_ / "a" / "coat.txt", "x");
  // The extension is matched without regard to case. An existing coat.txt still gives 0, like a
  // missing file, while an empty or blank name gives -1.
  const struct {
    const char* name;
    const char* ext;
    int16_t expected;
  } cases[] = {
      {"coat", ".PAN", 2}, {"coat", ".pan", 2}, {"coat", ".pa1", 1}, {"coat", ".txt", 0},
      {"suit", ".pan", 0}, {"", ".pan", -1},    {" ", ".pan", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(files::PatternFileProbe(A().c_str(), c.name, c.ext), c.expected) << c.name << c.ext;
  EXPECT_EQ(files::FileMissingCheck(A().c_str(), "coat", ".pan"), 0);
  EXPECT_EQ(files::FileMissingCheck(A().c_str(), "suit", ".pan"), 1);
  EXPECT_EQ(files::FolderExistsCheck(A().c_str()), 0);
  EXPECT_EQ(files::FolderExistsCheck((dir_ / "a" / "coat.pan").c_str()), 1);
}

TEST_F(FileOps, RenameMovesOnlyThePartsOfTheForm) {
  Make(dir_ / "a" / "coat.pan", "single");
  // Form 2 is the single .pan file, so this file must stay behind although it shares the base
  // name.
  Make(dir_ / "a" / "coat.pa2", "data of another pair");
  EXPECT_EQ(files::WorkFilesRename(1, 2, A().c_str(), "coat", B().c_str(), "jacket"), 0);
  EXPECT_EQ(Read(dir_ / "b" / "jacket.pan"), "single");
  EXPECT_TRUE(fs::exists(dir_ / "a" / "coat.pa2"));
  EXPECT_FALSE(fs::exists(dir_ / "b" / "jacket.pa2"));

  Make(dir_ / "a" / "sys.pa1", "index");
  Make(dir_ / "a" / "sys.pa2", "data");
  // The target name is already taken, so the rename has to replace it rather than fail.
  Make(dir_ / "a" / "$$-2.pa1", "old index");
  EXPECT_EQ(files::WorkFilesRename(1, 1, A().c_str(), "sys", A().c_str(), "$$-2"), 0);
  EXPECT_EQ(Read(dir_ / "a" / "$$-2.pa1"), "index");
  EXPECT_EQ(Read(dir_ / "a" / "$$-2.pa2"), "data");
  EXPECT_FALSE(fs::exists(dir_ / "a" / "sys.pa1"));
}

TEST_F(FileOps, CopyReportsAMissingSourceAndATargetItCannotCreate) {
  Make(dir_ / "a" / "w.pa1", "index");
  // Large enough that a copy working in 64 KiB blocks needs four rounds, the last one partial.
  Make(dir_ / "a" / "w.pa2", std::string(200000, 'd'));
  EXPECT_EQ(files::WorkFilesCopy(1, 1, A().c_str(), "w", B().c_str(), "w"), 0);
  EXPECT_EQ(Read(dir_ / "b" / "w.pa2"), std::string(200000, 'd'));
  EXPECT_EQ(files::WorkFilesCopy(1, 1, A().c_str(), "none", B().c_str(), "x"), 1);
  const std::string missingFolder = (dir_ / "no" / "such").string();
  // The source exists here, so 2 stands for the target side; the copy is not expected to create
  // parent folders.
  EXPECT_EQ(files::WorkFilesCopy(1, 1, A().c_str(), "w", missingFolder.c_str(), "w"), 2);
}

TEST_F(FileOps, FolderSearchListsMatchesThenEnds) {
  Make(dir_ / "a" / "coat.pan", "12345");
  Make(dir_ / "a" / "SUIT.PAN", "1");
  Make(dir_ / "a" / "notes.txt", "1");
  const std::string pattern = A() + "\\*.pan";
  char name[260];
  int16_t attributes = 0, end = 0;
  uint16_t time = 0, date = 0;
  int32_t size = 0;
  std::vector<std::string> seen;
  // Mode 0 starts a search and already delivers the first match; mode 27 continues it and needs no
  // pattern.
  files::DirSearchNext(0, pattern.c_str(), name, &attributes, &time, &date, &size, &end);
  while (end == 0) {
    seen.push_back(name);
    if (seen.back() == "coat.pan") {
      EXPECT_EQ(size, 5);
      EXPECT_EQ(attributes, 0x20);
      EXPECT_GE(date >> 9, 40);  // 2020 or later
    }
    files::DirSearchNext(27, nullptr, name, &attributes, &time, &date, &size, &end);
  }
  // Byte order puts capitals first, and "*.pan" finds SUIT.PAN too.
  EXPECT_EQ(seen, (std::vector<std::string>{"SUIT.PAN", "coat.pan"}));
  // After the end, continuing starts nothing and reports the end again.
  files::DirSearchNext(27, nullptr, name, &attributes, &time, &date, &size, &end);
  EXPECT_EQ(end, 1);
  // A new search replaces an open one.
  files::DirSearchNext(0, pattern.c_str(), name, &attributes, &time, &date, &size, &end);
  const std::string other = A() + "\\*.txt";
  // One .pan match is still undelivered at this point; the continuation below must end instead of
  // returning it.
  files::DirSearchNext(0, other.c_str(), name, &attributes, &time, &date, &size, &end);
  EXPECT_EQ(std::string(name), "notes.txt");
  files::DirSearchNext(27, nullptr, name, &attributes, &time, &date, &size, &end);
  EXPECT_EQ(end, 1);
}

TEST(DateToday, IsAPlausibleLocalDate) {
  int16_t y = 0, m = 0, d = 0, w = -1;
  files::DateTodayGet(&y, &m, &d, &w);
  EXPECT_GE(y, 2024);
  EXPECT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31 && w >= 0 && w <= 6);
}

}  // namespace
