// Lengths, angles and along-tests of values; free copies; geometry written
// back into the pattern store.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/values/element_geom_keep.h"
#include "geometry/tests/value_geom_fixture.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_geom_lease.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"

namespace geometry::testing {
namespace {

using store::ValueHandle;

// Measures and copies free values, then runs value functions over elements stored in a work file.
// There an element is stored, addressed through a reference value, decoded or changed by the
// function under test, and often read back into one shared buffer for checking. Where two ways of
// decoding must agree, floats are compared exactly, since both start from the same stored numbers.
// Curves carry their trims as one more pair after the points, which the point count leaves out.
class ValueMeasure : public ValueGeomTest {};

TEST_F(ValueMeasure, LengthsByKind) {
  const PointF mark[5] = {{0, 0}, {3, 4}, {0, 0}, {0, 0}, {0, 0}};
  struct Case {
    const char* name;
    ValueHandle v;
    // Expected length. An arc gives radius times angle, so the quarter of radius 2 is 2 * pi / 2 =
    // pi. Trims count: 2 to 7 on a straight curve leave 5. The notch mark measures between its
    // first two points, and a number gives 0.
    float length;
  } cases[] = {
      {"line", Line(0, 0, 3, 4), 5},
      {"quarter arc",
       geometry::ArcValueThrough3Points(P(2, 0), P(1.41421356f, 1.41421356f), P(0, 2)),
       static_cast<float>(kPi)},
      {"circle", Circle(0, 0, 1), static_cast<float>(2 * kPi)},
      {"straight curve", Curve({{0, 0}, {10, 0}}), 10},
      {"trimmed curve", Curve({{0, 0}, {10, 0}}, PointF{2, 7}), 5},
      {"polyline", geometry::PolylineValueMake(store::ValueListCombine(P(0, 0), P(3, 0), P(3, 4))),
       7},
      {"notch mark", geometry::ValueFromArrays(store::kValueNotchMark, 5, mark), 5},
      {"list: its first item", store::ValueListCombine(Line(0, 0, 0, 2), Line(0, 0, 0, 9)), 2},
      {"number", store::ValueNumberMake(5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ValueLength(c.v), c.length, 1e-3);
  }
}

TEST_F(ValueMeasure, AngleMeasures) {
  struct Case {
    // Mode 1 turns counter-clockwise from p1-p2 to p1-p3 and stays positive, so a p3 below gives
    // 270 and not -90. Mode 2 takes x as a chord of the circle about p1 through p2: with radius 10
    // and x = 10 the angle is 2 * asin(10 / 20) = 60, signed by the side p3 lies on. Mode 3 is the
    // direction of p1-p2. Mode 9 gives 0.
    int16_t mode;
    PointF p1, p2, p3;
    float x, angle;
  } cases[] = {
      {1, {0, 0}, {1, 0}, {0, -1}, 0, 270}, {1, {0, 0}, {1, 0}, {0, 1}, 0, 90},
      {1, {0, 0}, {0, 0}, {0, 1}, 0, 0},  // coincident pair
      {2, {0, 0}, {10, 0}, {5, 5}, 10, 60}, {2, {0, 0}, {10, 0}, {5, -5}, 10, -60},
      {2, {0, 0}, {10, 0}, {5, 5}, 25, 0},  // longer than the diameter
      {3, {0, 0}, {0, 4}, {0, 0}, 0, 90},   {9, {0, 0}, {0, 4}, {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 1000 + c.angle);
    EXPECT_NEAR(
        ValueAngleMeasure(c.mode, P(c.p1.x, c.p1.y), P(c.p2.x, c.p2.y), P(c.p3.x, c.p3.y), c.x),
        c.angle, 1e-4);
  }
}

TEST_F(ValueMeasure, AlongTest) {
  const ValueHandle line = Line(0, 0, 10, 0);
  struct Case {
    float x, y;
    // 1 is on the line between its ends, ends included; 2 is on its straight continuation past
    // either end; 0 is off the line.
    int16_t expected;
  } cases[] = {{5, 0, 1}, {10, 0, 1}, {12, 0, 2}, {-3, 0, 2}, {5, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 10 + c.y);
    EXPECT_EQ(ValuePointAlongTest(line, P(c.x, c.y)), c.expected);
  }
}

TEST_F(ValueMeasure, ResolveMakesFreeCopies) {
  const ValueHandle a = P(1, 1);
  const ValueHandle line = geometry::LineValueFromPoints(a, P(4, 5));
  const ValueHandle copy = ValueResolve(line);
  ASSERT_EQ(copy.kind, store::kValueLine);
  ExpectEnds(copy, PointF{1, 1}, PointF{4, 5});
  // Writing to the point moves the original line only: the copy holds points of its own and still
  // starts at (1, 1).
  PointValueWrite(a, PointF{0, 0});
  ExpectAt(ValueHeldHandle(copy, 1), 1, 1);
  // A clockwise arc keeps its sense.
  const ValueHandle cw = geometry::ArcValueThrough3Points(P(-2, 0), P(0, 2), P(2, 0));
  EXPECT_EQ(ArcValueOrientation(ValueResolve(cw)), -1);
  ExpectAt(ValueHeldHandle(ValueResolve(cw), 1), -2, 0);
  const ValueHandle curve = Curve({{0, 0}, {5, 2}, {10, 0}}, PointF{1, 9});
  const ValueGeom g = ValueGeomGet(ValueResolve(curve));
  ASSERT_EQ(g.kind, store::kValueCurve);
  // The three through-points sit at 0 to 2, so point(3) is the trim pair, which the copy must
  // carry over.
  EXPECT_EQ(g.point(3).x, 1.0f);
  EXPECT_EQ(g.point(3).y, 9.0f);
  EXPECT_TRUE(store::ValueIsEmpty(ValueResolve(store::ValueNumberMake(2))));
  EXPECT_TRUE(store::ValueIsEmpty(ValueResolve(store::ValueEmpty())));
}

// Values over stored elements of work file 1.
class ValueStore : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    // The current drawing attributes are shared state: one test here sets the size to 12 and new
    // elements take it, so they are reset before each test.
    store::DrawAttrsReset();
    CurveReset();
  }
  static ValueHandle Ref(int16_t n) { return ElementRefValueMake(1, 0, n, 0, 0); }
  // Element n read into read_; its kind.
  int16_t KindOf(int16_t n, int16_t* attrs = nullptr) {
    // -2 differs from 0, the kind a deleted element reads as, so a read that leaves kind untouched
    // does not pass for a deletion.
    int16_t kind = -2;
    // Each call overwrites read_, so a record must be checked before the next KindOf. Attributes
    // go to the caller's array when one is given, and read_.attrs is then not filled.
    store::ElementGet(1, n, &kind, attrs ? attrs : read_.attrs, read_.extent, read_.rec, read_.aux);
    return kind;
  }
  store::ElementScratchBuffers read_;
};

// A line and a curve read once: their decoded geometry, ends and oriented
// chain are those their references give, float for float.
TEST_F(ValueStore, ElementReadOnceGivesWhatItsReferenceGives) {
  const int16_t line = StoreLine(1, 0.3f, 0.1f, 10.7f, 0.2f);
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 6};
  store::ElementScratchBuffers sc;
  // The curve starts at (10.7, 0.2), where the line ends, so the two can form a chain. The last
  // pair is the trims, zero for untrimmed, and is not counted in aux[0].
  const float through[8] = {10.7f, 0.2f, 14.1f, 3.3f, 19.9f, 1.7f, 0, 0};
  std::copy(through, through + 8, sc.rec);
  sc.aux[0] = 3;
  int16_t curve = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &curve), 0);
  auto same = [](const ValueGeom& a, const ValueGeom& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.count(), b.count());
    // A curve has two floats per point plus the trim pair: 3 points give 8. For the other kinds
    // compared here five floats are looked at.
    const int floats = a.kind == store::kValueCurve ? 2 * a.count() + 2 : 5;
    for (int k = 0; k < floats; ++k)
      EXPECT_EQ(a.coords[static_cast<size_t>(k)], b.coords[static_cast<size_t>(k)]) << k;
  };
  auto SamePoint = [](PointF a, PointF b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
  };
  for (const int16_t n : {line, curve}) {
    SCOPED_TRACE(n);
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    ValueGeom g(0, 0);
    ASSERT_TRUE(ElementRecordGeom(kind, sc.rec, sc.aux, g));
    const ValueGeom byRef = ValueGeomGet(Ref(n));
    same(g, byRef);
    PointF s, e, vs, ve;
    ValueHandle sv, ev;
    ValueGeomEnds(byRef, s, e);
    ValueEndPoints(Ref(n), sv, ev, vs, ve);
    SamePoint(s, vs);
    SamePoint(e, ve);
  }
  ValueGeom untouched(0, 0);
  EXPECT_FALSE(ElementRecordGeom(0, sc.rec, sc.aux, untouched)) << "a kind read at full size";

  // The chain picked at the far ends runs from the curve's end to the
  // line's start; both reads give the same items, and each item's ends
  // are those of its value.
  const std::vector<ChainPick> picks{{line, 10.7f, 0.2f}, {curve, 19.9f, 1.7f}};
  ChainRead plain, given;
  ASSERT_EQ(ChainOrientRead(picks, plain), 0);
  // This form takes geometry already read, one entry for each pick and in the order of the picks.
  ASSERT_EQ(ChainOrientRead(picks, {ValueGeomGet(Ref(line)), ValueGeomGet(Ref(curve))}, given), 0);
  ASSERT_EQ(plain.Count(), 2);
  ASSERT_EQ(given.Count(), 2);
  // Ends are stored in pairs: item k starts at 2k and ends at 2k + 1, so two items need four.
  ASSERT_EQ(plain.ends.size(), 4u);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    same(plain.geoms[k], given.geoms[k]);
    EXPECT_EQ(plain.lengths[k], given.lengths[k]);
    PointF vs, ve;
    ValueHandle sv, ev;
    // A line item's value is made when asked for: the oriented item itself.
    const ValueHandle item = ChainReadItem(plain, static_cast<int>(k));
    same(ValueGeomGet(item), plain.geoms[k]);
    ValueEndPoints(item, sv, ev, vs, ve);
    SamePoint(plain.ends[2 * k], vs);
    SamePoint(plain.ends[2 * k + 1], ve);
    SamePoint(given.ends[2 * k], vs);
    SamePoint(given.ends[2 * k + 1], ve);
  }
  EXPECT_NEAR(plain.ends[0].x, 10.7f, 1e-4f) << "the line turned to start at the pick";
  EXPECT_TRUE(ValueIsEmpty(ChainReadItem(plain, 2))) << "past the last item";
  // The read still holds the two items of the call above. On a count mismatch the call returns 1
  // and empties it, so a failed read cannot pass for the earlier chain.
  EXPECT_EQ(ChainOrientRead(picks, {ValueGeomGet(Ref(line))}, given), 1) << "one read short";
  EXPECT_EQ(given.Count(), 0);
  EXPECT_TRUE(given.geoms.empty() && given.ends.empty() && given.lengths.empty());

  // One read reused for chains of other lengths and kinds in each slot (a
  // curve where a line was, a line where a curve was) gives what a fresh
  // read gives; a read that takes no ends leaves none behind.
  ChainRead reused;
  // The read starts as line, curve; the chains below then shrink it to one curve, grow it again as
  // curve, line, and swap the kinds back. Anything left from an earlier round would show in the
  // comparisons.
  ASSERT_EQ(ChainOrientRead(picks, reused), 0);
  const std::vector<std::vector<ChainPick>> next{{{curve, 10.7f, 0.2f}},
                                                 {{curve, 19.9f, 1.7f}, {line, 10.7f, 0.2f}},
                                                 {{line, 0.3f, 0.1f}, {curve, 10.7f, 0.2f}}};
  for (const auto& chain : next) {
    SCOPED_TRACE(chain.size());
    ChainRead fresh;
    ASSERT_EQ(ChainOrientRead(chain, fresh), 0);
    std::vector<ValueGeom> read;
    for (const ChainPick& q : chain) read.push_back(ValueGeomGet(Ref(q.element)));
    ASSERT_EQ(ChainOrientRead(chain, read, reused), 0);
    ASSERT_EQ(reused.Count(), fresh.Count());
    ASSERT_EQ(reused.geoms.size(), fresh.geoms.size());
    ASSERT_EQ(reused.ends.size(), fresh.ends.size());
    for (size_t k = 0; k < chain.size(); ++k) {
      same(reused.geoms[k], fresh.geoms[k]);
      EXPECT_EQ(reused.lengths[k], fresh.lengths[k]);
      SamePoint(reused.low[k], fresh.low[k]);
      SamePoint(reused.high[k], fresh.high[k]);
      SamePoint(reused.ends[2 * k], fresh.ends[2 * k]);
      SamePoint(reused.ends[2 * k + 1], fresh.ends[2 * k + 1]);
    }
  }
  ChainReadGet(ValueListFromRecords(std::vector<ValueHandle>{Ref(line)}.data(), 1), reused);
  EXPECT_EQ(reused.Count(), 1);
  EXPECT_TRUE(reused.ends.empty()) << "ends of the earlier read left behind";
  ChainReadClear(reused);
  EXPECT_EQ(reused.Count(), 0);
  EXPECT_TRUE(reused.geoms.empty() && reused.ends.empty() && reused.low.empty());
}

