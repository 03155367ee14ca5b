// The seam-allowance record: its stored form read by a decoder written from
// the record's byte table, reading damaged records, and the store of the
// work record with the marking of its elements.
#include "seams/records/seam_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "files/pattern_word.h"
#include "notch_records/ref_index.h"
#include "platform/ui/script.h"
#include "seams/tests/seam_fixture.h"
#include "store/files/le_codec.h"
#include "store/files/paged_file.h"
#include "store/files/work_file.h"

namespace {

using seams::SeamAllowanceRecord;
using seamtest::SeamTest;

// A record of n entries whose every field holds a value telling where it
// stands; the notch-mark column is filled at all 100 positions.
SeamAllowanceRecord Patterned(int n) {
  // All 100 positions are filled whatever n is, so an entry past the count that leaks into the
  // stored form or the read-back shows as a value that is not zero.
  SeamAllowanceRecord r;
  r.size = 7;
  r.colour = 5;
  r.count = static_cast<int16_t>(n);
  for (int i = 0; i < seams::kSeamEntriesMax; ++i) {
    // Each column of numbers has its own thousand, so a value found in the wrong place tells which
    // column and entry it came from. The labels use two values an entry, 6000 to 6199 at most, and
    // still stay clear of the notch marks from 7000 on.
    r.edge[i] = static_cast<int16_t>(1000 + i);
    r.seamLine[i] = static_cast<int16_t>(2000 + i);
    r.cornerLine[i] = static_cast<int16_t>(3000 + i);
    r.cornerLine2[i] = static_cast<int16_t>(4000 + i);
    r.cornerMark[i] = static_cast<int16_t>(5000 + i);
    r.widthLabel[i][0] = static_cast<int16_t>(6000 + 2 * i);
    r.widthLabel[i][1] = static_cast<int16_t>(6001 + 2 * i);
    r.direction[i] = i % 2 == 0 ? 1 : -1;
    // Quarters and halves added to small whole numbers are exact in a float, which lets the tests
    // compare widths with EXPECT_EQ and no tolerance.
    r.width[i][0] = 0.25f + i;
    r.width[i][1] = 0.5f + i;
    seams::SeamCornerItem& c = r.corner[i];
    c.side = static_cast<int16_t>(i % 2);
    c.cornerCode = static_cast<int16_t>(i % 30);
    c.param1 = 1.5f * i;
    c.partnerEntry = static_cast<int16_t>(i);
    c.extraLength = -1.0f * i;
    c.hold = 1;
    // The last spare byte: the spare bytes start at 62 in the 68-byte item, so index 5 is byte 67,
    // the one the stored-form test looks at.
    c.spare62[5] = static_cast<uint8_t>(i);
    r.notchMark[i] = static_cast<int16_t>(7000 + i);
    r.cornerLine3[i] = static_cast<int16_t>(8000 + i);
  }
  return r;
}

// What the byte table says the stored form holds, read without the
// program's codecs: a 6-byte head, then the columns cut to the count n in
// their order, the notch marks always whole, the third corner lines last.
struct StoredForm {
  int16_t size = 0, colour = 0, count = 0;
  std::vector<int16_t> edge, seamLine, cornerLine, cornerLine2, cornerMark, labels, direction;
  std::vector<float> widths;
  // Corner items stay as raw 68-byte blocks here; the test picks single fields out of them by
  // their byte offsets.
  std::vector<std::vector<uint8_t>> corners;
  std::vector<int16_t> notchMarks, cornerLine3;
  // Bytes consumed by the decoder, to be compared with the size the store gives for the record.
  size_t length = 0;
};

// Walks the bytes once with a single running position, so the order of the calls below is the
// layout being tested. Moving one of them shifts every column after it.
StoredForm ReadStored(const std::vector<uint8_t>& b) {
  StoredForm f;
  size_t at = 0;
  auto s16 = [&]() {
    // Low byte first. The at() calls throw when the data ends too early, so a record cut short
    // fails the test instead of yielding stray values. The cast brings back the sign, which the
    // direction -1 needs.
    const int16_t v = static_cast<int16_t>(b.at(at) | (b.at(at + 1) << 8));
    at += 2;
    return v;
  };
  auto f32 = [&]() {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(b.at(at + k)) << (8 * k);
    at += 4;
    float v;
    // The bits are copied rather than converted: u holds the float's stored pattern, not its value
    // as a number.
    std::memcpy(&v, &u, 4);
    return v;
  };
  auto shorts = [&](std::vector<int16_t>& out, int m) {
    for (int k = 0; k < m; ++k) out.push_back(s16());
  };
  f.size = s16();
  f.colour = s16();
  f.count = s16();
  // A count outside 1..100 means no entries. The head and the 100 notch marks are still read,
  // which gives 206 bytes for an empty record.
  const int n = f.count >= 1 && f.count <= 100 ? f.count : 0;
  shorts(f.edge, n);
  shorts(f.seamLine, n);
  shorts(f.cornerLine, n);
  shorts(f.cornerLine2, n);
  shorts(f.cornerMark, n);
  // Two labels an entry, start and end side by side, so entry i has its labels at 2 * i and 2 * i
  // + 1. The widths are laid out the same way.
  shorts(f.labels, 2 * n);
  shorts(f.direction, n);
  for (int k = 0; k < 2 * n; ++k) f.widths.push_back(f32());
  for (int k = 0; k < n; ++k) {
    f.corners.emplace_back(b.begin() + static_cast<long>(at),
                           b.begin() + static_cast<long>(at + 68));
    at += 68;
  }
  shorts(f.notchMarks, 100);
  shorts(f.cornerLine3, n);
  f.length = at;
  return f;
}

// Helpers that go round the seam store on both sides. StoreRaw encodes a record and hands it
// straight to the element store, so made-up element numbers such as 1000 are kept; StoredBytes
// fetches what reached the data file before any seam decoder has touched it.
class SeamRecordTest : public SeamTest {
 protected:
  // Stores the record as it is, without marking anything; its number.
  static int16_t StoreRaw(const SeamAllowanceRecord& r, int16_t slot = 1) {
    std::vector<uint8_t> image(store::kElementRecBytes);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    // The record is encoded as the whole image; cutting it to the count is left to the store,
    // which is why the tests look at the bytes in the file and not at this buffer.
    seams::SeamRecordEncode(r, image.data());
    const int16_t attrs[store::kAttrCount] = {1, 3, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(
        store::ElementStore(slot, seams::kSeamRecordKind, attrs, image.data(), aux.data(), &n), 0);
    return n;
  }

  // The stored bytes of element n: its data as the entry places it.
  static std::vector<uint8_t> StoredBytes(int16_t slot, int16_t n) {
    // The locate call takes the number through a pointer, so it gets a copy of n.
    int16_t kind = 0, attrs[store::kAttrCount], page = 0, offset = 0, size = 0, number = n;
    EXPECT_EQ(store::ElementEntryLocate(slot, store::kEntryRead, &kind, attrs, &page, &offset,
                                        &size, &number),
              0);
    // Sized by the entry's own data size, so the length of the result is itself something the
    // tests can check.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A second file of version 10008 and later keeps its offsets encoded.
    if (slot == 2 && store::WorkFileSlot(2).version >= 10008)
      offset = files::PatternWordTransform(2, offset);
    int16_t cp = 0, co = 0;
    EXPECT_EQ(store::PagedFileIo(store::kPagedRead, store::WorkFileSlot(slot).data, bytes.data(),
                                 size, &page, &offset, &cp, &co),
              0);
    return bytes;
  }
};

TEST_F(SeamRecordTest, StoredFormFollowsTheByteTable) {
  // No entry, one, a few and the full 100: both ends of the permitted count and two cases between.
  for (int n : {0, 1, 3, 100}) {
    SCOPED_TRACE(n);
    const SeamAllowanceRecord in = Patterned(n);
    const int16_t number = StoreRaw(in);
    const std::vector<uint8_t> bytes = StoredBytes(1, number);
    // An entry takes 94 bytes: seven shorts for edge, three corner and seam lines, mark and the
    // two labels (14), direction (2), two widths (8), the corner item (68) and the third corner
    // line (2). The fixed part is the 6-byte head and 200 bytes of notch marks. For n = 3 that is
    // 282 + 206 = 488.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(94 * n + 206));
    if (n == 3) {
      EXPECT_EQ(bytes.size(), 488u);
    }
    const StoredForm f = ReadStored(bytes);
    EXPECT_EQ(f.length, bytes.size()) << "the decoder reads exactly the stored bytes";
    EXPECT_EQ(f.size, 7);
    EXPECT_EQ(f.colour, 5);
    EXPECT_EQ(f.count, n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(f.edge[i], 1000 + i);
      EXPECT_EQ(f.seamLine[i], 2000 + i);
      EXPECT_EQ(f.cornerLine[i], 3000 + i);
      EXPECT_EQ(f.cornerLine2[i], 4000 + i);
      EXPECT_EQ(f.cornerMark[i], 5000 + i);
      EXPECT_EQ(f.labels[2 * i], 6000 + 2 * i);
      EXPECT_EQ(f.labels[2 * i + 1], 6001 + 2 * i);
      EXPECT_EQ(f.direction[i], i % 2 == 0 ? 1 : -1);
      EXPECT_EQ(f.widths[2 * i], 0.25f + i);
      EXPECT_EQ(f.widths[2 * i + 1], 0.5f + i);
      EXPECT_EQ(store::LeShortGet(f.corners[i].data() + 2), i % 30) << "corner code";
      EXPECT_EQ(store::LeFloatGet(f.corners[i].data() + 4), 1.5f * i) << "parameter 1";
      EXPECT_EQ(store::LeShortGet(f.corners[i].data() + 30), i) << "partner entry";
      EXPECT_EQ(store::LeFloatGet(f.corners[i].data() + 48), -1.0f * i) << "extra length";
      EXPECT_EQ(store::LeShortGet(f.corners[i].data() + 58), 1) << "hold";
      EXPECT_EQ(f.corners[i][67], i) << "unused bytes are carried";
      EXPECT_EQ(f.cornerLine3[i], 8000 + i);
    }
    // Checked for n = 0 as well: the notch marks do not depend on the count.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(f.notchMarks[k], 7000 + k);

    // Read back: the positions from n on are zero, the notch marks whole.
    SeamAllowanceRecord back;
    ASSERT_TRUE(seams::SeamRecordRead(number, back));
    EXPECT_EQ(back.count, n);
    for (int i = 0; i < seams::kSeamEntriesMax; ++i) {
      // The source record had values at these positions too, so a zero here shows that the cut
      // took place and that the reader fills the rest with zeros.
      const bool in_ = i < n;
      EXPECT_EQ(back.edge[i], in_ ? 1000 + i : 0);
      EXPECT_EQ(back.seamLine[i], in_ ? 2000 + i : 0);
      EXPECT_EQ(back.cornerMark[i], in_ ? 5000 + i : 0);
      EXPECT_EQ(back.widthLabel[i][1], in_ ? 6001 + 2 * i : 0);
      EXPECT_EQ(back.width[i][1], in_ ? 0.5f + i : 0.0f);
      EXPECT_EQ(back.corner[i].cornerCode, in_ ? i % 30 : 0);
      EXPECT_EQ(back.corner[i].spare62[5], in_ ? i : 0);
      EXPECT_EQ(back.cornerLine3[i], in_ ? 8000 + i : 0);
      EXPECT_EQ(back.notchMark[i], 7000 + i);
    }
  }
}

TEST_F(SeamRecordTest, OlderSecondFilesHoldTheWholeImage) {
  // The three versions cover three combinations: 10003 has plain offsets and the whole image,
  // 10008 has encoded offsets and still the whole image, 10010 has encoded offsets and the cut
  // form.
  for (int16_t version : {int16_t{10008}, int16_t{10003}, int16_t{10010}}) {
    SCOPED_TRACE(version);
    // The version is taken when the file is created, so it is set before the create call and put
    // back to the current one straight after it.
    store::WorkFileNewVersionSet(version);
    store::SecondFileKindIo(store::kLayoutTwoFiles);
    ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileCreate, folder_.c_str(), "second"), 0);
    store::WorkFileNewVersionSet(store::kFormatVersionCurrent);
    const SeamAllowanceRecord in = Patterned(3);
    const int16_t number = StoreRaw(in, 2);
    const std::vector<uint8_t> bytes = StoredBytes(2, number);
    if (version <= 10008) {
      ASSERT_EQ(bytes.size(), static_cast<size_t>(seams::kSeamRecordImageBytes));
      // The whole image keeps each column at 100 places, so offsets do not depend on the count.
      // The edges start at 6 and the seam lines at 6 + 200 = 206; the third corner lines start at
      // 6 + 100 * 92 + 200 = 9406, behind the notch marks.
      EXPECT_EQ(store::LeShortGet(bytes.data() + 4), 3);
      EXPECT_EQ(store::LeShortGet(bytes.data() + 206 + 2), 2001) << "seam line of entry 1";
      EXPECT_EQ(store::LeShortGet(bytes.data() + 9406 + 4), 8002) << "third corner line, entry 2";
      EXPECT_EQ(store::LeShortGet(bytes.data() + 6 + 2 * 3), 0) << "entry 3 is no entry";
    } else {
      EXPECT_EQ(bytes.size(), 488u);
    }
    SeamAllowanceRecord back;
    // A negative number names an element of the second file; the same record is read here through
    // its negated number.
    ASSERT_TRUE(seams::SeamRecordRead(static_cast<int16_t>(-number), back));
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.cornerLine3[2], 8002);
    EXPECT_EQ(back.edge[3], 0);
    // Closed in each pass, because the next one creates a second file under the same name with
    // another version.
    ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileClose, folder_.c_str(), "second"), 0);
  }
}

