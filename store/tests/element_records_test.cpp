// Element entries and element records: the 32-byte entry and every kind's
// record byte for byte, the count bounds, and damaged records read from a
// file.
#include "store/elements/element_records.h"

#include <gtest/gtest.h>

#include <functional>

#include "store/elements/pick_grid.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "store/tests/work_store_fixture.h"

namespace storetest {
namespace {

using namespace store;

// Works on single records without storing elements. Append and Plant write into the data part and
// leave the place in page_ and offset_, where ReadBack finds it; Raw returns the plain bytes from
// a given place. rec_ and aux_ serve both for writing and for reading, so a test that reads back
// loses what it had set up there.
class ElementRecordsTest : public WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(DrawingStateInit(0), 0);
    std::memset(rec_, 0, sizeof rec_);
    std::memset(aux_, 0, sizeof aux_);
  }

  // Appends the record and returns the bytes that landed in the data part.
  std::vector<uint8_t> Append(int16_t kind, int16_t* sizeOut = nullptr) {
    int16_t page = 0, offset = 0, size = 0;
    // Page, offset and size are outputs here: the append chooses the place and reports how many
    // bytes the record took.
    EXPECT_EQ(
        ElementRecordDecode(1, kRecordAppend, &page, &offset, &size, kind, extent_, rec_, aux_), 0);
    page_ = page;
    offset_ = offset;
    if (sizeOut) *sizeOut = size;
    return Raw(page, offset, size);
  }

  // Reads with kKindRaw, which hands over bytes without interpreting them: the buffer goes in
  // place of the record and the length in place of the shorts. Page and offset are taken by value,
  // so page_ and offset_ stay as they were.
  std::vector<uint8_t> Raw(int16_t page, int16_t offset, int16_t length) {
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    int16_t n = length, size = 0;
    EXPECT_EQ(ElementRecordDecode(1, kRecordRead, &page, &offset, &size, kKindRaw, nullptr,
                                  bytes.data(), &n),
              0);
    return bytes;
  }

  // Puts bytes into the data part as they would lie in a file.
  void Plant(const std::vector<uint8_t>& bytes) {
    // The decode call serves reading as well as writing and takes a buffer it may change, so the
    // constant bytes are copied first.
    std::vector<uint8_t> copy = bytes;
    int16_t n = static_cast<int16_t>(copy.size()), size = 0;
    // Passes the members themselves, so the next ReadBack starts at these bytes.
    ASSERT_EQ(ElementRecordDecode(1, kRecordAppend, &page_, &offset_, &size, kKindRaw, nullptr,
                                  copy.data(), &n),
              0);
  }

  int16_t ReadBack(int16_t kind) {
    // Local copies keep the remembered place, whatever the call does with its arguments.
    int16_t page = page_, offset = offset_, size = 0;
    // Clears what was written before, so a value that the read fails to deliver cannot pass as a
    // leftover. The result is returned unchecked because some tests expect a damaged record.
    std::memset(rec_, 0, sizeof rec_);
    std::memset(aux_, 0, sizeof aux_);
    return ElementRecordDecode(1, kRecordRead, &page, &offset, &size, kind, extent_, rec_, aux_);
  }

  // Texts lie in the same buffer right behind a kind's head shorts: after 5 shorts the text starts
  // at byte 10, after 12 at byte 24.
  uint8_t* AuxBytes() { return reinterpret_cast<uint8_t*>(aux_); }

  // Four different values that the byte checks look for at the front of the kinds that store an
  // extent. ReadBack passes this array too, so a read may replace them.
  float extent_[4] = {1, 2, 3, 4};
  float rec_[kElementRecFloats];
  int16_t aux_[kElementAuxShorts];
  int16_t page_ = 0;
  int16_t offset_ = 0;
};

