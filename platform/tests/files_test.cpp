// Files by handle: share modes within and between processes, the Windows
// error codes, positioned transfers, size and truncation, deletion, renaming
// and DOS times.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/tests/kill_steps.h"
#include "test_support.h"

namespace {

using platform::FileAccess;
using platform::FileDisposition;
using platform::FileHandle;
using platform::FileShare;
using platform_test::TestFolder;

// Runs the file layer against real files in a test folder and checks both the Windows status codes
// and what is left on disk. Most tests open through the fixture's helper, and the reset in
// TearDown lets them leave handles open. One table of share cases is run twice, first with two
// opens in this process and then with the first open in a child, since both must give the same
// answers. Other tests fork rivals for one file, or have a save killed at its successive steps and
// look at what remains.
class FilesTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::FilesReset(); }

  FileHandle Open(const std::string& path, FileAccess a, FileShare s,
                  FileDisposition d = FileDisposition::OpenExisting, int* status = nullptr) {
    FileHandle h = platform::kNoFileHandle;
    int st = platform::FileOpenShared(path, a, s, d, &h);
    if (status != nullptr) *status = st;
    return h;
  }

  TestFolder dir_;
};

// The first open must succeed; expected is the status of the second, made while the first is still
// held.
struct ShareCase {
  const char* name;
  FileAccess firstAccess;
  FileShare firstShare;
  FileAccess secondAccess;
  FileShare secondShare;
  int expected;
};

// The check works in both directions: the first share must allow the second access, and the second
// share must tolerate the access already held. In "deny-write after a writer" the first open
// denies nothing, yet the second gets 32 because it denies the writing that the first already has.
const ShareCase kShareCases[] = {
    {"readers sharing all", FileAccess::Read, FileShare::DenyNone, FileAccess::ReadWrite,
     FileShare::DenyNone, 0},
    {"two readers denying write", FileAccess::Read, FileShare::DenyWrite, FileAccess::Read,
     FileShare::DenyWrite, 0},
    {"writer after deny-write", FileAccess::Read, FileShare::DenyWrite, FileAccess::ReadWrite,
     FileShare::DenyNone, 32},
    {"deny-write after a writer", FileAccess::ReadWrite, FileShare::DenyNone, FileAccess::Read,
     FileShare::DenyWrite, 32},
    {"reader beside a deny-write writer", FileAccess::ReadWrite, FileShare::DenyWrite,
     FileAccess::Read, FileShare::DenyNone, 0},
    {"read-mode open of a file held for writing", FileAccess::ReadWrite, FileShare::DenyWrite,
     FileAccess::Read, FileShare::DenyWrite, 32},
    {"anything after deny-all", FileAccess::Read, FileShare::DenyReadWrite, FileAccess::Read,
     FileShare::DenyNone, 32},
    {"deny-all after a reader", FileAccess::Read, FileShare::DenyNone, FileAccess::Read,
     FileShare::DenyReadWrite, 32},
};

TEST_F(FilesTest, ShareModesBetweenTwoOpensInOneProcess) {
  std::string path = dir_ / "shared.dat";
  platform_test::WriteText(path, "data");
  for (const ShareCase& c : kShareCases) {
    SCOPED_TRACE(c.name);
    FileHandle first = Open(path, c.firstAccess, c.firstShare);
    ASSERT_NE(first, platform::kNoFileHandle);
    int status = -1;
    FileHandle second =
        Open(path, c.secondAccess, c.secondShare, FileDisposition::OpenExisting, &status);
    EXPECT_EQ(status, c.expected);
    // Status and handle have to agree: a refused open gives no handle, a granted one does.
    EXPECT_EQ(second == platform::kNoFileHandle, c.expected != 0);
    if (second != platform::kNoFileHandle) {
      EXPECT_EQ(platform::FileCloseHandle(second), 0);
    }
    EXPECT_EQ(platform::FileCloseHandle(first), 0);
    // Once the first is closed nothing stands in the way.
    second = Open(path, c.secondAccess, c.secondShare, FileDisposition::OpenExisting, &status);
    // This also shows that the earlier second open left no share behind. In the last row a
    // leftover deny-all would refuse this one.
    EXPECT_EQ(status, 0);
    platform::FileCloseHandle(second);
  }
}

