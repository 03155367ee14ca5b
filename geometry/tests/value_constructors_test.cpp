// Geometric value constructors.
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/values/value_decode.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"
#include "store/tests/value_test_support.h"
#include "geometry/values/value_constructors.h"

namespace store::testing {
namespace {

using namespace geometry;

// Builds points, lines, arcs, circles, curves, pictures, notch marks and texts, and reads them
// back in two ways. Held returns the handles kept in a value's records, which shows whether points
// are shared or new, while Decode returns the geometry worked out from the value. A line keeps
// handles to its end points and not their coordinates, so rewriting a point moves the lines that
// use it. Refused input must come back as an empty value.
class ValueConstructors : public ValueHeapTest {
 public:
  // What c holds depends on the kind: an arc has centre x, y and radius first, a line has its
  // length in c[4], and a curve has its through-points as x, y pairs followed by the trim pair.
  // Both vectors get their full size up front because ValueGeometryGet is given bare pointers with
  // no lengths.
  struct Geometry {
    int16_t kind = 0;
    std::vector<int16_t> info = std::vector<int16_t>(kValueGeometryInfoShorts);
    std::vector<float> c = std::vector<float>(kValueGeometryFloats);
  };
  static Geometry Decode(ValueHandle v) {
    Geometry g;
    ValueGeometryGet(v, g.kind, g.info.data(), g.c.data());
    return g;
  }
  // The handles held in records 1..n of a value.
  static std::vector<ValueHandle> Held(ValueHandle v, int n) {
    // A record takes 8 bytes, and the value must have at least n of them.
    std::vector<uint8_t> recs(static_cast<size_t>(n) * 8);
    ValueRecordRead(v, 1, recs.data(), n);
    std::vector<ValueHandle> out;
    for (int k = 0; k < n; ++k) out.push_back(ValueRecordToHandle(recs.data() + 8 * k));
    return out;
  }
  static void ExpectPoint(ValueHandle v, float x, float y) {
    float px = 0, py = 0;
    PointOf(v, px, py);
    EXPECT_NEAR(px, x, 1e-5);
    EXPECT_NEAR(py, y, 1e-5);
  }
};

TEST_F(ValueConstructors, ThreePointsGiveALineAnArcOrACircle) {
  const ValueHandle a = PointValueMake(0, 0), mid = PointValueMake(1, 1), c = PointValueMake(2, 2);
  // The three points lie on one straight line, so there is no circle through them; the result is a
  // line that keeps the outer two and drops the middle one.
  const ValueHandle line = ArcValueThrough3Points(a, mid, c);
  ASSERT_EQ(line.kind, kValueLine);
  const std::vector<ValueHandle> ends = Held(line, 2);
  EXPECT_TRUE(SameHandle(ends[0], a));
  EXPECT_TRUE(SameHandle(ends[1], c));

  const ValueHandle b = PointValueMake(3, 4);
  // With the same point first and last, the middle point is the centre: from (3, 4) to (0, 0)
  // gives radius 5.
  const ValueHandle circle = ArcValueThrough3Points(a, b, a);
  ASSERT_EQ(circle.kind, kValueArc);
  const Geometry g = Decode(circle);
  EXPECT_FLOAT_EQ(g.c[0], 3);
  EXPECT_FLOAT_EQ(g.c[1], 4);
  EXPECT_FLOAT_EQ(g.c[2], 5);

  const ValueHandle top = PointValueMake(1, 3);
  const ValueHandle arc = ArcValueThrough3Points(a, top, c);
  ASSERT_EQ(arc.kind, kValueArc);
  const std::vector<ValueHandle> held = Held(arc, 3);
  EXPECT_TRUE(SameHandle(held[0], a));
  EXPECT_TRUE(SameHandle(held[1], c)) << "stored as start, end, between";
  EXPECT_TRUE(SameHandle(held[2], top));
}

TEST_F(ValueConstructors, ArcRecordsBecomeArcsOrCircles) {
  struct Case {
    float start, end;
    int16_t kind;
    bool circle;  // stored as (start, start, centre)
  };
  // A sweep of 0.0005 degrees counts as closed and gives a full circle, but 0.002 counts as a real
  // sweep. At radius 3 its ends are only about 0.0001 apart. Ends 360 degrees apart close the
  // circle from any start angle.
  const Case cases[] =
      {
          {10, 10.0005f, kValueArc, true},
          {10, 10.002f, kValueLine, false},  // a sliver of radius 3 is its own chord
          {0, 360, kValueArc, true},
          {30, 390, kValueArc, true},
          {0, 90, kValueArc, false},
      };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.start << ".." << k.end);
    const float rec[5] = {1, 2, 3, k.start, k.end};
    const ValueHandle v = ValueFromGeometry(3, rec);
    ASSERT_EQ(v.kind, k.kind);
    if (k.kind != kValueArc) continue;
    const std::vector<ValueHandle> held = Held(v, 3);
    float x = 0, y = 0;
    PointOf(held[2], x, y);
    // The third record tells the two forms apart: for a circle it is the centre (1, 2), for an arc
    // a point on the curve, 3 away from it.
    EXPECT_EQ(std::hypot(x - 1, y - 2) < 1e-4, k.circle);
    const Geometry g = Decode(v);
    EXPECT_NEAR(g.c[0], 1, 1e-3);
    EXPECT_NEAR(g.c[1], 2, 1e-3);
    EXPECT_NEAR(g.c[2], 3, 1e-3);
  }
  const float quarter[5] = {0, 0, 2, 0, 90};
  const std::vector<ValueHandle> held = Held(ValueFromGeometry(3, quarter), 3);
  // The point between sits at half the sweep: 45 degrees at radius 2 is (1.414, 1.414).
  ExpectPoint(held[2], std::sqrt(2.0f), std::sqrt(2.0f));
}

