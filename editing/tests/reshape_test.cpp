// Lengths set at the picked end and slid along a guide, chains matched,
// curves bulged to a length, the window chain, the meet turn, gap cuts and
// the shape copy with its curve re-fitting, on elements stored by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/reshape/reshape_length.h"
#include "editing/reshape/reshape_tools.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// Checks the length, joining, cutting and shape commands by storing small elements, running a
// command and reading the stored records back. Lines, arcs and curves share one store helper, and
// the expected values are mostly simple lengths on the x axis. A pick position near one end
// decides which end a command holds or moves, so it matters as much as the amount. Answers and
// message boxes go through the scripted input and have to be prepared before the call that needs
// them. Several tests run a refused call as well and check that the elements stay as they were.
constexpr float kPi = 3.14159265f;

// Holds the store helpers and the readers of raw records. Tests index those records directly, so
// the layouts described at Arc and Curve have to match the store.
class Reshape : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    // The line between two given points is stored as the shell's input
    // stores made elements.
    storetest::TestInputFresh().elementsStore = [](ValueHandle line) {
      geometry::ValueGeom g = geometry::ValueGeomGet(line);
      return geometry::ValueGeometryStore(1, store::ValueEmpty(), store::kKindLine, g.info.data(),
                                          g.coords.data());
    };
  }
  void TearDown() override {
    storetest::TestInputRemove();
    WorkValueTest::TearDown();
  }

  // The values in rec go to the front of the record and have to fit into the scratch buffer. The
  // point count in aux[0] matters for curves; the other kinds leave it 0.
  static int16_t Store(int16_t kind, const std::vector<float>& rec, int16_t points = 0) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = points;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    return Store(store::kKindLine, {x1, y1, x2, y2});
  }
  // Centre, radius, then start and end angle in degrees. The arc runs from start up to end and may
  // pass 360: 270 to 90 is a half circle.
  static int16_t Arc(float cx, float cy, float r, float s, float e) {
    return Store(store::kKindArc, {cx, cy, r, s, e});
  }
  // The record holds the points as x, y pairs followed by the two trims. With three points the
  // trims are therefore rec[6] and rec[7]. Trims of 0 and 0 stand for the whole curve.
  static int16_t Curve(const std::vector<PointF>& points, PointF trim = {}) {
    std::vector<float> rec;
    for (PointF p : points) {
      rec.push_back(p.x);
      rec.push_back(p.y);
    }
    rec.push_back(trim.x);
    rec.push_back(trim.y);
    return Store(store::kKindCurve, rec, static_cast<int16_t>(points.size()));
  }
  static ValueHandle Ref(int16_t n, float x, float y) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  // The highest element number given so far.
  static int16_t Highest() { return store::WorkFileSlot(1).elementCount; }
  static ValueHandle Pt(float x, float y) { return geometry::PointValueMake(x, y); }
  // Appends in the given order. Order counts for chains and for cutters with their picks.
  static ValueHandle List(std::initializer_list<ValueHandle> items) {
    ValueHandle l = store::ValueEmpty();
    for (ValueHandle v : items) l = store::ValueListAppend(l, v);
    return l;
  }
  // The count is aux[0], which is the number of points when the element is a curve.
  struct Got {
    int16_t kind = 0;
    std::vector<float> rec;
    int16_t count = 0;
  };
  // A number whose element has been removed reads back with kind 0.
  static Got Read(int16_t n) {
    store::ElementScratchBuffers sc;
    Got g;
    store::ElementGet(1, n, &g.kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    g.count = sc.aux[0];
    // 80 floats hold a curve of up to 39 points together with its two trims.
    g.rec.assign(sc.rec, sc.rec + 2 * 40);
    return g;
  }
  // Compares the leading values that want gives and ignores the rest of the record. The size check
  // comes first because the loop indexes got by the size of want.
  static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want,
                         float tolerance = 1e-3f) {
    ASSERT_GE(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << i;
  }
  static float Length(int16_t n) { return geometry::ValueLength(Ref(n, 0, 0)); }
  // Takes the log, so a second call sees just the boxes shown since the first. The tests rely on
  // this when they check one message after another.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") texts.push_back(e.text);
    return texts;
  }
};

