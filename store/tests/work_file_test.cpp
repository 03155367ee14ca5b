// Work files: header layout, entry positions, one-file saves, damaged
// headers, read-only closing and the page cache.
#include "store/files/work_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/elements/element_ops.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/paged_file.h"
#include "store/tests/work_store_fixture.h"

namespace storetest {
namespace {

using namespace store;

class WorkFileTest : public WorkStoreTest {};

TEST_F(WorkFileTest, FreshWorkFileHeaderIsWrittenByteForByte) {
  ASSERT_EQ(DrawingStateInit(0), 0);
  ASSERT_EQ(WorkFileOpenClose(1, kWorkFileClose, " ", kSystemWorkStem), 0);
  std::vector<uint8_t> file = FileBytes("sys$data.pa1");
  ASSERT_GE(file.size(), 30u);
  // The fresh environment fills the data part from (1, 1): directory 54,
  // blocks 0-7 4,112 bytes, block 8 reserved at its largest, 23,092 bytes:
  // 27,258 bytes in all, so the next free byte is page 7, offset 2,683.
  Golden g;
  // Seven shorts and four floats make the 30 bytes compared. Pages of 4,096 bytes and offsets both
  // count from 1: 27,258 bytes are six full pages, 24,576 bytes, and 2,682 more, so the next free
  // byte is offset 2,683 of page 7.
  g.S(1).S(1).S(7).S(2683).S(0).S(10010).S(0).F(-5).F(-5).F(126).F(84);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 30), g.bytes);
}

TEST_F(WorkFileTest, EntryPositionsAndDataStartOfOneFileSaves) {
  // An entry takes 32 bytes and a page holds 64 of them. Entry 64 starts at 63 * 32 + 1 = 2,017,
  // and entry 65 opens page 2.
  struct Case {
    int16_t number, page, offset;
  } cases[] = {{1, 1, 1}, {2, 1, 33}, {64, 1, 2017}, {65, 2, 1}, {129, 3, 1}};
  for (const Case& c : cases) {
    int16_t page = 0, offset = 0;
    ElementEntryPosition(c.number, &page, &offset);
    EXPECT_EQ(page, c.page) << c.number;
    EXPECT_EQ(offset, c.offset) << c.number;
  }
  // Index pages of 2,048 bytes start at byte 2,048, and the data starts at the next multiple of
  // 4,096. With 64 entries the index ends at 4,096, so data page 1 is free. With 65 it ends at
  // 6,144 and the data moves to page 2; 192 entries end exactly at 8,192, and one more pushes the
  // data to page 3.
  struct Start {
    int16_t entries, page;
  } starts[] = {{0, 1}, {1, 1}, {64, 1}, {65, 2}, {100, 2}, {128, 2}, {129, 2}, {192, 2}, {193, 3}};
  for (const Start& s : starts) EXPECT_EQ(SingleFileDataStart(s.entries), s.page) << s.entries;
}

