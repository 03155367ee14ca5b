// The record layouts of the older format versions in work file 2: each
// version's writer and reader agree byte for byte (the position behind a
// record is where the next thing in the file begins), and the environment of
// versions 10008 and 10009 ends in its own tail.
#include <gtest/gtest.h>

#include <cstring>

#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace {

using namespace store;

// Writes records and environments into work file 2 under older format versions, then checks both
// the bytes on disk and what the readers make of them. Each case follows the same path: create a
// file with the wanted version, append, close and reopen, compare the raw bytes, read back and
// close. The close at the end matters because the next case creates a file under the same name in
// the same slot.
class RecordLayouts : public storetest::WorkStoreTest {
 protected:
  // The version setting is global and is needed while the file is created, so it goes back to the
  // current version right after. Later calls on the open file are expected to follow the version
  // it was created with.
  void Create(int16_t version, const char* name) {
    WorkFileNewVersionSet(version);
    SecondFileKindIo(kLayoutTwoFiles);
    ASSERT_EQ(WorkFileOpenClose(2, kWorkFileCreate, folder_.c_str(), name), 0);
    WorkFileNewVersionSet(kFormatVersionCurrent);
  }
  void Reopen(const char* name) {
    ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), name), 0);
    ASSERT_EQ(WorkFileOpenClose(2, kWorkFileOpen, folder_.c_str(), name), 0);
  }
  // Pages count from 0 and offsets from 1, so page 1, offset 1 is byte kDataPageSize. A file too
  // short for the range gives an empty vector, which fails the caller's comparison instead of
  // reading past the end.
  std::vector<uint8_t> DataBytes(const char* name, int16_t page, int16_t offset, size_t n) {
    const std::vector<uint8_t> all = FileBytes(folder_ + "/" + name + ".pa2");
    const size_t at = static_cast<size_t>(page) * kDataPageSize + static_cast<size_t>(offset) - 1;
    if (all.size() < at + n) return {};
    return std::vector<uint8_t>(all.begin() + static_cast<long>(at),
                                all.begin() + static_cast<long>(at + n));
  }
};

struct Record {
  float extent[4] = {1, 2, 3, 4};
  float rec[kElementRecFloats] = {};
  int16_t aux[kElementAuxShorts] = {};
};

// A text with a second run, and a menu-screen item whose count block's third
// short (5) and fifth short (4, so 5 bytes in the current layout) both fit
// its text "MENU!".
Record TextRecord() {
  Record r;
  for (int i = 0; i < 9; ++i) r.rec[i] = static_cast<float>(i + 1);
  r.aux[1] = 3;  // second run of 3 bytes
  r.aux[4] = 5;  // "hello"
  std::memcpy(reinterpret_cast<char*>(r.aux + 5), "hello\0abc\0", 10);
  return r;
}
Record MenuRecord() {
  Record r;
  for (int i = 0; i < 10; ++i) r.rec[i] = static_cast<float>(10 * (i + 1));
  r.aux[0] = 7;
  r.aux[2] = 5;
  r.aux[5] = 4;
  std::memcpy(reinterpret_cast<char*>(r.aux + 6), "MENU!", 5);
  return r;
}

