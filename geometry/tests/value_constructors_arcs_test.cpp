// Corner arcs, blend curves and points at an angle, on small figures whose
// answers can be worked out by hand.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "store/elements/result_stage.h"
#include "store/tests/value_test_support.h"
#include "geometry/values/value_constructors.h"
#include "store/files/work_file.h"

namespace store::testing {
namespace {

using namespace geometry;

// Drives the builders of corner arcs, blend curves and points at an angle with figures whose
// touching points, centres and radii are known beforehand. The arc and blend builders return their
// touching points through reference arguments and hand the joint to the result stage; Joint then
// locates that joint on the heap, and Held reads the point handles out of its records. A success
// must leave the mode at store, which Committed reports. A refusal must return an empty value and
// leave that mode unset.
constexpr float kTol = 1e-4f;

class ValueConstructorsArcs : public ValueHeapTest {
 public:
  // The builders hand what they make to the result stage in store mode (no
  // stage is registered here, so it is passed back as it is); a fresh
  // drawing is opened in the test's folder.
  void SetUp() override {
    ValueHeapTest::SetUp();
    for (const char* ext : {".mes", ".tbl"}) {
      std::error_code ignored;
      // The message files are opened by bare name, so they must be in the current folder. A failed
      // copy, such as one onto a file already there, is ignored; the assertion on opening them
      // decides whether the test can go on.
      std::filesystem::copy_file(
          std::filesystem::path(QUELMAR_BIN_DIR) / (std::string("zive-venq") + ext),
          std::string("zive-venq") + ext, ignored);
    }
    messages::MessageTextReset();
    ASSERT_EQ(messages::MessageFilesOpen("zive-venq.tbl", "zive-venq.mes"), 0);
    WorkFilesReset();
    ASSERT_EQ(DrawingStateInit(0), 0);
  }
  // Undoes SetUp in reverse order, so the heap goes last, after the work files and messages.
  void TearDown() override {
    WorkFilesReset();
    messages::MessageTextReset();
    ValueHeapTest::TearDown();
  }
  static ValueHandle Line(float x1, float y1, float x2, float y2) {
    return LineValueFromCoords(x1, y1, x2, y2);
  }
  // The handle kept in record i of a value.
  static ValueHandle Held(ValueHandle v, int i) {
    ValueRecord r{};
    ValueRecordRead(v, i, r.data(), 1);
    return ValueRecordToHandle(r.data());
  }
  // The joint a builder made, as it was handed to the result stage. The
  // stage stores it and answers the list of references to what it stored;
  // their records follow the joint's on the heap.
  static ValueHandle Joint(ValueHandle result, int16_t kind, int16_t count, int records) {
    // Covers three kinds of answer. For a list, the joint's records lie just before those of the
    // first reference: if that starts at record 20, a 3-record arc starts at 17. Any other value
    // that is not empty is the joint itself. For an empty answer the joint is taken to end at the
    // top of the heap: with the top at 12, its 3 records start at 10. That holds only if nothing
    // else was put on the heap since.
    ValueHandle h;
    if (result.kind == kValueList) {
      h.kind = kind;
      h.count = count;
      h.first = static_cast<uint16_t>(Held(result, 1).first - records);
      return h;
    }
    if (!ValueIsEmpty(result)) return result;
    h.kind = kind;
    h.count = count;
    h.first = static_cast<uint16_t>(ValueHeapTop() - records + 1);
    return h;
  }
  static bool Committed() { return HighlightModeGet() == kHighlightStore; }
  static void ExpectAt(ValueHandle v, geometry::PointF want, const char* what) {
    ASSERT_EQ(v.kind, kValuePoint) << what;
    float x = 0, y = 0;
    PointOf(v, x, y);
    EXPECT_NEAR(x, want.x, kTol) << what;
    EXPECT_NEAR(y, want.y, kTol) << what;
  }
};

// ---- corner arcs ----------------------------------------------------------------

TEST_F(ValueConstructorsArcs, CornerArcTouchesBothLinesAtEqualDistancesFromTheCorner) {
  const float s = std::sqrt(2.0f);
  struct Case {
    const char* name;
    float l1[4], l2[4];
    geometry::PointF pick, t1, t2, centre;
    float radius;
  };
  const Case cases[] = {
      // A fillet of radius 1 between two square lines meets both 1 from the corner.
      {"square, both from the corner",
       {0, 0, 10, 0},
       {0, 0, 0, 10},
       {1, 0.5f},
       {1, 0},
       {0, 1},
       {1, 1},
       1},
      {"line 2 runs into the corner",
       {0, 0, 10, 0},
       {0, 10, 0, 0},
       {1, 0.5f},
       {1, 0},
       {0, 1},
       {1, 1},
       1},
      {"line 2 passes the corner",
       {0, 0, 10, 0},
       {0, -3, 0, 10},
       {1, 0.5f},
       {1, 0},
       {0, 1},
       {1, 1},
       1},
      {"line 2 stops short of the corner",
       {0, 0, 10, 0},
       {0, 2, 0, 10},
       {1, 0.5f},
       {1, 0},
       {0, 1},
       {1, 1},
       1},
      {"line 1 stops short of the corner",
       {3, 0, 10, 0},
       {0, 0, 0, 10},
       {2, 3},
       {2, 0},
       {0, 2},
       {2, 2},
       2},
      // 45 degrees: radius d tan 22.5.
      {"45 degrees",
       {0, 0, 10, 0},
       {0, 0, 10, 10},
       {2, 1},
       {2, 0},
       {s, s},
       {2, 2 * s - 2},
       2 * s - 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The heap is created anew for each case, so the lines and the pick are built after this call
    // and no handle is carried over from the case before.
    ValueHeapControl(store::kHeapCreate);
    ValueHandle touch1, touch2;
    const ValueHandle result = ArcValueTangentBuild(Line(k.l1[0], k.l1[1], k.l1[2], k.l1[3]),
                                                    Line(k.l2[0], k.l2[1], k.l2[2], k.l2[3]),
                                                    Point(k.pick.x, k.pick.y), touch1, touch2);
    ASSERT_TRUE(Committed());
    ExpectAt(touch1, k.t1, "touch 1");
    ExpectAt(touch2, k.t2, "touch 2");

    const ValueHandle arc = Joint(result, kValueArc, 0, 3);
    const geometry::ValueGeom g = geometry::ValueGeomGet(arc);
    ASSERT_EQ(g.kind, kValueArc);
    EXPECT_NEAR(g.arc().cx, k.centre.x, kTol);
    EXPECT_NEAR(g.arc().cy, k.centre.y, kTol);
    EXPECT_NEAR(g.arc().radius, k.radius, kTol);
    // The arc runs from touch 1 to touch 2 through the point nearest the
    // corner, and shares the touching points with the caller.
    EXPECT_TRUE(SameHandle(Held(arc, 1), touch1));
    EXPECT_TRUE(SameHandle(Held(arc, 2), touch2));
    float mx = 0, my = 0;
    PointOf(Held(arc, 3), mx, my);
    // The corner is the origin in every row, so the centre's distance from the origin is its
    // distance from the corner. The arc's nearest point is one radius closer: for the square of
    // radius 1 that is 1.414 - 1 = 0.414.
    const double toCorner = std::hypot(k.centre.x, k.centre.y);
    EXPECT_NEAR(std::hypot(mx, my), toCorner - k.radius, kTol);
  }
}

TEST_F(ValueConstructorsArcs, CornerArcRefusesWhatHasNoCorner) {
  struct Case {
    const char* name;
    // A function and not a ready handle, because the heap is created anew in each case, after this
    // table has been filled.
    ValueHandle (*line1)();
    float l2[4];
    geometry::PointF pick;
    bool touch1Made;
  };
  const Case cases[] = {
      {"parallel lines", [] { return Line(0, 0, 10, 0); }, {0, 2, 10, 2}, {1, 1}, false},
      {"foot in the corner", [] { return Line(0, 0, 10, 0); }, {0, 0, 0, 10}, {0, 3}, true},
      {"line 1 is an arc",
       [] { return ArcValueThrough3Points(Point(1, 0), Point(0, 1), Point(-1, 0)); },
       {0, 0, 0, 10},
       {1, 1},
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ValueHeapControl(store::kHeapCreate);
    ValueHandle touch1, touch2;
    const ValueHandle result =
        ArcValueTangentBuild(k.line1(), Line(k.l2[0], k.l2[1], k.l2[2], k.l2[3]),
                             Point(k.pick.x, k.pick.y), touch1, touch2);
    EXPECT_TRUE(ValueIsEmpty(result));
    EXPECT_FALSE(Committed());
    EXPECT_EQ(!ValueIsEmpty(touch1), k.touch1Made);
    EXPECT_TRUE(ValueIsEmpty(touch2));
  }
}

// ---- blends -----------------------------------------------------------------------

TEST_F(ValueConstructorsArcs, BlendOfTwoLinesRunsThroughTheQuadraticWithTheCornerAsGuide) {
  struct Case {
    const char* name;
    float l1[4], l2[4];
    // Each point is dropped square onto its own line: p1 gives t1 and p2 gives t2, so the two legs
    // may differ in length. In the slanted row the lines y = x / 2 and x + y = 3 cross at (2, 1),
    // and (0, 2) drops to (0.5, 2.5).
    geometry::PointF p1, p2, t1, corner, t2;
  };
  const Case cases[] = {
      {"square, equal legs", {4, 0, 0, 0}, {0, 0, 0, 4}, {4, 1}, {1, 4}, {4, 0}, {0, 0}, {0, 4}},
      {"unequal legs, feet inside",
       {10, 0, 0, 0},
       {0, 0, 0, 10},
       {4, -1},
       {2, 6},
       {4, 0},
       {0, 0},
       {0, 6}},
      {"slanted, lines crossing",
       {-2, -1, 8, 4},
       {6, -3, 0, 3},
       {6, 4},
       {0, 2},
       {6.4f, 3.2f},
       {2, 1},
       {0.5f, 2.5f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ValueHeapControl(store::kHeapCreate);
    ValueHandle touch1, touch2;
    const ValueHandle result = ArcValueBlendBuild(
        Line(k.l1[0], k.l1[1], k.l1[2], k.l1[3]), Line(k.l2[0], k.l2[1], k.l2[2], k.l2[3]),
        Point(k.p1.x, k.p1.y), Point(k.p2.x, k.p2.y), touch1, touch2);
    ASSERT_TRUE(Committed());
    ExpectAt(touch1, k.t1, "touch 1");
    ExpectAt(touch2, k.t2, "touch 2");

    // Nine through-points and one record for the trim pair make the 10 records.
    const ValueHandle curve = Joint(result, kValueCurve, 9, 10);
    ASSERT_EQ(curve.kind, kValueCurve);
    ASSERT_EQ(curve.count, 9);
    EXPECT_TRUE(SameHandle(Held(curve, 1), touch1));
    EXPECT_TRUE(SameHandle(Held(curve, 9), touch2));
    for (int i = 0; i <= 8; ++i) {
      // The weights a, b and c add up to 1, so the curve starts at t1, ends at t2 and is only
      // drawn towards the corner. Halfway, at i = 4, they are 0.25, 0.5 and 0.25, which gives (1,
      // 1) for the square with legs of 4.
      const float t = i / 8.0f, a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
      const geometry::PointF want{a * k.t1.x + b * k.corner.x + c * k.t2.x,
                                  a * k.t1.y + b * k.corner.y + c * k.t2.y};
      SCOPED_TRACE(i);
      ExpectAt(Held(curve, i + 1), want, "blend point");
    }
  }
}

TEST_F(ValueConstructorsArcs, BlendRefusesElementsThatDoNotMeet) {
  ValueHandle touch1, touch2;
  // The lines y = 0 and y = 2 are parallel, so there is no corner to serve as guide.
  const ValueHandle result = ArcValueBlendBuild(Line(0, 0, 10, 0), Line(0, 2, 10, 2), Point(3, 1),
                                                Point(5, 3), touch1, touch2);
  EXPECT_TRUE(ValueIsEmpty(result));
  EXPECT_FALSE(Committed());

  // A foot in the corner leaves a leg of no length.
  const ValueHandle again = ArcValueBlendBuild(Line(5, 0, 0, 0), Line(0, 0, 0, 5), Point(0, -1),
                                               Point(1, 3), touch1, touch2);
  EXPECT_TRUE(ValueIsEmpty(again));
  EXPECT_FALSE(Committed());
}

// ---- points at an angle -----------------------------------------------------------

TEST_F(ValueConstructorsArcs, PointAtALengthAndAnAngleFromTheElementsDirection) {
  struct Case {
    const char* name;
    float line[4];
    geometry::PointF from;
    float length, angle;
    geometry::PointF want;
  };
  // The angle is in degrees, counter-clockwise from the line's direction from first to second end;
  // the line's position and length play no part. The chord from (1, 1) to (4, 5) has direction
  // (0.6, 0.8), which turned by 90 becomes (-0.8, 0.6) and at length 1000 gives (-800, 600).
  const Case cases[] = {
      {"along", {0, 0, 10, 0}, {2, 3}, 5, 0, {7, 3}},
      {"square, counter-clockwise", {0, 0, 10, 0}, {2, 3}, 5, 90, {2, 8}},
      {"square, clockwise", {0, 0, 10, 0}, {2, 3}, 5, -90, {2, -2}},
      {"element running down", {0, 0, 0, -4}, {2, 3}, 5, 90, {7, 3}},
      {"backwards", {0, 0, 10, 0}, {2, 3}, 5, 180, {-3, 3}},
      {"dimension side of a slanted chord", {1, 1, 4, 5}, {0, 0}, 1000, 90, {-800, 600}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const ValueHandle from = Point(k.from.x, k.from.y);
    const ValueHandle p =
        LineValueAtAngle(Line(k.line[0], k.line[1], k.line[2], k.line[3]), from, k.length, k.angle);
    ASSERT_EQ(p.kind, kValuePoint);
    float x = 0, y = 0;
    PointOf(p, x, y);
    // Rounding in the direction is multiplied by the length, so the tolerance grows with it:
    // 0.0005 at length 5, 0.1 at length 1000.
    const float tol = 1e-4f * std::max(1.0f, k.length);
    EXPECT_NEAR(x, k.want.x, tol);
    EXPECT_NEAR(y, k.want.y, tol);
    ExpectAt(from, k.from, "the turning point stays");
  }
}

TEST_F(ValueConstructorsArcs, PointAtAnAngleNeedsAPointAndALine) {
  const ValueHandle line = Line(0, 0, 10, 0);
  EXPECT_TRUE(ValueIsEmpty(LineValueAtAngle(line, ValueEmpty(), 5, 90)));
  // A line in the point's place is refused, although it has points of its own.
  EXPECT_TRUE(ValueIsEmpty(LineValueAtAngle(line, Line(1, 1, 2, 2), 5, 90)));
  EXPECT_TRUE(ValueIsEmpty(LineValueAtAngle(ValueEmpty(), Point(1, 1), 5, 90)));
}

}  // namespace
}  // namespace store::testing