TEST_F(SeamRecordTest, DamagedRecordsReadAsEmpty) {
  // A count the data behind the entry cannot hold.
  const int16_t shortData = StoreRaw(Patterned(3));
  uint8_t e[store::kEntrySize];
  int16_t kind = 0;
  ASSERT_EQ(store::ElementEntryRawIo(1, store::kEntryRead, shortData, &kind, e), 0);
  store::LeShortPut(e + 16, 300);  // data size: less than 94 * 3 + 206
  ASSERT_EQ(store::ElementEntryRawIo(1, store::kEntryWrite, shortData, &kind, e), 0);
  // Starts with five entries, so the read has to empty the record itself. Damage is not reported
  // as a failure: the call answers true and leaves a count of 0.
  SeamAllowanceRecord r = Patterned(5);
  ASSERT_TRUE(seams::SeamRecordRead(shortData, r));
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.notchMark[0], 0) << "nothing of the next record is taken for this one";

  // Counts outside 1..100 are no count.
  uint8_t image[seams::kSeamRecordImageBytes] = {};
  // Just below the range, just above it, and the largest short. The edge value 55 behind the count
  // must not come through, and r must be emptied on each pass.
  for (int16_t count : {int16_t{-1}, int16_t{101}, int16_t{32767}}) {
    store::LeShortPut(image + 4, count);
    store::LeShortPut(image + 6, 55);
    seams::SeamRecordDecode(image, r);
    EXPECT_EQ(r.count, 0) << count;
    EXPECT_EQ(r.Entries(), 0);
    EXPECT_EQ(r.edge[0], 0);
  }
  // An entry number stored in a mark block or a corner item names an entry
  // only when the record has it.
  r = Patterned(3);
  // With three entries the valid indexes are 0 to 2. Index 3 is the first one refused, although
  // the record's arrays have room for it.
  EXPECT_EQ(r.EntryOf(2), 2);
  EXPECT_EQ(r.EntryOf(3), -1);
  EXPECT_EQ(r.EntryOf(-1), -1);
}

