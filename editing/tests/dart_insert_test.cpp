// A dart cut into a seam on elements stored by the test: the opened seam,
// the legs to the centre line's far end, the seam and centre line gone, and
// the refusal when a part is shorter than half the width. What is stored
// goes through a result stage of the test, as the command system's does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/dart_insert.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_decode.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/elements/result_stage.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using store::ValueHandle;

// Builds small darts in work file 1, runs the dart commands on them and reads the file back,
// comparing its lines and curves with points worked out in the tests. The fixture installs
// StageStore and StageDelete as the result stage, so what a command makes or drops reaches the
// store, where Lines and Live can see it. StageStore hands a value back unstored unless the
// highlight mode is the storing one; otherwise it returns references to the new elements. The
// stage has to be in place before a command runs and is taken out again before the base fixture
// closes.
ValueHandle StageStore(ValueHandle value) {
  if (store::HighlightModeGet() != store::kHighlightStore) return value;
  ValueHandle refs = store::ValueEmpty();
  // Value lists count from 1, so the last item is at ValueCount itself.
  for (int i = 1; i <= store::ValueCount(value); ++i) {
    geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(value, i, i));
    // A line value holds a start, a unit direction and a length, while the store takes two end
    // points: from (10, 0) with direction (0, 1) and length 10 the second end becomes (10, 10).
    if (g.kind == store::kKindLine) {
      const geometry::LineRec l = g.line();
      g.coords[0] = l.x;
      g.coords[1] = l.y;
      g.coords[2] = l.x + l.ux * l.length;
      g.coords[3] = l.y + l.uy * l.length;
    }
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    // A refused item is skipped, so the returned list can be shorter than the one passed in. The
    // reference is built from the number the store wrote into n.
    if (store::ElementStore(1, g.kind, attrs, g.coords.data(), g.info.data(), &n) != 0) continue;
    refs = store::ValueListAppend(refs, geometry::ElementRefValueMake(1, 0, n, 0, 0));
  }
  return refs;
}

ValueHandle StageDelete(ValueHandle list, int16_t, int16_t) {
  for (int i = 1; i <= store::ValueCount(list); ++i) {
    int16_t file = 0, element = 0;
    store::ValueElementRef(store::ValueListItems(list, i, i), file, element);
    // Element number 0 stands for an item with nothing stored behind it; stored elements are
    // numbered from 1.
    if (element != 0) store::ElementDelete(file, element);
  }
  return store::ValueEmpty();
}

struct Segment {
  float x1, y1, x2, y2;
};

class DartInsert : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    store::DrawAttrsReset();
    // Set after the base fixture is up, because both functions work on its store. TearDown undoes
    // this in the opposite order.
    store::ResultStageSet({&StageStore, &StageDelete});
  }
  void TearDown() override {
    store::ResultStageSet({});
    store::DrawAttrsReset();
    WorkValueTest::TearDown();
  }
  // Stores the line and returns a reference to it that carries (px, py) as its pick point. The
  // result code is checked with EXPECT_EQ because the ASSERT macros cannot be used in a function
  // that returns a value.
  static ValueHandle Line(float x1, float y1, float x2, float y2, float px, float py) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    const float rec[4] = {x1, y1, x2, y2};
    std::copy(rec, rec + 4, sc.rec);
    sc.aux[0] = 0;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return geometry::ElementRefValueMake(1, 0, n, px, py);
  }
  // The live lines of work file 1 in store order.
  static std::vector<Segment> Lines() {
    std::vector<Segment> out;
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      // Numbers whose element cannot be read are passed over, so an index into the result is a
      // position among the remaining lines and not an element number.
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          kind != store::kKindLine)
        continue;
      out.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    }
    return out;
  }
};

// Tries both orders of the end points with a bound of 0.001 on each coordinate, so a test need not
// know which way the command drew the line.
void ExpectSegment(const Segment& s, float x1, float y1, float x2, float y2) {
  // Either direction.
  const bool forward = std::fabs(s.x1 - x1) < 1e-3f && std::fabs(s.y1 - y1) < 1e-3f &&
                       std::fabs(s.x2 - x2) < 1e-3f && std::fabs(s.y2 - y2) < 1e-3f;
  const bool backward = std::fabs(s.x1 - x2) < 1e-3f && std::fabs(s.y1 - y2) < 1e-3f &&
                        std::fabs(s.x2 - x1) < 1e-3f && std::fabs(s.y2 - y1) < 1e-3f;
  EXPECT_TRUE(forward || backward) << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
}

