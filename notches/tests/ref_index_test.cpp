// The element reference index: the rows each kind of record gives, removal
// and re-adding, rebuilds (also of a table the live rows fill), the lookup
// of an element's users and the index following a replaced drawing.
#include "notch_records/ref_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "notch_records/notch_def_block.h"
#include "seams/tests/seam_fixture.h"
#include "geometry/element_queries.h"
#include "store/files/work_file.h"

namespace {

using notches::ElementRefEntry;

// Stores seam records and notch definitions, adds them to the element reference index and compares
// the rows that result. LiveRows reads the table itself while Users goes through the lookup, so
// the two can differ, as they do for a record deleted without its rows being removed. The table
// behind RefIndex() is shared state. Tests that count the whole table therefore take a difference,
// rebuild it or start a new drawing first.
class RefIndexTest : public seamtest::SeamTest {
 protected:
  static int32_t Count() { return static_cast<int32_t>(notches::RefIndex().rows.size()); }
  // Cleared rows drop out because they no longer carry the record's number. The rows keep the
  // order of the table, which the tests rely on when they check rows[0] and rows[1].
  static std::vector<ElementRefEntry> LiveRows(int16_t record) {
    std::vector<ElementRefEntry> out;
    for (const ElementRefEntry& e : notches::RefIndex().rows)
      if (e.record == record) out.push_back(e);
    return out;
  }
  // The lookup fills at most `capacity` rows and sets the count, which then trims the list. Its
  // result is not checked here, so a test that expects more than 100 users has to pass its own
  // capacity.
  static std::vector<ElementRefEntry> Users(int16_t element, int32_t capacity = 100) {
    std::vector<ElementRefEntry> rows(static_cast<size_t>(capacity));
    int32_t count = 0;
    notches::RefIndexUsersFind(notches::kRefByNumber, element, store::ValueEmpty(), rows.data(),
                               capacity, count);
    rows.resize(static_cast<size_t>(count));
    return rows;
  }
  // A seam-allowance record stored as it is, without index rows.
  static int16_t SeamRecordRaw(const seams::SeamAllowanceRecord& r) {
    // Both buffers have the store's full element size and start as zeros, whatever part of them
    // the record encodes.
    std::vector<uint8_t> image(store::kElementRecBytes);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    seams::SeamRecordEncode(r, image.data());
    const int16_t attrs[store::kAttrCount] = {1, 3, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, seams::kSeamRecordKind, attrs, image.data(), aux.data(), &n),
              0);
    return n;
  }
  // A notch definition of the blocks, each with the chain elements and
  // subtype given, and reference element `reference` at +50.
  static int16_t NotchDef(int blocks, int16_t subtype, const std::vector<int16_t>& chain,
                          int16_t reference) {
    std::vector<uint8_t> data(store::kElementRecBytes);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    // The blocks lie back to back and are numbered from 1, each repeating the total count: block 2
    // starts at byte 256.
    for (int k = 0; k < blocks; ++k) {
      notches::NotchDefBlock b;
      b.blockCount = static_cast<int16_t>(blocks);
      b.blockNumber = static_cast<int16_t>(k + 1);
      b.chainCount = static_cast<int16_t>(chain.size());
      // std::copy does not check the room. The stored block holds ten chain numbers, so callers
      // must give no more than that.
      std::copy(chain.begin(), chain.end(), b.chain);
      b.subtype = subtype;
      // Written whatever the subtype, so the cases without a reference row show that the number
      // alone does not give one.
      b.forward[1] = reference;
      notches::NotchDefBlockEncode(b, data.data() + k * notches::kNotchBlockBytes);
    }
    aux[0] = static_cast<int16_t>(blocks);
    const int16_t attrs[store::kAttrCount] = {1, 3, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, notches::kNotchDefKind, attrs, data.data(), aux.data(), &n),
              0);
    return n;
  }
  // A mark element (kind 22) of the given type on `element`.
  static int16_t MarkOn(int16_t type, int16_t element) {
    seams::SeamMarkBlock b;
    b.markType = type;
    b.element = element;
    b.form1 = 1;
    store::ElementScratchBuffers sc;
    seams::SeamMarkBlockToFloats(b, sc.rec);
    return Stored(seams::kSeamMarkKind, 1, -1, sc);
  }
};