TEST_F(WorkFileTest, OneFileSaveOfHundredEntriesReadsBackEqual) {
  ASSERT_EQ(DrawingStateInit(0), 0);
  SecondFileKindIo(kLayoutOneFile);
  WorkFileEntriesAnnounce(100);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileCreate, folder_.c_str(), "saved"), 0);
  EXPECT_EQ(WorkFileSlot(2).dataAppendPage, 2);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(StoreLine(2, i, 0, i, 10 + i), i + 1);
  // The index was sized for 100 entries: a 101st would run into the data.
  int16_t attrs[kAttrCount] = {1, 7, 1, 1, 0, 0};
  // The number starts at -1, so the 0 checked below must come from the refused call.
  int16_t n = -1;
  ElementScratchBuffers refused;
  EXPECT_EQ(ElementStore(2, kKindLine, attrs, refused.rec, refused.aux, &n), 1);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "saved"), 0);

  std::vector<uint8_t> file = FileBytes("saved.pan");
  ASSERT_GT(file.size(), 8192u + 16u);
  EXPECT_EQ(LeShortGet(file.data() + 8), 100);
  // Element 1's entry sits at index page 1; its data at 4,096-byte page 2.
  EXPECT_EQ(file[2048], kKindLine);
  // The record of the first line starts at byte 8,192, which is data page 2. Its fourth float, 12
  // bytes in, is the end point's y, 10 + 0.
  EXPECT_EQ(LeFloatGet(file.data() + 8192 + 12), 10.0f);

  // The layout has to be recorded before the open, which is given only the folder and the stem.
  WorkFileLayoutRecord(kLayoutOneFile);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileOpen, folder_.c_str(), "saved"), 0);
  EXPECT_EQ(WorkFileSlot(2).envStartPage, 2);
  for (int16_t i = 1; i <= 100; ++i) {
    ElementScratchBuffers sc;
    int16_t kind = 0;
    ASSERT_EQ(ElementGet(2, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    ASSERT_EQ(kind, kKindLine);
    // Element i was stored from loop index i - 1, which gives its first x as i - 1 and its last y
    // as 10 + i - 1.
    EXPECT_EQ(sc.rec[0], i - 1);
    EXPECT_EQ(sc.rec[3], 10 + i - 1);
  }
}

TEST_F(WorkFileTest, UnusedAnnouncedEntriesArePaddedSoTheDataIsFoundAgain) {
  ASSERT_EQ(DrawingStateInit(0), 0);
  SecondFileKindIo(kLayoutOneFile);
  WorkFileEntriesAnnounce(100);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileCreate, folder_.c_str(), "short"), 0);
  for (int i = 0; i < 60; ++i) StoreLine(2, 1, 2, 3, 4 + i);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "short"), 0);

  WorkFileLayoutRecord(kLayoutOneFile);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileOpen, folder_.c_str(), "short"), 0);
  // The count read back is the announced 100, not the 60 that were stored. The start of the data
  // is worked out from the count, so a count of 60 would give page 1 instead of page 2.
  EXPECT_EQ(WorkFileSlot(2).elementCount, 100);
  EXPECT_EQ(WorkFileSlot(2).envStartPage, SingleFileDataStart(100));
  ElementScratchBuffers sc;
  int16_t kind = -1;
  ASSERT_EQ(ElementGet(2, 60, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_EQ(kind, kKindLine);
  EXPECT_EQ(sc.rec[3], 63.0f);
  // A padded entry can be read without an error; its kind of 0 is what marks it as unused.
  ASSERT_EQ(ElementGet(2, 61, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_EQ(kind, 0);
}

TEST_F(WorkFileTest, WithoutAnnouncementTheIndexStopsBeforeTheData) {
  ASSERT_EQ(DrawingStateInit(0), 0);
  SecondFileKindIo(kLayoutOneFile);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileCreate, folder_.c_str(), "bare"), 0);
  // Without an announced count the data starts at page 1, byte 4,096. That leaves a single index
  // page of 2,048 bytes, room for 64 entries, so the 65th is refused.
  EXPECT_EQ(WorkFileSlot(2).dataAppendPage, 1);
  for (int i = 0; i < 64; ++i) ASSERT_GT(StoreLine(2, 0, 0, 1, 1), 0);
  int16_t attrs[kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t n = -1;
  ElementScratchBuffers refused;
  EXPECT_EQ(ElementStore(2, kKindLine, attrs, refused.rec, refused.aux, &n), 1);
  EXPECT_EQ(n, 0);
}

TEST_F(WorkFileTest, ACloseThatCannotWriteTheHeaderSaysSo) {
  ASSERT_EQ(DrawingStateInit(0), 0);
  SecondFileKindIo(kLayoutTwoFiles);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileCreate, folder_.c_str(), "lost"), 0);
  StoreLine(2, 0, 0, 1, 1);
  int16_t status = 0;
  FileClose(WorkFileSlot(2).index.handle, &status);  // the disk went away
  // The close reports the failure but still has to free the slot, or number 2 would stay taken by
  // a file that can no longer be written.
  EXPECT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "lost"), 1);
  EXPECT_FALSE(WorkFileIsOpen(2));
}