TEST_F(ValueConstructors, LineRecordsBecomeLinesOfTwoNewPoints) {
  // Start (1, 1), unit direction (0, 1) and length 5, so the line ends at (1, 6).
  const float rec[5] = {1, 1, 0, 1, 5};
  const ValueHandle line = ValueFromGeometry(2, rec);
  ASSERT_EQ(line.kind, kValueLine);
  const std::vector<ValueHandle> ends = Held(line, 2);
  ExpectPoint(ends[0], 1, 1);
  ExpectPoint(ends[1], 1, 6);
  EXPECT_TRUE(ValueIsEmpty(ValueFromGeometry(9, rec)));

  const ValueHandle coords = LineValueFromCoords(0, 0, 7, 8);
  ExpectPoint(Held(coords, 2)[1], 7, 8);
  EXPECT_EQ(LeFloatGet(LastPointState()), 7) << "the last point made";
  EXPECT_EQ(LeFloatGet(LastPointState() + 4), 8);
}

TEST_F(ValueConstructors, LinesOfAListShareItsPoints) {
  const ValueHandle pts = ValueListCombine(PointValueMake(0, 0), PointValueMake(1, 0),
                                           PointValueMake(2, 0), PointValueMake(3, 0));
  // Each pair of neighbours makes a line, so four points give three lines, and an inner point is
  // the end of one and the start of the next.
  const ValueHandle lines = LineValueMake(0, pts);
  ASSERT_EQ(ValueCount(lines), 3);
  const ValueHandle p2 = ValueListItems(pts, 2, 2);
  ValueRecordWrite(p2, 1, ValueRecordFromPoint(1, 5));
  const ValueHandle l1 = ValueListItems(lines, 1, 1);
  const ValueHandle l2 = ValueListItems(lines, 2, 2);
  ExpectPoint(Held(l1, 2)[1], 1, 5);
  ExpectPoint(Held(l2, 2)[0], 1, 5);
  EXPECT_NEAR(Decode(l1).c[4], std::sqrt(26.0f), 1e-5)
      << "the line's length follows the moved point";

  EXPECT_TRUE(ValueIsEmpty(LineValueMake(0, ValueListCombine(PointValueMake(0, 0)))));
  EXPECT_TRUE(ValueIsEmpty(LineValuesFromList(PointValueMake(0, 0))));
}

TEST_F(ValueConstructors, ShiftedPointsAreAPairUnmovedFirst) {
  const ValueHandle left = PointValueShifted(3, PointValueMake(2, 2), 1.5f);
  ASSERT_EQ(ValueCount(left), 2);
  ExpectPoint(ValueListItems(left, 1, 1), 2, 2);
  ExpectPoint(ValueListItems(left, 2, 2), 0.5f, 2);

  // The shift goes along one axis only, the one on which the second point lies farther away: (3,
  // -7) differs more in y, so a shift of 2 gives (0, -2).
  const ValueHandle toward =
      PointValueShifted(5, ValueListCombine(PointValueMake(0, 0), PointValueMake(3, -7)), 2);
  ExpectPoint(ValueListItems(toward, 2, 2), 0, -2);

  EXPECT_TRUE(ValueIsEmpty(PointValueShifted(1, ValueNumberMake(1), 1)));
  EXPECT_TRUE(ValueIsEmpty(PointValueShifted(5, PointValueMake(0, 0), 1))) << "no second point";
}

