// Tests of the named memory blocks.
#include "store/files/mem_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Exercises the named memory blocks through their public calls. Opening by name gives a handle,
// which then goes into record copies, stream copies, file loads and frees, with the results
// checked as plain codes. The block table outlives a single test, so each test ends in a reset;
// without it a name opened by two tests, such as GAFL;, would still refer to the earlier block
// with its old size.
class MemBlocksTest : public ::testing::Test {
 protected:
  void TearDown() override { store::MemBlocksReset(); }

  // The error starts at -1, so the check for 0 shows that the call wrote it. A failed open is
  // reported here but does not stop the calling test.
  static store::MemHandle Open(const char* name, int16_t pages = 1) {
    store::MemHandle h = 0;
    int16_t error = -1;
    EXPECT_EQ(store::MemBlockOpen(pages, name, &h, &error), 0) << name;
    EXPECT_EQ(error, 0);
    return h;
  }
};

TEST_F(MemBlocksTest, OpenByNameFindsTheSameBlock) {
  store::MemHandle first = Open("page1;", 1);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(Open("page1;", 5), first);
  // The second request's page count is ignored: the block is still one page.
  char byte = 0;
  // With one-byte records the index is the byte position: this is the last byte of the page, the
  // next line the first one behind it. Five pages would make that one succeed.
  EXPECT_EQ(store::MemBlockRecordCopy(1, first, 1, store::kMemBlockPage - 1, &byte, 1), 0);
  EXPECT_EQ(store::MemBlockRecordCopy(1, first, 1, store::kMemBlockPage, &byte, 1), 3);
  EXPECT_NE(Open("page1", 1), first) << "names compare as whole strings";
}

TEST_F(MemBlocksTest, FreeingTheMiddleBlockKeepsTheOthers) {
  store::MemHandle a = Open("GAMN;");
  store::MemHandle b = Open("GAFL;");
  store::MemHandle c = Open("GA-W;");
  ASSERT_TRUE(a && b && c);
  const char text[] = "panel";
  // Mode 2 copies into the block, mode 1 out of it. Record 3 of 5 bytes covers bytes 15 to 19,
  // read back after the middle block is freed.
  ASSERT_EQ(store::MemBlockRecordCopy(2, c, 5, 3, const_cast<char*>(text), 1), 0);
  EXPECT_EQ(store::MemBlockFree(b), 0);
  EXPECT_EQ(Open("GAMN;"), a);
  EXPECT_EQ(Open("GA-W;"), c);
  char back[5] = {};
  EXPECT_EQ(store::MemBlockRecordCopy(1, c, 5, 3, back, 1), 0);
  EXPECT_EQ(std::string(back, 5), "panel");
  EXPECT_EQ(store::MemBlockRecordCopy(1, b, 5, 0, back, 1), 2) << "a freed handle is unknown";
  EXPECT_EQ(store::MemBlockFree(b), 0);
}

TEST_F(MemBlocksTest, RecordCopyModesAndRefusals) {
  store::MemHandle h = Open("wkptr;", 1);
  int32_t out[4] = {1, 2, 3, 4};
  EXPECT_EQ(store::MemBlockRecordCopy(2, h, 8, 10, out, 2), 0);
  int32_t in[4] = {};
  EXPECT_EQ(store::MemBlockRecordCopy(1, h, 8, 10, in, 2), 0);
  EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
  int32_t zero[2] = {9, 9};
  EXPECT_EQ(store::MemBlockRecordCopy(1, h, 8, 0, zero, 1), 0);
  EXPECT_EQ(zero[0], 0) << "a new block is zero-filled";

  std::vector<char> guard(64, 'g');
  // Result 1 stands for a mode other than 1 or 2, and 3 for a range outside the block; a count of
  // 0 is accepted. Record 2047 starts at 2047 * 8 = 16,376 and ends exactly at the page size of
  // 16,384.
  struct Case {
    int16_t mode;
    int32_t length, index, count;
    int16_t result;
  } cases[] = {
      {3, 8, 0, 1, 1},    {0, 8, 0, 1, 1},  {1, 8, 2047, 1, 0},  // the last record of the page
      {1, 8, 2047, 2, 3},                                        // one record past the end
      {2, 8, 2048, 1, 3}, {2, 8, -1, 1, 3}, {1, 8, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store::MemBlockRecordCopy(c.mode, h, c.length, c.index, guard.data(), c.count),
              c.result)
        << c.mode << " " << c.index << " " << c.count;
  }
  EXPECT_EQ(store::MemBlockRecordCopy(1, h + 1000, 8, 0, guard.data(), 1), 2);
}