TEST_F(DartInsert, TheSeamOpensAndTheLegsReachTheCentreLinesFarEnd) {
  // A seam of 20 crossed at its middle by a centre line of 10.
  const ValueHandle seam = Line(0, 0, 20, 0, 2, 0);
  const ValueHandle centre = Line(10, 0, 10, 10, 10, 5);
  // The width of 4 is split evenly about the crossing at x = 10, so the seam opens from 8 to 12.
  // The last argument is the point at which the seam was picked, here (2, 0).
  ASSERT_EQ(editing::JointDartInsert(seam, centre, 4, geometry::ValuePickPoint(seam)), 0);
  const std::vector<Segment> lines = Lines();
  // Stops the test on a wrong count, since the lines below are indexed directly. The two old lines
  // are gone and four new ones stand in their place, stored in order along the seam.
  ASSERT_EQ(lines.size(), 4u);
  ExpectSegment(lines[0], 0, 0, 8, 0);
  ExpectSegment(lines[1], 8, 0, 10, 10);
  ExpectSegment(lines[2], 10, 10, 12, 0);
  ExpectSegment(lines[3], 12, 0, 20, 0);
}

TEST_F(DartInsert, APartShorterThanHalfTheWidthChangesNothing) {
  const ValueHandle seam = Line(0, 0, 20, 0, 2, 0);
  // The centre line crosses at x = 1.5, leaving 1.5 of seam on the left where half the width needs
  // 2.
  const ValueHandle centre = Line(1.5f, 0, 1.5f, 10, 1.5f, 5);
  EXPECT_EQ(editing::JointDartInsert(seam, centre, 4, geometry::ValuePickPoint(seam)), 1);
  const std::vector<Segment> lines = Lines();
  // Both original lines must still be there with their ends unchanged: a refusal may not leave the
  // seam deleted or half cut.
  ASSERT_EQ(lines.size(), 2u);
  ExpectSegment(lines[0], 0, 0, 20, 0);
  ExpectSegment(lines[1], 1.5f, 0, 1.5f, 10);
}

}  // namespace

// ---- finishing a dart ----

struct Element {
  int16_t kind = 0;
  std::vector<float> rec;
};

// Keeps the store and result stage of DartInsert and adds readers for what finishing a dart
// produces, which includes curves as well as lines.
class DartFinish : public DartInsert {
 protected:
  static std::vector<Element> Live() {
    std::vector<Element> out;
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      // Besides unreadable numbers this drops kinds of zero or less and those from kKindRetired
      // up, so that only live elements are counted.
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0 ||
          kind >= store::kKindRetired)
        continue;
      // A curve keeps its number of points in aux[0]; other kinds are read as two points. The
      // record is x, y pairs, hence twice that many floats.
      const int count = kind == store::kKindCurve ? sc.aux[0] : 2;
      out.push_back({kind, std::vector<float>(sc.rec, sc.rec + 2 * count)});
    }
    return out;
  }
  static int CountKind(const std::vector<Element>& all, int16_t kind) {
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const Element& e) { return e.kind == kind; }));
  }
  // Looks for the line anywhere in the file and in either direction, so these tests do not depend
  // on the order in which the command stores its results.
  static bool HasLine(float x1, float y1, float x2, float y2, float tol = 2e-3f) {
    for (const Segment& s : Lines()) {
      auto near = [&](float a, float b) { return std::fabs(a - b) <= tol; };
      if ((near(s.x1, x1) && near(s.y1, y1) && near(s.x2, x2) && near(s.y2, y2)) ||
          (near(s.x1, x2) && near(s.y1, y2) && near(s.x2, x1) && near(s.y2, y1)))
        return true;
    }
    return false;
  }
};

struct Pt2 {
  float x, y;
};
// Gives the point at distance s from the first point towards the second. s is a length, not a
// fraction, and may go past the second point: on a leg of 10, a value of 10.6 lands 0.6 beyond its
// end. The two points must differ, as their distance is the divisor.
Pt2 At(Pt2 from, Pt2 to, float s) {
  const float dx = to.x - from.x, dy = to.y - from.y, n = std::hypot(dx, dy);
  return {from.x + dx / n * s, from.y + dy / n * s};
}