TEST_F(ValueConstructors, Circles) {
  const ValueHandle origin = PointValueMake(0, 0), four = PointValueMake(4, 0);
  // Three refusals: a radius of 0.0009 is too small, mode 2 lacks its second point, and the centre
  // is empty.
  EXPECT_TRUE(ValueIsEmpty(CircleValueMake(1, origin, ValueEmpty(), 0.0009f)));
  EXPECT_TRUE(ValueIsEmpty(CircleValueMake(2, origin, ValueEmpty(), 1)));
  EXPECT_TRUE(ValueIsEmpty(CircleValueMake(1, ValueEmpty(), origin, 1)));
  struct Case {
    int16_t mode;
    float radius, cx, cy, r;
  };
  // Mode 1 uses the given radius. Modes 2 and 0 put the circle through the second point, 4 away.
  // Mode 3 takes the two points as a diameter, so the centre is (2, 0) and the radius 2.
  const Case cases[] = {{1, 2.5f, 0, 0, 2.5f}, {2, 0, 0, 0, 4}, {0, 0, 0, 0, 4}, {3, 0, 2, 0, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    const Geometry g = Decode(CircleValueMake(k.mode, origin, four, k.radius));
    ASSERT_EQ(g.kind, kValueArc);
    EXPECT_NEAR(g.c[0], k.cx, 1e-5);
    EXPECT_NEAR(g.c[1], k.cy, 1e-5);
    EXPECT_NEAR(g.c[2], k.r, 1e-5);
  }
}

TEST_F(ValueConstructors, CurvesAndPolylinesHoldTheItemHandles) {
  const ValueHandle three =
      ValueListCombine(PointValueMake(0, 0), PointValueMake(1, 1), PointValueMake(2, 0));
  const ValueHandle curve = CurveValueMake(three);
  ASSERT_EQ(curve.kind, kValueCurve);
  EXPECT_EQ(curve.count, 3);
  // Filled with 0xFF first, so the zeros compared below must have come from the read.
  std::vector<uint8_t> trim(8, 0xFF);
  ValueRecordRead(curve, 4, trim.data(), 1);
  EXPECT_EQ(trim, std::vector<uint8_t>(8, 0)) << "record 4 is the zero trim pair";
  const Geometry g = Decode(curve);
  EXPECT_EQ(g.info[0], 3);
  EXPECT_EQ(g.c[2], 1);

  std::vector<ValueHandle> many(21, PointValueMake(5, 5));
  const ValueHandle twentyOne = ValueListAppendArray(ValueEmpty(), many.data(), 21);
  // The two curve constructors differ in their limit: CurveValueMake refuses 21 points and
  // CurveValueFromList takes them. A polyline takes 21 too, but refuses 129.
  EXPECT_TRUE(ValueIsEmpty(CurveValueMake(twentyOne)));
  EXPECT_EQ(CurveValueFromList(twentyOne).count, 21);
  EXPECT_TRUE(ValueIsEmpty(CurveValueFromList(PointValueMake(0, 0))));
  EXPECT_EQ(PolylineValueMake(twentyOne).count, 21);
  std::vector<ValueHandle> lots(129, PointValueMake(5, 5));
  EXPECT_TRUE(
      ValueIsEmpty(PolylineValueMake(ValueListAppendArray(ValueEmpty(), lots.data(), 129))));

  const ValueHandle name = ValueStringMake("a.bmp", 5);
  const ValueHandle pic = PictureValueMake(2, PointValueMake(0, 0), PointValueMake(3, 3), name);
  EXPECT_EQ(pic.kind, 11);
  EXPECT_TRUE(ValueIsEmpty(PictureValueMake(5, pic, pic, name)));
  const Geometry pg = Decode(pic);
  // The name's length is in info[4] and its characters follow directly, from byte 10 of info on.
  EXPECT_EQ(pg.info[4], 5);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(pg.info.data()) + 10, "a.bmp", 5), 0);
  EXPECT_EQ(pg.c[2], 3);
}