TEST_F(MemBlocksTest, StreamCopyNextPosition) {
  store::MemHandle h = Open("GAFL;", 2);
  // Records are 100 bytes long and the copy starts in record 3. Once offset plus length reaches
  // 100, the index goes up by one and 100 comes off: 95 + 10 = 105 gives record 4, offset 5, and
  // 95 + 5 gives record 4, offset 0, while 95 + 4 = 99 stays in record 3.
  struct Case {
    int32_t offset, length;
    int32_t nextIndex, nextOffset;
  } cases[] = {
      {95, 10, 4, 5},
      {95, 4, 3, 99},
      {95, 5, 4, 0},
      {1, 0, 3, 1},
  };
  for (const Case& c : cases) {
    int32_t index = -9, offset = -9;
    char buf[16] = {};
    store::MemBlockStreamCopy(1, h, 0, 100, 3, c.offset, buf, c.length, &index, &offset);
    EXPECT_EQ(index, c.nextIndex) << c.offset << "+" << c.length;
    EXPECT_EQ(offset, c.nextOffset) << c.offset << "+" << c.length;
  }

  // Offset 0 of the next record is the same byte as offset 100 of this one.
  int32_t index = 0, offset = 0;
  // Offsets count from 1, so both positions come to byte 399: 4 * 100 + 0 - 1 and 3 * 100 + 100 -
  // 1.
  store::MemBlockStreamCopy(2, h, 0, 100, 4, 0, const_cast<char*>("Z"), 1, &index, &offset);
  char byte = 0;
  store::MemBlockStreamCopy(1, h, 0, 100, 3, 100, &byte, 1, &index, &offset);
  EXPECT_EQ(byte, 'Z');

  // A run of text crossing a record end and a page end, written in pieces
  // from the returned positions, reads back whole.
  const std::string text = "a run of text that crosses the end of page one";
  constexpr int32_t kStart = 16384 - 10;  // ten bytes before the page end
  // 16,374 / 40 is record 409 with remainder 14, which makes the one-based offset 15. Each
  // returned position feeds the next call; the second piece of 7 bytes crosses the page end, the
  // fourth the record end.
  int32_t rec = kStart / 40, off = kStart % 40 + 1;
  for (size_t done = 0; done < text.size(); done += 7) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(7, text.size() - done));
    store::MemBlockStreamCopy(2, h, 0, 40, rec, off, const_cast<char*>(text.data() + done), n, &rec,
                              &off);
  }
  std::string back(text.size(), '\0');
  store::MemBlockStreamCopy(1, h, 0, 40, kStart / 40, kStart % 40 + 1, back.data(),
                            static_cast<int32_t>(back.size()), &rec, &off);
  EXPECT_EQ(back, text);
  char page1[10];
  store::MemBlockStreamCopy(1, h, 1, 40, 0, 1, page1, 10, &rec, &off);
  EXPECT_EQ(std::string(page1, 10), text.substr(10, 10)) << "page 1 starts 16,384 bytes in";
}