TEST_F(RefIndexTest, ARecordStoredTwiceKeepsOneLiveSet) {
  const seamtest::Piece piece = Rectangle();
  const int16_t record = piece.record;
  ASSERT_GT(record, 0);
  std::vector<ElementRefEntry> rows = LiveRows(record);
  ASSERT_EQ(rows.size(), 8u) << "four edges and four seam lines";
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const ElementRefEntry& e) { return e.type == notches::kRefSeamEdge; }),
            4);
  // Taken before the passes, so the count below measures only what they append.
  const int32_t before = Count();
  // Each pass clears the 8 live rows and appends 8 new ones. After two passes the table is 16 rows
  // longer, yet only 8 rows still name the record.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(notches::RefIndexRemove(notches::kRefByNumber, record, store::ValueEmpty()), 0);
    EXPECT_EQ(notches::RefIndexAdd(notches::kRefByNumber, record, store::ValueEmpty()), 0);
  }
  EXPECT_EQ(Count(), before + 16) << "cleared rows stay until the next rebuild";
  EXPECT_EQ(LiveRows(record).size(), 8u);
  notches::RefIndexRebuild();
  EXPECT_EQ(Count(), 8) << "the rebuild keeps the live rows only";
  EXPECT_EQ(Users(piece.edges.at(1)[2]).size(), 1u);
}