// A dart with its apex at (10, 10) opening downward by `degrees`, leg 1 of
// length l1 on the side given, leg 2 of l2 on the other; each seam runs 10
// outward level from the leg's seam end.
struct Dart {
  // The default apex has to agree with the literal 10, 10 used by DartMake for the ends of the
  // legs.
  Pt2 apex{10, 10}, p1{}, p2{};
  ValueHandle leg1, seam1, leg2, seam2;
};
// The function that stores a line is passed in because Line is a protected member of the fixture,
// out of reach for a free function but not for the tests. With 90 degrees, both legs 10 and leg 1
// on the left, the seam ends come out near (2.93, 2.93) and (17.07, 2.93).
Dart DartMake(float degrees, float l1, float l2, bool leg1Left,
              ValueHandle (*line)(float, float, float, float, float, float)) {
  Dart d;
  const double h = degrees / 2.0 * 3.141592653589793 / 180.0;
  // The sign mirrors the dart: -1 puts leg 1 and its seam to the left of the apex, +1 to the
  // right, and leg 2 takes the opposite side.
  const float s = leg1Left ? -1.0f : 1.0f;
  d.p1 = {static_cast<float>(10 + s * l1 * std::sin(h)), static_cast<float>(10 - l1 * std::cos(h))};
  d.p2 = {static_cast<float>(10 - s * l2 * std::sin(h)), static_cast<float>(10 - l2 * std::cos(h))};
  // Legs and seams are picked half a unit from the corner where they meet, so the picks lie near
  // the dart's opening and not near the apex or the far seam ends.
  const Pt2 n1 = At(d.p1, d.apex, 0.5f), n2 = At(d.p2, d.apex, 0.5f);
  d.seam1 = line(d.p1.x + s * 10, d.p1.y, d.p1.x, d.p1.y, d.p1.x + s * 0.5f, d.p1.y);
  d.leg1 = line(d.p1.x, d.p1.y, 10, 10, n1.x, n1.y);
  d.seam2 = line(d.p2.x, d.p2.y, d.p2.x - s * 10, d.p2.y, d.p2.x - s * 0.5f, d.p2.y);
  d.leg2 = line(d.p2.x, d.p2.y, 10, 10, n2.x, n2.y);
  return d;
}

TEST_F(DartFinish, LegsAreMadeEquallyLongAndEachChangedSeamIsBentToMeetItsLeg) {
  // Counter-clockwise from leg 1 to leg 2 the dart measures its own angle
  // and is lengthened past the seam by the closing amount; picked the other
  // way round it measures 330 degrees and the shorter leg only catches up.
  struct Case {
    bool leg1Left;
    bool extra;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.leg1Left ? "counter-clockwise" : "clockwise");
    // The framework has already set the fixture up, so each pass closes it first and starts with
    // an empty file. The last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    const float degrees = 11.4f;
    const Dart d = DartMake(degrees, 10.0f, 10.6f, c.leg1Left, &Line);
    const float opening = std::hypot(d.p1.x - d.p2.x, d.p1.y - d.p2.y);
    float target = 10.6f;
    if (c.extra) {
      const double h = degrees * 3.141592 / 180.0 * 0.5;
      // For 11.4 degrees the opening is about 2.131 and e about 0.106. Its half is below 0.6, so e
      // becomes about 0.053 and both legs should reach about 10.653.
      float e = static_cast<float>((1.0 / std::cos(h) - 1.0) * opening / std::tan(h));
      if (e / 2.0f < 0.6f) e /= 2.0f;
      target += e;
    }
    ASSERT_EQ(editing::DartFinishMake(1, d.leg1, d.seam1, d.leg2, d.seam2, 0, 0), 0);
    // Measured from the apex, the target lies beyond the old seam end of a leg that was shorter,
    // so these are the new corners of the dart.
    const Pt2 m1 = At(d.apex, d.p1, target), m2 = At(d.apex, d.p2, target);
    EXPECT_TRUE(HasLine(m1.x, m1.y, 10, 10)) << "leg 1 reaches " << target;
    EXPECT_TRUE(HasLine(m2.x, m2.y, 10, 10)) << "leg 2 reaches " << target;
    const std::vector<Element> all = Live();
    // Each bent seam: its far part up to the opening's width from the old
    // end, then a curve from there to the new leg end.
    const int bent = c.extra ? 2 : 1;
    EXPECT_EQ(CountKind(all, store::kKindCurve), bent);
    for (const Element& e : all) {
      if (e.kind != store::kKindCurve) continue;
      const size_t last = e.rec.size() - 2;
      const Pt2 end{e.rec[last], e.rec[last + 1]};
      // The curve's last point tells which leg it belongs to; the old corner and the outward side
      // are then taken from that leg.
      const bool atM1 = std::hypot(end.x - m1.x, end.y - m1.y) < 2e-3f;
      const bool atM2 = std::hypot(end.x - m2.x, end.y - m2.y) < 2e-3f;
      EXPECT_TRUE(atM1 || atM2) << end.x << "," << end.y;
      const Pt2 old = atM1 ? d.p1 : d.p2;
      // The curve lies on the left if it belongs to leg 1 and leg 1 is on the left, or if it
      // belongs to leg 2 and leg 1 is on the right.
      const float side = (atM1 == c.leg1Left) ? -1.0f : 1.0f;
      EXPECT_NEAR(e.rec[0], old.x + side * opening, 2e-3f);
      EXPECT_NEAR(e.rec[1], old.y, 2e-3f);
      // What is left of the straight seam is its far part: 10 less the opening, about 7.87 long.
      EXPECT_TRUE(HasLine(old.x + side * 10, old.y, old.x + side * opening, old.y));
    }
    if (!c.extra) {
      EXPECT_TRUE(HasLine(d.p2.x, d.p2.y, d.p2.x - (c.leg1Left ? -10 : 10), d.p2.y));
    }
  }
}

