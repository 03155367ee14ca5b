// The decoding of values into the shapes the element store delivers.
#include "geometry/values/value_decode.h"

#include <cmath>
#include <vector>

#include "store/tests/value_test_support.h"

namespace store::testing {
namespace {

using ValueDecode = ValueHeapTest;

TEST_F(ValueDecode, DecodingGivesTheStoreShapes) {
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
  geometry::ValueGeometryGet(line, kind, info.data(), c.data());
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
  geometry::ValueGeometryGet(ValueAppend(kValueArc, 0, 0, recs.data(), 3), kind, info.data(),
                             c.data());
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
  geometry::ValueGeometryGet(pick, kind, info.data(), c.data());
  EXPECT_EQ(kind, kValuePoint);
  EXPECT_EQ(c[0], 7);
  EXPECT_EQ(c[1], 8);

  // Numbers and lists of nothing decode to nothing.
  c[0] = -5;
  geometry::ValueGeometryGet(ValueNumberMake(3), kind, info.data(), c.data());
  EXPECT_EQ(kind, kValueNumber);
  EXPECT_EQ(c[0], -5);
}

}  // namespace
}  // namespace store::testing