TEST_F(SeamRecordTest, CodecsKeepEveryByte) {
  uint8_t block[seams::kSeamMarkBlockBytes];
  // Steps of 7 modulo 256 do not repeat within the block, so a swapped, lost or doubled byte
  // changes the comparison.
  for (int i = 0; i < seams::kSeamMarkBlockBytes; ++i) block[i] = static_cast<uint8_t>(7 * i + 1);
  seams::SeamMarkBlock m;
  seams::SeamMarkBlockDecode(block, m);
  uint8_t again[seams::kSeamMarkBlockBytes];
  seams::SeamMarkBlockEncode(m, again);
  EXPECT_EQ(std::memcmp(block, again, sizeof block), 0);
  // Second way round: the block goes through 16 floats, the form in which the element store keeps
  // a body, and must come out with the same bits.
  float body[16];
  seams::SeamMarkBlockToFloats(m, body);
  seams::SeamMarkBlock through;
  seams::SeamMarkBlockFromFloats(body, through);
  seams::SeamMarkBlockEncode(through, again);
  EXPECT_EQ(std::memcmp(block, again, sizeof block), 0) << "through the element store's floats";
  EXPECT_EQ(m.markType, store::LeShortGet(block + 62));
  // Worked out: byte 38 is 7 * 38 + 1 = 267, stored as 11, and byte 39 is 18, so the element
  // number is 18 * 256 + 11 = 4619. This ties the field to its offset, which a round trip alone
  // would not.
  EXPECT_EQ(m.element, store::LeShortGet(block + 38));

  uint8_t item[seams::kSeamCornerItemBytes];
  for (int i = 0; i < seams::kSeamCornerItemBytes; ++i) item[i] = static_cast<uint8_t>(3 * i + 2);
  seams::SeamCornerItem c;
  seams::SeamCornerItemDecode(item, c);
  uint8_t itemAgain[seams::kSeamCornerItemBytes];
  seams::SeamCornerItemEncode(c, itemAgain);
  // Compares all the bytes, the spare ones included, so the codec has to carry what it does not
  // interpret.
  EXPECT_EQ(std::memcmp(item, itemAgain, sizeof item), 0);
  EXPECT_EQ(c.linkRole, store::LeShortGet(item + 44));
  EXPECT_EQ(seams::SeamCornerItem::Fresh().cornerCode, 1);
}