TEST_F(ValueStore, LineReplacedByACurveKeepsNumberNameGroupAndOwner) {
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 6};
  store::ElementScratchBuffers sc;
  sc.rec[0] = 0;
  sc.rec[1] = 0;
  sc.rec[2] = 10;
  sc.rec[3] = 0;
  int16_t n = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  const int16_t other = StoreLine(1, 0, 5, 1, 5);
  // The name is six characters, padded with a blank and without a closing zero, so it is compared
  // with memcmp over six bytes and not as a string.
  char name[6] = {'F', 'R', 'O', 'N', 'T', ' '};
  ASSERT_EQ(store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoName, name), 0);
  ASSERT_EQ(ElementListAttributeSet(3, 44, Ref(n)), 0);
  EXPECT_EQ(ElementListAttributeSet(3, 44, store::ValueEmpty()), 1);

  // The new curve runs against the line: it is turned to keep the line's direction.
  std::vector<PointF> through{{10, 0}, {5, 2}, {0, 0}, {0, 0}};
  const ValueHandle curve = geometry::ValueFromArrays(store::kValueCurve, 3, through.data());
  // The first element of the list receives the geometry and keeps its number; the other one is
  // deleted. Here n becomes the curve and other goes.
  const ValueHandle result =
      ElementGeometryReplace(0, store::ValueListCombine(Ref(n), Ref(other)), curve);
  int16_t wf = 0, element = 0;
  store::ValueElementRef(result, wf, element);
  EXPECT_EQ(element, n);

  int16_t got[store::kAttrCount] = {};
  ASSERT_EQ(KindOf(n, got), store::kKindCurve);
  EXPECT_EQ(got[store::kAttrGroup], 6);
  EXPECT_FLOAT_EQ(read_.rec[0], 0.0f) << "the curve now starts where the line started";
  char gotName[6] = {};
  store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoName, gotName);
  EXPECT_EQ(std::memcmp(gotName, name, 6), 0);
  int16_t code = 0, owner = 0;
  store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &code);
  store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwner, &owner);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(owner, 44);
  EXPECT_EQ(KindOf(other), 0) << "the extra listed element is deleted";
}

