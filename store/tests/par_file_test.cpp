// Tests of parameter files, path building and the path check.
#include "store/files/par_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"

namespace {

namespace fs = std::filesystem;

// Checks parameter files on a real disk folder, then the building and checking of paths. Each
// fixture test gets its own temporary folder, and TearDown resets the platform's file and path
// state before deleting it. The file tests send one sample structure through a single call that
// either writes or reads three blocks, and compare the file's bytes or the structure afterwards.
// The path check tests reuse this fixture, add two drives mapped into the folder and answer
// message boxes from a script.
class ParFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/store_par_file_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    platform::FilesReset();
    platform::PathsReset();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Gives the whole file as bytes; a file that cannot be opened gives an empty string, so a size
  // check on the result also catches a missing file.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string dir_;
};

struct Settings {
  float items[2];
  char records[3][10];
  int16_t shorts[4];
};

// Each record text is padded with blanks to its full 10 bytes and has no terminator, so records
// must be compared by length.
Settings Sample() {
  Settings s{};
  s.items[0] = 1.5f;
  s.items[1] = -2.0f;
  std::memcpy(s.records[0], "first     ", 10);
  std::memcpy(s.records[1], "second    ", 10);
  std::memcpy(s.records[2], "third     ", 10);
  s.shorts[0] = 1;
  s.shorts[1] = -1;
  s.shorts[2] = 300;
  s.shorts[3] = 4;
  return s;
}

// Mode 1 reads into the structure and mode 2 writes from it, hence the reference that is not
// const. The result is 0 for success and 1 for failure.
int16_t Transfer(int16_t mode, const std::string& path, Settings& s) {
  return store::ParFileReadWrite(mode, path.c_str(), s.items, 2, s.records, 3, 10, s.shorts, 4);
}

TEST_F(ParFileTest, WritesThreeBlocksAndReadsThemBack) {
  Settings out = Sample();
  ASSERT_EQ(Transfer(2, Path("$$test.par"), out), 0);
  const std::string bytes = Contents(Path("$$test.par"));
  // Two items of 4 bytes, three records of 10 and four shorts of 2 lie back to back: 8 + 30 + 8 =
  // 46, so the shorts begin at byte 38.
  ASSERT_EQ(bytes.size(), 46u);
  EXPECT_EQ(std::memcmp(bytes.data(), out.items, 8), 0);
  EXPECT_EQ(bytes.substr(8, 30), std::string(&out.records[0][0], 30));
  EXPECT_EQ(std::memcmp(bytes.data() + 38, out.shorts, 8), 0);
  EXPECT_EQ(static_cast<unsigned char>(bytes[40]), 0xFF) << "shorts are stored little-endian";

  Settings in{};
  EXPECT_EQ(Transfer(1, Path("$$test.par"), in), 0);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);

  // Writing again truncates: a smaller layout gives a smaller file.
  int16_t one = 5;
  // Mode 0 writes as well. A block with a count of 0 may have a null pointer and takes no room in
  // the file.
  ASSERT_EQ(
      store::ParFileReadWrite(0, Path("$$test.par").c_str(), nullptr, 0, nullptr, 0, 0, &one, 1),
      0);
  EXPECT_EQ(Contents(Path("$$test.par")).size(), 2u);
}

TEST_F(ParFileTest, MissingFileGivesOneAndZeroBlocks) {
  Settings s = Sample();
  // The structure starts out filled, so the comparison with zeros shows that the failed read
  // cleared it.
  EXPECT_EQ(Transfer(1, Path("$$none.par"), s), 1);
  Settings zero{};
  EXPECT_EQ(std::memcmp(&s, &zero, sizeof s), 0);
}

TEST_F(ParFileTest, ShortFileFillsWhatItHas) {
  std::ofstream(Path("$$short.par"), std::ios::binary) << std::string(20, 'x');
  Settings s{};
  // The dots mark what the read leaves alone. Of the 20 bytes in the file, 8 fill the items and 12
  // go to the records; the remaining 18 record bytes and the shorts keep their dots. Unlike a
  // missing file, this counts as success and clears nothing.
  std::memset(&s, '.', sizeof s);
  EXPECT_EQ(Transfer(1, Path("$$short.par"), s), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.items), 8), std::string(8, 'x'));
  EXPECT_EQ(std::string(&s.records[0][0], 12), std::string(12, 'x'));
  EXPECT_EQ(std::string(&s.records[0][0] + 12, 18), std::string(18, '.'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.shorts), 8), std::string(8, '.'));
}