TEST_F(FilesTest, ShareModesBetweenProcesses) {
  std::string path = dir_ / "held.dat";
  platform_test::WriteText(path, "data");
  for (const ShareCase& c : kShareCases) {
    SCOPED_TRACE(c.name);
    platform_test::HoldingChild holder([&] {
      FileHandle h = platform::kNoFileHandle;
      // The child does not close this handle, so only its end can release the share.
      return platform::FileOpenShared(path, c.firstAccess, c.firstShare,
                                      FileDisposition::OpenExisting, &h);
    });
    // If the child's open had failed nothing would be held, and the second open would prove
    // nothing.
    ASSERT_EQ(holder.setupResult(), 0);
    int status = -1;
    FileHandle second =
        Open(path, c.secondAccess, c.secondShare, FileDisposition::OpenExisting, &status);
    EXPECT_EQ(status, c.expected);
    if (second != platform::kNoFileHandle) platform::FileCloseHandle(second);
    holder.Finish();
    // The holder's end releases its share.
    second = Open(path, c.secondAccess, c.secondShare, FileDisposition::OpenExisting, &status);
    EXPECT_EQ(status, 0);
    platform::FileCloseHandle(second);
  }
}

TEST_F(FilesTest, RacingDenyAllOpensNeverBothSucceed) {
  // Four programs take the file deny-all in turns; whoever holds it marks
  // that by creating a sentinel that must not exist yet.
  std::string path = dir_ / "contended.dat";
  // O_EXCL makes creating this file a test and a mark in one step, independent of the share logic
  // under test.
  std::string sentinel = dir_ / "inside";
  platform_test::WriteText(path, "x");
  std::vector<pid_t> children;
  for (int c = 0; c < 4; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int wins = 0;
      for (int i = 0; i < 150; ++i) {
        FileHandle h = platform::kNoFileHandle;
        // A refusal is expected here and just uses up one of the 150 rounds.
        if (platform::FileOpenShared(path, FileAccess::ReadWrite, FileShare::DenyReadWrite,
                                     FileDisposition::OpenExisting, &h) != 0)
          continue;
        ++wins;
        int fd = open(sentinel.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0) _exit(1);  // someone else holds the file too
        close(fd);
        // The mark must go before the handle is closed. The other way round, the next holder could
        // still find it and report an overlap that never was.
        unlink(sentinel.c_str());
        platform::FileCloseHandle(h);
      }
      // _exit ends the child without running the test program's own cleanup a second time. The
      // codes are 0 for at least one win, 1 for an overlap and 2 for no win at all.
      _exit(wins > 0 ? 0 : 2);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    // Only 1 is a failure: a child that lost all its rounds to the others ends with 2, which
    // depends on scheduling alone.
    EXPECT_NE(WEXITSTATUS(status), 1) << "two opens held the file at once";
  }
}