// The store of the work record.
class SeamRecordStoreTest : public SeamRecordTest {
 protected:
  // A mark element (kind 22) of the base size.
  static int16_t Mark() {
    store::ElementScratchBuffers sc;
    // Sixteen floats are the size of a mark block's body, so the mark is stored with an all-zero
    // block.
    std::fill(sc.rec, sc.rec + 16, 0.0f);
    return Stored(seams::kSeamMarkKind, 1, 0, sc);
  }
  static int32_t RowsOf(int16_t record) {
    int32_t rows = 0;
    // Each comparison adds 1 or 0, giving the number of index rows that belong to the record.
    for (const notches::ElementRefEntry& e : notches::RefIndex().rows) rows += e.record == record;
    return rows;
  }
};

TEST_F(SeamRecordStoreTest, WhatIsStored) {
  seams::SeamWorkRecord& w = seams::SeamWork();
  const int16_t edge = Line({0, 0}, {10, 0});
  // Taken after the edge line was made, so a later difference could only come from the record
  // store.
  const int16_t count = store::WorkFileSlot(1).elementCount;

  // Entries but nothing generated: nothing stored, the given number back.
  w.record.Clear();
  w.record.count = 1;
  w.record.edge[0] = edge;
  EXPECT_EQ(seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record), 0);
  // The given number comes back even in the mode for a new record, so a non-zero answer alone does
  // not prove that something was stored.
  EXPECT_EQ(seams::SeamRecordStore(seams::kSeamStoreNew, 17, seams::SeamWork().record), 17);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, count);

  // A seam line that is gone counts as none.
  const int16_t gone = Line({0, -1}, {10, -1});
  store::ElementDelete(1, gone);
  // The number is still non-zero but its element is deleted; the store has to look at the element
  // and not just at the field.
  w.record.seamLine[0] = gone;
  EXPECT_EQ(seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record), 0);

  // Only a mark at the last notch-mark position: stored.
  w.record.Clear();
  w.record.count = 1;
  w.record.edge[0] = edge;
  const int16_t mark = Mark();
  // Position 99 lies far beyond the count of 1. Notch marks are looked at in all 100 positions,
  // and a single live mark is enough to make the record worth storing.
  w.record.notchMark[99] = mark;
  const int16_t record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  ASSERT_GT(record, 0);
  EXPECT_EQ(Keys(record).kind, seams::kSeamRecordKind);
  EXPECT_EQ(Keys(mark).ownerCode, seams::kOwnerCodeSeam);
  EXPECT_EQ(Keys(mark).owner, record);
  EXPECT_EQ(Keys(mark).master, mark);
}