TEST_F(ElementRecordsTest, EntryIsWrittenByteForByte) {
  int16_t kind = kKindCompositeMark;
  int16_t attrs[kAttrCount] = {3, -99, 2, 150, 4, 0x1234};
  // Page and offset have different high and low bytes, so a swapped byte order would show.
  int16_t page = 0x0102, offset = 0x0304, size = 80, n = 0;
  ASSERT_EQ(ElementEntryLocate(1, kEntryAppend, &kind, attrs, &page, &offset, &size, &n), 0);
  EXPECT_EQ(n, 1);
  // The nine shorts cover the owner code, the owner and entry bytes 18-31. The marked bytes 1 to 8
  // land at 18-25, and the rest are zeros.
  int16_t links[9] = {21, -5};
  std::memcpy(reinterpret_cast<uint8_t*>(links) + 4, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  ASSERT_EQ(ElementInfoFieldIo(1, store::kInfoWrite, 1, kInfoLinks, links), 0);
  float hundredths[2] = {0.125f, -0.125f};
  // Overwrites bytes 18-21 of the links just written, which is why only 5 to 8 of the marked bytes
  // remain in the expected entry. Written the other way round, the links would wipe out the
  // hundredths.
  ASSERT_EQ(ElementInfoFieldIo(1, store::kInfoWrite, 1, kInfoHundredths, hundredths), 0);
  ASSERT_EQ(ElementInfoFieldIo(1, store::kInfoWrite, 1, kInfoName, const_cast<char*>("AB1   ")), 0);

  uint8_t raw[kEntrySize];
  int16_t k = 0;
  ASSERT_EQ(ElementEntryRawIo(1, kEntryRead, 1, &k, raw), 0);
  Golden g;
  g.B({22, 1, 3, 157, 2, 150, 4, 21}).S(0x1234).S(-5).S(0x0102).S(0x0304).S(80);
  // Halves round upwards: 0.125 is 12.5 hundredths and becomes 13, while -0.125 is -12.5 and
  // becomes -12. The name then fills bytes 26-31 and completes the 32.
  g.S(13).S(-12).B({5, 6, 7, 8}).Text("AB1   ", 6);
  EXPECT_EQ(std::vector<uint8_t>(raw, raw + kEntrySize), g.bytes);

  // Reading: colour byte 157 is -99, a composite mark draws with line kind 1.
  int16_t back[kAttrCount];
  // For a read, n is an input and names the entry; for the append above it was the answer.
  n = 1;
  ASSERT_EQ(ElementEntryLocate(1, kEntryRead, &k, back, &page, &offset, &size, &n), 0);
  EXPECT_EQ(back[kAttrColour], -99);
  EXPECT_EQ(back[kAttrLineKind], 1);
  EXPECT_EQ(back[kAttrGroup], 0x1234);
  ASSERT_EQ(ElementInfoFieldIo(1, store::kInfoRead, 1, kInfoHundredths, hundredths), 0);
  EXPECT_FLOAT_EQ(hundredths[0], 0.13f);
  EXPECT_FLOAT_EQ(hundredths[1], -0.12f);
  // Number 0 names no entry, so the read is refused with 1.
  EXPECT_EQ(ElementEntryLocate(1, kEntryRead, &k, back, &page, &offset, &size, &(n = 0)), 1);
}

TEST_F(ElementRecordsTest, EveryKindIsWrittenByteForByteAndReadsBack) {
  struct Case {
    const char* what;
    int16_t kind;
    // Gets the float record, the shorts and the same shorts seen as bytes, for the texts behind
    // them.
    std::function<void(float*, int16_t*, uint8_t*)> setup;
    std::function<void(Golden&)> expect;
  };
  // Writes rising values, so a float that is left out or moved changes the bytes. Each kind starts
  // from its own base.
  auto fill = [](float* r, int from, int count, float base) {
    for (int i = 0; i < count; ++i) r[from + i] = base + static_cast<float>(i);
  };
  auto floats = [](Golden& g, int count, float base) {
    for (int i = 0; i < count; ++i) g.F(base + static_cast<float>(i));
  };
  auto ext = [](Golden& g) { g.F(1).F(2).F(3).F(4); };
  const Case cases[] = {
      {"point", 1, [&](float* r, int16_t*, uint8_t*) { fill(r, 0, 2, 10); },
       [&](Golden& g) { floats(g, 2, 10); }},
      {"line", 2, [&](float* r, int16_t*, uint8_t*) { fill(r, 0, 4, 10); },
       [&](Golden& g) { floats(g, 4, 10); }},
      {"arc", 3, [&](float* r, int16_t*, uint8_t*) { fill(r, 0, 5, 10); },
       [&](Golden& g) {
         ext(g);
         floats(g, 5, 10);
       }},
      {"value label", 4,
       [&](float* r, int16_t* a, uint8_t* ab) {
         // Two texts: after six head shorts come two pairs (31, 32 and 41, 42) and then the
         // lengths 3 and 2. The texts follow without a gap, so 5 bytes are copied to byte 24.
         int16_t head[12] = {2, 9, 8, 7, 2, 1, 31, 32, 41, 42, 3, 2};
         std::memcpy(a, head, sizeof head);
         std::memcpy(ab + 24, "abcde", 5);
         fill(r, 0, 6, 20);
       },
       [&](Golden& g) {
         ext(g);
         g.S(2).S(9).S(8).S(7).S(2).S(1).S(31).S(32).S(41).S(42).S(3).S(2).Text("abcde", 5);
         floats(g, 6, 20);
       }},
      {"curve", 7,
       [&](float* r, int16_t* a, uint8_t*) {
         a[0] = 2;
         // Two points take four floats and the trim pair two more.
         fill(r, 0, 6, 30);
       },
       [&](Golden& g) {
         ext(g);
         g.S(2);
         floats(g, 6, 30);
       }},
      {"polyline", 8,
       [&](float* r, int16_t* a, uint8_t*) {
         a[0] = 3;
         fill(r, 0, 6, 40);
       },
       [&](Golden& g) {
         ext(g);
         g.S(3);
         floats(g, 6, 40);
       }},
      {"point list with text", 9,
       [&](float* r, int16_t* a, uint8_t* ab) {
         int16_t head[11] = {2, 11, 12, 13, 14, 15, 16, 17, 18, 3, 0};
         std::memcpy(a, head, sizeof head);
         // Short 10 sits before the text in the buffer but is stored after it, so it gets a value
         // of its own to show the change of place.
         a[10] = 99;
         std::memcpy(ab + 22, "xyz", 3);
         fill(r, 0, 26, 50);  // float 11 (2n + 7) is not kept
       },
       [&](Golden& g) {
         ext(g);
         g.S(2).S(11).S(12).S(13);
         floats(g, 2, 50);
         // The text's extent: its box as the registered extent (here the
         // fixture's stand-in) computes it from the text's geometry and counts.
         float text[9];
         // The text's nine floats are record floats 2 to 10, right behind the 2n = 2 floats kept
         // at the front. The values 52 to 60 follow from the base of 50.
         for (int i = 0; i < 9; ++i) text[i] = 52.0f + static_cast<float>(i);
         const int16_t counts[7] = {15, 16, 17, 18, 3, 99, 0};
         // Starts inside out, with minimum above maximum, so that the first point sets all four
         // sides.
         float box[4] = {99999.9f, 99999.9f, -99999.9f, -99999.9f};
         store::ElementExtentOf(32, text, counts, box);
         // If no extent had been computed, the box would still be inside out and the comparison
         // below would prove nothing.
         ASSERT_LT(box[0], box[2]);
         g.F(box[0]).F(box[1]).F(box[2]).F(box[3]);
         floats(g, 9, 52);
         g.S(14).S(15).S(16).S(17).S(18).S(3).Text("xyz", 3).S(99);
         // Continues at record float 12 with 62. Float 11, which holds 61, is missing from the
         // stored bytes.
         floats(g, 14, 62);
       }},
      {"picture frame", 10,
       [&](float* r, int16_t* a, uint8_t* ab) {
         fill(r, 0, 4, 70);
         // The length is short 4; the four shorts before it are not stored for this kind.
         a[4] = 5;
         std::memcpy(ab + 10, "a.bmp", 5);
       },
       [&](Golden& g) {
         ext(g);
         floats(g, 4, 70);
         g.S(5).Text("a.bmp", 5);
       }},
      {"notch mark", 20, [&](float* r, int16_t*, uint8_t*) { fill(r, 0, 10, 80); },
       [&](Golden& g) {
         ext(g);
         floats(g, 10, 80);
       }},
      {"composite mark", 22, [&](float* r, int16_t*, uint8_t*) { fill(r, 0, 16, 90); },
       [&](Golden& g) {
         ext(g);
         floats(g, 16, 90);
       }},
      {"text", 32,
       [&](float* r, int16_t* a, uint8_t* ab) {
         fill(r, 0, 9, 100);
         // The second short is the length of the second run. With 0 there, the three text bytes
         // are stored without a closing zero.
         int16_t head[5] = {5, 0, 6, 7, 3};
         std::memcpy(a, head, sizeof head);
         std::memcpy(ab + 10, "abc", 3);
       },
       [&](Golden& g) {
         ext(g);
         floats(g, 9, 100);
         g.S(5).S(0).S(6).S(7).S(3).Text("abc", 3);
       }},
      {"text with second run", 32,
       [&](float* r, int16_t* a, uint8_t* ab) {
         fill(r, 0, 9, 100);
         int16_t head[5] = {5, 3, 6, 7, 3};
         std::memcpy(a, head, sizeof head);
         // With a second run, both runs are stored with their closing zeros, 3 + 1 + 3 + 1 = 8
         // bytes. The length is given because the text contains a zero.
         std::memcpy(ab + 10, "abc\0XYZ\0", 8);
       },
       [&](Golden& g) {
         ext(g);
         floats(g, 9, 100);
         g.S(5).S(3).S(6).S(7).S(3).Text("abc\0XYZ\0", 8);
       }},
      {"menu-screen item", 33,
       [&](float* r, int16_t* a, uint8_t* ab) {
         fill(r, 0, 10, 110);
         // The last short is 2 but three text bytes are stored, so for this kind the stored text
         // is one byte longer than the count says.
         int16_t head[6] = {1, 2, 3, 4, 5, 2};
         std::memcpy(a, head, sizeof head);
         std::memcpy(ab + 12, "mnu", 3);
       },
       [&](Golden& g) {
         ext(g);
         floats(g, 10, 110);
         g.S(1).S(2).S(3).S(4).S(5).S(2).Text("mnu", 3);
       }},
      {"outline", 41,
       [&](float* r, int16_t* a, uint8_t* ab) {
         int16_t head[5] = {2, 2, 5, 6, 3};
         std::memcpy(a, head, sizeof head);
         std::memcpy(ab + 10, "12345", 5);
         fill(r, 0, 4, 120);
       },
       [&](Golden& g) {
         ext(g);
         g.S(2).S(2).S(5).S(6).S(3).Text("12345", 5);
         floats(g, 4, 120);
       }},
      {"notch definition", 91, [&](float*, int16_t* a, uint8_t*) { a[0] = 2; },
       [&](Golden& g) { g.S(2).Zeros(512); }},
  };
  for (const Case& c : cases) {
    // The cases share the buffers; without clearing, counts or texts of the case before could slip
    // into the next record.
    std::memset(rec_, 0, sizeof rec_);
    std::memset(aux_, 0, sizeof aux_);
    c.setup(rec_, aux_, AuxBytes());
    Golden expected;
    c.expect(expected);
    int16_t size = 0;
    std::vector<uint8_t> written = Append(c.kind, &size);
    EXPECT_EQ(written, expected.bytes) << c.what;
    EXPECT_EQ(size, static_cast<int16_t>(expected.bytes.size())) << c.what;
    // A new element reserves at least what its record takes.
    if (c.kind != 9) {
      EXPECT_GE(ElementRecordSize(c.kind, rec_, aux_), size) << c.what;
    }
    // Read back and write again: the same bytes.
    ASSERT_EQ(ReadBack(c.kind), 0) << c.what;
    // ReadBack has emptied the buffers, so this second record is built only from what was read.
    // Equal bytes show that reading loses nothing that is stored.
    EXPECT_EQ(Append(c.kind), expected.bytes) << c.what;
  }
}

TEST_F(ElementRecordsTest, SeamAllowanceRecordStoresOnlyItsUsedEntries) {
  uint8_t* rec = reinterpret_cast<uint8_t*>(rec_);
  // The remainder by 251 keeps the pattern out of step with the column sizes, so entries taken
  // from a wrong offset give different bytes.
  for (int i = 0; i < kSeamRecordBytes; ++i) rec[i] = static_cast<uint8_t>(i % 251);
  LeShortPut(rec + 4, 3);
  int16_t size = 0;
  std::vector<uint8_t> written = Append(kKindSeamRecord, &size);
  // The head takes 6 bytes, the nine columns take 92 bytes for each of 3 entries, which is 276,
  // and the tail takes 200 + 6. Together that is 488.
  EXPECT_EQ(size, 488);
  // The reserved size may exceed what is written, here by 400 bytes; it must not fall below it.
  EXPECT_EQ(ElementRecordSize(kKindSeamRecord, rec_, aux_), 888);
  Golden g;
  g.Text(reinterpret_cast<char*>(rec), 6);
  // Each pair is a column's byte offset and its bytes per entry. A column has room for 100 entries
  // in memory: 6 + 100 * 2 gives 206, where the next one starts. Only the first three entries of
  // each go to the file.
  const int arrays[][2] = {{6, 2},    {206, 2},  {406, 2},  {606, 2},  {806, 2},
                           {1006, 4}, {1406, 2}, {1606, 8}, {2406, 68}};
  for (auto& a : arrays) g.Text(reinterpret_cast<char*>(rec + a[0]), static_cast<size_t>(a[1] * 3));
  // The tail does not depend on the count: the 200-byte column at 9206 and the 6 bytes behind it
  // are written whole.
  g.Text(reinterpret_cast<char*>(rec + 9206), 200).Text(reinterpret_cast<char*>(rec + 9406), 6);
  EXPECT_EQ(written, g.bytes);
  ASSERT_EQ(ReadBack(kKindSeamRecord), 0);
  uint8_t* back = reinterpret_cast<uint8_t*>(rec_);
  EXPECT_EQ(back[2406 + 3 * 68 - 1],
            rec[2406 + 3 * 68 - 1] == 0 ? 0 : static_cast<uint8_t>((2406 + 3 * 68 - 1) % 251));
  EXPECT_EQ(back[2406 + 3 * 68], 0);  // entry 4 was not stored: zeroed on reading
}

// An entry count outside 1..100 stores as 0: the three head shorts with the
// count cleared, then the whole notch-mark column; read back the count is 0.
TEST_F(ElementRecordsTest, SeamRecordCountOutOfRangeStoresNoEntries) {
  // Just below the range, negative, and just above it.
  for (const int count : {0, -1, 101}) {
    std::memset(rec_, 0, sizeof rec_);
    uint8_t* rec = reinterpret_cast<uint8_t*>(rec_);
    LeShortPut(rec, 43);
    LeShortPut(rec + 2, 9);
    LeShortPut(rec + 4, static_cast<int16_t>(count));
    LeShortPut(rec + 6, 17);          // an edge the count does not cover
    LeShortPut(rec + 9206 + 2, 310);  // the second notch-mark slot
    // The 6 head bytes and the 200-byte column. The 6 bytes that close a record with entries are
    // left out here.
    EXPECT_EQ(ElementRecordSize(kKindSeamRecord, rec_, aux_), 206) << count;
    int16_t size = 0;
    const std::vector<uint8_t> written = Append(kKindSeamRecord, &size);
    std::vector<uint8_t> want = Golden().S(43).S(9).S(0).bytes;
    // Fills up to the full size with zeros. The column now starts at byte 6, so its second slot is
    // at bytes 8 and 9, and 310 is stored there as 36 01 in hex.
    want.resize(206, 0);
    want[6 + 2] = 310 & 0xFF;
    want[6 + 3] = 310 >> 8;
    EXPECT_EQ(written, want) << count;
    ASSERT_EQ(ReadBack(kKindSeamRecord), 0) << count;
    EXPECT_EQ(LeShortGet(rec + 4), 0) << count;
    // The 17 put there before was not stored, and reading must leave the place at 0 instead of
    // inventing an entry.
    EXPECT_EQ(LeShortGet(rec + 6), 0) << count;
    EXPECT_EQ(LeShortGet(rec + 9206 + 2), 310) << count;
  }
}

TEST_F(ElementRecordsTest, CountsAreBoundedBeforeWritingAndAfterReading) {
  // Written: the bounded count goes to the file.
  aux_[0] = 257;
  Append(kKindPolyline);
  // 18 bytes cover the extent and the count. The count 257 is over the bound and is stored as 0,
  // so a reader will not look for points that were not written.
  EXPECT_EQ(Raw(page_, offset_, 18), Golden().F(1).F(2).F(3).F(4).S(0).bytes);

  aux_[0] = 0;
  aux_[1] = 41;
  aux_[4] = 2;
  std::memcpy(AuxBytes() + 10, "ab", 2);
  int16_t size = 0;
  Append(kKindText, &size);
  // Extent, nine floats, five shorts and the two text bytes. The second-run length of 41 is over
  // its bound, so neither that run nor closing zeros are stored.
  EXPECT_EQ(size, 16 + 36 + 10 + 2);  // no second run
  // The bound is applied in the caller's buffer as well, so memory and file agree after the write.
  EXPECT_EQ(aux_[1], 0);

  aux_[0] = 5;
  Append(kKindNotchDef, &size);
  // The count and a single block of 256 bytes: a count of 5 is cut, whereas the 2 in the table
  // above stores two blocks.
  EXPECT_EQ(size, 2 + 256);

  aux_[0] = 1501;
  aux_[1] = 3;
  Append(41, &size);
  // The outline count of 1501 is over the bound, so no points are stored: the extent, two head
  // shorts and one more short remain, 22 bytes.
  EXPECT_EQ(size, 16 + 4 + 2);

  // Read: a curve stored with 0 or 16 points reads as 3 points and the trims.
  for (int16_t stored : {0, 16}) {
    Golden g;
    g.F(0).F(0).F(1).F(1).S(stored);
    // Eight floats are just what three points and the trim pair need, so the last one, 7, must
    // arrive in rec_[7].
    for (int i = 0; i < 8; ++i) g.F(static_cast<float>(i));
    Plant(g.bytes);
    ASSERT_EQ(ReadBack(kKindCurve), 0);
    EXPECT_EQ(aux_[0], 3) << stored;
    EXPECT_EQ(rec_[7], 7.0f) << stored;
  }
}

TEST_F(ElementRecordsTest, DamagedCountsAreReportedNotFollowed) {
  struct Case {
    const char* what;
    int16_t kind;
    std::vector<uint8_t> bytes;
  };
  // Each record is well formed up to the count in question. For a picture, 32 zero bytes stand for
  // the extent and four floats, and the next short is the name length.
  const Case cases[] = {
      {"point list of 30,000 points", 9,
       Golden().F(0).F(0).F(0).F(0).S(30000).S(0).S(0).S(0).bytes},
      {"point list without points", 9, Golden().F(0).F(0).F(0).F(0).S(0).S(0).S(0).S(0).bytes},
      {"picture name of 5,000 bytes", 10, Golden().Zeros(32).S(5000).bytes},
      {"negative picture name", 11, Golden().Zeros(32).S(-4).bytes},
      {"menu item text of 9,000 bytes", 33,
       Golden().Zeros(56).S(0).S(0).S(0).S(0).S(0).S(9000).bytes},
      {"label texts past the count block", 4,
       Golden().Zeros(16).S(1).S(0).S(0).S(0).S(1).S(1).S(0).S(0).S(5000).bytes},
      {"label text of negative length", 4,
       Golden().Zeros(16).S(1).S(0).S(0).S(0).S(1).S(1).S(0).S(0).S(-1).bytes},
  };
  for (const Case& c : cases) {
    Golden padded;
    padded.bytes = c.bytes;
    // Puts zeros behind the short record, so the read finds data there and the refusal has to come
    // from the count itself, not from the end of the data.
    padded.Zeros(256);
    Plant(padded.bytes);
    // A length that cannot be right must end the read with this code; here the count is not
    // quietly replaced as it is for a curve.
    EXPECT_EQ(ReadBack(c.kind), kRecordDamaged) << c.what;
  }
}

TEST_F(ElementRecordsTest, RandomRecordsNeverReachPastTheBuffers) {
  // Counts drawn from every range a damaged file can hold; a sanitizer build
  // turns any transfer past the caller's buffers into a failure here.
  uint32_t seed = 20261213;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    // Takes the upper half of the state, because the low bits of such a generator repeat after
    // short cycles. The unsigned arithmetic wraps by definition.
    return static_cast<int16_t>(seed >> 16);
  };
  const int16_t kinds[] = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 20, 22, 32, 33, 40, 41, 42, 91, 92};
  for (int16_t kind : kinds) {
    for (int round = 0; round < 40; ++round) {
      Golden g;
      g.Zeros(16);
      // Even rounds use the full range of a short. Odd rounds stay within -299 to 299, where more
      // counts come near the bounds and a read gets further into the record.
      for (int i = 0; i < 48; ++i)
        g.S(round % 2 == 0 ? next() : static_cast<int16_t>(next() % 300));
      g.Zeros(64);
      Plant(g.bytes);
      int16_t rc = ReadBack(kind);
      // Both outcomes are right for random bytes: the counts may happen to fit or be bounded, or
      // the record is reported as damaged. No other result is allowed.
      EXPECT_TRUE(rc == 0 || rc == kRecordDamaged) << kind;
    }
  }
}

}  // namespace
}  // namespace storetest