// A line given a line's geometry keeps its running direction: the new
// line is stored from the end that continues the old direction; ends worked
// out by hand from the old and new directions.
TEST_F(ValueStore, ALineReplacedByALineKeepsItsRunningDirection) {
  // The rows fit one rule: the new line is kept as given when it has a positive component along
  // the old direction, and is reversed otherwise. With the old line along (10, 0), a new direction
  // (1, 10) gives 10 * 1 = 10 and stays, while (0, 10) gives 0 and is turned. The row whose old
  // ends coincide is the exception: its product is also 0, but the line stays as given.
  struct Case {
    const char* what;
    PointF oldFrom, oldTo, newFrom, newTo, storedFrom, storedTo;
  } cases[] = {
      {"same way", {0, 0}, {10, 0}, {0, 1}, {10, 1}, {0, 1}, {10, 1}},
      {"against", {0, 0}, {10, 0}, {10, 1}, {0, 1}, {0, 1}, {10, 1}},
      {"old runs west", {10, 0}, {0, 0}, {0, 1}, {10, 1}, {10, 1}, {0, 1}},
      {"a quarter turn left is turned", {0, 0}, {10, 0}, {5, 0}, {5, 10}, {5, 10}, {5, 0}},
      {"a little less than a quarter turn stays",
       {0, 0},
       {10, 0},
       {0, 0},
       {1, 10},
       {0, 0},
       {1, 10}},
      {"across north", {3, 0}, {3, 8}, {4, 9}, {4, 1}, {4, 1}, {4, 9}},
      {"shorter, against", {0, 0}, {10, 0}, {7, 2}, {6, 2}, {6, 2}, {7, 2}},
      // An element whose ends met has no running direction to keep.
      {"old ends coincide", {4, 4}, {4, 4}, {10, 1}, {0, 1}, {10, 1}, {0, 1}},
      {"nearly east and nearly west",
       {0, 0},
       {10, -0.001f},
       {10, 0.001f},
       {0, 0},
       {0, 0},
       {10, 0.001f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int16_t n = StoreLine(1, c.oldFrom.x, c.oldFrom.y, c.oldTo.x, c.oldTo.y);
    const ValueHandle result = ElementGeometryReplace(
        0, Ref(n), geometry::LineValueFromCoords(c.newFrom.x, c.newFrom.y, c.newTo.x, c.newTo.y));
    int16_t wf = 0, element = 0;
    ASSERT_EQ(store::ValueElementRef(result, wf, element), 0);
    EXPECT_EQ(element, n);
    ASSERT_EQ(KindOf(n), store::kKindLine);
    const float* rec = read_.rec;
    EXPECT_NEAR(rec[0], c.storedFrom.x, 1e-4);
    EXPECT_NEAR(rec[1], c.storedFrom.y, 1e-4);
    EXPECT_NEAR(rec[2], c.storedTo.x, 1e-4);
    EXPECT_NEAR(rec[3], c.storedTo.y, 1e-4);
  }

  // A curve running east becomes a line given against it, and a line is
  // given the geometry of another stored line that runs against it.
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  const float through[8] = {0, 0, 5, 2, 10, 0, 0, 0};
  std::copy(through, through + 8, sc.rec);
  sc.aux[0] = 3;
  int16_t curve = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &curve), 0);
  // The element changes kind in place: the same number held a curve and now holds a line, with the
  // given ends swapped to run east as the curve did.
  ElementGeometryReplace(0, Ref(curve), geometry::LineValueFromCoords(10, 3, 0, 3));
  ASSERT_EQ(KindOf(curve), store::kKindLine);
  EXPECT_EQ(std::vector<float>(read_.rec, read_.rec + 4), (std::vector<float>{0, 3, 10, 3}));
  const int16_t line = StoreLine(1, 0, 0, 0, 10), against = StoreLine(1, 2, 10, 2, 0);
  // Here the geometry comes from a stored element. It runs south and the target runs north, so the
  // ends are swapped on their way into the target; the source is only read.
  ElementGeometryReplace(0, Ref(line), Ref(against));
  ASSERT_EQ(KindOf(line), store::kKindLine);
  EXPECT_EQ(std::vector<float>(read_.rec, read_.rec + 4), (std::vector<float>{2, 0, 2, 10}));
  ASSERT_EQ(KindOf(against), store::kKindLine);
  EXPECT_EQ(std::vector<float>(read_.rec, read_.rec + 4), (std::vector<float>{2, 10, 2, 0}))
      << "the line whose geometry was taken is left as it was";
}