TEST_F(WorkFileTest, ImpossibleHeadersFailTheOpenAndFreeTheSlot) {
  // Builds a header from the append positions of index and data, the entry count and the version.
  // The zeros behind it give the index room, so that a case fails for the header value it names
  // and not for a short file.
  auto header = [](int16_t ip, int16_t io, int16_t dp, int16_t dof, int16_t count,
                   int16_t version) {
    Golden g;
    g.S(ip).S(io).S(dp).S(dof).S(count).S(version).S(0).F(0).F(0).F(1).F(1);
    g.Zeros(4096);
    return g.bytes;
  };
  // With three entries the index goes on at page 1, offset 3 * 32 + 1 = 97; with none it goes on
  // at offset 1, which is why 33 is wrong there. Data offsets end at 4,096, so 4,097 is the first
  // one past the page.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"count below 0", header(1, 1, 1, 1, -1, 10010)},
      {"count above 32,700", header(512, 1, 1, 1, 32701, 10010)},
      {"index append behind the count", header(1, 33, 1, 1, 0, 10010)},
      {"index append on the wrong page", header(2, 1, 1, 1, 3, 10010)},
      {"data append offset past the page", header(1, 97, 1, 4097, 3, 10010)},
      {"no data append page", header(1, 97, 0, 1, 3, 10010)},
      {"empty file", {}},
      {"file shorter than the header", {1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    FileWrite("bad.pa1", c.bytes);
    FileWrite("bad.pa2", std::vector<uint8_t>(8192, 0));
    SecondFileKindIo(kLayoutTwoFiles);
    EXPECT_EQ(WorkFileOpenClose(2, kWorkFileOpen, folder_.c_str(), "bad"), -1) << c.what;
    EXPECT_FALSE(WorkFileIsOpen(2)) << c.what;
  }
  // The same helper with fitting values has to open, which shows that the refusals above come from
  // the changed values and not from the way the file is built.
  FileWrite("bad.pa1", header(1, 97, 1, 1, 3, 10010));
  EXPECT_EQ(WorkFileOpenClose(2, kWorkFileOpen, folder_.c_str(), "bad"), 0);
  EXPECT_EQ(WorkFileSlot(2).elementCount, 3);
}

TEST_F(WorkFileTest, VersionsOutsideTheKnownRangeReadAsTheOldest) {
  struct Case {
    int16_t stored, read;
  } cases[] = {{9999, 10000}, {10000, 10000}, {10010, 10010}, {10100, 10100}, {10101, 10000}};
  // Both ends of the range, 10000 and 10100, are kept as stored. Their neighbours 9999 and 10101
  // both read as 10000.
  for (const Case& c : cases) {
    Golden g;
    g.S(1).S(1).S(1).S(1).S(0).S(c.stored).S(7).F(0).F(0).F(1).F(1);
    FileWrite("ver.pa1", g.bytes);
    FileWrite("ver.pa2", {});
    SecondFileKindIo(kLayoutTwoFiles);
    ASSERT_EQ(WorkFileOpenClose(2, kWorkFileOpen, folder_.c_str(), "ver"), 0);
    EXPECT_EQ(WorkFileSlot(2).version, c.read) << c.stored;
    EXPECT_EQ(WorkFileSlot(2).reserved, 7);
    // The slot is closed in each round because the next round opens another file under the same
    // number.
    WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "ver");
  }
}