TEST_F(RecordLayouts, EachVersionReadsBackWhatItsWriterWrote) {
  // The expected images differ by version. A text has four extent floats, nine record floats, five
  // shorts and 10 text bytes, 52 + 10 + 10 = 72; in 10008 the second run's length is written as 0
  // and only the 5 bytes of hello follow, 67 in all. Menu items keep ten record floats, but just
  // two in 10003.
  storetest::Golden text10010, text10008, menu10010, menu10008, menu10003;
  auto head = [](storetest::Golden& g) { g.F(1).F(2).F(3).F(4); };
  for (storetest::Golden* g : {&text10010, &text10008}) {
    head(*g);
    for (int i = 0; i < 9; ++i) g->F(static_cast<float>(i + 1));
  }
  text10010.S(0).S(3).S(0).S(0).S(5).Text("hello\0abc\0", 10);
  text10008.S(0).S(0).S(0).S(0).S(5).Text("hello", 5);  // no second run
  for (storetest::Golden* g : {&menu10010, &menu10008, &menu10003}) {
    head(*g);
    const int floats = g == &menu10003 ? 2 : 10;
    for (int i = 0; i < floats; ++i) g->F(static_cast<float>(10 * (i + 1)));
    g->S(7).S(0).S(5).S(0).S(0).S(4).Text("MENU!", 5);
  }
  // A text in a 10008 file appears twice, once through each writer, and both must give the same
  // image. Version 10009 shares its text image with 10010.
  const struct {
    int16_t version;
    int16_t kind;
    bool via10008;  // written through ElementRecordIo10008
    Record (*make)();
    const storetest::Golden* bytes;
  } cases[] = {
      {10010, kKindText, false, TextRecord, &text10010},
      {10009, kKindText, false, TextRecord, &text10010},
      {10008, kKindText, true, TextRecord, &text10008},
      {10008, kKindText, false, TextRecord, &text10008},
      {10010, kKindMenuItem, false, MenuRecord, &menu10010},
      {10008, kKindMenuItem, true, MenuRecord, &menu10008},
      {10003, kKindMenuItem, false, MenuRecord, &menu10003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.version << " kind " << c.kind << (c.via10008 ? " via 10008" : ""));
    Create(c.version, "layout");
    Record in = c.make();
    int16_t page = 0, offset = 0, size = 0;
    auto io = c.via10008 ? ElementRecordIo10008 : ElementRecordDecode;
    ASSERT_EQ(io(2, kRecordAppend, &page, &offset, &size, c.kind, in.extent, in.rec, in.aux), 0);
    // A marker right behind the record: the reader must end exactly there.
    uint8_t marker[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    int16_t mp = 0, mo = 0, ms = 0, n = 4;
    // The append returns where the marker landed, which is the position the reader is expected to
    // report after the record.
    ASSERT_EQ(ElementRecordDecode(2, kRecordAppend, &mp, &mo, &ms, kKindRaw, nullptr, marker, &n),
              0);
    EXPECT_EQ(size, static_cast<int16_t>(c.bytes->bytes.size()));
    Reopen("layout");
    EXPECT_EQ(DataBytes("layout", page, offset, c.bytes->bytes.size()), c.bytes->bytes);

    Record out;
    // The read moves the position past the record, so it works on copies and leaves page and
    // offset as they were.
    int16_t rp = page, ro = offset;
    ASSERT_EQ(
        ElementRecordDecode(2, kRecordRead, &rp, &ro, &size, c.kind, out.extent, out.rec, out.aux),
        0);
    EXPECT_EQ(rp, mp);
    EXPECT_EQ(ro, mo);
    if (c.kind == kKindText) {
      EXPECT_EQ(out.aux[4], 5);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.aux + 5), 5), "hello");
      EXPECT_EQ(out.aux[1], c.version <= 10008 ? 0 : 3);
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.aux + 6), 5), "MENU!");
      EXPECT_EQ(out.rec[1], 20.0f);
      if (c.version > 10003) {
        EXPECT_EQ(out.rec[9], 100.0f);
      }
    }
    ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "layout"), 0);
  }
}

TEST_F(RecordLayouts, SeamRecordIsOneBlockUpTo10008AndPackedAfter) {
  // The packed size depends on the short at byte 4, set to 3 below: 94 * 3 + 206 = 488 bytes. The
  // short at byte 9206 must still come back at that place, so the reader has to spread the packed
  // record out again.
  const struct {
    int16_t version;
    int16_t size;
  } cases[] = {{10008, kSeamRecordBytes}, {10009, 94 * 3 + 206}, {10003, kSeamRecordBytes}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Create(c.version, "seam");
    Record in;
    uint8_t* rec = reinterpret_cast<uint8_t*>(in.rec);
    LeShortPut(rec + 4, 3);
    LeShortPut(rec + 6, 11);
    LeShortPut(rec + 9206, 12);
    int16_t page = 0, offset = 0, size = 0;
    ASSERT_EQ(ElementRecordDecode(2, kRecordAppend, &page, &offset, &size, kKindSeamRecord, nullptr,
                                  in.rec, in.aux),
              0);
    EXPECT_EQ(size, c.size);
    Reopen("seam");
    Record out;
    ASSERT_EQ(ElementRecordDecode(2, kRecordRead, &page, &offset, &size, kKindSeamRecord, nullptr,
                                  out.rec, out.aux),
              0);
    const uint8_t* back = reinterpret_cast<const uint8_t*>(out.rec);
    EXPECT_EQ(LeShortGet(back + 4), 3);
    EXPECT_EQ(LeShortGet(back + 6), 11);
    EXPECT_EQ(LeShortGet(back + 9206), 12);
    ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "seam"), 0);
  }
}