TEST_F(SeamRecordStoreTest, OwnerFieldsOfEdgesAndGeneratedElements) {
  const int16_t plain = Line({0, 0}, {10, 0});
  const int16_t arrow = Line({10, 0}, {10, 6});
  // The two edges start with different owner codes and the same owner 4. The store clears the code
  // 99 but leaves an arrow's code alone; in both cases the owner stays 4 and the master becomes
  // the edge itself.
  seams::EntryOwnerWrite(plain, 99, 4, 0);
  seams::EntryOwnerWrite(arrow, seams::kOwnerCodeArrow, 4, 0);
  const int16_t seam1 = Line({0, -1}, {11, -1});
  const int16_t seam2 = Line({11, -1}, {11, 6});
  const int16_t corner = Line({11, -1}, {11.5f, -1.5f});
  seams::EntryOwnerWrite(seam1, 0, 0, 0);
  seams::SeamWorkRecord& w = seams::SeamWork();
  w.record.Clear();
  w.record.size = 1;
  w.record.count = 2;
  w.record.edge[0] = plain;
  w.record.edge[1] = arrow;
  w.record.seamLine[0] = seam1;
  w.record.seamLine[1] = seam2;
  w.record.cornerLine2[1] = corner;
  // The record's own size is 1 and the current size 4, so the attribute check below can tell which
  // of them the store uses.
  display::DrawAttrsCurrent().size = 4;
  display::DrawAttrsCurrent().penKind = 3;
  const int16_t record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  ASSERT_GT(record, 0);

  const struct {
    const char* name;
    int16_t element;
    int16_t code, owner, master;
  } cases[] = {
      {"edge", plain, 0, 4, plain},
      {"edge of an arrow", arrow, seams::kOwnerCodeArrow, 4, arrow},
      {"seam line", seam1, seams::kOwnerCodeSeam, record, seam1},
      {"second seam line", seam2, seams::kOwnerCodeSeam, record, seam2},
      {"corner line", corner, seams::kOwnerCodeSeam, record, corner},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Keys(c.element).ownerCode, c.code) << c.name;
    EXPECT_EQ(Keys(c.element).owner, c.owner) << c.name;
    EXPECT_EQ(Keys(c.element).master, c.master) << c.name;
  }
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  store::ElementScratchBuffers sc;
  store::ElementGet(1, record, &kind, attrs, extent, sc.rec, sc.aux);
  EXPECT_EQ(attrs[store::kAttrSize], 4) << "the current size";
  EXPECT_EQ(attrs[store::kAttrColour], w.record.colour) << "the record's colour";
  EXPECT_EQ(attrs[store::kAttrPenKind], 3);
  EXPECT_EQ(RowsOf(record), 2 + 2 + 1) << "edges, seam lines and the corner line are indexed";

  // Update: a repaired owner field, a mark that is no mark any more.
  seams::EntryOwnerWrite(seam2, 5, 0, 1);
  w.record.notchMark[3] = seam1;  // a line, not a mark
  EXPECT_EQ(seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record),
            record);
  // The store cleans the work record it was passed, not just the stored copy, so callers see the
  // position emptied after the call.
  EXPECT_EQ(w.record.notchMark[3], 0);
  EXPECT_EQ(Keys(seam2).ownerCode, seams::kOwnerCodeSeam);
  EXPECT_EQ(Keys(seam2).owner, record);
  EXPECT_EQ(Keys(seam2).master, seam2);
}

