// Lists, numbers, strings and element references on the value heap.
#include <cmath>
#include <cstring>
#include <vector>

#include "store/tests/value_test_support.h"

namespace store::testing {
namespace {

using ValueLists = ValueHeapTest;

// Puts x and y of each handle into one flat vector, so that a single comparison checks number,
// order and coordinates. The handles have to be points, because PointOf reads the first record of
// each as two floats.
std::vector<float> PointsOf(const std::vector<ValueHandle>& items) {
  std::vector<float> out;
  for (ValueHandle h : items) {
    float x = 0, y = 0;
    ValueHeapTest::PointOf(h, x, y);
    out.push_back(x);
    out.push_back(y);
  }
  return out;
}

TEST_F(ValueLists, AppendToNothingGivesTheValueItself) {
  const ValueHandle p = Point(1, 2);
  const ValueHandle q = Point(3, 4);
  // With one side empty, no list is made: the other handle comes back with the same kind, tag,
  // count and first record. A list appears only once there are two values to hold, as with pq
  // below.
  EXPECT_TRUE(SameHandle(ValueListAppend(ValueEmpty(), p), p));
  EXPECT_TRUE(SameHandle(ValueListAppend(p, ValueEmpty()), p));
  const ValueHandle pq = ValueListAppend(p, q);
  EXPECT_EQ(pq.kind, kValueList);
  EXPECT_EQ(ValueCount(pq), 2);
  EXPECT_EQ(PointsOf(Items(pq)), (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(ValueLists, AListMadeLastGrowsInPlaceOtherwiseItIsCopied) {
  const ValueHandle p = Point(1, 1), q = Point(2, 2), r = Point(3, 3);
  ValueHandle list = ValueListCombine(p, q);
  const uint16_t first = list.first;
  list = ValueListAppend(list, r);
  list = ValueListAppend(list, p);
  EXPECT_EQ(list.first, first) << "two appends to the top list keep its first record";
  EXPECT_EQ(ValueCount(list), 4);
  // Each item takes one record, so four items fill the records from first to first + 3, and the
  // last of them is the top.
  EXPECT_EQ(ValueHeapTop(), first + 3);

  Point(9, 9);  // another value moves the top
  const ValueHandle copied = ValueListAppend(list, q);
  EXPECT_NE(copied.first, first);
  EXPECT_EQ(PointsOf(Items(copied)), (std::vector<float>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2}));
  EXPECT_EQ(PointsOf(Items(list)), (std::vector<float>{1, 1, 2, 2, 3, 3, 1, 1}))
      << "the old list is intact";

  const ValueHandle arr[2] = {r, r};
  const ValueHandle grown = ValueListAppendArray(copied, arr, 2);
  // The copy was the last value made, so it can grow where it lies, from 5 items to 7. The handle
  // `copied` still says 5, and appending zero items to it gives it back unchanged.
  EXPECT_EQ(grown.first, copied.first);
  EXPECT_EQ(ValueCount(grown), 7);
  EXPECT_TRUE(SameHandle(ValueListAppendArray(copied, arr, 0), copied));
  const ValueHandle fresh = ValueListAppendArray(ValueEmpty(), arr, 2);
  EXPECT_EQ(fresh.kind, kValueList);
  EXPECT_EQ(ValueCount(fresh), 2);
}

TEST_F(ValueLists, CombineFlattensOneLevelAndSkipsEmptyValues) {
  const ValueHandle p = Point(1, 1), q = Point(2, 2), r = Point(3, 3);
  const ValueHandle pq = ValueListCombine(p, q);
  const ValueHandle nested = ValueListCombine(pq, ValueEmpty(), r);
  EXPECT_EQ(ValueCount(nested), 3);
  EXPECT_EQ(PointsOf(Items(nested)), (std::vector<float>{1, 1, 2, 2, 3, 3}));

  // The appended pq goes in as one item, not as its two points. Combining a single list again
  // unpacks that list into its items and adds no level, so the counts of outer and inner agree.
  const ValueHandle inner = ValueListCombine(ValueListAppend(pq, pq));  // a list holding a list
  const ValueHandle outer = ValueListCombine(ValueListCombine(inner));
  EXPECT_EQ(ValueCount(outer), ValueCount(inner));

  // Combining nothing still gives a list, one with no items, which differs from the empty value
  // and its kind 0.
  const ValueHandle none = ValueListCombine(ValueEmpty());
  EXPECT_EQ(none.kind, kValueList);
  EXPECT_EQ(ValueCount(none), 0);
}

TEST_F(ValueLists, ItemsStayWithinTheList) {
  const ValueHandle p = Point(1, 1);
  const ValueHandle list = ValueListCombine(p, Point(2, 2), Point(3, 3));
  Point(4, 4);  // records after the list belong to another value
  struct Case {
    ValueHandle v;
    int i, j;
    int16_t kind;  // expected kind (0 = empty)
    int count;
  };
  // A value that is not a list counts as its own item 1, so 1..3 of a point gives the point. On a
  // list, a start of 0, a reversed range or an end past the last item gives the empty value. A
  // range of one item gives that item itself, not a list of one.
  const Case cases[] = {
      {p, 1, 3, kValuePoint, 1},   {p, 2, 3, 0, 0},
      {list, 3, 2, 0, 0},          {list, 2, 2, kValuePoint, 1},
      {list, 2, 3, kValueList, 2}, {list, 3, 4, 0, 0},
      {list, 0, 2, 0, 0},          {ValueEmpty(), 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const ValueHandle got = ValueListItems(c.v, c.i, c.j);
    EXPECT_EQ(got.kind, c.kind) << c.i << ".." << c.j;
    EXPECT_EQ(ValueCount(got), c.count) << c.i << ".." << c.j;
  }

  std::vector<ValueHandle> many;
  for (int k = 0; k < 200; ++k) many.push_back(Point(static_cast<float>(k), 0));
  const ValueHandle big = ValueListAppendArray(ValueEmpty(), many.data(), 200);
  const ValueHandle slice = ValueListItems(big, 10, 190);
  ASSERT_EQ(ValueCount(slice), 181) << "slices longer than 128 items are whole";
  float x = 0, y = 0;
  // Item i of the big list has x = i - 1. The slice starts at item 10, so its item 181 is item 190
  // of the big list, with x = 189.
  PointOf(ValueListItems(slice, 181, 181), x, y);
  EXPECT_EQ(x, 189);
}

TEST_F(ValueLists, BuildKeepsTheOrderAcrossFolds) {
  ValueHandle h;
  // Mode 1 starts a build, mode 2 adds the handle and mode 3 hands back the finished list. The
  // items are held between calls outside the handle, which is why h can be reused for each point.
  ValueListBuild(1, h);
  for (int k = 0; k < 23; ++k) {
    h = Point(static_cast<float>(k), 0);
    ValueListBuild(2, h);
  }
  ValueHandle out;
  ValueListBuild(3, out);
  ASSERT_EQ(out.kind, kValueList);
  ASSERT_EQ(ValueCount(out), 23);
  for (int k = 0; k < 23; ++k) {
    float x = 0, y = 0;
    PointOf(ValueListItems(out, k + 1, k + 1), x, y);
    EXPECT_EQ(x, k);
  }
  // A new start directly followed by the finish has to give no items, which shows that the 23 of
  // the earlier build are gone.
  ValueListBuild(1, h);
  ValueListBuild(3, out);
  EXPECT_EQ(out.kind, kValueList);
  EXPECT_EQ(ValueCount(out), 0);
}

TEST_F(ValueLists, CountAndKindTreatKindZeroAsEmpty) {
  ValueHandle junk;
  // Count and first record are set on purpose: a kind of 0 alone makes a value empty, whatever its
  // other fields hold.
  junk.kind = 0;
  junk.count = 5;
  junk.first = 3;
  EXPECT_EQ(ValueCount(junk), 0);
  EXPECT_EQ(ValueKindGet(junk), 0);
  const ValueHandle p = Point(1, 1);
  EXPECT_TRUE(SameHandle(ValueListAppend(junk, p), p));
  EXPECT_EQ(ValueCount(Point(1, 1)), 1);
}

TEST_F(ValueLists, NumbersAndStrings) {
  const ValueHandle n = ValueNumberMake(12.5f);
  EXPECT_EQ(ValueNumberGet(n), 12.5f);
  EXPECT_EQ(ValueNumberGet(ValueListCombine(n, Point(1, 1))), 12.5f) << "through the first item";

  const uint16_t top = ValueHeapTop();
  const ValueHandle s = ValueStringMake("ABCDEFGHI", 9);
  EXPECT_EQ(ValueHeapTop(), top + 2) << "9 bytes take 2 records";
  EXPECT_EQ(ValueNumberGet(s), 0.0f);
  char buf[256];
  int16_t len = -1;
  ASSERT_EQ(ValueStringGet(ValueListCombine(s), buf, len), 0);
  EXPECT_EQ(len, 9);
  EXPECT_STREQ(buf, "ABCDEFGHI");

  // The stored length is 5, but reading stops at the zero byte, so the length that comes back is
  // 2.
  const ValueHandle zero = ValueStringMake("AB\0CD", 5);
  ASSERT_EQ(ValueStringGet(zero, buf, len), 0);
  EXPECT_EQ(len, 2);
  EXPECT_STREQ(buf, "AB");

  std::vector<char> long_text(300, 'x');
  // Making the long string succeeds; it is the read that refuses, since 300 characters do not fit
  // the 256-byte buffer. The length is then set to 0, so the 2 left by the previous read does not
  // survive.
  const ValueHandle tooLong = ValueStringMake(long_text.data(), 300);
  EXPECT_EQ(tooLong.kind, kValueString);
  EXPECT_EQ(ValueStringGet(tooLong, buf, len), 1);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(ValueStringGet(n, buf, len), 1);
  EXPECT_TRUE(ValueIsEmpty(ValueStringMake("x", 0)));
}

TEST_F(ValueLists, ElementReferencesGiveTheirWorkFileAndElement) {
  const ValueRecord r1 = ValueRecordFromShorts(kValueElementRef, 30, 40, 17);
  const ValueRecord r2 = ValueRecordFromPoint(1, 2);
  std::vector<uint8_t> recs(r1.begin(), r1.end());
  recs.insert(recs.end(), r2.begin(), r2.end());
  // The work file comes from the handle's tag, 2, and the element from the fourth short of the
  // first record, 17. The second record plays no part in the answer.
  const ValueHandle ref = ValueAppend(kValueElementRef, 2, 3, recs.data(), 2);
  int16_t wf = 0, el = 0;
  EXPECT_EQ(ValueElementRef(ValueListCombine(ref), wf, el), 0);
  EXPECT_EQ(wf, 2);
  EXPECT_EQ(el, 17);
  // A value that is no reference also returns 0, so a caller has to look at the element number,
  // which is 0 here, to see that nothing was found.
  EXPECT_EQ(ValueElementRef(Point(1, 1), wf, el), 0);
  EXPECT_EQ(el, 0);
}

}  // namespace
}  // namespace store::testing