TEST_F(ValueStore, GeometryStoreRewritesOrAddsElements) {
  const int16_t n = StoreLine(1, 0, 0, 1, 0);
  const float line[5] = {2, 2, 1, 0, 3};  // a LineRec from (2, 2), 3 long
  const ValueHandle same = ValueGeometryStore(0, Ref(n), store::kKindLine, nullptr, line);
  EXPECT_TRUE(store::testing::SameHandle(same, Ref(n)) || same.kind == store::kValueElementRef);
  ASSERT_EQ(KindOf(n), store::kKindLine);
  // The input is origin, direction and length, while the stored record holds two end points: 2 + 1
  // * 3 = 5 is the end x.
  EXPECT_FLOAT_EQ(read_.rec[2], 5.0f);

  store::DrawAttrsCurrent().size = 12;
  // An empty target leaves nothing to rewrite, so a new element is added, and its size comes from
  // the current drawing attributes set just above.
  const ValueHandle added =
      ValueGeometryStore(1, store::ValueEmpty(), store::kKindLine, nullptr, line);
  int16_t wf = 0, element = 0;
  ASSERT_EQ(store::ValueElementRef(added, wf, element), 0);
  EXPECT_NE(element, n);
  int16_t attrs[store::kAttrCount] = {};
  ASSERT_EQ(KindOf(element, attrs), store::kKindLine);
  EXPECT_EQ(attrs[store::kAttrSize], 12) << "a free value takes the current size";

  int16_t kind = 0, size = 0, colour = 0, lineKind = 0;
  ValueElementInfoGet(Ref(n), kind, size, colour, lineKind);
  EXPECT_EQ(kind, store::kKindLine);
  EXPECT_EQ(colour, 7);
  // A free point has no stored attributes: the colour is set to 0 and does not keep the 7 of the
  // call before. The kind given back is then the value's own.
  ValueElementInfoGet(geometry::PointValueMake(1, 1), kind, size, colour, lineKind);
  EXPECT_EQ(kind, store::kValuePoint);
  EXPECT_EQ(colour, 0);
}