TEST_F(DartFinish, EqualLegsThatMeetAreLeftAsTheyAre) {
  // The dart is the counter-clockwise one, yet at 90 degrees with equal legs no closing amount is
  // added and the four lines stay.
  const Dart d = DartMake(90.0f, 10.0f, 10.0f, true, &Line);
  ASSERT_EQ(editing::DartFinishMake(1, d.leg1, d.seam1, d.leg2, d.seam2, 0, 0), 0);
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_TRUE(HasLine(d.p1.x, d.p1.y, 10, 10));
  EXPECT_TRUE(HasLine(d.p2.x, d.p2.y, 10, 10));
}

TEST_F(DartFinish, TheCapIsTheSeamFoldedOverTheDartWithItsCentreLine) {
  // A symmetric dart: legs from (9, 0) and (11, 0) to (10, 10), level seams.
  const ValueHandle seam1 = Line(0, 0, 9, 0, 8.5f, 0);
  const ValueHandle leg1 = Line(9, 0, 10, 10, 9.05f, 0.5f);
  const ValueHandle seam2 = Line(11, 0, 20, 0, 11.5f, 0);
  const ValueHandle leg2 = Line(11, 0, 10, 10, 10.95f, 0.5f);
  ASSERT_EQ(editing::DartFinishMake(2, leg1, seam1, leg2, seam2, 0, 0), 0);
  // The seam mirrored across leg 1 runs below the seam line to the dart's
  // centre, where its mirror image from leg 2 meets it.
  const float y = -20.0f / 101.0f / (99.0f / 101.0f);
  EXPECT_TRUE(HasLine(9, 0, 10, y)) << "cap 1";
  EXPECT_TRUE(HasLine(11, 0, 10, y)) << "cap 2";
  EXPECT_TRUE(HasLine(10, y, 10, 10)) << "centre line";
  // The four lines of the dart remain and two cap lines and the centre line are added.
  EXPECT_EQ(Lines().size(), 7u);
}

TEST_F(DartFinish, ATuckHasItsLegsCutToTheStitchingLengthWithFoldLinesAcross) {
  struct Case {
    float length, spacing;
    size_t lines;
  };
  // The lines counted are two seams, two legs and the folds. Length 5 with spacing 2 gives two
  // folds, from 0 to 2 and from 2 to 4, as one from 4 to 6 would pass the end; spacing 0 gives a
  // single fold; length 0 leaves the four lines alone.
  for (const Case c : {Case{5, 2, 6}, Case{0, 2, 4}, Case{5, 0, 5}}) {
    SCOPED_TRACE(testing::Message() << c.length << " / " << c.spacing);
    TearDown();
    SetUp();
    const Dart d = DartMake(20.0f, 10.0f, 10.0f, true, &Line);
    ASSERT_EQ(editing::DartFinishMake(3, d.leg1, d.seam1, d.leg2, d.seam2, c.length, c.spacing), 0);
    EXPECT_EQ(Lines().size(), c.lines);
    // Without a stitching length there are no cut points to look for, and the legs must still
    // reach the apex.
    if (c.length == 0) {
      EXPECT_TRUE(HasLine(d.p1.x, d.p1.y, 10, 10));
      continue;
    }
    const Pt2 a = At(d.p1, d.apex, c.length), b = At(d.p2, d.apex, c.length);
    EXPECT_TRUE(HasLine(d.p1.x, d.p1.y, a.x, a.y));
    EXPECT_TRUE(HasLine(d.p2.x, d.p2.y, b.x, b.y));
    EXPECT_FALSE(HasLine(d.p1.x, d.p1.y, 10, 10)) << "the old leg is gone";
    if (c.spacing > 0) {
      // Folds slant: each starts on leg 1 and ends on leg 2 one spacing further up, so the end of
      // the first is level with the start of the second.
      const Pt2 f1 = At(d.p2, d.apex, 2), g0 = At(d.p1, d.apex, 2), g1 = At(d.p2, d.apex, 4);
      EXPECT_TRUE(HasLine(d.p1.x, d.p1.y, f1.x, f1.y)) << "fold 0 to 2";
      EXPECT_TRUE(HasLine(g0.x, g0.y, g1.x, g1.y)) << "fold 2 to 4";
    } else {
      EXPECT_TRUE(HasLine(d.p1.x, d.p1.y, d.p2.x, d.p2.y)) << "one fold at the seam";
    }
  }
}