TEST_F(ValueConstructors, ArraysOfTheStoreBecomeValues) {
  // The fourth entry is the trim pair and is not counted, so the count passed for this array is 3.
  const geometry::PointF curve[4] = {{0, 0}, {1, 2}, {3, 1}, {0.5f, 0.25f}};
  const ValueHandle c = ValueFromArrays(7, 3, curve);
  ASSERT_EQ(c.kind, kValueCurve);
  const Geometry g = Decode(c);
  EXPECT_EQ(g.info[0], 3);
  EXPECT_EQ(std::vector<float>(g.c.begin(), g.c.begin() + 8),
            (std::vector<float>{0, 0, 1, 2, 3, 1, 0.5f, 0.25f}));
  EXPECT_TRUE(ValueIsEmpty(ValueFromArrays(7, 0, curve)));
  EXPECT_TRUE(ValueIsEmpty(ValueFromArrays(32, 3, curve)));
  EXPECT_EQ(ValueFromArrays(8, 3, curve).count, 3);
  const geometry::PointF mark[5] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  const ValueHandle notch = ValueFromArrays(20, 5, mark);
  EXPECT_EQ(notch.kind, kValueNotchMark);
  // The coordinates are x, y pairs, so c[8] is the x of the mark's fifth point.
  EXPECT_EQ(Decode(notch).c[8], 4);
  EXPECT_EQ(ValueFromArrays(1, 1, mark).kind, kValuePoint);
}

TEST_F(ValueConstructors, TextsStopAtTheFirstItemThatIsNotAPoint) {
  const ValueHandle text = ValueStringMake("ABC", 3);
  // The line in second place ends the run, so the point (2, 2) after it gets no text and only one
  // text is made.
  const ValueHandle anchors =
      ValueListCombine(PointValueMake(1, 1), LineValueFromCoords(0, 0, 1, 1), PointValueMake(2, 2));
  const ValueHandle texts = TextValueMake(text, anchors, ValueStringMake("xy", 2));
  ASSERT_EQ(texts.kind, kValueList);
  ASSERT_EQ(ValueCount(texts), 1);
  const ValueHandle t = ValueListItems(texts, 1, 1);
  EXPECT_EQ(t.kind, kValueText);
  EXPECT_EQ(t.count, 6) << "2 x ((3 + 1) / 2 + (2 + 1) / 2)";

  // Anchor, four settings records, then the block of ((6 + 10) >> 3) + 1 = 3 records.
  std::vector<uint8_t> recs(8 * 8);
  ValueRecordRead(t, 1, recs.data(), 8);
  EXPECT_TRUE(SameHandle(ValueRecordToHandle(recs.data()), ValueListItems(anchors, 1, 1)));
  // The anchor and the four settings records take 5 x 8 = 40 bytes.
  const uint8_t* block = recs.data() + 40;
  EXPECT_EQ(LeShortGet(block + 2), 2) << "second text length";
  EXPECT_EQ(LeShortGet(block + 8), 3) << "first text length";
  // The first text is padded with a zero to an even length, so the second starts 4 bytes after it
  // and not 3.
  EXPECT_EQ(std::memcmp(block + 10, "ABC\0xy", 6), 0);

  const Geometry g = Decode(texts);
  EXPECT_EQ(g.kind, kValueText);
  EXPECT_EQ(g.c[0], 1);
  EXPECT_EQ(g.info[4], 3);

  EXPECT_TRUE(ValueIsEmpty(TextValueMake(ValueEmpty(), anchors, ValueEmpty())));
  EXPECT_TRUE(ValueIsEmpty(TextValueMake(text, ValueEmpty(), ValueEmpty())));
  // The default stands in when no second text is passed. With "Q" the count is 2 x ((3 + 1) / 2 +
  // (1 + 1) / 2) = 6; with no second text at all it would be 4.
  TextDefaultSecondSet("Q", 1);
  const ValueHandle withDefault =
      ValueListItems(TextValueMake(text, PointValueMake(0, 0), ValueEmpty()), 1, 1);
  EXPECT_EQ(withDefault.count, 6);
}

TEST_F(ValueConstructors, CornerTakesXOfOneAndYOfTheOther) {
  ExpectPoint(PointValueCorner(PointValueMake(1, 2), PointValueMake(3, 4)), 1, 4);
}

}  // namespace
}  // namespace store::testing