TEST_F(WorkFileTest, ClosingAReadOnlySecondFileWritesNothing) {
  Golden g;
  g.S(1).S(1).S(1).S(1).S(0).S(10010).S(0).F(0).F(0).F(1).F(1);
  FileWrite("ro.pa1", g.bytes);
  FileWrite("ro.pa2", {});
  SecondFileKindIo(kLayoutTwoFiles);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileOpen, folder_.c_str(), "ro"), 0);
  EXPECT_EQ(WorkFileSlot(2).openMode, 2);
  // The live extent is changed so that a header written from it at the close would no longer match
  // the stored bytes.
  DrawingExtent(1)[0] = 99;
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "ro"), 0);
  EXPECT_EQ(FileBytes("ro.pa1"), g.bytes);
  EXPECT_EQ(WorkFileSlot(2).openMode, 0);
}

TEST_F(WorkFileTest, CreateFailureShowsTheFileOpenBox) {
  // The answer to the box is put into the script before the call that brings the box up.
  platform::ui::ScriptAppend("box OK");
  SecondFileKindIo(kLayoutTwoFiles);
  EXPECT_EQ(WorkFileOpenClose(2, kWorkFileCreate, "/nonexistent-folder/deeper", "x"), 1);
  EXPECT_FALSE(WorkFileIsOpen(2));
  std::vector<std::string> titles = BoxTitles();
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "FILE OPEN");
}

TEST_F(WorkFileTest, PanelDefinitionFileAppendsAndReadsAcrossPages) {
  PanelDefFile file;
  ASSERT_EQ(DialogDefFileOpen(file, 1, folder_.c_str(), "panels"), 0);
  std::vector<uint8_t> record(1500);
  // The pattern repeats every 199 bytes, which does not divide the page size of 1,024, so bytes
  // taken from the same offset of the wrong page would not match.
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i % 199);
  int16_t sp = 0, so = 0, ep = 0, eo = 0;
  // An append returns where the record starts and where the next one goes. The 1,500 bytes fill
  // page 1 and put 476 bytes on page 2, so the next free offset is 477.
  ASSERT_EQ(DialogDefFileIo(file, kPagedAppend, &sp, &so, &ep, &eo, 1500, record.data()), 0);
  EXPECT_EQ(sp, 1);
  EXPECT_EQ(so, 1);
  EXPECT_EQ(ep, 2);
  EXPECT_EQ(eo, 1500 - 1024 + 1);
  ASSERT_EQ(DialogDefFileOpen(file, -1, folder_.c_str(), "panels"), 0);
  EXPECT_EQ(FileBytes("panels.ptn").size(), 3072u);  // pages 0 to 2, page 0 never written

  ASSERT_EQ(DialogDefFileOpen(file, 2, folder_.c_str(), "panels"), 0);
  std::vector<uint8_t> back(1500);
  // For a read, the start position is an input, so it is set to the place where the append had put
  // the record.
  sp = 1;
  so = 1;
  ASSERT_EQ(DialogDefFileIo(file, kPagedRead, &sp, &so, &ep, &eo, 1500, back.data()), 0);
  EXPECT_EQ(back, record);
  ASSERT_EQ(DialogDefFileOpen(file, -1, folder_.c_str(), "panels"), 0);
  EXPECT_EQ(DialogDefFileOpen(file, 2, folder_.c_str(), "absent"), 1);
}