TEST_F(RefIndexTest, NotchDefinitionRows) {
  const int16_t a = Line({0, 0}, {10, 0}), b = Line({10, 0}, {10, 5}), ref = Line({5, -2}, {5, 2});
  const struct {
    const char* name;
    int blocks;
    int16_t subtype;
    int chainRows;  // type 1 rows
    // 0 means that no reference row is expected, as for subtype 1 and for definitions of more than
    // one block.
    int16_t referenceType;
  } cases[] = {
      {"one block, subtype 1", 1, 1, 2, 0},
      {"one block, subtype 4", 1, 4, 2, notches::kRefNotchCrossing},
      {"one block, subtype 5", 1, 5, 2, notches::kRefNotchCorner},
      {"two blocks, subtype 4", 2, 4, 4, 0},
      {"four blocks, subtype 5", 4, 5, 8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The chain has three entries with a zero in the middle, so each block gives two rows: four
    // blocks give 8.
    const int16_t record = NotchDef(c.blocks, c.subtype, {a, 0, b}, ref);
    ASSERT_EQ(notches::RefIndexAdd(notches::kRefByNumber, record, store::ValueEmpty()), 0);
    const std::vector<ElementRefEntry> rows = LiveRows(record);
    int chain = 0, crossing = 0, corner = 0;
    for (const ElementRefEntry& e : rows) {
      chain += e.type == notches::kRefNotchChain;
      crossing += e.type == notches::kRefNotchCrossing;
      corner += e.type == notches::kRefNotchCorner;
    }
    EXPECT_EQ(chain, c.chainRows) << "zero chain entries give no row";
    EXPECT_EQ(crossing, c.referenceType == notches::kRefNotchCrossing ? 1 : 0);
    EXPECT_EQ(corner, c.referenceType == notches::kRefNotchCorner ? 1 : 0);
    // The total would also show a row of a type that is not counted above.
    EXPECT_EQ(rows.size(), static_cast<size_t>(c.chainRows + (c.referenceType != 0 ? 1 : 0)));
  }
}

TEST_F(RefIndexTest, SeamRecordRows) {
  const int16_t edge = Line({0, 0}, {10, 0});
  const int16_t crossing = Line({5, -2}, {5, 2});
  seams::SeamAllowanceRecord r;
  // With a count of 0 the edge and line columns give nothing, so the rows can come from the notch
  // marks alone. Slots 0 and 99 are the two ends of that column.
  r.count = 0;
  r.notchMark[0] = MarkOn(4, crossing);
  r.notchMark[50] = MarkOn(3, edge);  // a corner mark: no row
  r.notchMark[51] = edge;             // no mark at all: no row
  r.notchMark[99] = MarkOn(4, edge);
  const int16_t empty = SeamRecordRaw(r);
  ASSERT_EQ(notches::RefIndexAdd(notches::kRefByNumber, empty, store::ValueEmpty()), 0);
  // The rows come in slot order: slot 0 on the crossing line, then slot 99 on the edge.
  std::vector<ElementRefEntry> rows = LiveRows(empty);
  ASSERT_EQ(rows.size(), 2u) << "a record without entries still gives its notch rows";
  EXPECT_EQ(rows[0].type, notches::kRefSeamNotchElement);
  EXPECT_EQ(rows[0].element, crossing) << "the element the mark stands on, not the mark";
  EXPECT_EQ(rows[1].element, edge);

  // One element used twice by one record: two rows for it.
  seams::SeamAllowanceRecord twice;
  twice.count = 2;
  twice.edge[0] = edge;
  twice.cornerLine3[1] = edge;
  twice.seamLine[1] = crossing;
  twice.cornerLine2[0] = crossing;
  twice.edge[2] = edge;  // past the count: no row
  const int16_t both = SeamRecordRaw(twice);
  notches::RefIndexAdd(notches::kRefByNumber, both, store::ValueEmpty());
  std::vector<ElementRefEntry> users = Users(edge);
  ASSERT_EQ(users.size(), 3u) << "two rows of one record, one of the other";
  EXPECT_EQ(users[0].record, empty);
  EXPECT_EQ(users[1].record, both);
  EXPECT_EQ(users[1].type, notches::kRefSeamEdge);
  EXPECT_EQ(users[2].type, notches::kRefSeamCornerLine);

  // The lookup takes the room the caller gives.
  std::vector<ElementRefEntry> one(1);
  int32_t count = 0;
  // Three rows match but there is room for one: the lookup fills that one, keeps the count at 1
  // and reports a full list.
  EXPECT_EQ(notches::RefIndexUsersFind(notches::kRefByNumber, edge, store::ValueEmpty(), one.data(),
                                       1, count),
            geometry::kListFull);
  EXPECT_EQ(count, 1);

  // A record deleted without its rows removed: the rows stay, no user is given.
  store::ElementDelete(1, both);
  EXPECT_FALSE(LiveRows(both).empty());
  EXPECT_EQ(Users(edge).size(), 1u);
  EXPECT_EQ(notches::RefIndexRemove(notches::kRefByNumber, both, store::ValueEmpty()), 1)
      << "no live record: nothing removed";
  // A plain line is not a record that gives rows, so the add returns 1, as the removal of the
  // deleted record did.
  EXPECT_EQ(notches::RefIndexAdd(notches::kRefByNumber, edge, store::ValueEmpty()), 1);
  EXPECT_EQ(notches::RefIndexAdd(notches::kRefByValue, 0, Ref(empty)), 0) << "named by a value";
}

TEST_F(RefIndexTest, AFullTableIsRebuiltAndGrowsWhenTheLiveRowsFillIt) {
  // Records of 100 entries with five indexed columns: 500 rows each.
  seams::SeamAllowanceRecord r;
  r.count = 100;
  // Each record names the elements 1 to 100 once in each of the five columns, so every element
  // gains five rows a record.
  for (int i = 0; i < 100; ++i) {
    const int16_t e = static_cast<int16_t>(i + 1);
    r.edge[i] = r.seamLine[i] = r.cornerLine[i] = r.cornerLine2[i] = r.cornerLine3[i] = e;
  }
  // Starts from the live rows only, so that cleared rows do not bring the table to its limit
  // early.
  notches::RefIndexRebuild();
  // Two records more than fit. If the table had 10000 slots, 20 records would fit, the one at
  // index 20 would set off the rebuild, and 22 would be added in all.
  const int records = notches::kRefIndexSlots / 500 + 2;
  int crossed = -1;
  for (int k = 0; k < records; ++k) {
    const int16_t n = SeamRecordRaw(r);
    // Read after the record is stored, so that a change can only come from the add.
    const int rebuilds = notches::RefIndexRebuildCount();
    ASSERT_EQ(notches::RefIndexAdd(notches::kRefByNumber, n, store::ValueEmpty()), 0);
    if (notches::RefIndexRebuildCount() != rebuilds) {
      // All rows are live, so the rebuild frees nothing and the table has to grow. Without that,
      // the record after this one would set off another rebuild.
      EXPECT_EQ(crossed, -1) << "one rebuild when the table fills";
      EXPECT_EQ(notches::RefIndexRebuildCount(), rebuilds + 1) << "and no rebuild within it";
      crossed = k;
    }
  }
  EXPECT_EQ(crossed, notches::kRefIndexSlots / 500);
  EXPECT_EQ(Count(), records * 500) << "every live row is kept";
  EXPECT_GT(notches::RefIndex().limit, Count());
  EXPECT_EQ(Users(7, records * 5).size(), static_cast<size_t>(records * 5));
}

TEST_F(RefIndexTest, TheIndexFollowsTheDrawing) {
  const seamtest::Piece piece = Rectangle();
  const int16_t edge = piece.edges.at(1)[0];
  ASSERT_EQ(Users(edge).size(), 1u);
  // A new drawing: the numbers of the old one name nothing any more.
  ASSERT_EQ(store::DrawingStateInit(1), 0);
  // Numbering starts again at 1, so a row left over from the old drawing could name an unrelated
  // new element.
  const int16_t line = Line({0, 0}, {1, 1});
  EXPECT_EQ(line, 1);
  EXPECT_TRUE(Users(edge).empty());
  EXPECT_EQ(Count(), 0);
}

}  // namespace