TEST_F(RecordLayouts, OutlinesWriteNothingInThe10008Layout) {
  Create(10008, "outline");
  Record in;
  in.aux[0] = 2;
  // Starts at -1 so that the 0 expected below must come from the call, which reports success
  // although it appends nothing.
  int16_t page = 0, offset = 0, size = -1;
  int16_t before = WorkFileSlot(2).dataAppendOffset;
  ASSERT_EQ(
      ElementRecordIo10008(2, kRecordAppend, &page, &offset, &size, 40, in.extent, in.rec, in.aux),
      0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(WorkFileSlot(2).dataAppendOffset, before);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "outline"), 0);
}

// Block 8 of the older layouts: the records, 1,202 zero bytes and the 20-byte
// block; reading it back resets the variable lists and takes the block only
// from files of 10008 and later.
TEST_F(RecordLayouts, OlderEnvironmentTailHoldsTheTwentyByteBlock) {
  const struct {
    int16_t version;
    int tailByte;  // byte 19 of the 20-byte block after reading back
  } cases[] = {{10009, 0x42}, {10008, 0x42}, {10007, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    ResetAll();
    store::VarTables& vt = store::VarTablesGet();
    vt.tail[19] = 0x42;
    vt.tail[0] = 0x01;
    LeShortPut(vt.header + 16, 2);  // two variable records in list 1: not written
    vt.records[0][0][0] = 9;
    EnvironmentRecordFlags()[0] = 1;
    EnvironmentRecord(1, 1)[0] = 0x77;
    Create(c.version, "env");
    // Taken before the append moves the position on: this is the byte where the environment's
    // directory will begin.
    const int32_t start =
        WorkFileSlot(2).dataAppendPage * kDataPageSize + WorkFileSlot(2).dataAppendOffset - 1;
    ASSERT_EQ(EnvironmentIo10009(2, kEnvAppend), 0);
    Reopen("env");
    const std::vector<uint8_t> all = FileBytes(folder_ + "/env.pa2");
    const int16_t page7 = LeShortGet(all.data() + start + 6 * 7);
    const int16_t offset7 = LeShortGet(all.data() + start + 6 * 7 + 2);
    EXPECT_EQ(LeShortGet(all.data() + start + 6 * 7 + 4), kRecordFlagsBytes);
    // Entry 7 of the directory, at byte 6 * 7 = 42, gives the page and offset of the flags block;
    // block 8 is looked for 84 bytes after that block's start.
    const size_t block8 =
        static_cast<size_t>(page7) * kDataPageSize + static_cast<size_t>(offset7) - 1 + 84;
    // The records take 3 * 120 = 360 bytes, then come 1,202 zeros and the 20-byte block. The
    // assertion keeps the indexing below inside the file's bytes.
    ASSERT_GE(all.size(), block8 + 3 * 120 + 1222);
    EXPECT_EQ(all[block8], 0x77);
    const size_t tail = block8 + 3 * 120;
    const bool withBlock = c.version >= 10008;
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + static_cast<long>(tail),
                                   all.begin() + static_cast<long>(tail) + 1202),
              std::vector<uint8_t>(1202, 0));
    EXPECT_EQ(all[tail + 1202], withBlock ? 0x01 : 0);
    EXPECT_EQ(all[tail + 1202 + 19], withBlock ? 0x42 : 0);

    // This clears the shared tables in place, as vt is a reference to them. The values set next
    // differ from both the file and zero, so leftovers cannot pass for a successful read.
    vt = store::VarTables{};
    vt.records[1][0][0] = 5;
    vt.tail[19] = 0x99;
    EnvironmentRecord(1, 1)[0] = 0;
    ASSERT_EQ(EnvironmentIo10009(2, kEnvRead), 0);
    EXPECT_EQ(EnvironmentRecord(1, 1)[0], 0x77);
    // For 10007 this must be 0, not the 0x99 set above: the block is cleared even when the file
    // does not supply one.
    EXPECT_EQ(vt.tail[19], c.tailByte);
    EXPECT_EQ(vt.records[1][0][0], 0);  // the variable lists are reset
    ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "env"), 0);
  }
}

}  // namespace
