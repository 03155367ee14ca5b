// Lists, numbers, strings, command codes and the decoding of values.
#include <cmath>
#include <cstring>
#include <vector>

#include "shell/popup_menu.h"
#include "store/tests/value_test_support.h"

namespace store::testing {
namespace {

using ValueLists = ValueHeapTest;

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
  EXPECT_EQ(ValueHeapTop(), first + 3);

  Point(9, 9);  // another value moves the top
  const ValueHandle copied = ValueListAppend(list, q);
  EXPECT_NE(copied.first, first);
  EXPECT_EQ(PointsOf(Items(copied)), (std::vector<float>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2}));
  EXPECT_EQ(PointsOf(Items(list)), (std::vector<float>{1, 1, 2, 2, 3, 3, 1, 1}))
      << "the old list is intact";

  const ValueHandle arr[2] = {r, r};
  const ValueHandle grown = ValueListAppendArray(copied, arr, 2);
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

  const ValueHandle inner = ValueListCombine(ValueListAppend(pq, pq));  // a list holding a list
  const ValueHandle outer = ValueListCombine(ValueListCombine(inner));
  EXPECT_EQ(ValueCount(outer), ValueCount(inner));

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
  PointOf(ValueListItems(slice, 181, 181), x, y);
  EXPECT_EQ(x, 189);
}

TEST_F(ValueLists, BuildKeepsTheOrderAcrossFolds) {
  ValueHandle h;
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
  ValueListBuild(1, h);
  ValueListBuild(3, out);
  EXPECT_EQ(out.kind, kValueList);
  EXPECT_EQ(ValueCount(out), 0);
}

TEST_F(ValueLists, CountAndKindTreatKindZeroAsEmpty) {
  ValueHandle junk;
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

  const ValueHandle zero = ValueStringMake("AB\0CD", 5);
  ASSERT_EQ(ValueStringGet(zero, buf, len), 0);
  EXPECT_EQ(len, 2);
  EXPECT_STREQ(buf, "AB");

  std::vector<char> long_text(300, 'x');
  const ValueHandle tooLong = ValueStringMake(long_text.data(), 300);
  EXPECT_EQ(tooLong.kind, kValueString);
  EXPECT_EQ(ValueStringGet(tooLong, buf, len), 1);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(ValueStringGet(n, buf, len), 1);
  EXPECT_TRUE(ValueIsEmpty(ValueStringMake("x", 0)));
}

TEST_F(ValueLists, DecodingGivesTheStoreShapes) {
  int16_t kind = 0;
  std::vector<int16_t> info(kValueGeometryInfoShorts);
  std::vector<float> c(kValueGeometryFloats);

  // A line as origin, unit direction and length.
  const ValueHandle a = Point(1, 1), b = Point(4, 5);
  std::vector<uint8_t> recs;
  for (ValueHandle h : {a, b}) {
    const ValueRecord r = ValueRecordFromHandle(h);
    recs.insert(recs.end(), r.begin(), r.end());
  }
  const ValueHandle line = ValueAppend(kValueLine, 0, 0, recs.data(), 2);
  ValueGeometryGet(line, kind, info.data(), c.data());
  EXPECT_EQ(kind, kValueLine);
  EXPECT_FLOAT_EQ(c[2], 0.6f);
  EXPECT_FLOAT_EQ(c[3], 0.8f);
  EXPECT_FLOAT_EQ(c[4], 5.0f);

  // An arc whose first two points coincide is a circle on its third.
  recs.clear();
  const ValueHandle centre = Point(2, 0);
  for (ValueHandle h : {a, a, centre}) {
    const ValueRecord r = ValueRecordFromHandle(h);
    recs.insert(recs.end(), r.begin(), r.end());
  }
  ValueGeometryGet(ValueAppend(kValueArc, 0, 0, recs.data(), 3), kind, info.data(), c.data());
  EXPECT_EQ(kind, kValueArc);
  EXPECT_FLOAT_EQ(c[0], 2);
  EXPECT_FLOAT_EQ(c[1], 0);
  EXPECT_FLOAT_EQ(c[2], std::sqrt(2.0f));
  EXPECT_EQ(c[3], 0);
  EXPECT_EQ(c[4], 0);

  // A screen pick is its world point.
  recs.clear();
  ValueRecord r = ValueRecordFromPoint(7, 8);
  recs.insert(recs.end(), r.begin(), r.end());
  r = ValueRecordFromShorts(120, 45, 0, 0);
  recs.insert(recs.end(), r.begin(), r.end());
  const ValueHandle pick = ValueAppend(kValueScreenPick, 0, 2, recs.data(), 2);
  ValueGeometryGet(pick, kind, info.data(), c.data());
  EXPECT_EQ(kind, kValuePoint);
  EXPECT_EQ(c[0], 7);
  EXPECT_EQ(c[1], 8);
  int16_t view = 0, pos[2] = {};
  ValuePositionGet(pick, view, pos);
  EXPECT_EQ(view, 2);
  EXPECT_EQ(pos[0], 120);
  EXPECT_EQ(pos[1], 45);

  // Numbers and lists of nothing decode to nothing.
  c[0] = -5;
  ValueGeometryGet(ValueNumberMake(3), kind, info.data(), c.data());
  EXPECT_EQ(kind, kValueNumber);
  EXPECT_EQ(c[0], -5);
}

