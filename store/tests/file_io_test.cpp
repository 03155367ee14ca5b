// Tests of the file, drive and memory wrappers.
#include "store/files/file_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// Exercises the record-based file calls, the drive and folder calls and the handle-based memory
// calls against real files and blocks. The file tests each get a fresh temporary folder, fill it
// with files whose content follows from the offset, and then work through a handle that the open
// or create call returns and the later calls take. Results come back mainly through a status
// argument whose meaning differs by call, so the expected values here are the contract that
// callers rely on. The last test needs no folder and stands outside the fixture.
class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/store_file_io_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // A test stopped by a failed ASSERT never reaches its own FileClose calls, so the platform's
    // file layer is reset here, before the folder is deleted.
    platform::FilesReset();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // A file whose byte i is i mod 251, so that every offset shows in the data.
  std::string MakeFile(const std::string& name, size_t size) const {
    std::string path = Path(name);
    // The stream is flushed and closed when the function returns, so the file is complete before a
    // test opens it.
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i % 251));
    return path;
  }
  static unsigned char At(size_t offset) { return static_cast<unsigned char>(offset % 251); }

  std::string dir_;
};

// A record's offset is record times size plus extra, with each short read as 0 to 65,535 and the
// sum kept in more than 16 bits. The data tells a wrapped offset apart: byte 131,070 holds 48,
// while the wrapped offset 65,534 holds 23.
TEST_F(FileIoTest, ReadRecordOffsetsReadAsUnsigned16) {
  const std::string path = MakeFile("data.bin", 200000);
  int16_t h = -1, error = -1, status = -1;
  store::FileOpen(path.c_str(), 1, &h, &error);
  ASSERT_EQ(error, 0);
  ASSERT_GE(h, 0);

  struct Case {
    int16_t record, extra, size;
    size_t offset;
  } cases[] = {
      {3, 6, 100, 306},
      {-32768, 0, 1, 32768},
      {0, -1, 1, 65535},
      {-1, 0, 2, 131070},  // record 65,535 of 2 bytes: past any 16-bit offset
  };
  for (const Case& c : cases) {
    unsigned char buf[4] = {};
    store::FileReadRecord(h, c.record, c.extra, c.size, 4, buf, &status);
    EXPECT_EQ(status, 0);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(buf[i], At(c.offset + i)) << "offset " << c.offset;
  }

  // A count passed as the short -1 moves 65,535 bytes.
  std::vector<unsigned char> big(65536, 0xEE);
  // The buffer is one byte longer than the count, so its last byte shows whether the read ran
  // over.
  store::FileReadRecord(h, 0, 0, 1, -1, big.data(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(big[65534], At(65534));
  EXPECT_EQ(big[65535], 0xEE);

  // Past the end: success, and the buffer keeps what it held.
  unsigned char tail[8];
  std::fill(std::begin(tail), std::end(tail), 0x5A);
  // The size -3 reads as 65,533, which puts record 4 at 262,132, beyond the 200,000 bytes of the
  // file.
  store::FileReadRecord(h, 4, 0, -3, 8, tail, &status);  // record 4 of 65,533 bytes
  EXPECT_EQ(status, 0);
  for (unsigned char b : tail) EXPECT_EQ(b, 0x5A);
  store::FileClose(h, &status);
  EXPECT_EQ(status, 0);
  store::FileClose(h, &status);
  EXPECT_EQ(status, -1) << "closing twice fails";
}

// Eight bytes are asked for at offset 6 of a 10-byte file, so four arrive and the rest of the
// buffer stays as it was. The status is 0 all the same: a caller can't learn of a short read from
// it and has to prepare the buffer beforehand.
TEST_F(FileIoTest, ShortReadAtEndFillsWhatTheFileHas) {
  const std::string path = MakeFile("short.bin", 10);
  int16_t h, error, status;
  store::FileOpen(path.c_str(), 1, &h, &error);
  ASSERT_EQ(error, 0);
  unsigned char buf[8];
  std::fill(std::begin(buf), std::end(buf), 0x5A);
  store::FileReadRecord(h, 6, 0, 1, 8, buf, &status);
  EXPECT_EQ(status, 0);
  const unsigned char expect[8] = {6, 7, 8, 9, 0x5A, 0x5A, 0x5A, 0x5A};
  EXPECT_EQ(std::vector<unsigned char>(buf, buf + 8),
            std::vector<unsigned char>(expect, expect + 8));
  store::FileClose(h, &status);
}

TEST_F(FileIoTest, WriteRecordCreateTruncatesAndReadsBack) {
  const std::string path = MakeFile("w.bin", 1000);
  int16_t h, error, status;
  // Creating over an existing file empties it at once: the 1,000 bytes are gone before anything is
  // written.
  store::FileCreate(path.c_str(), 99, &h, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(store::FileSizeGet(path.c_str()), 0);
  const char rec[] = "RECORD";
  store::FileWriteRecord(h, -1, 4, 2, 6, rec, &status);  // 65,535 x 2 + 4
  EXPECT_EQ(status, 0);
  char back[6] = {};
  store::FileReadRecord(h, 0, 0, 1, 0, back, &status);
  EXPECT_EQ(status, 0) << "a count of 0 reads nothing and succeeds";
  store::FileReadRecord(h, -1, 4, 2, 6, back, &status);
  EXPECT_EQ(std::string(back, 6), "RECORD");
  store::FileClose(h, &status);
  // The write began at 131,074 in an empty file, so the size counts the gap before the record as
  // well as its 6 bytes.
  EXPECT_EQ(store::FileSizeGet(path.c_str()), 131074 + 6);

  // Writing through a read-only handle fails.
  store::FileOpen(path.c_str(), 1, &h, &error);
  ASSERT_EQ(error, 0);
  // A refused write reports 1, whereas the failed second close in the first test reports -1;
  // callers should compare with 0 rather than with one error value.
  store::FileWriteRecord(h, 0, 0, 1, 6, rec, &status);
  EXPECT_EQ(status, 1);
  store::FileClose(h, &status);
}

TEST_F(FileIoTest, OpenErrorsAndSharing) {
  // The handle starts at 7 so that the checks prove a failed open overwrites it with -1 and
  // doesn't just leave it alone.
  int16_t h = 7, error = 0;
  store::FileOpen(Path("missing.bin").c_str(), 1, &h, &error);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(error, store::kErrFileNotFound);
  store::FileOpen(Path("nofolder/missing.bin").c_str(), 0, &h, &error);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(error, store::kErrPathNotFound);
  store::FileOpen("", 1, &h, &error);
  EXPECT_EQ(h, -1);
  EXPECT_NE(error, 0);

  // Another program holds the file open for writing.
  const std::string path = MakeFile("busy.bin", 10);
  platform::FileHandle other = platform::kNoFileHandle;
  ASSERT_EQ(
      platform::FileOpenShared(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &other),
      0);
  // The other handle denies nothing to others, so the refusal comes from this open itself: it
  // won't share the file with a writer, even one that was there first.
  store::FileOpen(path.c_str(), 1, &h, &error);
  EXPECT_EQ(error, store::kErrSharingViolation);
  EXPECT_EQ(h, -1);
  platform::FileCloseHandle(other);

  // Ours is open for reading: others may still read it but not write it.
  store::FileOpen(path.c_str(), 1, &h, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(
      platform::FileOpenShared(path, platform::FileAccess::Read, platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &other),
      0);
  platform::FileCloseHandle(other);
  EXPECT_EQ(
      platform::FileOpenShared(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &other),
      platform::kErrorSharingViolation);
  int16_t status;
  store::FileClose(h, &status);
}

// The status of a delete runs the other way from the rest: 1 means the file was deleted, 0 that
// there was nothing to delete. A missing file also has size 0, so the size can't tell it from an
// empty one.
TEST_F(FileIoTest, DeleteAndSizeOfMissingFiles) {
  int16_t status = -1;
  store::FileDelete(Path("missing.bin").c_str(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(store::FileSizeGet(Path("missing.bin").c_str()), 0);

  const std::string path = MakeFile("gone.bin", 77);
  EXPECT_EQ(store::FileSizeGet(path.c_str()), 77);
  store::FileDelete(path.c_str(), &status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(fs::exists(path));
}

// The copy starts where each handle stands and doesn't rewind. With the source at 4 and the
// destination at 2, the result is 2 + 149,996 bytes long, and its byte i comes from source byte i
// + 2. The length is well over 65,535, so a 16-bit count couldn't cover it in one go.
TEST_F(FileIoTest, CopyHandlesFromCurrentPositionInChunks) {
  const std::string from = MakeFile("src.bin", 150000);
  int16_t src, dst, error, status;
  store::FileOpen(from.c_str(), 1, &src, &error);
  ASSERT_EQ(error, 0);
  store::FileCreate(Path("dst.bin").c_str(), 0, &dst, &error);
  ASSERT_EQ(error, 0);
  unsigned char head[4];
  store::FileReadRecord(src, 0, 0, 1, 4, head, &status);  // leaves the position at 4
  unsigned char mark[2] = {'M', 'K'};
  store::FileWriteRecord(dst, 0, 0, 1, 2, mark, &status);  // and the destination at 2
  store::FileCopyHandles(src, dst, &status);
  EXPECT_EQ(status, 0);
  store::FileClose(src, &status);
  store::FileClose(dst, &status);

  std::ifstream in(Path("dst.bin"), std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(got.size(), 2u + 150000 - 4);
  EXPECT_EQ(got.substr(0, 2), "MK");
  for (size_t i = 2; i < got.size(); i += 9973)
    EXPECT_EQ(static_cast<unsigned char>(got[i]), At(i + 2));
  EXPECT_EQ(static_cast<unsigned char>(got.back()), At(149999));

  store::FileCopyHandles(-1, 3, &status);
  EXPECT_EQ(status, 1) << "a failed read stops with 1";
}

TEST_F(FileIoTest, DosDateRoundTrip) {
  const std::string path = MakeFile("dated.bin", 3);
  int16_t h, error, status;
  store::FileOpen(path.c_str(), 0, &h, &error);
  ASSERT_EQ(error, 0);
  // DOS packing puts the years since 1980 above bit 9, the month above bit 5 and the day below, so
  // 3 February 2001 is 10,752 + 64 + 3 = 10,819.
  const uint16_t date = static_cast<uint16_t>((2001 - 1980) << 9 | 2 << 5 | 3);
  // Seconds are stored in units of two, so only an even number such as 6 survives the round trip.
  const uint16_t time = static_cast<uint16_t>(4 << 11 | 5 << 5 | 6 / 2);
  store::FileDateSet(h, date, time, &status);
  EXPECT_EQ(status, 0);
  uint16_t d = 0, t = 0;
  store::FileDateGet(h, &d, &t, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d, date);
  EXPECT_EQ(t, time);
  store::FileDateSet(h, static_cast<uint16_t>(21 << 9 | 13 << 5 | 1), 0, &status);
  EXPECT_EQ(status, 1) << "month 13";
  store::FileClose(h, &status);

  d = 11;
  t = 12;
  // The handle is closed by now; the call must report 1 and leave both outputs untouched, which
  // the values 11 and 12 make visible.
  store::FileDateGet(h, &d, &t, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(d, 11);
  EXPECT_EQ(t, 12);
}

TEST_F(FileIoTest, DrivesAndCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::create_directories(Path("d/work"));
  // Drives count from 1 for A, so 4 is D, mapped here to a folder inside the temporary one.
  ASSERT_EQ(platform::DriveFolderSet(4, Path("d")), 0);

  EXPECT_EQ(store::DriveChange(4), 0);
  int16_t drive = 0;
  EXPECT_EQ(store::DriveCurrentGet(&drive), 4);
  EXPECT_EQ(drive, 4);
  char buf[300];
  EXPECT_EQ(store::DirCurrentGet(0, buf, sizeof buf), buf);
  EXPECT_EQ(std::string(buf).substr(0, 2), "D:");
  char tiny[2];
  // Two bytes can't hold even the drive letter, the colon and the terminator, so the call returns
  // null instead of a cut-off path.
  EXPECT_EQ(store::DirCurrentGet(0, tiny, sizeof tiny), nullptr);
  EXPECT_EQ(store::DirCurrentGet(40, buf, sizeof buf), nullptr);
  EXPECT_EQ(store::DriveChange(27), -1);

  // A Windows path on the mapped drive reaches the same file.
  int16_t h, error, status;
  // The folder exists as "work" in lower case: the lookup has to ignore case for existing names,
  // while the new file keeps the spelling it was given.
  store::FileCreate("D:\\WORK\\Plan.dat", 0, &h, &error);
  ASSERT_EQ(error, 0);
  store::FileClose(h, &status);
  EXPECT_TRUE(fs::exists(Path("d/work/Plan.dat")));

  // The drive mapping and the current folder belong to the process, not to the fixture, so they
  // are put back before the temporary folder is removed.
  platform::PathsReset();
  fs::current_path(before);
}

TEST(MemWrappers, ZeroFilledAndFailedReallocFreesTheBlock) {
  auto* p = static_cast<unsigned char*>(store::MemAlloc(10, 4));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(p[i], 0);
  store::MemFree(p);
  store::MemFree(nullptr);

  store::MemHandle h = store::MemHandleAlloc(4, 4);
  ASSERT_NE(h, 0u);
  auto* q = static_cast<unsigned char*>(store::MemHandleLock(h));
  ASSERT_NE(q, nullptr);
  q[0] = 9;
  store::MemHandleUnlock(h);
  h = store::MemHandleRealloc(h, 8, 4);
  ASSERT_NE(h, 0u);
  // The block is locked again because the pointer from before the reallocation may no longer point
  // to it.
  q = static_cast<unsigned char*>(store::MemHandleLock(h));
  EXPECT_EQ(q[0], 9);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(q[i], 0) << "gained bytes are zero";
  store::MemHandleUnlock(h);

  // Unlike the C realloc, a failed reallocation frees the old block too, so the old handle must
  // not be used or freed afterwards. The byte count asked for is too large for size_t, and even
  // its wrapped value is far beyond what can be allocated.
  store::MemHandle failed = store::MemHandleRealloc(h, SIZE_MAX / 2, 4);
  EXPECT_EQ(failed, 0u);
  EXPECT_EQ(store::MemHandleLock(h), nullptr) << "the old block is gone";
  store::MemHandleFree(0);
}

}  // namespace