TEST_F(SeamRecordStoreTest, CheckAndUpdateDropWhatIsGone) {
  const seamtest::Piece piece = Rectangle();
  const int16_t record = piece.record;
  ASSERT_GT(record, 0);
  seams::SeamWorkRecord& w = seams::SeamWork();

  // Update: notch positions whose element was deleted or is no mark are
  // cleared.
  ASSERT_TRUE(seams::SeamRecordLoad(record));
  // Three kinds of content for the notch positions: a mark that was deleted, a live element that
  // is a line, and a live mark, the only one to survive the update.
  const int16_t deleted = Mark();
  store::ElementDelete(1, deleted);
  w.record.notchMark[10] = deleted;
  w.record.notchMark[11] = Line({3, 3}, {4, 4});
  w.record.notchMark[12] = Mark();
  ASSERT_EQ(seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record),
            record);
  EXPECT_EQ(w.record.notchMark[10], 0);
  EXPECT_EQ(w.record.notchMark[11], 0);
  EXPECT_NE(w.record.notchMark[12], 0);

  // Check works on the stored record and leaves the work record alone.
  store::ElementDelete(1, w.record.notchMark[12]);
  // Changed only in memory. If the check wrote the work record out, the stored colour would be 11
  // instead of 3.
  w.record.colour = 11;
  EXPECT_EQ(seams::SeamRecordStore(seams::kSeamStoreCheck, record, seams::SeamWork().record),
            record);
  EXPECT_EQ(w.record.colour, 11);
  EXPECT_NE(w.record.notchMark[12], 0);
  seams::SeamAllowanceRecord stored;
  ASSERT_TRUE(seams::SeamRecordRead(record, stored));
  EXPECT_EQ(stored.notchMark[12], 0);
  EXPECT_EQ(stored.colour, 3);

  // Update after every seam line was deleted: the record goes with its rows.
  for (int16_t line : piece.seamLines.at(1)) store::ElementDelete(1, line);
  // Loaded afresh, which drops the colour and the stale mark left in the work record by the steps
  // above.
  ASSERT_TRUE(seams::SeamRecordLoad(record));
  // Deleting the seam lines left index rows behind, so the zero further down is the work of the
  // update.
  ASSERT_GT(RowsOf(record), 0);
  EXPECT_EQ(seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record), 0);
  // The entry stays readable under its number with the retired offset added to its kind; that
  // changed kind is why the check at the end finds no record there.
  EXPECT_EQ(Keys(record).kind, seams::kSeamRecordKind + store::kKindRetired);
  EXPECT_EQ(RowsOf(record), 0);
  EXPECT_EQ(seams::SeamRecordStore(seams::kSeamStoreUpdate, 0, seams::SeamWork().record), 0);
  EXPECT_EQ(seams::SeamRecordStore(seams::kSeamStoreCheck, record, seams::SeamWork().record), 0)
      << "no record there";
}