TEST_F(Reshape, LengthIsSetOrAddedAtThePickedEnd) {
  struct Case {
    const char* name;
    int16_t mode;
    float amount;
    float pickX;
    std::vector<float> want;
  };
  // Mode 1 sets the length and holds the picked end: 4 with a pick at 9 gives 10 - 4 = 6 as the
  // new start. Mode 2 adds the amount and moves the picked end: 4 with a pick at 1 moves the start
  // from 0 to -4.
  const Case cases[] = {
      {"set near the end keeps the end", 1, 4.0f, 9.0f, {6, 0, 10, 0}},
      {"set near the start keeps the start", 1, 4.0f, 1.0f, {0, 0, 4, 0}},
      {"lengthened at the end", 2, 4.0f, 9.0f, {0, 0, 14, 0}},
      {"shortened at the end", 2, -4.0f, 9.0f, {0, 0, 6, 0}},
      {"lengthened at the start", 2, 4.0f, 1.0f, {-4, 0, 10, 0}},
      {"an amount too small changes nothing", 1, 0.00005f, 9.0f, {0, 0, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t n = Line(0, 0, 10, 0);
    ValueHandle result;
    // The pick lies 0.1 beside the line, so it need not be exactly on the element.
    editing::ElementLengthSet(c.mode, Ref(n, c.pickX, 0.1f), c.amount, &result);
    ExpectNear(Read(n).rec, c.want);
    // An amount within 0.0001 of zero gives no result. The last case uses 0.00005 for this.
    EXPECT_EQ(store::ValueIsEmpty(result), c.amount < 0.0001f && c.amount > -0.0001f);
  }
}

TEST_F(Reshape, QuarterArcGrowsToAHalfCircleAtItsStart) {
  const int16_t n = Arc(0, 0, 10, 0, 90);
  // The amount is 90 degrees of arc at radius 10, about 15.71. The pick is next to the start (10,
  // 0), so the start goes back from 0 to -90 degrees, stored as 270.
  editing::ElementLengthSet(2, Ref(n, 9.9f, 1.0f), 10.0f * kPi / 2.0f, nullptr);
  const Got g = Read(n);
  EXPECT_NEAR(g.rec[3], 270.0f, 1e-2f);
  EXPECT_NEAR(g.rec[4], 90.0f, 1e-2f);
  EXPECT_NEAR(Length(n), 10.0f * kPi, 1e-2f);
}

TEST_F(Reshape, CurveLengthIsSetAtThePickedEndByItsTrims) {
  const int16_t n = Curve({{0, 0}, {5, 2}, {10, 0}});
  const float whole = Length(n);
  editing::ElementLengthSet(1, Ref(n, 9.5f, 0.3f), 4.0f, nullptr);
  const Got g = Read(n);
  // Trims are lengths along the curve from its first point. Setting 4 with the pick near the end
  // holds that end, so the curve is shown from whole - 4 to whole.
  EXPECT_NEAR(g.rec[6], whole - 4.0f, 1e-3f);
  EXPECT_NEAR(g.rec[7], whole, 1e-3f);
  EXPECT_NEAR(Length(n), 4.0f, 1e-2f);
}

TEST_F(Reshape, ChainLengthMatchSetsTheLastElementOfTheSecondChain) {
  // The first chain is 6 + 4 = 10 long and the second 3 + 4 = 7. The last element of the second
  // has to supply 10 - 3 = 7, so with its end held at x = 7 its start moves to 0.
  const int16_t a1 = Line(0, 0, 6, 0), a2 = Line(6, 0, 10, 0);
  const int16_t b1 = Line(0, 5, 3, 5), b2 = Line(3, 5, 7, 5);
  EXPECT_EQ(editing::ChainLengthMatch(List({Ref(a1, 1, 0), Ref(a2, 9, 0)}),
                                      List({Ref(b1, 1, 5), Ref(b2, 6.5f, 5)})),
            0);
  // Picked near its end: that end stays.
  ExpectNear(Read(b2).rec, {0, 5, 7, 5});
  // Equal totals: the last element keeps its length.
  EXPECT_EQ(editing::ChainLengthMatch(List({Ref(a1, 1, 0), Ref(a2, 9, 0)}),
                                      List({Ref(b1, 1, 5), Ref(b2, 9, 5)})),
            0);
  ExpectNear(Read(b2).rec, {0, 5, 7, 5});
  // An empty first chain gives no length to match and is refused.
  EXPECT_EQ(editing::ChainLengthMatch(store::ValueEmpty(), Ref(b2, 9, 5)), 1);
}

TEST_F(Reshape, CurveSimulationBulgesToTheWantedLength) {
  const ValueHandle curve =
      geometry::CurveValueFromList(List({Pt(0, 0), Pt(3, 1), Pt(6, 1.2f), Pt(10, 0)}));
  // Mode 2 runs without a question. The chord is 10 long, so 13 is reachable by bulging the points
  // between the fixed ends.
  const ValueHandle made = editing::CurveSimulateRun(2, curve, store::ValueNumberMake(13.0f));
  ASSERT_FALSE(store::ValueIsEmpty(made));
  EXPECT_NEAR(geometry::ValueLength(made), 13.0f, 1e-2f);
  const geometry::ValueGeom g = geometry::ValueGeomGet(made);
  EXPECT_NEAR(g.point(0).x, 0.0f, 1e-4f);
  EXPECT_NEAR(g.point(g.count() - 1).x, 10.0f, 1e-4f);
}

TEST_F(Reshape, CurveSimulationRefusesTheChordAndShorter) {
  const ValueHandle curve = geometry::CurveValueFromList(List({Pt(0, 0), Pt(5, 0), Pt(10, 0)}));
  // 10.00005 is within 0.0001 of the chord, which ends the command without a message. The 8 tried
  // below is really too short and brings a box.
  EXPECT_TRUE(
      store::ValueIsEmpty(editing::CurveSimulateRun(2, curve, store::ValueNumberMake(10.00005f))));
  EXPECT_TRUE(BoxTexts().empty()) << "the chord's own length is no change";
  platform::ui::ScriptAppend("box OK");
  EXPECT_TRUE(
      store::ValueIsEmpty(editing::CurveSimulateRun(2, curve, store::ValueNumberMake(8.0f))));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The length is shorter than the chord."});
  // First and last point are the same, so there is no chord to bulge from.
  const ValueHandle closed = geometry::CurveValueFromList(List({Pt(0, 0), Pt(5, 3), Pt(0, 0)}));
  platform::ui::ScriptAppend("box OK");
  EXPECT_TRUE(
      store::ValueIsEmpty(editing::CurveSimulateRun(2, closed, store::ValueNumberMake(8.0f))));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The curve's ends coincide."});
  // A line is no curve.
  EXPECT_TRUE(store::ValueIsEmpty(
      editing::CurveSimulateRun(2, Ref(Line(0, 0, 4, 0), 1, 0), store::ValueNumberMake(8.0f))));
}

// Mode 1 asks before storing. Both answers return a value; the stored length is what tells them
// apart.
TEST_F(Reshape, CurveSimulationAskedStoresOnYesAndKeepsOnNo) {
  for (const char answer : {'y', 'n'}) {
    SCOPED_TRACE(answer);
    const int16_t n = Curve({{0, 0}, {5, 1}, {10, 0}});
    const float before = Length(n);
    int asked = 0;
    // A status of 99 makes the command ask again, so two calls are expected. The letter is written
    // both times, yet the first one must not be taken as the answer.
    storetest::TestInputFresh().ask = [&](int16_t kind, char* a) {
      EXPECT_EQ(kind, 2);
      *a = answer;
      // The first question is ended by a view command.
      return static_cast<int16_t>(asked++ == 0 ? 99 : 0);
    };
    const ValueHandle r = editing::CurveSimulateRun(1, Ref(n, 5, 1), store::ValueNumberMake(12));
    EXPECT_FALSE(store::ValueIsEmpty(r));
    EXPECT_EQ(asked, 2);
    EXPECT_NEAR(Length(n), answer == 'y' ? 12.0f : before, 1e-2f);
  }
}

TEST_F(Reshape, WindowChainIsOrderedFromTheCornerEnd) {
  const int16_t a = Line(5, 0, 10, 0), b = Line(0, 0, 5, 0), c = Line(10, 0, 10, 5);
  const int16_t text = Store(store::kKindPoint, {3, 3});
  // The picks come back out of order and with a point element among them, so the order and the
  // filtering have to come from the command.
  storetest::TestInputFresh().boxPick = [&](int16_t, ValueHandle, ValueHandle) {
    return List({Ref(a, 0, 0), Ref(c, 0, 0), Ref(text, 0, 0), Ref(b, 0, 0)});
  };
  // The first corner (-1, -1) is nearest to the free end (0, 0) of b. From there the chain runs
  // over a to c, and the point element is left out.
  const ValueHandle chain = editing::WindowChainCollect(List({Pt(-1, -1), Pt(12, 8)}));
  ASSERT_EQ(store::ValueCount(chain), 3);
  int16_t numbers[3] = {};
  for (int i = 0; i < 3; ++i) {
    int16_t file = 0;
    // List positions count from 1, and the same first and last position takes a single item.
    store::ValueElementRef(store::ValueListItems(chain, i + 1, i + 1), file, numbers[i]);
  }
  EXPECT_EQ(numbers[0], b);
  EXPECT_EQ(numbers[1], a);
  EXPECT_EQ(numbers[2], c);
  // A single point is not a pair of window corners and gives an empty chain.
  EXPECT_TRUE(store::ValueIsEmpty(editing::WindowChainCollect(Pt(0, 0))));
}

TEST_F(Reshape, LengthSlideKeepsTheShapeAndGivesTheExactLength) {
  const int16_t arc = Arc(0, 0, 10, 0, 90);
  // Picked near its end at (0, 10): that end slides horizontally.
  EXPECT_EQ(editing::ElementLengthSlide(1, Ref(arc, 0.5f, 9.9f), Pt(0.5f, 9.9f), 20.0f,
                                        store::ValueEmpty()),
            0);
  EXPECT_NEAR(Length(arc), 20.0f, 1e-3f);
  const Got g = Read(arc);
  float span = g.rec[4] - g.rec[3];
  // Turning the arc can carry its end angle past 360 and below the start angle, so the span is
  // brought back into range.
  if (span < 0) span += 360.0f;
  EXPECT_NEAR(span, 90.0f, 1e-2f) << "the arc keeps its shape";
  const geometry::ValueGeom after = geometry::ValueGeomGet(Ref(arc, 0, 0));
  const geometry::ArcRec r = after.arc();
  // The far end (10, 0) stays.
  const PointF start{r.cx + r.radius * std::cos(r.start / 57.2957795f),
                     r.cy + r.radius * std::sin(r.start / 57.2957795f)};
  EXPECT_NEAR(start.x, 10.0f, 1e-3f);
  EXPECT_NEAR(start.y, 0.0f, 1e-3f);

  // A vertical line slid horizontally: the crossing nearer the picked end.
  const int16_t line = Line(0, 0, 0, 10);
  // With the start held at (0, 0) and the end on y = 10, a length of 12 puts x at about 6.63 to
  // one side. The test accepts either side and checks y.
  EXPECT_EQ(editing::ElementLengthSlide(1, Ref(line, 0, 9), Pt(0, 9), 12.0f, store::ValueEmpty()),
            0);
  EXPECT_NEAR(Length(line), 12.0f, 1e-3f);
  const Got l = Read(line);
  EXPECT_NEAR(l.rec[0], 0.0f, 1e-4f);
  EXPECT_NEAR(l.rec[1], 0.0f, 1e-4f);
  EXPECT_NEAR(l.rec[3], 10.0f, 1e-3f);
  // Too short to reach the guide: nothing changes.
  EXPECT_EQ(editing::ElementLengthSlide(2, Ref(line, 0, 9), Pt(0, 9), 0.5f, store::ValueEmpty()),
            1);
  EXPECT_NEAR(Length(line), 12.0f, 1e-3f);
}

TEST_F(Reshape, MeetTurnJoinsThePickedEndsOrSaysTheyCannotMeet) {
  // The far ends are 10 apart and the lines are 4 long each. Together they reach 8, so they cannot
  // meet and the status is 2, not the 1 given for a missing element.
  const int16_t a = Line(0, 0, 4, 0), b = Line(10, 0, 6, 0);
  EXPECT_EQ(
      editing::ElementPairMeetTurn(Ref(a, 3.5f, 0), Pt(3.5f, 0), Ref(b, 6.5f, 0), Pt(6.5f, 0)), 2);
  ExpectNear(Read(a).rec, {0, 0, 4, 0});
  // Two lengths of 6 exceed the distance of 10 between the far ends. Each line turns about its far
  // end until the picked ends share a point, about 3.32 off the axis, and keeps its length.
  const int16_t c = Line(0, 0, 6, 0), d = Line(10, 0, 4, 0);
  EXPECT_EQ(editing::ElementPairMeetTurn(Ref(c, 5.5f, 0.1f), Pt(5.5f, 0.1f), Ref(d, 4.5f, 0.1f),
                                         Pt(4.5f, 0.1f)),
            0);
  const Got gc = Read(c), gd = Read(d);
  // Both lines are stored with the picked end second, so rec[2] and rec[3] are the points that
  // have to coincide.
  EXPECT_NEAR(gc.rec[2], gd.rec[2], 1e-3f);
  EXPECT_NEAR(gc.rec[3], gd.rec[3], 1e-3f);
  EXPECT_NEAR(Length(c), 6.0f, 1e-3f);
  EXPECT_NEAR(Length(d), 6.0f, 1e-3f);
  EXPECT_EQ(
      editing::ElementPairMeetTurn(store::ValueEmpty(), Pt(0, 0), Ref(d, 4.5f, 0), Pt(4.5f, 0)), 1);
}

TEST_F(Reshape, GapCutsLeaveOnePieceMoreThanGaps) {
  struct Case {
    std::vector<float> cutAt;
    std::vector<std::vector<float>> pieces;
  };
  // Cuts work in pairs, and the part between the two of a pair is removed. Cuts at 2, 4, 6 and 8
  // take out 2 to 4 and 6 to 8 and leave three pieces.
  const Case cases[] = {
      {{3, 6}, {{0, 0, 3, 0}, {6, 0, 10, 0}}},
      {{2, 4, 6, 8}, {{0, 0, 2, 0}, {4, 0, 6, 0}, {8, 0, 10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cutAt.size());
    const int16_t e = Line(0, 0, 10, 0);
    ValueHandle cutters = store::ValueEmpty(), picks = store::ValueEmpty();
    for (float x : c.cutAt) {
      // Cutter and pick are appended together, so equal positions in both lists belong to the same
      // cut.
      cutters = store::ValueListAppend(cutters, Ref(Line(x, -2, x, 2), x, 1));
      picks = store::ValueListAppend(picks, Pt(x, 1));
    }
    // Read after the cutters are stored, so that they do not count as new pieces.
    const int16_t before = Highest();
    EXPECT_EQ(editing::GapCutRun(Ref(e, 5, 0), cutters, picks), 0);
    // The first piece keeps the number of the cut element. The others take the numbers after
    // before, in order along the line.
    ExpectNear(Read(e).rec, c.pieces[0]);
    ASSERT_EQ(Highest(), before + static_cast<int16_t>(c.pieces.size()) - 1);
    for (size_t k = 1; k < c.pieces.size(); ++k)
      ExpectNear(Read(static_cast<int16_t>(before + k)).rec, c.pieces[k]);
  }
  const int16_t e = Line(0, 0, 10, 0);
  // A single cut bounds no gap, so the command refuses and the line stays whole.
  EXPECT_EQ(editing::GapCutRun(Ref(e, 5, 0), Ref(Line(3, -2, 3, 2), 3, 1), Pt(3, 1)), 1);
  ExpectNear(Read(e).rec, {0, 0, 10, 0});
}

// The direction in which the expanded curve leaves its first and last point.
void EndDirections(const std::vector<PointF>& p, float& first, float& last) {
  // The expansion works on points followed by a trim pair, so zero trims for the whole curve are
  // added to a copy.
  std::vector<PointF> curve = p;
  curve.push_back(PointF{});
  std::vector<PointF> x(geometry::kCurveExpandCapacity);
  int m = 0;
  // The level is set for each call, so directions measured before and after a change come from
  // equally fine curves.
  geometry::CurveSmoothLevelSet(3);
  geometry::CurveExpand(curve.data(), static_cast<int>(p.size()), x.data(),
                        geometry::kCurveExpandCapacity, m);
  // Both angles are in radians and point into the curve: from the first point forwards and from
  // the last point backwards.
  first = std::atan2(x[1].y - x[0].y, x[1].x - x[0].x);
  last = std::atan2(x[m - 2].y - x[m - 1].y, x[m - 2].x - x[m - 1].x);
}

TEST_F(Reshape, CurveEndsRemapKeepsTheEndDirections) {
  std::vector<PointF> p = {{0, 0}, {2, 2}, {5, 3}, {8, 2}, {10, 0}};
  float a0 = 0, b0 = 0;
  EndDirections(p, a0, b0);
  // Twice as long and turned by 90 degrees.
  const PointF newA{0, 0}, newB{0, 20};
  // Works in place on the points. The chord turns from the x axis to the y axis and doubles from
  // 10 to 20.
  ASSERT_EQ(editing::CurveEndsRemap(p.front(), p.back(), newA, newB, store::kKindCurve, p.data(),
                                    static_cast<int16_t>(p.size())),
            0);
  EXPECT_NEAR(p.front().x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.back().y, 20.0f, 1e-5f);
  float a1 = 0, b1 = 0;
  EndDirections(p, a1, b1);
  // If the curve had simply been turned with its chord, both directions would be off by about
  // 1.57, far beyond these tolerances.
  EXPECT_NEAR(a1, a0, 0.05f);
  EXPECT_NEAR(b1, b0, 0.1f) << "not turned with the chord";

  // With two points there is nothing in between to fit, and the new ends are simply taken over.
  std::vector<PointF> two = {{0, 0}, {4, 0}};
  EXPECT_EQ(
      editing::CurveEndsRemap({0, 0}, {4, 0}, {1, 1}, {1, 9}, store::kKindCurve, two.data(), 2), 0);
  EXPECT_NEAR(two[1].y, 9.0f, 1e-5f);

  std::vector<PointF> many;
  for (int i = 0; i < 19; ++i) many.push_back(PointF{float(i), float(i % 3)});
  const std::vector<PointF> before = many;
  // 19 points are refused with 1, and the points have to be left as they were.
  EXPECT_EQ(editing::CurveEndsRemap(many.front(), many.back(), {0, 0}, {0, 40}, store::kKindCurve,
                                    many.data(), 19),
            1);
  EXPECT_EQ(many[5].x, before[5].x);
  // The same two points are refused when the kind is a line: the remapping is for curves.
  EXPECT_EQ(
      editing::CurveEndsRemap({0, 0}, {1, 0}, {0, 0}, {2, 0}, store::kKindLine, two.data(), 2), 1);
}

TEST_F(Reshape, ShapeCopyFitsTheReferenceBetweenTheTargetEnds) {
  // Item 1: a line onto a line of another length and direction.
  const int16_t ref = Line(0, 0, 4, 0);
  const int16_t target = Line(10, 10, 10, 16);
  // The reference is put among its own targets on purpose. Copying it onto itself must neither
  // fail nor change it.
  ValueHandle targets = List({Ref(target, 10, 11), Ref(ref, 1, 0)});
  // The targets go in by pointer because the command can replace them with its result, as the item
  // 3 call below shows.
  EXPECT_EQ(editing::ShapeCopyRun(1, Ref(ref, 0.5f, 0), &targets), 0);
  ExpectNear(Read(target).rec, {10, 10, 10, 16});
  // The reference itself is skipped.
  ExpectNear(Read(ref).rec, {0, 0, 4, 0});

  // Item 2: a curve onto a line twice as long and turned, replaced by a
  // curve under a new number with the reference's kind.
  const int16_t curve = Curve({{0, 0}, {3, 2}, {7, 2}, {10, 0}});
  const int16_t line = Line(20, 0, 20, 20);
  ValueHandle lineTarget = Ref(line, 20, 1);
  EXPECT_EQ(editing::ShapeCopyRun(2, Ref(curve, 0.5f, 0), &lineTarget), 0);
  EXPECT_EQ(Read(line).kind, 0) << "the line is replaced";
  // The new curve is the last element stored, so it has the highest number.
  const int16_t made = Highest();
  const Got g = Read(made);
  ASSERT_EQ(g.kind, store::kKindCurve);
  ASSERT_EQ(g.count, 4);
  // For four points the ends are the pairs at 0 and 6. They have to lie on the ends of the
  // replaced line.
  ExpectNear({g.rec[0], g.rec[1], g.rec[6], g.rec[7]}, {20, 0, 20, 20});

  // Items 3 and 4 take exactly two points.
  ValueHandle three = List({Pt(0, 0), Pt(1, 1), Pt(2, 2)});
  const int16_t count = Highest();
  // The element count is compared as well, so that a refusal which still stored something would
  // show.
  EXPECT_EQ(editing::ShapeCopyRun(3, Ref(ref, 0.5f, 0), &three), 1);
  EXPECT_EQ(Highest(), count);
  ValueHandle two = List({Pt(0, 5), Pt(8, 5)});
  EXPECT_EQ(editing::ShapeCopyRun(3, Ref(ref, 0.5f, 0), &two), 0);
  int16_t file = 0, stored = 0;
  // After the call the handle no longer holds the two points but the element stored between them.
  store::ValueElementRef(two, file, stored);
  ExpectNear(Read(stored).rec, {0, 5, 8, 5});
  EXPECT_EQ(editing::ShapeCopyRun(1, store::ValueEmpty(), &two), 1);
}

TEST_F(Reshape, ShapeCopyStretchesACurveAlongXOnlyWhenItsEndsAreLevel) {
  const int16_t curve = Curve({{0, 0}, {5, 3}, {10, 0}});
  ValueHandle two = List({Pt(0, 10), Pt(20, 10)});
  EXPECT_EQ(editing::ShapeCopyRun(4, Ref(curve, 0.5f, 0), &two), 0);
  int16_t file = 0, stored = 0;
  store::ValueElementRef(store::ValueListItems(store::ValueListItems(two, 1, 1), 1, 1), file,
                         stored);
  const Got g = Read(Highest());
  ASSERT_EQ(g.kind, store::kKindCurve);
  // The ends go from 10 to 20 apart, so the x of the middle point doubles from 5 to 10. Its height
  // of 3 is not scaled, just raised by 10 to 13.
  ExpectNear({g.rec[0], g.rec[1], g.rec[2], g.rec[3], g.rec[4], g.rec[5]}, {0, 10, 10, 13, 20, 10});
}

}  // namespace
