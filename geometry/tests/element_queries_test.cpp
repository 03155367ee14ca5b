// Element queries over the work files: point lists, extents, grading tags,
// seam-allowance records and their columns per size, and the element
// numbers of a list value, with the capacity of every filled list.
#include "geometry/element_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace storetest {
namespace {

using namespace store;
using namespace geometry;

// Fixture whose helpers store elements in work file 1 and hand back the number ElementStore
// assigned, so the tests build records and lists from real numbers. The helpers return a value,
// which rules out gtest's ASSERT macros; a failed store is therefore only recorded by EXPECT and
// the test runs on with the number it got.
class ElementQueriesTest : public WorkValueTest {
 protected:
  static int16_t StoreKind(int16_t kind, std::vector<float> rec, int16_t count = 0,
                           int16_t size = 1) {
    ElementScratchBuffers sc;
    // The copy has no length check, so rec must fit the scratch record. Only the curve test passes
    // a count: 3 for its three points.
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = count;
    int16_t attrs[kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }

  // A master of 0 makes the line its own master. Its number exists only after the store, so the
  // tag is written in a second step; LineOfSize(9, live) instead tags the new line as a copy of
  // live.
  static int16_t LineOfSize(int16_t size, int16_t master) {
    const int16_t n = StoreKind(kKindLine, {0, 0, 1, 1}, 0, size);
    int16_t m = master ? master : n;
    EXPECT_EQ(ElementInfoIo(1, store::kInfoWrite, n, kInfoMaster, &m), 0);
    return n;
  }

  // A seam-allowance record of `size` whose entry i names edges[i], seam
  // lines seams[i] and generated elements gens[i].
  static int16_t StoreSeamRecord(int16_t size, const std::vector<int16_t>& edges,
                                 const std::vector<int16_t>& seams,
                                 const std::vector<int16_t>& gens) {
    ElementScratchBuffers sc;
    uint8_t* r = reinterpret_cast<uint8_t*>(sc.rec);
    // Clearing first leaves zeros in the bytes the code below does not set, such as 2 and 3 and
    // the unused entries.
    std::fill(r, r + kSeamRecordBytes, uint8_t{0});
    LeShortPut(r + 0, size);
    LeShortPut(r + 4, static_cast<int16_t>(edges.size()));
    // The edges set the entry count, so seams and gens must be at least as long. The columns start
    // at bytes 6, 206 and 406 with two bytes per entry, which leaves room for 100 entries before
    // one column runs into the next. Entry 1 sits at 8, 208 and 408.
    for (size_t i = 0; i < edges.size(); ++i) {
      LeShortPut(r + 6 + 2 * i, edges[i]);
      LeShortPut(r + 206 + 2 * i, seams[i]);
      LeShortPut(r + 406 + 2 * i, gens[i]);
    }
    int16_t attrs[kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(ElementStore(1, kKindSeamRecord, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
};

TEST_F(ElementQueriesTest, PointListByKind) {
  const int16_t point = StoreKind(kKindPoint, {3, 4});
  const int16_t line = StoreKind(kKindLine, {5, 6, 1, 2});
  const int16_t arc = StoreKind(kKindArc, {0, 0, 10, 0, 90});
  const int16_t curve = StoreKind(kKindCurve, {0, 0, 5, 5, 10, 0, 0, 0}, 3);
  std::vector<geometry::PointF> pts(kElementPointListMax);
  // A point element yields 0, the same result as the refused calls further down, so 0 means "no
  // list" and does not by itself signal an error.
  EXPECT_EQ(ElementPointList(1, point, pts.data()), 0);
  ASSERT_EQ(ElementPointList(1, line, pts.data()), 2);
  EXPECT_FLOAT_EQ(pts[0].x, 5);
  EXPECT_FLOAT_EQ(pts[1].y, 2);
  // Fifteen divisions smoothed at level 3: 8 x 14 + 1 points on the arc.
  ASSERT_EQ(ElementPointList(1, arc, pts.data()), 113);
  EXPECT_NEAR(pts[0].x, 10, 1e-4);
  EXPECT_NEAR(pts[112].y, 10, 1e-4);
  // Index 56 is the middle of 0..112. Its distance from the centre is tested against radius 10
  // with a wider tolerance than the end points get.
  EXPECT_NEAR(std::hypot(pts[56].x, pts[56].y), 10, 0.01);
  // Three curve points make two spans, and 8 x 2 + 1 gives the 17 points.
  EXPECT_EQ(ElementPointList(1, curve, pts.data()), 17);
  for (auto [wf, el] : {std::pair<int16_t, int16_t>{3, line}, {1, 0}, {0, line}})
    EXPECT_EQ(ElementPointList(wf, el, pts.data()), 0);
  EXPECT_EQ(ElementPointList(1, line, nullptr), 0);
}

TEST_F(ElementQueriesTest, SetExtentSkipsZerosAndNeedsOneNumber) {
  const int16_t a = StoreKind(kKindLine, {1, 2, 3, 4});
  const int16_t b = StoreKind(kKindLine, {-1, 5, 0, 6});
  // The zero in the middle is a hole in the list, not its end: b behind it must still count. Line
  // a spans x 1..3 and y 2..4, b spans x -1..0 and y 5..6, so the union is -1, 2, 3, 6.
  int16_t numbers[3] = {a, 0, b};
  ElementNumberList list{3, numbers, 3};
  geometry::BoundBox box;
  ASSERT_EQ(ElementSetExtent(1, &list, &box), 0);
  EXPECT_FLOAT_EQ(box.xmin, -1);
  EXPECT_FLOAT_EQ(box.ymin, 2);
  EXPECT_FLOAT_EQ(box.xmax, 3);
  EXPECT_FLOAT_EQ(box.ymax, 6);
  // A list of zeros has a count but no element to measure, so it fails with 1 just like a list
  // whose count is 0.
  int16_t zeros[2] = {0, 0};
  ElementNumberList none{2, zeros, 2};
  EXPECT_EQ(ElementSetExtent(1, &none, &box), 1);
  ElementNumberList empty{0, zeros, 2};
  EXPECT_EQ(ElementSetExtent(1, &empty, &box), 1);
  EXPECT_EQ(ElementSetExtent(3, &list, &box), 1);
  EXPECT_EQ(ElementSetExtent(1, &list, nullptr), 1);
}

TEST_F(ElementQueriesTest, KindAndTagOfLiveRetiredAndRecords) {
  const int16_t live = LineOfSize(7, 0);
  const int16_t copy = LineOfSize(9, live);
  const int16_t retired = LineOfSize(7, 0);
  ASSERT_EQ(ElementDelete(1, retired), 0);
  const int16_t record = StoreSeamRecord(7, {live}, {0}, {0});
  int16_t size = -1, master = -1;
  EXPECT_EQ(ElementKindAndTag(1, live, &size, &master), 0);
  EXPECT_EQ(size, 7);
  EXPECT_EQ(master, live);
  EXPECT_EQ(ElementKindAndTag(1, copy, &size, &master), 0);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(master, live);
  // Both outputs start at -1, so the zeros expected after a failure prove that the call clears
  // them and leaves no stale size or master behind.
  for (int16_t bad : {retired, record, int16_t(0), int16_t(999)}) {
    size = master = -1;
    EXPECT_EQ(ElementKindAndTag(1, bad, &size, &master), 1) << bad;
    EXPECT_EQ(size, 0);
    EXPECT_EQ(master, 0);
  }
  EXPECT_EQ(ElementKindAndTag(1, live, nullptr, &master), 1);
}

TEST_F(ElementQueriesTest, PieceRecordListStopsAtCapacity) {
  int16_t numbers[4] = {9, 9, 9, 9};
  // The count starts at 5, above the capacity of 4, to show that the incoming count is ignored and
  // rewritten. With only a plain line stored, the call returns 1 and leaves the count at 0.
  ElementNumberList list{5, numbers, 4};
  StoreKind(kKindLine, {0, 0, 1, 1});
  EXPECT_EQ(PieceRecordList(1, &list), 1);
  EXPECT_EQ(list.count, 0);
  const int16_t r1 = StoreSeamRecord(1, {1}, {0}, {0});
  const int16_t r2 = StoreSeamRecord(1, {1}, {0}, {0});
  ASSERT_EQ(PieceRecordList(1, &list), 0);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(numbers[0], r1);
  EXPECT_EQ(numbers[1], r2);
  // Two records meet room for one: the first is kept, the count stays within the capacity, and
  // kListFull tells the caller that the list is incomplete.
  ElementNumberList small{0, numbers, 1};
  EXPECT_EQ(PieceRecordList(1, &small), kListFull);
  EXPECT_EQ(small.count, 1);
  EXPECT_EQ(PieceRecordList(3, &list), 1);
}

TEST_F(ElementQueriesTest, PieceRecordElementsSameSizeAndGradedCopies) {
  // Size 1 masters: edges e1, e2, seam line s1, generated g1; size 2 copies
  // of e2 and s1 only.
  const int16_t e1 = LineOfSize(1, 0), e2 = LineOfSize(1, 0), s1 = LineOfSize(1, 0),
                g1 = LineOfSize(1, 0);
  const int16_t e2c = LineOfSize(2, e2), s1c = LineOfSize(2, s1);
  const int16_t rec = StoreSeamRecord(1, {e1, e2}, {s1, 0}, {0, g1});
  int16_t a[2], b[2], c[2];
  ElementNumberList l1{0, a, 2}, l2{0, b, 2}, l3{0, c, 2};
  // Mode 0 only reports the number of entries and accepts null lists. Mode 1 refuses a null first
  // list and mode 2 a null third list.
  EXPECT_EQ(PieceRecordElements(0, 1, rec, 1, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(PieceRecordElements(1, 1, rec, 1, nullptr, &l2, &l3), -1);
  EXPECT_EQ(PieceRecordElements(2, 1, rec, 1, &l1, &l2, nullptr), -1);
  // Mode 3 fills all three columns: seam lines in l1, generated elements in l2 and edges in l3.
  // This differs from the order of StoreSeamRecord's arguments, where the edges come first.
  ASSERT_EQ(PieceRecordElements(3, 1, rec, 1, &l1, &l2, &l3), 2);
  EXPECT_EQ((std::vector<int16_t>{a[0], a[1], b[0], b[1], c[0], c[1]}),
            (std::vector<int16_t>{s1, 0, 0, g1, e1, e2}));
  // Each master is replaced by its size 2 copy, and a master without one becomes 0. Positions are
  // kept, so e2c stays at index 1 behind the 0 for e1, and one index still describes one entry
  // across the lists.
  ASSERT_EQ(PieceRecordElements(3, 1, rec, 2, &l1, &l2, &l3), 2);
  EXPECT_EQ((std::vector<int16_t>{a[0], a[1], b[0], b[1], c[0], c[1]}),
            (std::vector<int16_t>{s1c, 0, 0, 0, 0, e2c}));
  // A size without copies: every list cleared, result 0.
  a[0] = b[0] = c[0] = 77;
  EXPECT_EQ(PieceRecordElements(3, 1, rec, 5, &l1, &l2, &l3), 0);
  EXPECT_EQ((std::vector<int16_t>{a[0], a[1], b[0], b[1], c[0], c[1]}),
            (std::vector<int16_t>(6, 0)));
  // Lists too small for the entries are refused rather than overrun.
  ElementNumberList tiny{0, a, 1};
  EXPECT_EQ(PieceRecordElements(3, 1, rec, 1, &tiny, &l2, &l3), -1);
  for (int16_t mode : {-1, 4}) EXPECT_EQ(PieceRecordElements(mode, 1, rec, 1, &l1, &l2, &l3), -1);
  // An element that is no seam record and the size 101 give -1, whereas size 5 above, which merely
  // has no copies, gives 0.
  EXPECT_EQ(PieceRecordElements(3, 1, e1, 1, &l1, &l2, &l3), -1);
  EXPECT_EQ(PieceRecordElements(3, 1, rec, 101, &l1, &l2, &l3), -1);

  geometry::BoundBox b1, b2;
  EXPECT_EQ(PieceExtentGet(1, rec, 1, &b1, &b2), 0);
  // The extent call has a single failure code: a size without copies and a plain line in place of
  // the record both return 1.
  EXPECT_EQ(PieceExtentGet(1, rec, 5, &b1, &b2), 1);
  EXPECT_EQ(PieceExtentGet(1, e1, 1, &b1, &b2), 1);
}

TEST_F(ElementQueriesTest, ValueElementNumbersModesAndCapacity) {
  const int16_t five = 5, nine = 9;
  // Nine lines are stored so that the references to elements 5 and 9 have something to refer to.
  for (int k = 0; k < 9; ++k) StoreKind(kKindLine, {0, 0, 1, 1});
  ValueHandle list = ValueListCombine(geometry::ElementRefValueMake(1, 1, five, 0, 0),
                                      geometry::ElementRefValueMake(1, 1, five, 0, 0),
                                      geometry::ElementRefValueMake(1, 1, nine, 0, 0));
  int16_t numbers[3] = {};
  ElementNumberList out{0, numbers, 3};
  // Mode 2 drops repeats, turning 5, 5, 9 into 5, 9; mode 1 keeps all three. The same list is
  // reused between calls, so each call has to restart the count.
  ASSERT_EQ(ValueElementNumbers(2, list, 0, &out), 0);
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(numbers[1], 9);
  ASSERT_EQ(ValueElementNumbers(1, list, 0, &out), 0);
  EXPECT_EQ(out.count, 3);
  EXPECT_EQ(ValueElementNumbers(2, list, 2, &out), 0);  // every element is of size 1
  EXPECT_EQ(out.count, 0);
  ElementNumberList small{0, numbers, 2};
  // Three references go into room for two: two are kept and kListFull is returned, as in the
  // record list test.
  EXPECT_EQ(ValueElementNumbers(1, list, 0, &small), kListFull);
  EXPECT_EQ(small.count, 2);
  EXPECT_EQ(ValueElementNumbers(1, list, 0, nullptr), 1);
}

}  // namespace
}  // namespace storetest