TEST_F(FilesTest, OpenErrorCodes) {
  platform_test::WriteText(dir_ / "exists.dat", "x");
  mkdir((dir_ / "folder").c_str(), 0777);
  // 2 is a missing file in an existing folder, 3 a missing folder on the way. A plain file used as
  // a folder and an empty path also count as 3. 5 is a folder opened as a file, and 80 a name
  // already taken.
  struct Case {
    std::string path;
    FileDisposition disposition;
    int expected;
  } cases[] = {
      {dir_ / "missing.dat", FileDisposition::OpenExisting, 2},
      {dir_ / "nofolder/missing.dat", FileDisposition::OpenExisting, 3},
      {dir_ / "nofolder/new.dat", FileDisposition::CreateAlways, 3},
      {dir_ / "exists.dat/below", FileDisposition::OpenExisting, 3},
      {dir_ / "folder", FileDisposition::OpenExisting, 5},
      {dir_ / "exists.dat", FileDisposition::CreateNew, 80},
      {"", FileDisposition::OpenExisting, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Starting at -1 keeps a status that was not stored from passing as success.
    int status = -1;
    FileHandle h = Open(c.path, FileAccess::ReadWrite, FileShare::DenyNone, c.disposition, &status);
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(h, platform::kNoFileHandle);
  }
}

// A private file is made new, for its owner only; a name that is taken,
// by a file or by a link (even one to nowhere), is refused and whatever the
// link points at stays as it was.
TEST_F(FilesTest, APrivateFileIsMadeNewForItsOwnerAndNeverThroughALink) {
  const std::string made = dir_ / "private.dat";
  FileHandle h =
      Open(made, FileAccess::ReadWrite, FileShare::DenyNone, FileDisposition::CreatePrivate);
  ASSERT_NE(h, platform::kNoFileHandle);
  struct stat st {};
  ASSERT_EQ(stat(made.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  platform::FileCloseHandle(h);

  const std::string target = dir_ / "target.dat";
  platform_test::WriteText(target, "keep");
  ASSERT_EQ(symlink(target.c_str(), (dir_ / "link.dat").c_str()), 0);
  ASSERT_EQ(symlink((dir_ / "nowhere.dat").c_str(), (dir_ / "dangling.dat").c_str()), 0);
  // The three names are a plain file, a link to an existing file and a link to nothing. The last
  // one matters because a plain creating open would follow it and make the file it points at.
  for (const std::string& taken :
       std::vector<std::string>{made, dir_ / "link.dat", dir_ / "dangling.dat"}) {
    SCOPED_TRACE(taken);
    int status = -1;
    EXPECT_EQ(Open(taken, FileAccess::ReadWrite, FileShare::DenyNone,
                   FileDisposition::CreatePrivate, &status),
              platform::kNoFileHandle);
    EXPECT_EQ(status, 80);
  }
  EXPECT_EQ(platform_test::ReadText(target), "keep");
  // Had the dangling link been followed, this file would now exist.
  EXPECT_NE(access((dir_ / "nowhere.dat").c_str(), F_OK), 0);
}

TEST_F(FilesTest, WritingThroughAReadHandleIsAccessDenied) {
  std::string path = dir_ / "ro.dat";
  platform_test::WriteText(path, "x");
  FileHandle h = Open(path, FileAccess::Read, FileShare::DenyNone);
  char byte = 'y';
  // The 9 shows that the refused write really stores a count of zero.
  size_t done = 9;
  EXPECT_EQ(platform::FileWriteAt(h, 0, &byte, 1, &done), 5);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(platform::FileTruncate(h, 0), 5);
  EXPECT_EQ(platform_test::ReadText(path), "x");
}

TEST_F(FilesTest, FileWithoutPermissionIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root may open anything";
  std::string path = dir_ / "locked.dat";
  platform_test::WriteText(path, "x");
  // Reading stays allowed, so the refusal comes from the write half of the access.
  chmod(path.c_str(), 0444);
  int status = -1;
  Open(path, FileAccess::ReadWrite, FileShare::DenyNone, FileDisposition::OpenExisting, &status);
  EXPECT_EQ(status, 5);
}

TEST_F(FilesTest, CreateAlwaysTruncatesUnlessAnotherOpenDeniesWriting) {
  std::string path = dir_ / "trunc.dat";
  platform_test::WriteText(path, "old contents");
  FileHandle reader = Open(path, FileAccess::Read, FileShare::DenyWrite);
  int status = -1;
  Open(path, FileAccess::ReadWrite, FileShare::DenyNone, FileDisposition::CreateAlways, &status);
  // The share check has to come before the truncation; otherwise the open would be refused with
  // the contents already lost.
  EXPECT_EQ(status, 32);
  EXPECT_EQ(platform_test::ReadText(path), "old contents");
  platform::FileCloseHandle(reader);

  FileHandle h = Open(path, FileAccess::ReadWrite, FileShare::DenyNone,
                      FileDisposition::CreateAlways, &status);
  ASSERT_EQ(status, 0);
  int64_t size = -1;
  EXPECT_EQ(platform::FileSizeOf(h, &size), 0);
  EXPECT_EQ(size, 0);
}

TEST_F(FilesTest, TransfersAtOffsetsBeyondFourGigabytes) {
  FileHandle h = Open(dir_ / "big.dat", FileAccess::ReadWrite, FileShare::DenyWrite,
                      FileDisposition::CreateNew);
  ASSERT_NE(h, platform::kNoFileHandle);
  // This lies above 2^32 = 4,294,967,296: an offset cut to 32 bits would land at 705,032,704, and
  // the size check below would catch it.
  const int64_t far = 5'000'000'000LL;
  size_t done = 0;
  ASSERT_EQ(platform::FileWriteAt(h, far, "tail", 4, &done), 0);
  EXPECT_EQ(done, 4u);
  int64_t size = 0;
  EXPECT_EQ(platform::FileSizeOf(h, &size), 0);
  EXPECT_EQ(size, far + 4);

  char buf[8] = "xxxxxxx";
  // Eight bytes are asked for from two before the tail, but the file ends after 2 + 4 = 6 of them.
  // A short read is still a success.
  EXPECT_EQ(platform::FileReadAt(h, far - 2, buf, 8, &done), 0);
  EXPECT_EQ(done, 6u);  // two zero bytes of the gap, then the four written
  EXPECT_EQ(std::memcmp(buf, "\0\0tail", 6), 0);
  EXPECT_EQ(buf[6], 'x');  // bytes past the end are left alone

  // Reading wholly past the end is no error either, only zero bytes.
  EXPECT_EQ(platform::FileReadAt(h, far + 100, buf, 4, &done), 0);
  EXPECT_EQ(done, 0u);

  EXPECT_EQ(platform::FileTruncate(h, 3), 0);
  EXPECT_EQ(platform::FileSizeOf(h, &size), 0);
  EXPECT_EQ(size, 3);
  // A negative offset is a bad parameter, not an end of file.
  EXPECT_EQ(platform::FileReadAt(h, -1, buf, 1, &done), 87);
}

TEST_F(FilesTest, SequentialTransfersFollowTheCurrentPosition) {
  FileHandle h = Open(dir_ / "seq.dat", FileAccess::ReadWrite, FileShare::DenyNone,
                      FileDisposition::CreateAlways);
  size_t done = 0;
  ASSERT_EQ(platform::FileWriteNext(h, "abcdef", 6, &done), 0);
  int64_t pos = -1;
  EXPECT_EQ(platform::FileSeek(h, 0, platform::SeekFrom::Current, &pos), 0);
  EXPECT_EQ(pos, 6);
  // The end is at 6, so four back is 2, where "cd" begins.
  EXPECT_EQ(platform::FileSeek(h, -4, platform::SeekFrom::End, &pos), 0);
  EXPECT_EQ(pos, 2);
  char buf[3] = {};
  EXPECT_EQ(platform::FileReadNext(h, buf, 2, &done), 0);
  EXPECT_EQ(std::string(buf, 2), "cd");
  // A positioned read does not move the current position.
  EXPECT_EQ(platform::FileReadAt(h, 0, buf, 1, &done), 0);
  // The sequential read left the position at 4. Had the positioned read moved it to 1, this would
  // give "bc".
  EXPECT_EQ(platform::FileReadNext(h, buf, 2, &done), 0);
  EXPECT_EQ(std::string(buf, 2), "ef");
  // A seek to before the start of the file is refused.
  EXPECT_EQ(platform::FileSeek(h, -1, platform::SeekFrom::Begin, &pos), 87);
}

TEST_F(FilesTest, HandlesNotOpenedHereAreRefused) {
  char byte = 0;
  size_t done = 0;
  int64_t size = 0;
  EXPECT_EQ(platform::FileCloseHandle(0), 6);  // standard input is not ours
  EXPECT_EQ(platform::FileReadAt(12345, 0, &byte, 1, &done), 6);
  EXPECT_EQ(platform::FileSizeOf(-1, &size), 6);
  FileHandle h = Open(dir_ / "once.dat", FileAccess::ReadWrite, FileShare::DenyNone,
                      FileDisposition::CreateNew);
  EXPECT_EQ(platform::FileCloseHandle(h), 0);
  // A closed handle is forgotten, so closing it twice gives 6 like a handle that never was.
  EXPECT_EQ(platform::FileCloseHandle(h), 6);
}

TEST_F(FilesTest, RemoveAndRename) {
  std::string a = dir_ / "a.dat", b = dir_ / "b.dat";
  platform_test::WriteText(a, "A");
  platform_test::WriteText(b, "B");
  mkdir((dir_ / "sub").c_str(), 0777);
  EXPECT_EQ(platform::FileRemove(dir_ / "none.dat"), 2);
  EXPECT_EQ(platform::FileRemove(dir_ / "none/none.dat"), 3);
  EXPECT_EQ(platform::FileRemove(dir_ / "sub"), 5);

  FileHandle h = Open(a, FileAccess::Read, FileShare::DenyNone);
  // POSIX itself would let an open file be removed or renamed, so the layer has to refuse this on
  // its own, even though the handle denies nothing to others.
  EXPECT_EQ(platform::FileRemove(a), 32);
  EXPECT_EQ(platform::FileRename(a, dir_ / "c.dat", false), 32);
  platform::FileCloseHandle(h);

  // Without leave to replace, a taken target gives 80 and both files stay; the next rename with
  // true succeeds only because the source is still there.
  EXPECT_EQ(platform::FileRename(a, b, false), 80);
  EXPECT_EQ(platform_test::ReadText(b), "B");
  EXPECT_EQ(platform::FileRename(a, b, true), 0);
  EXPECT_EQ(platform_test::ReadText(b), "A");
  EXPECT_EQ(platform::FileRename(b, dir_ / "c.dat", false), 0);
  EXPECT_EQ(platform::FileRemove(dir_ / "c.dat"), 0);
  EXPECT_EQ(platform::FileRemove(dir_ / "c.dat"), 2);
}

TEST_F(FilesTest, AFolderIsReadWithSizesAndTimesInOnePass) {
  platform_test::WriteText(dir_ / "a.pan", "12345");
  platform_test::WriteText(dir_ / "b.txt", "1");
  mkdir((dir_ / "Sub").c_str(), 0777);
  symlink((dir_ / "gone").c_str(), (dir_ / "dangling").c_str());
  std::vector<platform::FolderEntry> entries;
  ASSERT_EQ(platform::FolderEntriesRead(dir_.path(), &entries), 0);
  // A folder is read in no fixed order. By byte value capitals come before small letters, so "Sub"
  // sorts ahead of "a.pan".
  std::sort(entries.begin(), entries.end(),
            [](const auto& x, const auto& y) { return x.name < y.name; });
  // The link to nothing is left out; "." and ".." never come.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Sub");
  EXPECT_TRUE(entries[0].folder);
  EXPECT_EQ(entries[1].name, "a.pan");
  EXPECT_FALSE(entries[1].folder);
  EXPECT_EQ(entries[1].size, 5u);
  // The minute of slack allows for a slow run and for file times coarser than the clock.
  EXPECT_LE(std::llabs(entries[1].modified - static_cast<int64_t>(std::time(nullptr))), 60);
  EXPECT_EQ(entries[2].size, 1u);

  ASSERT_EQ(platform::FolderEntriesRead(dir_.path(), &entries,
                                        [](const std::string& n) { return n.ends_with(".pan"); }),
            0);
  // The list still held three entries before this call, so one entry shows that it is replaced and
  // not added to.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "a.pan");
  EXPECT_EQ(platform::FolderEntriesRead(dir_ / "none", &entries), 3);
  // A failed read empties the list as well, so no old entries can be taken for the missing
  // folder's.
  EXPECT_TRUE(entries.empty());
}

TEST_F(FilesTest, DosTimeOfLastWriteRoundTrips) {
  FileHandle h =
      Open(dir_ / "t.dat", FileAccess::ReadWrite, FileShare::DenyNone, FileDisposition::CreateNew);
  // 29 February 2024, 13:45:58.
  const uint16_t date = static_cast<uint16_t>(((2024 - 1980) << 9) | (2 << 5) | 29);
  // The last field counts in steps of two seconds, so 29 stands for 58.
  const uint16_t time = static_cast<uint16_t>((13 << 11) | (45 << 5) | 29);
  ASSERT_EQ(platform::FileDosTimeSet(h, date, time), 0);
  uint16_t d = 0, t = 0;
  ASSERT_EQ(platform::FileDosTimeGet(h, &d, &t), 0);
  EXPECT_EQ(d, date);
  EXPECT_EQ(t, time);

  // The time is also read back without the layer's own getter, as a mistake made alike in setting
  // and getting would cancel out above.
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "t.dat").c_str(), &st), 0);
  struct tm local {};
  time_t mtime = st.st_mtime;
  // DOS words carry local time, so the stored time has to be broken down as local time too.
  localtime_r(&mtime, &local);
  EXPECT_EQ(local.tm_year + 1900, 2024);
  EXPECT_EQ(local.tm_mon + 1, 2);
  EXPECT_EQ(local.tm_mday, 29);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_sec, 58);

  // The month field is four bits wide, so 13 fits into the word and has to be refused by its
  // value.
  const uint16_t month13 = static_cast<uint16_t>((44 << 9) | (13 << 5) | 1);
  EXPECT_EQ(platform::FileDosTimeSet(h, month13, 0), 87);
  EXPECT_EQ(platform::FileDosTimeGet(h, &d, &t), 0);
  EXPECT_EQ(d, date);  // a refused date changes nothing
}