TEST_F(ParFileTest, OffsetsPastSignedShortsAndTheSizeLimit) {
  // Block 3 starts at 32,771: beyond a signed 16-bit offset.
  std::vector<char> record(32767);
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 7);
  int32_t item = 0x01020304;
  std::vector<int16_t> shorts(100);
  for (size_t i = 0; i < shorts.size(); ++i) shorts[i] = static_cast<int16_t>(1000 + i);
  const std::string path = Path("$$big.par");
  ASSERT_EQ(store::ParFileReadWrite(2, path.c_str(), &item, 1, record.data(), 1, 32767,
                                    shorts.data(), 100),
            0);
  EXPECT_EQ(Contents(path).size(), 4u + 32767u + 200u);
  int32_t itemIn = 0;
  std::vector<char> recordIn(32767);
  std::vector<int16_t> shortsIn(100);
  ASSERT_EQ(store::ParFileReadWrite(1, path.c_str(), &itemIn, 1, recordIn.data(), 1, 32767,
                                    shortsIn.data(), 100),
            0);
  EXPECT_EQ(itemIn, item);
  EXPECT_EQ(recordIn, record);
  EXPECT_EQ(shortsIn, shorts);

  // 65,536 bytes or more, or a negative count, is refused: nothing written,
  // and a read gives 1 with the blocks zeroed.
  std::vector<char> two(2 * 32767);
  // The first layout needs 4 + 65,534 = 65,538 bytes and the second 65,534 + 2 = 65,536, which is
  // exactly the first size refused. The others each have one negative count or width.
  struct Layout {
    int16_t items, records, width, shorts;
  } refused[] = {{1, 2, 32767, 0}, {0, 2, 32767, 1}, {-1, 0, 0, 1}, {0, 1, -5, 0}, {0, 0, 0, -2}};
  for (const Layout& l : refused) {
    int32_t items[1] = {7};
    int16_t s[1] = {9};
    const std::string p = Path("$$refused.par");
    EXPECT_EQ(store::ParFileReadWrite(2, p.c_str(), items, l.items, two.data(), l.records, l.width,
                                      s, l.shorts),
              1);
    EXPECT_FALSE(fs::exists(p));
  }
  int32_t items[1] = {7};
  int16_t s[1] = {9};
  two[0] = 1;
  // The file exists from the write above, so the refusal comes from the layout alone. Items and
  // records are zeroed, but the shorts have a count of 0 here and their 9 must stay.
  EXPECT_EQ(store::ParFileReadWrite(1, path.c_str(), items, 1, two.data(), 2, 32767, s, 0), 1);
  EXPECT_EQ(items[0], 0);
  EXPECT_EQ(two[0], 0);
  EXPECT_EQ(s[0], 9);
}

TEST_F(ParFileTest, FailuresToCreateOrWriteAreReported) {
  Settings s = Sample();
  EXPECT_EQ(Transfer(2, Path("no/such/folder/$$x.par"), s), 1);
  // A device that accepts the open and refuses every byte.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(Transfer(2, "/dev/full", s), 1);
}

TEST_F(ParFileTest, FileHeldElsewhereIsRetriedForALimitedTime) {
  Settings out = Sample();
  const std::string path = Path("$$held.par");
  ASSERT_EQ(Transfer(2, path, out), 0);
  platform::FileHandle other = platform::kNoFileHandle;
  // Even a handle that denies nothing to others keeps the transfer from opening the file, so it
  // must be closed before the last read can succeed.
  ASSERT_EQ(
      platform::FileOpenShared(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &other),
      0);
  Settings in = Sample();
  // The retries wait five seconds in all. A headless run ends after five
  // seconds of waiting with no scripted input, so the script holds longer.
  platform::ui::ScriptReset();
  ASSERT_EQ(platform::ui::ScriptAppend("wait 30000"), 0);
  EXPECT_EQ(Transfer(1, path, in), 1) << "gives up instead of waiting for ever";
  platform::ui::ScriptReset();
  Settings zero{};
  EXPECT_EQ(std::memcmp(&in, &zero, sizeof in), 0);
  platform::FileCloseHandle(other);
  EXPECT_EQ(Transfer(1, path, in), 0);
}

TEST(PathBuild, FolderNameAndExtension) {
  // A given extension replaces what follows the last dot of the name, and an empty one keeps the
  // name as it is. Blanks and line ends behind each part are dropped. The joining backslash is
  // left out when the folder already ends in one or in a colon.
  struct Case {
    const char* name;
    const char* folder;
    const char* extension;
    const char* expect;
  } cases[] = {
      {"test", "D:\\work", ".par", "D:\\work\\test.par"},
      {"test", "D:\\work\\", ".par", "D:\\work\\test.par"},
      {"plan.dat", "D:\\work", ".par", "D:\\work\\plan.par"},
      {"plan.dat", "D:\\work", "", "D:\\work\\plan.dat"},
      {"x", "C:", "", "C:x"},
      {"x", "", ".par", "x.par"},
      {"x", "   ", ".par", "x.par"},
      {"zive-venq", " D:\\work", ".tbl", "zive-venq.tbl"},  // a folder that starts blank is empty
      {"test  \r\n", "D:\\work \r\n", ".par  ", "D:\\work\\test.par"},
      {"a.b\\name", "D:\\w", ".mac",
       "D:\\w\\a.b\\name.mac"},  // the dot search stops at a backslash
      {"a.b.c", "D:\\w", ".x", "D:\\w\\a.b.x"},
  };
  for (const Case& c : cases) {
    char out[store::kPathMax];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(store::PathBuild(c.name, c.folder, c.extension, out), 0);
    EXPECT_STREQ(out, c.expect) << c.name << " | " << c.folder << " | " << c.extension;
  }
}