TEST_F(MemBlocksTest, StreamCopyIsCutAtTheBlockEnd) {
  store::MemHandle h = Open("page2;", 1);
  std::string in(20, 'w');
  int32_t index = 0, offset = 0;
  // Starts 6 bytes before the end: only those 6 are written.
  store::MemBlockStreamCopy(2, h, 0, 1, store::kMemBlockPage - 6, 1, in.data(), 20, &index,
                            &offset);
  // The next position counts the 20 bytes asked for, not the 6 copied, and moves on by a single
  // record: 1 + 20 = 21 is past the record length of 1, so the offset becomes 21 - 1 = 20.
  EXPECT_EQ(index, store::kMemBlockPage - 5);
  EXPECT_EQ(offset, 20);
  std::string out(20, '.');
  store::MemBlockStreamCopy(1, h, 0, 1, store::kMemBlockPage - 6, 1, out.data(), 20, &index,
                            &offset);
  EXPECT_EQ(out, std::string(6, 'w') + std::string(14, '.'));
  // Wholly outside: nothing is copied either way.
  store::MemBlockStreamCopy(2, h, 3, 1, 0, 1, in.data(), 20, &index, &offset);
  store::MemBlockStreamCopy(1, h, 0, 1, -30, 1, out.data(), 20, &index, &offset);
  EXPECT_EQ(out, std::string(6, 'w') + std::string(14, '.'));
  // An unknown handle changes nothing, not even the outs.
  index = offset = 77;
  store::MemBlockStreamCopy(1, h + 99, 0, 1, 0, 1, out.data(), 20, &index, &offset);
  EXPECT_EQ(index, 77);
  EXPECT_EQ(offset, 77);
}

TEST_F(MemBlocksTest, NamesAndTableLimits) {
  store::MemHandle h = 5;
  int16_t error = 0;
  EXPECT_EQ(store::MemBlockOpen(1, "tenchars10", &h, &error), store::kMemBlockRefused);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(store::MemBlockOpen(1, "", &h, &error), store::kMemBlockRefused);
  EXPECT_EQ(store::MemBlockOpen(1, nullptr, &h, &error), store::kMemBlockRefused);
  Open("ninechars");
  // With ninechars, these kMemBlockMax - 1 names fill the table; a block of zero pages takes a
  // place too.
  for (int i = 1; i < store::kMemBlockMax; ++i) Open(("b" + std::to_string(i)).c_str(), 0);
  EXPECT_EQ(store::MemBlockOpen(1, "onemore", &h, &error), store::kMemBlockRefused);
  EXPECT_EQ(error, store::kMemBlockRefused);
  EXPECT_NE(Open("b50"), 0u) << "existing names are still found with a full table";
  store::MemBlockFree(Open("b50"));
  EXPECT_NE(Open("onemore"), 0u);
}

TEST_F(MemBlocksTest, FileLoadTakesAtMost48000Bytes) {
  char pattern[] = "/tmp/store_mem_blocks_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string path = dir + "/panel.dat";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 50000; ++i) out.put(static_cast<char>(i % 253));
  }
  struct Case {
    int16_t pages;
    int32_t fullPages, rest;
  } cases[] = {{3, 2, 15232}, {1, 1, 0}};
  // Three pages would hold 49,152 bytes, so the 48,000 limit decides: 2 * 16,384 = 32,768 leaves a
  // rest of 15,232. One page ends the load at 16,384. The last loaded byte must match the file's
  // pattern, 47,999 % 253 = 182 in the first case.
  for (const Case& c : cases) {
    store::MemHandle h = Open(("f" + std::to_string(c.pages)).c_str(), c.pages);
    int32_t pageSize = 0, pages = 0, rest = 0;
    EXPECT_EQ(store::MemBlockFileIo(1, h, path.c_str(), &pageSize, &pages, &rest), 0);
    EXPECT_EQ(pageSize, 16384);
    EXPECT_EQ(pages, c.fullPages);
    EXPECT_EQ(rest, c.rest);
    unsigned char last = 0;
    const int32_t loaded = c.fullPages * 16384 + c.rest;
    store::MemBlockRecordCopy(1, h, 1, loaded - 1, &last, 1);
    EXPECT_EQ(last, (loaded - 1) % 253);
  }
  int32_t pageSize = 0, pages = 0, rest = 0;
  EXPECT_EQ(
      store::MemBlockFileIo(1, Open("f1"), (dir + "/missing").c_str(), &pageSize, &pages, &rest),
      -1);
  EXPECT_EQ(store::MemBlockFileIo(1, 424242, path.c_str(), &pageSize, &pages, &rest), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