TEST_F(SeamRecordStoreTest, RefusedAtTheElementLimitMarksNothing) {
  const int16_t edge = Line({0, 0}, {10, 0});
  const int16_t seam = Line({0, -1}, {10, -1});
  // Owner fields start at zero, so any marking done before the store was refused would show in the
  // checks below.
  seams::EntryOwnerWrite(seam, 0, 0, 0);
  seams::SeamWorkRecord& w = seams::SeamWork();
  w.record.Clear();
  w.record.count = 1;
  w.record.edge[0] = edge;
  w.record.seamLine[0] = seam;
  store::WorkFile& wf = store::WorkFileSlot(1);
  const int16_t count = wf.elementCount;
  const int16_t rows = static_cast<int16_t>(notches::RefIndex().rows.size());
  // The file full: the store refuses anything new.
  wf.elementCount = store::kStoreLimit;
  store::ElementStoreLimitReset();
  // The answer is queued first, because the message box opens inside the store call.
  platform::ui::ScriptAppend("box OK");
  const int16_t record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  // Put back before the first check, so that a failing one cannot leave the file marked as full.
  wf.elementCount = count;
  EXPECT_EQ(record, 0);
  EXPECT_EQ(Keys(seam).ownerCode, 0) << "nothing names a record that does not exist";
  EXPECT_EQ(Keys(seam).owner, 0);
  EXPECT_EQ(static_cast<int16_t>(notches::RefIndex().rows.size()), rows);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u) << "the store tells the user";
  EXPECT_NE(texts[0].find("30000"), std::string::npos);
}

}  // namespace