TEST_F(ValueLists, ElementReferencesGiveTheirWorkFileAndElement) {
  const ValueRecord r1 = ValueRecordFromShorts(kValueElementRef, 30, 40, 17);
  const ValueRecord r2 = ValueRecordFromPoint(1, 2);
  std::vector<uint8_t> recs(r1.begin(), r1.end());
  recs.insert(recs.end(), r2.begin(), r2.end());
  const ValueHandle ref = ValueAppend(kValueElementRef, 2, 3, recs.data(), 2);
  int16_t wf = 0, el = 0;
  EXPECT_EQ(ValueElementRef(ValueListCombine(ref), wf, el), 0);
  EXPECT_EQ(wf, 2);
  EXPECT_EQ(el, 17);
  int16_t view = 0, pos[2] = {};
  ValuePositionGet(ref, view, pos);
  EXPECT_EQ(view, 3);
  EXPECT_EQ(pos[0], 30);
  EXPECT_EQ(pos[1], 40);
  EXPECT_EQ(ValueElementRef(Point(1, 1), wf, el), 0);
  EXPECT_EQ(el, 0);
}

TEST_F(ValueLists, InputEventsBecomeCommandCodes) {
  const int32_t rows[5] = {20101, 20102, 20103, 20104, 20105};
  shell::PopupMenuRowIdsSet(rows);
  struct Case {
    int16_t event, key, handBack;
    int16_t made;  // 1 when a value is made
    int16_t code;
  };
  const Case cases[] = {
      {29001, 0, 0, 1, -11},  {29002, 0, 0, 1, -12},  {29003, 0, 0, 1, -13},  {29000, 0, 0, 1, 0},
      {20103, 9, 0, 1, -140}, {20101, 9, 0, 1, -106}, {20105, 9, 0, 1, -121}, {20999, 9, 0, 0, 0},
      {2, 6, 0, 1, -106},     {2, 28, 0, 1, -128},    {2, 11, 0, 0, 0},       {2, 5, 0, 0, 0},
      {3, 3, 2, 1, -303},     {3, 4, 2, 1, -304},     {3, 3, 1, 0, 0},        {1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "event " << c.event << " key " << c.key);
    ValueCommandHandBackSet(c.handBack);
    ValueHandle out = Point(0, 0);
    const ValueHandle before = out;
    EXPECT_EQ(InputEventToValue(c.event, c.key, 4, out), c.made);
    if (c.made) {
      EXPECT_EQ(out.kind, kValueCommandCode);
      EXPECT_EQ(out.tag, 4);
      EXPECT_EQ(ValueCommandCode(4, out), c.code);
    } else {
      EXPECT_TRUE(SameHandle(out, before));
    }
  }
}

TEST_F(ValueLists, CommandCodeModesAndTheHandBackFlag) {
  ValueHandle wheel;
  ASSERT_EQ(InputEventToValue(29001, 0, 1, wheel), 1);
  ValueCommandCode(1);
  EXPECT_EQ(ValueCommandCode(4, wheel), -11);
  EXPECT_EQ(ValueCommandCode(5), 1) << "mode 4 leaves the flag";
  EXPECT_EQ(ValueCommandCode(6, ValueNumberMake(3)), 0);
  EXPECT_EQ(ValueCommandCode(6, wheel), -11);
  // No view took the code: nothing to hand on.
  EXPECT_EQ(ValueCommandCode(2, wheel), 0);
  EXPECT_EQ(ValueCommandCode(5), 0) << "mode 2 always clears the flag";
  ValueCommandCode(1);
  EXPECT_EQ(ValueCommandCode(2, ValueNumberMake(1)), 0);
  EXPECT_EQ(ValueCommandCode(5), 0);

  ValueHandle popup;
  const int32_t rows[5] = {20101, 20102, 20103, 20104, 20105};
  shell::PopupMenuRowIdsSet(rows);
  ASSERT_EQ(InputEventToValue(20103, 0, 1, popup), 1);
  EXPECT_EQ(ValueCommandCode(2, popup), -140);
}

}  // namespace
}  // namespace store::testing