// Values are decoded into buffers sized to them; what they hold is what
// the full-size decoding gives, for free values and stored elements alike,
// and a sized curve stores back unchanged.
TEST_F(ValueStore, SizedDecodingGivesWhatTheFullDecodingGives) {
  const std::vector<PointF> through{{0, 0}, {3, 2}, {6, 1}, {9, 4}, {1.5f, 2.5f}};
  const ValueHandle curve = geometry::ValueFromArrays(store::kValueCurve, 4, through.data());
  const ValueHandle polyline = geometry::ValueFromArrays(store::kValuePolyline, 4, through.data());
  const float circle[5] = {5, 5, 2, 0, 0};
  const ValueHandle arc = geometry::ValueFromGeometry(store::kValueArc, circle);
  // Decodes a value, adds it as a new element and hands back the reference. The stored cases thus
  // pass through the sized decoding twice, once on the way in and once when checked.
  auto stored = [](ValueHandle v) {
    const ValueGeom g = ValueGeomGet(v);
    return ValueGeometryStore(1, store::ValueEmpty(), g.kind, g.info.data(), g.coords.data());
  };
  struct Case {
    const char* name;
    ValueHandle value;
  };
  const std::vector<Case> cases = {
      {"point", geometry::PointValueMake(3, 4)},
      {"line", geometry::LineValueFromCoords(1, 1, 4, 5)},
      {"circle", arc},
      {"curve with trims", curve},
      {"polyline", polyline},
      {"stored line", stored(geometry::LineValueFromCoords(1, 1, 4, 5))},
      {"stored circle", stored(arc)},
      {"stored curve", stored(curve)},
      {"stored polyline", stored(polyline)},
      {"reference to no element", ElementRefValueMake(1, 0, 999, 0, 0)},
      {"empty", store::ValueEmpty()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Left at its default sizes, the full-size buffers ValueGeometryGet writes into. An empty
    // value is not decoded into it, so its default kind and count are what the sized decoding must
    // match.
    ValueGeom full;
    if (!store::ValueIsEmpty(c.value))
      ValueGeometryGet(c.value, full.kind, full.info.data(), full.coords.data());
    const ValueGeom g = ValueGeomGet(c.value);
    EXPECT_EQ(g.kind, full.kind);
    EXPECT_EQ(g.count(), full.count());
    ASSERT_LE(g.coords.size(), full.coords.size());
    for (size_t k = 0; k < g.coords.size(); ++k) EXPECT_EQ(g.coords[k], full.coords[k]) << k;
  }
  // The stored curve keeps its points and trims.
  const ValueGeom back = ValueGeomGet(cases[7].value);
  ASSERT_EQ(back.kind, store::kKindCurve);
  ASSERT_EQ(back.count(), 4);
  // The loop runs one past the last point because k = 4 is the trim pair.
  for (int k = 0; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(back.point(k).x, through[static_cast<size_t>(k)].x);
    EXPECT_FLOAT_EQ(back.point(k).y, through[static_cast<size_t>(k)].y);
  }
}

// One ValueGeom decoded into over and over (and one lent from the lease
// list) holds what a fresh decode gives, sizes included, whatever the
// value decoded into it before: a small decode after a full-size one, a
// curve after a line, an element read again from the keep of a run.
TEST_F(ValueStore, DecodingIntoAHeldGeomGivesWhatAFreshDecodeGives) {
  const std::vector<PointF> through{{0, 0}, {3, 2}, {6, 1}, {9, 4}, {1.5f, 2.5f}};
  const ValueHandle curve = geometry::ValueFromArrays(store::kValueCurve, 4, through.data());
  const ValueHandle line = geometry::LineValueFromCoords(1, 1, 4, 5);
  const int16_t storedLine = StoreLine(1, 0.3f, 0.1f, 10.7f, 0.2f);
  const ValueHandle storedCurve =
      ValueGeometryStore(1, store::ValueEmpty(), store::kValueCurve,
                         ValueGeomGet(curve).info.data(), ValueGeomGet(curve).coords.data());
  struct Case {
    const char* name;
    ValueHandle value;
  };
  const std::vector<Case> cases = {
      {"a number: full size", store::ValueNumberMake(3)},
      {"point after it", geometry::PointValueMake(3, 4)},
      {"curve with trims", curve},
      {"line after the curve", line},
      {"empty", store::ValueEmpty()},
      {"stored line", Ref(storedLine)},
      {"stored curve", storedCurve},
      {"stored line again", Ref(storedLine)},
      {"reference to no element", ElementRefValueMake(1, 0, 999, 0, 0)},
  };
  // Whole vectors are compared, sizes included, so floats left over from a larger earlier decode
  // count as a difference.
  auto expectSame = [](const ValueGeom& got, const ValueGeom& fresh) {
    EXPECT_EQ(got.kind, fresh.kind);
    EXPECT_EQ(got.info, fresh.info);
    EXPECT_EQ(got.coords, fresh.coords);
  };
  // Declared outside both loops on purpose: what one case leaves in it is the starting state of
  // the next, and of the second round.
  ValueGeom held(0, 0);
  for (const bool keep : {false, true}) {
    // The second round with the keep of a run open: the stored elements
    // come from what it kept the second time they are read.
    if (keep) ElementGeomKeepOpen();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (keep ? ", keep open" : ""));
      const ValueGeom fresh = ValueGeomGet(c.value);
      ValueGeomGetInto(c.value, held);
      expectSame(held, fresh);
      const ValueGeomLease lent(c.value);
      expectSame(*lent, fresh);
    }
    if (keep) ElementGeomKeepClose();
  }
  // Leases taken inside a lease are other ValueGeoms: the outer one keeps
  // what it holds.
  const ValueGeomLease outer(line);
  {
    const ValueGeomLease inner(curve);
    // Two leases alive at once must not share a ValueGeom, or decoding the curve would overwrite
    // the line held by outer.
    EXPECT_NE(&*outer, &*inner);
    EXPECT_EQ(inner->kind, store::kValueCurve);
  }
  expectSame(*outer, ValueGeomGet(line));
}