TEST(PathBuild, FolderAndNameTakeAtMost256Bytes) {
  char out[store::kPathMax];
  const std::string folder = "C:\\" + std::string(247, 'f');  // 250 bytes
  // The folder's 250 bytes and the backslash make 251, which leaves room for 5 of the 20 name
  // bytes.
  store::PathBuild(std::string(20, 'n').c_str(), folder.c_str(), "", out);
  EXPECT_EQ(std::string(out), folder + "\\" + std::string(5, 'n'));

  // Overlong parts never overrun the output.
  const std::string huge(1000, 'g');
  std::memset(out, '#', sizeof out);
  store::PathBuild(huge.c_str(), huge.c_str(), ("." + huge).c_str(), out);
  // The folder alone uses up the 256 bytes, so no name follows; the extension starts at byte 256
  // and is cut where the terminator must stand.
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(store::kPathMax - 1));
  EXPECT_EQ(std::string(out).substr(0, 256), std::string(256, 'g'));
  EXPECT_EQ(out[256], '.');
}

class PathCheckTest : public ParFileTest {
 protected:
  // The base SetUp has to run first, because it creates the folder that Path builds on.
  void SetUp() override {
    ParFileTest::SetUp();
    fs::create_directories(Path("c/work"));
    std::ofstream(Path("c/work/plan.dat")) << "x";
    platform::DriveFolderSet(3, Path("c"));
    // Drives are numbered from A as 1, so 3 is C and 5 is E. This folder is not created, which
    // makes E a drive that is not ready.
    platform::DriveFolderSet(5, Path("nowhere"));
  }
  // The boxes shown: the message file is not loaded here, so the lookup of
  // the texts shows its key-error box first.
  std::vector<platform::ui::ScriptLogEntry> Boxes() {
    std::vector<platform::ui::ScriptLogEntry> boxes;
    for (auto& e : platform::ui::ScriptLogTake()) {
      // Drops any box whose text contains Key, so a message expected by a test must not contain
      // that word.
      if (e.kind == "box" && e.text.find("Key") == std::string::npos) boxes.push_back(e);
    }
    return boxes;
  }
};

// The box names the path as the user knows it: the folder the drive stands
// for, '/' between the names.
TEST_F(PathCheckTest, KindsAndMessages) {
  const std::string driveC = Path("c"), driveE = Path("nowhere");
  // Kind 1 asks for a file and kind 2 for a folder; the result is 1 when found, 0 when not and -1
  // when the drive is not ready. An empty caption suppresses the box for a missing file, but a
  // drive that is not ready still shows one, under a default title.
  struct Case {
    int16_t kind;
    const char* path;
    const char* caption;
    int16_t result;
    std::string text;  // UTF-8 text of the box shown, "" for none
    const char* title;
  } cases[] = {
      {1, "C:\\work\\plan.dat", "Load", 1, "", ""},
      {2, "C:\\WORK", "Load", 1, "", ""},
      {1, "C:\\work", "Load", 0, "ファイルが存在しません  [" + driveC + "/work]", "Load"},
      {1, "C:\\work", "", 0, "", ""},
      {2, "C:\\work\\plan.dat", "Save", 0,
       "フォルダーが存在しません [" + driveC + "/work/plan.dat]", "Save"},
      {1, "C:\\work\\none.dat", "", 0, "", ""},
      {1, "E:\\x.dat", "", -1, "ドライブが準備されてません [" + driveE + "/x.dat]",
       "ファイルのアクセス"},
      {1, "E:\\x.dat", "Load", -1, "ドライブが準備されてません [" + driveE + "/x.dat]", "Load"},
      {1, "plan.dat", "", -1, "ドライブが準備されてません [plan.dat]", "ファイルのアクセス"},
      {1, "\\\\server\\share\\x", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    platform::ui::ScriptReset();
    platform::ui::ScriptAppend("box OK\nbox OK\nbox OK\n");
    EXPECT_EQ(store::PathCheck(c.kind, c.path, c.caption), c.result) << c.path;
    auto boxes = Boxes();
    if (c.text.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.path;
    } else {
      // Stops the test unless there is exactly one box, since the next lines index it.
      ASSERT_EQ(boxes.size(), 1u) << c.path;
      EXPECT_EQ(boxes[0].text, c.text);
      EXPECT_EQ(boxes[0].title, c.title);
    }
  }
  platform::ui::ScriptReset();
}

}  // namespace