// A panel file being made that its writer lets go of unclosed is dropped:
// the file of that name stays as it was and no temporary is left behind.
TEST_F(WorkFileTest, PanelDefinitionFileLetGoUnclosedKeepsTheOldFile) {
  std::vector<uint8_t> record(1500, 7);
  int16_t sp = 0, so = 0, ep = 0, eo = 0;
  {
    // The inner scope ends the life of the file object. This one is closed with mode -1 first, so
    // its content becomes the file that has to survive the second attempt.
    PanelDefFile file;
    ASSERT_EQ(DialogDefFileOpen(file, 1, folder_.c_str(), "panels"), 0);
    ASSERT_EQ(DialogDefFileIo(file, kPagedAppend, &sp, &so, &ep, &eo, 1500, record.data()), 0);
    ASSERT_EQ(DialogDefFileOpen(file, -1, folder_.c_str(), "panels"), 0);
  }
  const std::vector<uint8_t> before = FileBytes("panels.ptn");
  ASSERT_EQ(before.size(), 3072u);
  auto names = [this] {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      out.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so the names are sorted to make
    // the two listings comparable.
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> listed = names();
  {
    PanelDefFile file;
    ASSERT_EQ(DialogDefFileOpen(file, 1, folder_.c_str(), "panels"), 0);
    // Other bytes and another length are used, so the old content could not pass the comparison if
    // this attempt had replaced the file.
    std::vector<uint8_t> other(3000, 9);
    ASSERT_EQ(DialogDefFileIo(file, kPagedAppend, &sp, &so, &ep, &eo, 3000, other.data()), 0);
  }
  EXPECT_EQ(FileBytes("panels.ptn"), before);
  EXPECT_EQ(names(), listed);
}

// ---- the page cache -------------------------------------------------------

class PageCacheTest : public WorkStoreTest {
 protected:
  void OpenFile(const std::vector<uint8_t>& bytes) {
    FileWrite("pages.bin", bytes);
    int16_t handle = -1, err = 0;
    FileOpen("pages.bin", 2, &handle, &err);
    ASSERT_EQ(err, 0);
    // The cache works on a handle that is already open, here with pages of 1,024 bytes. Page p
    // starts at byte p * 1,024, so page 0 is the start of the file.
    PagedFileAttach(file_, handle, 1024);
  }
  void TearDown() override {
    int16_t status = 0;
    // Tests that close the handle themselves set it to -1, which keeps it from being closed a
    // second time here.
    if (file_.handle >= 0) FileClose(file_.handle, &status);
    PagedFileDetach(file_);
    WorkStoreTest::TearDown();
  }
  PagedFile file_;
};

TEST_F(PageCacheTest, PagesPastTheEndReadAsZerosNotAsTheEvictedPage) {
  std::vector<uint8_t> bytes(2048 + 100, 0xAA);  // pages 0 and 1 full, page 2 short
  OpenFile(bytes);
  uint8_t buf[1024];
  int16_t sp = 1, so = 1, cp = 0, co = 0;
  ASSERT_EQ(PagedFileIo(kPagedRead, file_, buf, 1024, &sp, &so, &cp, &co),
            0);  // page 1, then page 2 loaded
  // The file has 2,148 bytes and page 5 would start at byte 5,120, so there is nothing to read for
  // it. The cache has to clear the page buffer it reuses, or bytes of the earlier page would show
  // through.
  sp = 5;
  so = 1;
  ASSERT_EQ(PagedFileIo(kPagedRead, file_, buf, 10, &sp, &so, &cp, &co), 0);  // evicts page 1
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[9], 0);
  sp = 2;
  so = 1;
  // Page 2 has 100 bytes in the file. Of the 200 read here, the first 100 are 0xAA, up to index
  // 99, and the rest are zeros.
  ASSERT_EQ(PagedFileIo(kPagedRead, file_, buf, 200, &sp, &so, &cp, &co), 0);
  EXPECT_EQ(buf[99], 0xAA);
  EXPECT_EQ(buf[100], 0);  // the short page's tail
}

TEST_F(PageCacheTest, AppendEndingAtAPageEndMovesToTheNextPage) {
  OpenFile({});
  uint8_t entry[32];
  std::memset(entry, 7, sizeof entry);
  // For an append the last two positions say where to write and are moved on, while the first two
  // return where the data went. An entry of 32 bytes at offset 993 ends at 1,024, so the next
  // position is page 2, offset 1, and not offset 1,025 of page 1.
  int16_t sp = 0, so = 0, cp = 1, co = 993;  // 1024-byte pages: the last 32 bytes
  ASSERT_EQ(PagedFileIo(kPagedAppend, file_, entry, 32, &sp, &so, &cp, &co), 0);
  EXPECT_EQ(sp, 1);
  EXPECT_EQ(so, 993);
  EXPECT_EQ(cp, 2);
  EXPECT_EQ(co, 1);
  // The flush writes the cached page out so that the file can be checked. It moves no data, so the
  // buffer and the positions may be null.
  ASSERT_EQ(PagedFileIo(kPagedFlush, file_, nullptr, 0, nullptr, nullptr, nullptr, nullptr), 0);
  std::vector<uint8_t> bytes = FileBytes("pages.bin");
  ASSERT_EQ(bytes.size(), 2048u);
  // Page 1 starts at byte 1,024, and offset 993 counted from 1 is index 992.
  EXPECT_EQ(bytes[1024 + 992], 7);
}