// A file written whole or not at all: killed before each of its file calls,
// the write leaves the old file or the new one, and no run leaves a cut or
// missing file; the last step to leave the old file is the rename.
TEST(WholeFileTest, KilledAtEveryStepLeavesOldOrNew) {
  TestFolder dir;
  const std::string path = dir / "SET.PAR";
  // The two texts differ in both length and letter, so a cut or mixed file equals neither of them.
  const std::string before(3000, 'o'), after(5000, 'n');
  // The first function puts the old file in place, the second is the save that gets killed.
  const auto outcomes = platform_test::KillEverySave(
      path, [&] { platform_test::WriteText(path, before); },
      [&] { platform::WholeFileWrite(path, after.data(), after.size()); });
  // At least one killed run and the final undisturbed one are needed for the comparisons below to
  // say anything.
  ASSERT_GE(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes.back().killed);
  bool sawNew = false;
  for (const auto& o : outcomes) {
    ASSERT_TRUE(o.bytes.has_value()) << "step " << o.step;
    const bool isOld = *o.bytes == before, isNew = *o.bytes == after;
    EXPECT_TRUE(isOld || isNew) << "step " << o.step << ": " << o.bytes->size() << " bytes";
    // Once a step has left the new file, no later step may show the old one: the change happens at
    // a single point.
    EXPECT_FALSE(sawNew && isOld) << "step " << o.step << ": the old file came back";
    sawNew = sawNew || isNew;
  }
  EXPECT_EQ(outcomes.front().bytes, before);
  EXPECT_EQ(outcomes.back().bytes, after);
}

// A write that cannot replace the file (a folder or a pipe has its name)
// or cannot be made (no such folder) reports the failure, leaves no
// temporary behind and leaves what has the name as it was.
TEST(WholeFileTest, FailureLeavesNoTemporary) {
  TestFolder dir;
  ASSERT_EQ(mkdir((dir / "TAKEN").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0644), 0);
  const std::string bytes = "new";
  struct Case {
    std::string path;
  } cases[] = {{dir / "TAKEN"}, {dir / "PIPE"}, {dir / "MISSING/SET.PAR"}};
  for (const Case& c : cases) {
    // Only the failure is required here, not a particular code.
    EXPECT_NE(platform::WholeFileWrite(c.path, bytes.data(), bytes.size()), 0) << c.path;
    EXPECT_FALSE(platform_test::FileBytes(platform::WholeFileTemporary(c.path))) << c.path;
  }
  struct stat st {};
  ASSERT_EQ(stat((dir / "TAKEN").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ASSERT_EQ(stat((dir / "PIPE").c_str(), &st), 0);
  // A POSIX rename would replace a pipe without complaint, so the write has to notice by itself
  // that the name does not belong to a plain file.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
