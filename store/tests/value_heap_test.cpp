// The value heap: file layout, marks, base, save slots, overflow and long
// transfers.
#include <fstream>
#include <iterator>
#include <vector>

#include "store/elements/result_stage.h"
#include "store/tests/value_test_support.h"

namespace store::testing {
namespace {

// The heap file as it stands after the records were written out.
std::vector<uint8_t> HeapFileBytes() {
  // The sync has to come before the file is opened, because the stream reads the file itself and
  // would miss records that the heap has not written out yet.
  EXPECT_EQ(ValueHeapSync(), 0);
  std::ifstream in("cnodezor.tbl", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// `n` records whose bytes say which record they are.
std::vector<uint8_t> NumberedRecords(int n) {
  std::vector<uint8_t> recs(static_cast<size_t>(n) * 8);
  for (int k = 0; k < n; ++k) {
    // The casts keep the low 16 bits once k passes 32,767. The longest run in these tests has
    // 64,997 records, fewer than 65,536, so the first short alone still tells two records of a run
    // apart.
    const ValueRecord r = ValueRecordFromShorts(
        static_cast<int16_t>(k), static_cast<int16_t>(k * 3), 7, static_cast<int16_t>(-k));
    std::copy(r.begin(), r.end(), recs.begin() + 8 * k);
  }
  return recs;
}

using ValueHeap = ValueHeapTest;

TEST_F(ValueHeap, RecordNLiesAtByte8N) {
  const ValueRecord a = ValueRecordFromPoint(1.5f, -2.0f);
  const ValueRecord b = ValueRecordFromShorts(54, 10, 20, 7);
  uint8_t recs[16];
  std::copy(a.begin(), a.end(), recs);
  std::copy(b.begin(), b.end(), recs + 8);
  uint16_t first = 99;
  ASSERT_EQ(ValueRecordIo(3, first, 1, recs, 2), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(ValueHeapTop(), 2);

  const std::vector<uint8_t> file = HeapFileBytes();
  // Two appended records give 24 bytes rather than 16, because numbering starts at 1 and bytes 0
  // to 7 belong to record 0. The comparison below therefore begins at byte 8.
  ASSERT_EQ(file.size(), 24u);
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0,  // 1.5f, -2.0f little-endian
      0x36, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x07, 0x00,  // shorts 54, 10, 20, 7
  };
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 8, file.end()), expected);
}

TEST_F(ValueHeap, AMainLoopPassBringsTheFileUpToDate) {
  ValueHeapControl(store::kHeapMarkPush);
  Point(7, 8);
  ValueHeapControl(store::kHeapMarkPop);
  // The file is read here without HeapFileBytes, whose sync would bring it up to date by itself
  // and hide whether the push and pop had done so.
  std::ifstream in("cnodezor.tbl", std::ios::binary);
  const std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(file.size(), 16u);
  const ValueRecord p = ValueRecordFromPoint(7, 8);
  EXPECT_TRUE(std::equal(p.begin(), p.end(), file.begin() + 8));
}

TEST_F(ValueHeap, PopReturnsToTheMarkOfTheDepthItReaches) {
  Point(0, 0);
  ASSERT_EQ(ValueHeapControl(store::kHeapMarkPush), 0);  // mark 1 = 1
  Point(1, 1);
  ASSERT_EQ(ValueHeapControl(store::kHeapMarkPush), 0);  // mark 2 = 2
  Point(2, 2);
  EXPECT_EQ(ValueHeapTop(), 3);
  ValueHeapControl(store::kHeapMarkPop);
  EXPECT_EQ(ValueHeapTop(), 1) << "from depth 2 the top goes to the mark of depth 1";
  ValueHeapControl(store::kHeapMarkPop);
  EXPECT_EQ(ValueHeapTop(), 0) << "from depth 1 the top goes to the base, not to mark 1";
  ValueHeapControl(store::kHeapMarkPop);
  EXPECT_EQ(ValueHeapDepth(), 0) << "a pop at depth 0 stays at 0";
  EXPECT_EQ(ValueHeapTop(), 0);
}

TEST_F(ValueHeap, PinnedBaseKeepsValuesAcrossPops) {
  ValueHeapControl(store::kHeapMarkPush);
  const ValueHandle kept = Point(4, 5);
  // The pin makes the current top, 1, the base. The first pop below takes the depth from 1 to 0
  // and the later ones stay there, so each of them sets the top back to 1, just above the kept
  // point, and not to 0.
  ValueHeapControl(store::kHeapBasePin);
  for (int pass = 0; pass < 3; ++pass) {
    ValueHeapControl(store::kHeapMarkPop);
    Point(9, 9);  // a later command's value lands above the base
  }
  ValueHeapControl(store::kHeapMarkPop);
  EXPECT_EQ(ValueHeapTop(), kept.first);
  float x = 0, y = 0;
  PointOf(kept, x, y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 5);

  ValueHeapControl(store::kHeapBaseClear);
  ValueHeapControl(store::kHeapMarkPop);
  EXPECT_EQ(ValueHeapTop(), 0) << "with the base cleared a pop drops everything";
}

TEST_F(ValueHeap, TheFiftyFirstPushIsRefused) {
  for (int d = 1; d <= 50; ++d) {
    Point(static_cast<float>(d), 0);
    ASSERT_EQ(ValueHeapControl(store::kHeapMarkPush), 0) << "push " << d;
  }
  // Each point is made before its push, so mark d holds d, and after the loop depth and top are
  // both 50. The refused push has to leave both unchanged; the pop then reaches depth 49 and takes
  // its mark.
  const uint16_t top = ValueHeapTop();
  EXPECT_EQ(ValueHeapControl(store::kHeapMarkPush), 1);
  EXPECT_EQ(ValueHeapDepth(), 50);
  EXPECT_EQ(ValueHeapTop(), top);
  ValueHeapControl(store::kHeapMarkPop);
  EXPECT_EQ(ValueHeapTop(), 49) << "mark 49 was taken after 49 points";
}

TEST_F(ValueHeap, SaveSlotsShareTheMarkArray) {
  for (int d = 1; d <= 7; ++d) {
    Point(0, 0);
    ValueHeapControl(store::kHeapMarkPush);
  }
  Point(0, 0);
  Point(0, 0);  // top 9
  // Mode 1 stores the current top, 9, in entry 6, where the sixth push had left 6. The next pop
  // reaches depth 6 and reads that entry, so the top stays at 9 instead of falling to 6.
  EXPECT_EQ(ValueHeapSlot(1, 6), 0);
  ValueHeapControl(store::kHeapMarkPop);  // depth 7 -> 6
  EXPECT_EQ(ValueHeapTop(), 9) << "slot 6 replaced the mark of depth 6";

  Point(0, 0);
  // Entry 112 lies beyond the 50 depths that pushes can reach, so no mark is disturbed. It saves
  // top 10, the next point raises the top to 11, and mode 2 brings back 10.
  EXPECT_EQ(ValueHeapSlot(1, 112), 0);
  Point(0, 0);
  EXPECT_EQ(ValueHeapSlot(2, 112), 0);
  EXPECT_EQ(ValueHeapTop(), 10);
  EXPECT_EQ(ValueHeapSlot(0, 0), 0);
  EXPECT_EQ(ValueHeapTop(), 0) << "mode 0 drops to the base";
}

TEST_F(ValueHeap, SlotsOutsideTheArrayAreRefused) {
  Point(0, 0);
  // The test above uses entry 112, so 113 is the first number past the end. The top is checked as
  // well, because a refused restore must not move it.
  for (int16_t n : {0, -1, 113, 32767}) {
    EXPECT_EQ(ValueHeapSlot(1, n), 1) << n;
    EXPECT_EQ(ValueHeapSlot(2, n), 1) << n;
    EXPECT_EQ(ValueHeapTop(), 1) << n;
  }
}

TEST_F(ValueHeap, UnknownTransferModesChangeNothing) {
  Point(0, 0);
  for (int16_t mode : {0, 6, -1}) {
    uint16_t first = 77;
    uint8_t buf[8] = {};
    EXPECT_EQ(ValueRecordIo(mode, first, 1, buf, 1), 1) << mode;
    EXPECT_EQ(first, 77);
    EXPECT_EQ(ValueHeapTop(), 1);
  }
  uint16_t first = 0;
  // Mode 5 hands back 1, the number of the one record on the heap, and mode 4 with that number
  // leaves the top at 0. Neither moves bytes here, so the count is 0 and the buffer null.
  EXPECT_EQ(ValueRecordIo(5, first, 1, nullptr, 0), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(ValueRecordIo(4, first, 1, nullptr, 0), 0);
  EXPECT_EQ(ValueHeapTop(), 0);
}

TEST_F(ValueHeap, LongRunsCrossTheSingleTransferLimit) {
  // 20,000 records need three transfers of the file wrappers.
  const std::vector<uint8_t> recs = NumberedRecords(20000);
  uint16_t first = 0;
  // The buffer parameter is not const because mode 1 fills the same argument that mode 3 reads
  // from, hence the cast on this append.
  ASSERT_EQ(ValueRecordIo(3, first, 1, const_cast<uint8_t*>(recs.data()), 20000), 0);
  EXPECT_EQ(ValueHeapTop(), 20000);
  std::vector<uint8_t> back(recs.size());
  ASSERT_EQ(ValueRecordIo(1, first, 1, back.data(), 20000), 0);
  EXPECT_EQ(back, recs);
  EXPECT_EQ(HeapFileBytes().size(), 8u * 20001u);
}

TEST_F(ValueHeap, OverflowIsReportedAndTheTopNeverWraps) {
  const ValueHandle early = Point(3, 4);
  const std::vector<uint8_t> fill = NumberedRecords(64997);
  uint16_t first = 0;
  ASSERT_EQ(ValueRecordIo(3, first, 1, const_cast<uint8_t*>(fill.data()), 64997), 0);
  ASSERT_EQ(ValueHeapTop(), 64998);

  // 64,998 -> 65,001: written, but reported.
  const std::vector<uint8_t> three = NumberedRecords(3);
  EXPECT_EQ(ValueRecordIo(3, first, 1, const_cast<uint8_t*>(three.data()), 3), 1);
  EXPECT_EQ(first, 64999);
  EXPECT_EQ(ValueHeapTop(), 65001);
  std::vector<uint8_t> back(24);
  uint16_t at = 64999;
  ValueRecordIo(1, at, 1, back.data(), 3);
  EXPECT_EQ(back, three);

  // Past record 65,535 the append is refused: nothing is written over the
  // values at the bottom of the heap.
  const std::vector<uint8_t> many = NumberedRecords(600);
  // 65,001 + 600 is 65,601, which a 16-bit top would wrap to 65. The point made first lies in
  // record 1, so reading it back shows that the bottom of the heap was not overwritten.
  EXPECT_EQ(ValueRecordIo(3, first, 1, const_cast<uint8_t*>(many.data()), 600), 1);
  EXPECT_EQ(ValueHeapTop(), 65001);
  float x = 0, y = 0;
  PointOf(early, x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_TRUE(ValueIsEmpty(ValueAppend(kValueList, 0, 600, many.data(), 600)));
  EXPECT_TRUE(ValueIsEmpty(Point(1, 1))) << "a value made in the overflow zone is the empty value";
}

TEST_F(ValueHeap, HandlesPackAndTravelAsRecords) {
  int16_t kind = 59, tag = 2, count = 300;
  // 40,000 does not fit a signed short, so it shows that the record number stays unsigned through
  // packing, the record form and unpacking.
  uint16_t first = 40000;
  ValueHandle h;
  ValueHandlePack(2, kind, tag, count, first, h);
  const ValueRecord r = ValueRecordFromHandle(h);
  const ValueHandle back = ValueRecordToHandle(r.data());
  int16_t k2 = 0, t2 = 0, c2 = 0;
  uint16_t f2 = 0;
  ValueHandlePack(1, k2, t2, c2, f2, const_cast<ValueHandle&>(back));
  EXPECT_EQ(k2, 59);
  EXPECT_EQ(t2, 2);
  EXPECT_EQ(c2, 300);
  EXPECT_EQ(f2, 40000);
  EXPECT_EQ(r[6], 0x40);  // 40000 = 0x9C40, low byte first
  EXPECT_EQ(r[7], 0x9C);
}

TEST_F(ValueHeap, EveryControlCallResetsTheResultMode) {
  for (int16_t mode : {1, 2, 3, 4, 9}) {
    // The mode is set again in each round, so that the reset made by the previous round cannot
    // satisfy the check.
    HighlightModeSet(kHighlightStore);
    ValueHeapControl(mode);
    EXPECT_EQ(HighlightModeGet(), kHighlightDraw) << mode;
  }
}

TEST_F(ValueHeap, AHeapThatCannotBeCreatedIsReported) {
  // The heap is closed before its file is removed. A folder of the same name then makes the
  // creation fail, and since it is empty, the plain remove below can clear it away again.
  ValueHeapControl(store::kHeapClose);
  std::filesystem::remove("cnodezor.tbl");
  std::filesystem::create_directory("cnodezor.tbl");
  EXPECT_EQ(ValueHeapControl(store::kHeapCreate), 1);
  EXPECT_TRUE(ValueIsEmpty(Point(1, 1))) << "nothing can be made without the file";
  std::filesystem::remove("cnodezor.tbl");
  EXPECT_EQ(ValueHeapControl(store::kHeapCreate), 0);
}

TEST_F(ValueHeap, ReadsOfTheEmptyValueLeaveZeros) {
  uint8_t buf[8];
  // The buffer starts with a non-zero pattern, so the zeros checked below must have been written
  // by the read.
  std::fill(buf, buf + 8, 0xAB);
  EXPECT_EQ(ValueRecordRead(ValueEmpty(), 1, buf, 1), 0);
  for (uint8_t b : buf) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace store::testing