TEST_F(ValueStore, MovedReferenceIsWrittenBack) {
  const int16_t n = StoreLine(1, 0, 0, 4, 0);
  // The target is a reference, so the move has to reach the stored record: both y values go from 0
  // to 2 without a separate store call.
  ValueListMoveRotate(1, Ref(n), geometry::PointValueMake(0, 0), 0, geometry::PointValueMake(0, 2));
  ASSERT_EQ(KindOf(n), store::kKindLine);
  EXPECT_NEAR(read_.rec[1], 2.0f, 1e-5);
  EXPECT_NEAR(read_.rec[3], 2.0f, 1e-5);
}

TEST_F(ValueStore, TrimmedReferenceIsRewritten) {
  const int16_t n = StoreLine(1, 0, 0, 10, 0);
  // Trimming a reference does two things: it returns the kept part as a line value and rewrites
  // element n to it. The pick at x = 1 lies before the cut at x = 4, so 4..10 stays.
  const ValueHandle kept = ValueTrimAtIntersection(
      Ref(n), geometry::LineValueFromCoords(4, -1, 4, 1), geometry::PointValueMake(1, 0));
  ASSERT_EQ(kept.kind, store::kValueLine);
  ASSERT_EQ(KindOf(n), store::kKindLine);
  EXPECT_NEAR(read_.rec[0], 4.0f, 1e-4);
  EXPECT_NEAR(read_.rec[2], 10.0f, 1e-4);
}

TEST_F(ValueStore, RefreshLaysStoredCurvesUntrimmed) {
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  const float curve[8] = {0, 0, 5, 0, 10, 0, 2, 8};  // three points, trimmed to 2..8
  std::copy(curve, curve + 8, sc.rec);
  sc.aux[0] = 3;
  int16_t n = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &n), 0);
  const int16_t line = StoreLine(1, 0, 5, 1, 5);
  // The trims are worked into the points: the curve is laid anew from x = 2 to x = 8 and its trims
  // become zero. The line in the list does not make the call fail.
  ASSERT_EQ(CurveElementsRefresh(store::ValueListCombine(Ref(n), Ref(line))), 0);
  ASSERT_EQ(KindOf(n), store::kKindCurve);
  // The number of points may differ from the three stored, so the last point and the trim pair are
  // located by the count read back.
  const int16_t count = read_.aux[0];
  const float* rec = read_.rec;
  EXPECT_NEAR(rec[0], 2, 1e-3);
  EXPECT_NEAR(rec[2 * (count - 1)], 8, 1e-3);
  EXPECT_EQ(rec[2 * count], 0.0f);
  EXPECT_EQ(rec[2 * count + 1], 0.0f);
}

}  // namespace
}  // namespace geometry::testing