TEST_F(PageCacheTest, AFailedPageReadIsAFailure) {
  OpenFile(std::vector<uint8_t>(4096, 1));
  int16_t status = 0;
  FileClose(file_.handle, &status);  // the handle no longer reads
  uint8_t buf[16];
  int16_t sp = 1, so = 1, cp = 0, co = 0;
  EXPECT_EQ(PagedFileIo(kPagedRead, file_, buf, 16, &sp, &so, &cp, &co), 1);
  // The handle is already closed, and -1 tells TearDown to leave it alone.
  file_.handle = -1;
}

// A walk's read of whole pages takes the cached ones as they stand (newer
// than the file where they were written) and reads the file only where a
// page is missing from the cache.
TEST_F(PageCacheTest, WholePagesComeFromTheCacheWhereItHoldsThemAll) {
  std::vector<uint8_t> bytes(4096);
  // Each page p is filled with 0x10 + p, so a byte tells which page it came from.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x10 + i / 1024);
  OpenFile(bytes);
  uint8_t written[10];
  std::memset(written, 0x77, sizeof written);
  int16_t sp = 2, so = 1, cp = 0, co = 0;
  // The write is not flushed, so the file still has 0x12 at the start of page 2 while the cache
  // has 0x77. Reading whole pages has to give the cached bytes there.
  ASSERT_EQ(PagedFileIo(kPagedWrite, file_, written, 10, &sp, &so, &cp, &co), 0);
  auto expectPages = [](const std::vector<uint8_t>& out) {
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[1023], 0x11);
    EXPECT_EQ(out[1024], 0x77) << "the written page as the cache holds it";
    // Ten bytes were written, so byte 10 of page 2 must still be the file's 0x12: a partial write
    // keeps the rest of its page.
    EXPECT_EQ(out[1024 + 10], 0x12);
    EXPECT_EQ(out[2048], 0x13);
    EXPECT_EQ(out[3071], 0x13);
  };
  std::vector<uint8_t> out(3072, 0xEE);
  ASSERT_EQ(PagedFileReadPages(file_, 1, 3, out.data()), 0);  // pages 1 and 3 from the file
  expectPages(out);
  // Pages 1 and 3 brought into the cache; then the file no longer reads.
  uint8_t one = 0;
  for (const int16_t page : {1, 3}) {
    sp = page, so = 1;
    // Reading one byte is enough to bring the whole page into the cache.
    ASSERT_EQ(PagedFileIo(kPagedRead, file_, &one, 1, &sp, &so, &cp, &co), 0);
  }
  int16_t status = 0;
  FileClose(file_.handle, &status);
  // The buffer is overwritten first, so the result of the earlier read cannot satisfy the second
  // check.
  std::fill(out.begin(), out.end(), 0xEE);
  ASSERT_EQ(PagedFileReadPages(file_, 1, 3, out.data()), 0);
  expectPages(out);
  std::vector<uint8_t> more(4096);
  // Pages 1 to 3 are cached but page 4 is not. One missing page makes the call turn to the file,
  // whose handle is closed, so the read fails.
  EXPECT_EQ(PagedFileReadPages(file_, 1, 4, more.data()), 1) << "page 4 must come from the file";
  file_.handle = -1;
}

}  // namespace
}  // namespace storetest
