// Construction lines on elements stored by the test: centre and middle
// lines, spans along chains, turns to an axis, division lines, the divided
// rectangle, zigzags, rays, parallel and stitch lines, pockets with their
// settings file, and the auxiliary-line mode. What the commands store goes
// through a result stage of the test that stores with the current drawing
// attributes, as the command system's does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/panel_dialog.h"
#include "display/tests/display_test_support.h"
#include "editing/aux_colour_mode.h"
#include "editing/construct_lines.h"
#include "editing/pocket.h"
#include "geometry/primitives.h"
#include "geometry/value_access.h"
#include "geometry/value_constructors.h"
#include "geometry/value_decode.h"
#include "geometry/value_measure.h"
#include "notches/edit_followup.h"
#include "shape/tests/oracle_run.h"
#include "store/aux_colour_mode.h"
#include "store/drawing_attributes.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/result_stage.h"
#include "store/tests/work_store_fixture.h"
#include "store/value_lists.h"
#include "store/work_file.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// Stores every item with the current drawing attributes; the references.
ValueHandle StageStore(ValueHandle value) {
  if (store::HighlightModeGet() != store::kHighlightStore) return value;
  ValueHandle refs = store::ValueEmpty();
  for (int i = 1; i <= store::ValueCount(value); ++i) {
    geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(value, i, i));
    if (g.kind == store::kKindLine) {
      const geometry::LineRec l = g.line();
      g.coords[0] = l.x;
      g.coords[1] = l.y;
      g.coords[2] = l.x + l.ux * l.length;
      g.coords[3] = l.y + l.uy * l.length;
    }
    const store::DrawAttrs& a = store::DrawAttrsCurrent();
    const int16_t attrs[store::kAttrCount] = {a.size, a.colour, a.penKind, a.lineStyle, a.width, 0};
    int16_t n = 0;
    if (store::ElementStore(1, g.kind, attrs, g.coords.data(), g.info.data(), &n) != 0) continue;
    refs = store::ValueListAppend(refs, geometry::ElementRefValueMake(1, 0, n, 0, 0));
  }
  return refs;
}

// The next answer of a queue of scripted inputs; empty when none is left.
ValueHandle Next(std::vector<ValueHandle>& queue) {
  if (queue.empty()) return store::ValueEmpty();
  const ValueHandle v = queue.front();
  queue.erase(queue.begin());
  return v;
}

class Construct : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    store::DrawAttrsReset();
    store::ResultStageSet({&StageStore, {}});
    notches::EditRepairCalls().clear();
  }
  void TearDown() override {
    store::ResultStageSet({});
    editing::ConstructHooksSet({});
    display::PanelDialogScriptReset();
    store::DrawAttrsReset();
    WorkValueTest::TearDown();
  }

  static int16_t Store(int16_t kind, std::vector<float> rec, int16_t points = 0,
                       int16_t colour = 7) {
    int16_t attrs[store::kAttrCount] = {1, colour, 1, 1, 0, 0};
    store::ElementScratchBuffers& sc = store::ElementScratch();
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = points;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // A stored line picked at (px, py).
  static ValueHandle Line(float x1, float y1, float x2, float y2, float px, float py,
                          int16_t colour = 7) {
    return geometry::ElementRefValueMake(1, 0, Store(store::kKindLine, {x1, y1, x2, y2}, 0, colour),
                                         px, py);
  }
  static ValueHandle Curve(const std::vector<PointF>& points, float px, float py) {
    std::vector<float> rec;
    for (PointF p : points) rec.insert(rec.end(), {p.x, p.y});
    rec.insert(rec.end(), {0.0f, 0.0f});
    return geometry::ElementRefValueMake(
        1, 0, Store(store::kKindCurve, rec, static_cast<int16_t>(points.size())), px, py);
  }
  static ValueHandle Pt(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle List(std::initializer_list<ValueHandle> items) {
    ValueHandle l = store::ValueEmpty();
    for (ValueHandle v : items) l = store::ValueListAppend(l, v);
    return l;
  }
  struct Got {
    int16_t kind = 0;
    int16_t colour = 0;
    int16_t style = 0;
    int16_t owner = 0;
    int16_t count = 0;
    std::vector<float> rec;
    float x(int i) const { return rec[static_cast<size_t>(2 * i)]; }
    float y(int i) const { return rec[static_cast<size_t>(2 * i + 1)]; }
  };
  static std::vector<Got> Live() {
    std::vector<Got> all;
    store::ElementScratchBuffers& sc = store::ElementScratch();
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      Got g;
      if (store::ElementGet(1, n, &g.kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          g.kind < 1 || g.kind > 89)
        continue;
      g.colour = sc.attrs[store::kAttrColour];
      g.style = sc.attrs[store::kAttrLineKind];
      g.count = sc.aux[0];
      g.rec.assign(sc.rec, sc.rec + 40);
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &g.owner);
      all.push_back(g);
    }
    return all;
  }
  // The elements stored after the first `before`.
  static std::vector<Got> Made(size_t before) {
    std::vector<Got> all = Live();
    return std::vector<Got>(all.begin() + static_cast<long>(before), all.end());
  }
  static geometry::LineRec LineOf(ValueHandle v) {
    return geometry::ValueGeomGet(store::ValueListItems(v, 1, 1)).line();
  }
  static void ExpectLine(ValueHandle v, PointF a, PointF b, float tolerance = 0.01f) {
    const geometry::LineRec l = LineOf(v);
    ASSERT_GT(l.length, 0.0f);
    EXPECT_NEAR(l.x, a.x, tolerance);
    EXPECT_NEAR(l.y, a.y, tolerance);
    EXPECT_NEAR(l.x + l.ux * l.length, b.x, tolerance);
    EXPECT_NEAR(l.y + l.uy * l.length, b.y, tolerance);
  }
};

// ---- middle lines ----

TEST_F(Construct, CentreLineOfParallelAndCrossingLines) {
  SCOPED_TRACE("parallel: halfway, from between the near ends to between the far ends");
  ExpectLine(editing::LinePairBisectorMake(Line(0, 0, 10, 0, 1, 0), Line(10, 4, 0, 4, 9, 4)),
             {0, 2}, {10, 2});
  // A at 0 degrees from (2,0) to (10,0), B at 60 degrees from the crossing,
  // 6 long: the bisector at 30 degrees, from (2+0)/2 to (10+6)/2.
  const float c = std::cos(30.0f * 3.14159265f / 180.0f), s = 0.5f;
  const ValueHandle b60 = Line(0, 0, 3.0f, 5.196152f, 1, 1.7f);
  ExpectLine(editing::LinePairBisectorMake(Line(2, 0, 10, 0, 6, 0), b60), {1 * c, 1 * s},
             {8 * c, 8 * s});
  // Directions at 350 and 10 degrees: the bisector points between them at
  // 0 degrees, not away from both.
  const float k = 10.0f * std::cos(10.0f * 3.14159265f / 180.0f);
  const float h = 10.0f * std::sin(10.0f * 3.14159265f / 180.0f);
  const ValueHandle across =
      editing::LinePairBisectorMake(Line(0, 0, k, -h, 5, -1), Line(0, 0, k, h, 5, 1));
  ExpectLine(across, {0, 0}, {10, 0});
  EXPECT_TRUE(store::ValueIsEmpty(editing::LinePairBisectorMake(
      Line(0, 0, 10, 0, 1, 0), Curve({{0, 4}, {5, 5}, {10, 4}}, 0, 4))));
}

TEST_F(Construct, MiddleCurveHasThePointsOfTheLargerCurve) {
  std::vector<PointF> nine;
  for (int i = 0; i < 9; ++i) nine.push_back({static_cast<float>(i) * 2.5f, 4.0f});
  const ValueHandle middle =
      editing::ElementPairMiddleLineMake(Curve(nine, 0, 4), Line(0, 0, 20, 0, 0, 0));
  const geometry::ValueGeom g = geometry::ValueGeomGet(middle);
  ASSERT_EQ(g.kind, store::kKindCurve);
  ASSERT_EQ(g.count(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(g.point(i).x, static_cast<float>(i) * 2.5f, 0.05f) << i;
    EXPECT_NEAR(g.point(i).y, 2.0f, 0.05f) << i;
  }
  // Two arcs (upper half circles of radius 5 and 7 about (0,0)): 7 points.
  const ValueHandle a =
      geometry::ElementRefValueMake(1, 0, Store(store::kKindArc, {0, 0, 5, 0, 180}), 5, 0);
  const ValueHandle b =
      geometry::ElementRefValueMake(1, 0, Store(store::kKindArc, {0, 0, 7, 0, 180}), 7, 0);
  const geometry::ValueGeom arcs = geometry::ValueGeomGet(editing::ElementPairMiddleLineMake(a, b));
  ASSERT_EQ(arcs.kind, store::kKindCurve);
  EXPECT_EQ(arcs.count(), 7);
  EXPECT_NEAR(geometry::PointDistance(arcs.point(3), {0, 0}), 6.0f, 0.1f);
}

// ---- spans, turns, names ----

TEST_F(Construct, SpanAlongAChainBetweenTwoCuts) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> chain;  // lines
    std::vector<float> cut1, cut2;          // a point (2 floats) or a line (4)
    float want;
  };
  const Case cases[] = {
      {"two points on one line", {{0, 0, 10, 0}}, {3, 1}, {7, 1}, 4},
      {"the second before the first", {{0, 0, 10, 0}}, {7, 1}, {3, 1}, -4},
      {"over a corner", {{0, 0, 10, 0}, {10, 0, 10, 10}}, {4, 1}, {9, 5, 11, 5}, 11},
      {"through a middle element",
       {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 20, 10}},
       {4, 1},
       {15, 9, 15, 11},
       21},
      {"a cut that misses", {{0, 0, 10, 0}}, {3, 1}, {20, 5, 30, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueHandle chain = store::ValueEmpty();
    for (const auto& l : c.chain)
      chain = store::ValueListAppend(chain, Line(l[0], l[1], l[2], l[3], l[0], l[1]));
    auto cut = [&](const std::vector<float>& v) {
      return v.size() == 2 ? Pt(v[0], v[1]) : Line(v[0], v[1], v[2], v[3], v[0], v[1]);
    };
    EXPECT_NEAR(editing::ChainSpanLengthMeasure(chain, cut(c.cut1), cut(c.cut2), Pt(0, 0)), c.want,
                0.01f);
  }
}

TEST_F(Construct, CutLengthsStopAtFiveCuts) {
  const ValueHandle e = Line(0, 0, 10, 0, 0, 0);
  std::vector<float> lengths;
  ValueHandle six = store::ValueEmpty();
  for (int i = 1; i <= 6; ++i) six = store::ValueListAppend(six, Pt(static_cast<float>(i), 1));
  EXPECT_EQ(editing::ElementCutLengths(e, six, Pt(10, 0), lengths), 6);
  EXPECT_EQ(lengths[0], 0.0f);
  EXPECT_EQ(editing::ElementCutLengths(e, List({Pt(1, 1), Pt(4, -1)}), Pt(10, 0), lengths), 2);
  EXPECT_NEAR(lengths[0], 9.0f, 0.01f) << "measured from the end nearer the start point";
  EXPECT_NEAR(lengths[1], 6.0f, 0.01f);
}

TEST_F(Construct, TurnToAnAxisTakesTheSmallestTurn) {
  struct Case {
    int16_t mode;
    float theta, turn;
  };
  const Case cases[] = {{1, 100, 80},  {2, 300, -30}, {1, 45, -45}, {1, 300, 60},
                        {1, 200, -20}, {2, 100, -10}, {2, 200, 70}, {2, 0, 90}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(editing::TurnToAxisAngle(c.mode, c.theta), c.turn)
        << "mode " << c.mode << " at " << c.theta;

  const float x = 10.0f * std::cos(100.0f * 3.14159265f / 180.0f);
  const float y = 10.0f * std::sin(100.0f * 3.14159265f / 180.0f);
  const ValueHandle ref = Line(0, 0, x, y, x, y);
  ASSERT_EQ(editing::ElementTurnToAngle(1, ref, ref, Pt(0, 0)), 0);
  const Got turned = Live()[0];
  EXPECT_NEAR(turned.x(1), -10.0f, 0.01f) << "to 180 degrees";
  EXPECT_NEAR(turned.y(1), 0.0f, 0.01f);
  const ValueHandle dot = Line(5, 5, 5, 5, 5, 5);
  EXPECT_EQ(editing::ElementTurnToAngle(1, ref, dot, Pt(0, 0)), 1) << "ends coincide";
}

TEST_F(Construct, NameIsCutAtTheFirstBlankAndAtSixBytes) {
  const ValueHandle e = Line(0, 0, 1, 0, 0, 0);
  struct Case {
    const char* text;
    const char* want;
  };
  for (const Case& c : {Case{"SLEEVE1", "SLEEVE"}, Case{"AB CD", "AB"}, Case{"", ""}}) {
    ASSERT_EQ(editing::ElementTagSet(e, c.text), 0);
    char name[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    store::ElementInfoFieldIo(1, store::kInfoRead, 1, store::kInfoName, name);
    char want[6] = {};
    std::memcpy(want, c.want, std::strlen(c.want));
    EXPECT_EQ(std::memcmp(name, want, 6), 0) << c.text;
  }
}

// ---- construction lines ----

TEST_F(Construct, LinesBetweenDivisionPoints) {
  const ValueHandle a = Line(0, 0, 10, 0, 0, 0), b = Line(0, 5, 20, 5, 0, 5);
  const ValueHandle one = editing::LineBetweenLengthsMake(a, Pt(0, 0), b, Pt(0, 5), 2);
  ASSERT_EQ(store::ValueCount(one), 1);
  ExpectLine(one, {5, 0}, {10, 5});
  // B picked near its other end: its points run the other way.
  const ValueHandle back = editing::LineBetweenLengthsMake(a, Pt(0, 0), b, Pt(20, 5), 4);
  ASSERT_EQ(store::ValueCount(back), 3);
  ExpectLine(store::ValueListItems(back, 1, 1), {2.5f, 0}, {15, 5});
  EXPECT_TRUE(store::ValueIsEmpty(editing::LineBetweenLengthsMake(a, Pt(0, 0), b, Pt(0, 5), 1)));
}

TEST_F(Construct, DivisionLinesJoinedAcrossTwoElements) {
  struct Case {
    float length, spacing;
    size_t lines;
  };
  for (const Case c : {Case{10, 3, 3}, Case{10, 4, 3}, Case{10, 10, 1}, Case{10, 30, 1}}) {
    SCOPED_TRACE(c.spacing);
    const size_t before = Live().size();
    const ValueHandle pair = List({Line(0, 0, c.length, 0, 0, 0), Line(c.length, 5, 0, 5, 0, 5)});
    ASSERT_EQ(editing::DivisionLinesJoin(pair, c.spacing), 0);
    const std::vector<Got> made = Made(before + 2);
    ASSERT_EQ(made.size(), c.lines);
    EXPECT_NEAR(made[0].x(0), 0.0f, 0.01f) << "the first starts at A's picked end";
    EXPECT_NEAR(made[0].y(0), 0.0f, 0.01f);
    for (const Got& g : made)
      EXPECT_FALSE(std::fabs(g.x(1)) < 0.01f && g.y(1) == 5.0f) << "no line ends at B's picked end";
  }
  const size_t before = Live().size();
  EXPECT_EQ(editing::DivisionLinesJoin(List({Line(0, 0, 101, 0, 0, 0), Line(0, 5, 2, 5, 0, 5)}), 1),
            1);
  EXPECT_EQ(Live().size(), before + 2) << "refused: nothing stored";
}

TEST_F(Construct, OffsetRectangleIsSpannedFromThePoint) {
  const ValueHandle steps[3] = {store::ValueNumberMake(4), store::ValueNumberMake(-3),
                                store::ValueNumberMake(2)};
  ASSERT_EQ(editing::OffsetRectangleMake(steps, Pt(10, 10)), 0);
  const std::vector<Got> made = Live();
  ASSERT_EQ(made.size(), 6u);
  EXPECT_NEAR(made[0].x(1), 11.0f, 0.001f) << "x3 = 10 - 3 + 4";
  EXPECT_NEAR(made[1].y(1), 14.0f, 0.001f) << "two rows of 2";
  EXPECT_NEAR(made[4].x(0), 7.0f, 0.001f) << "the divider left of P";
  EXPECT_NEAR(made[5].y(0), 12.0f, 0.001f);
}

TEST_F(Construct, ZigzagHasThreeToFourteenTeeth) {
  struct Case {
    float length;
    int points;
  };
  for (const Case c : {Case{2, 4}, Case{20, 8}, Case{500, 15}}) {
    SCOPED_TRACE(c.length);
    const size_t before = Live().size();
    ASSERT_EQ(editing::ZigzagLineMake(List({Pt(0, 0), Pt(c.length, 0)}), 2.0f), 0);
    const std::vector<Got> made = Made(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].kind, store::kKindCurve);
    EXPECT_EQ(made[0].count, c.points);
    EXPECT_EQ(made[0].owner, editing::kOwnerZigzag);
    EXPECT_NEAR(made[0].x(0), 0.0f, 0.01f) << "starts at the first point's end";
    EXPECT_NEAR(std::fabs(made[0].y(0)), 1.0f, 0.01f);
    EXPECT_NEAR(made[0].y(0), -made[0].y(1), 0.01f) << "alternating sides";
  }
  EXPECT_EQ(editing::ZigzagLineMake(List({Pt(0, 0), Pt(10, 0)}), 0.1f), 1);
  EXPECT_EQ(editing::ZigzagLineMake(store::ValueEmpty(), 2.0f), 1);
}

TEST_F(Construct, RayOfAGivenLengthToAnElement) {
  const ValueHandle base = Line(-10, 0, 10, 0, 5, 0);
  ExpectLine(editing::RayToElementLine(Pt(0, 3), base, 5.0f, Pt(10, 0)), {0, 3}, {4, 0});
  ExpectLine(editing::RayToElementLine(Pt(0, 3), base, 5.0f, Pt(-10, 0)), {0, 3}, {-4, 0});
  EXPECT_TRUE(store::ValueIsEmpty(editing::RayToElementLine(Pt(0, 3), base, 2.0f, Pt(10, 0))));
  EXPECT_TRUE(store::ValueIsEmpty(editing::RayToElementLine(base, base, 5.0f, Pt(10, 0))))
      << "not a point";
}

// ---- parallel and stitch lines ----

TEST_F(Construct, ParallelLinesKeepTheUsersLineStyle) {
  struct Case {
    float d[2];
    std::vector<float> ys;
  };
  store::DrawAttrsCurrent().lineStyle = 3;
  for (const Case& c : {Case{{1, 0}, {1}}, Case{{1, -1}, {1, -1}}, Case{{0, 0}, {}}}) {
    const size_t before = Live().size();
    ASSERT_EQ(editing::ParallelLinesMake(c.d, Line(0, 0, 10, 0, 5, 0), Pt(5, 5)), 0);
    const std::vector<Got> made = Made(before + 1);
    ASSERT_EQ(made.size(), c.ys.size());
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_NEAR(made[i].y(0), c.ys[i], 0.001f);
      EXPECT_EQ(made[i].style, editing::kParallelLineStyle);
      EXPECT_EQ(made[i].owner, editing::kOwnerParallelLine);
    }
    EXPECT_EQ(store::DrawAttrsCurrent().lineStyle, 3);
  }
  const float d[2] = {1, 1};
  EXPECT_EQ(editing::ParallelLinesMake(d, store::ValueEmpty(), Pt(5, 5)), 1);
  EXPECT_EQ(editing::ParallelLinesMake(d, Line(0, 0, 10, 0, 5, 0), store::ValueEmpty()), 1);
  EXPECT_EQ(store::DrawAttrsCurrent().lineStyle, 3) << "also on refusal";
}

TEST_F(Construct, StitchLinesAskUntilADistanceIsLeftEmpty) {
  const ValueHandle chain = List({Line(0, 0, 10, 0, 1, 0), Line(10, 0, 10, 10, 10, 1)});
  std::vector<ValueHandle> numbers, picks, points;
  int pickAsks = 0;
  editing::ConstructHooks h;
  h.number = [&](const char*) { return Next(numbers); };
  h.pick = [&](const char*, int16_t) {
    ++pickAsks;
    return Next(picks);
  };
  h.point = [&](const char*, int16_t) { return Next(points); };
  editing::ConstructHooksSet(h);

  SCOPED_TRACE("variant 2 with an empty second distance asks for no chain");
  numbers = {store::ValueNumberMake(1)};
  EXPECT_EQ(editing::StitchOutRun(2), 1);
  EXPECT_EQ(pickAsks, 0);

  SCOPED_TRACE("variant 2: two chains at 1 and 2, then no chain, then no distance");
  const size_t before = Live().size();
  numbers = {store::ValueNumberMake(1), store::ValueNumberMake(2)};
  picks = {chain};
  points = {Pt(5, 5)};
  EXPECT_EQ(editing::StitchOutRun(2), 1);
  const std::vector<Got> made = Made(before);
  ASSERT_EQ(made.size(), 4u) << "two pieces for each distance";
  for (const Got& g : made) {
    EXPECT_EQ(g.style, editing::kParallelLineStyle);
    EXPECT_EQ(g.owner, editing::kOwnerParallelLine);
  }
  EXPECT_NEAR(made[0].y(0), 1.0f, 0.001f);
  EXPECT_NEAR(made[0].x(1), 9.0f, 0.001f) << "the pieces meet at the inner corner";
  EXPECT_NEAR(made[2].y(0), 2.0f, 0.001f);
}

TEST_F(Construct, StitchLinesAgreeWithShapelysMitreOffset) {
  struct Case {
    std::vector<PointF> points;
    float d;
    PointF side;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}}, 1.0f, {5, 5}},
      {{{0, 0}, {10, 0}, {15, 8}, {5, 12}}, 0.75f, {9, 4}},
      {{{0, 0}, {10, 0}, {20, 3}}, 2.0f, {10, -5}},
  };
  std::ostringstream in;
  int k = 0;
  for (const Case& c : cases) {
    ValueHandle chain = store::ValueEmpty();
    for (size_t i = 0; i + 1 < c.points.size(); ++i)
      chain = store::ValueListAppend(chain, Line(c.points[i].x, c.points[i].y, c.points[i + 1].x,
                                                 c.points[i + 1].y, c.points[i].x, c.points[i].y));
    const size_t before = Live().size();
    const float d[1] = {c.d};
    ASSERT_EQ(editing::ChainOffsetsMake(1, chain, Pt(c.side.x, c.side.y), d), 0);
    const std::vector<Got> made = Made(before);
    ASSERT_EQ(made.size(), c.points.size() - 1);
    in << ++k << " " << c.d << " " << c.side.x << " " << c.side.y << " " << c.points.size();
    for (PointF p : c.points) in << " " << p.x << " " << p.y;
    in << " " << made.size() + 1 << " " << made[0].x(0) << " " << made[0].y(0);
    for (const Got& g : made) in << " " << g.x(1) << " " << g.y(1);
    in << "\n";
  }
  const oracle::Result ref = oracle::Run("stitch_offset.py", in.str());
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), std::size(cases));
  for (const auto& row : ref.rows) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_LT(row[1], 0.01) << "case " << row[0];
  }
}

// ---- pockets ----

TEST_F(Construct, PocketOutlineAndItsInnerLines) {
  struct Case {
    float height, rise, inner;
    int lines;
  };
  for (const Case c :
       {Case{4, 0, 0.9f, 4}, Case{4, 0, 3, 7}, Case{4, 1, 150, 104}, Case{-4, 0, 1, 5}}) {
    editing::PocketValues v;
    v.cornerX() = 1;
    v.cornerY() = 2;
    v.height() = c.height;
    v.width() = 6;
    v.rise() = c.rise;
    v.inner() = c.inner;
    const ValueHandle outline = editing::PocketOutline(v, 10, 10);
    ASSERT_EQ(store::ValueCount(outline), c.lines) << c.inner;
    ExpectLine(store::ValueListItems(outline, 1, 1), {11, 12}, {11, 12 + c.height});
    ExpectLine(store::ValueListItems(outline, 2, 2), {17, 12 + c.rise},
               {17, 12 + c.height + c.rise});
    if (c.lines > 4) {
      const float step = c.height / static_cast<float>(c.lines - 4 + 1);
      ExpectLine(store::ValueListItems(outline, 5, 5), {11, 12 + step}, {17, 12 + c.rise + step});
    }
  }
}

TEST_F(Construct, PocketSettingsFileIsSixFloats) {
  editing::PocketValues v;
  for (int i = 0; i < editing::kPocketValues; ++i) v.v[i] = 1.5f * static_cast<float>(i) - 2.0f;
  ASSERT_EQ(editing::PocketValuesWrite(v), 0);
  const std::vector<uint8_t> bytes = FileBytes("$$poket.par");
  ASSERT_EQ(bytes.size(), 24u);
  for (int i = 0; i < editing::kPocketValues; ++i) {
    float f = 0;
    std::memcpy(&f, bytes.data() + 4 * i, 4);  // little-endian, as the machine
    EXPECT_EQ(f, v.v[i]) << i;
  }
  editing::PocketValues back;
  ASSERT_EQ(editing::PocketValuesRead(back), 0);
  for (int i = 0; i < editing::kPocketValues; ++i) EXPECT_EQ(back.v[i], v.v[i]);
  // A value that is no number gives the zero defaults.
  std::vector<uint8_t> bad = bytes;
  const float nan = std::nanf("");
  std::memcpy(bad.data() + 8, &nan, 4);
  std::ofstream("$$poket.par", std::ios::binary)
      .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
  EXPECT_EQ(editing::PocketValuesRead(back), 1);
  for (float f : back.v) EXPECT_EQ(f, 0.0f);
}

TEST_F(Construct, PocketRunSavesAfterTheFormNotAfterThePoint) {
  std::vector<ValueHandle> points;
  editing::ConstructHooks h;
  h.point = [&](const char*, int16_t) { return Next(points); };
  editing::ConstructHooksSet(h);
  display::PanelDialogScriptPush({"sys$poke", 3, {}, {{0, 1.0f}, {2, 2.0f}}});
  EXPECT_EQ(editing::PocketRun(), 1) << "cancelled in the form";
  editing::PocketValues v;
  ASSERT_EQ(editing::PocketValuesRead(v), 0);
  EXPECT_EQ(v.height(), 2.0f) << "saved as it stood";

  display::PanelDialogScriptPush({"sys$poke", 1, {}, {{2, 5.0f}, {3, 4.0f}, {5, 1.0f}}});
  EXPECT_EQ(editing::PocketRun(), 1) << "no point";
  ASSERT_EQ(editing::PocketValuesRead(v), 0);
  EXPECT_EQ(v.height(), 2.0f) << "nothing saved without a point";
  EXPECT_TRUE(Live().empty());

  display::PanelDialogScriptPush({"sys$poke", 2, {}, {}});
  display::PanelDialogScriptPush({"sys$poke", 1, {}, {{2, 5.0f}, {3, 4.0f}, {5, 1.0f}}});
  points = {Pt(0, 0)};
  EXPECT_EQ(editing::PocketRun(), 0);
  EXPECT_EQ(Live().size(), 5u) << "the outline and one inner line";
  ASSERT_EQ(editing::PocketValuesRead(v), 0);
  EXPECT_EQ(v.height(), 5.0f);
  EXPECT_EQ(v.cornerX(), 0.0f) << "reset before";
}

// ---- auxiliary-line mode ----

TEST_F(Construct, AuxiliaryModeEntersLeavesAndParks) {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const store::AuxColourState& s = store::AuxColourMode();
  attrs.colour = 2;
  editing::AuxColourModeRun(2, store::ValueEmpty());
  EXPECT_EQ(attrs.colour, 4);
  editing::AuxColourModeRun(2, store::ValueEmpty());
  EXPECT_EQ(s.remembered, 2) << "entering twice keeps the first colour";
  const ValueHandle drawn = Line(0, 0, 1, 0, 0, 0, attrs.colour);
  (void)drawn;
  editing::AuxColourModeRun(1, store::ValueEmpty());
  EXPECT_EQ(attrs.colour, 2);
  EXPECT_EQ(s.on, 0);

  SCOPED_TRACE("leave after a reset whose colour was 0");
  attrs.colour = 0;
  editing::AuxColourModeRun(0, store::ValueEmpty());
  editing::AuxColourModeRun(1, store::ValueEmpty());
  EXPECT_EQ(attrs.colour, 7);

  SCOPED_TRACE("parked for a save and restored");
  attrs.colour = 3;
  editing::AuxColourModeRun(2, store::ValueEmpty());
  editing::AuxColourModeRun(-1, store::ValueEmpty());
  EXPECT_EQ(attrs.colour, 3) << "nothing saved in colour 4";
  EXPECT_EQ(s.on, 0);
  editing::AuxColourModeRun(-2, store::ValueEmpty());
  EXPECT_EQ(s.on, 1);
  EXPECT_EQ(s.remembered, 3);
  EXPECT_EQ(attrs.colour, 3) << "the colour stays until the mode is entered again";

  SCOPED_TRACE("hide leaves the mode; show clears the flag");
  editing::AuxColourModeRun(2, store::ValueEmpty());
  editing::AuxColourModeRun(4, store::ValueEmpty());
  EXPECT_EQ(s.hidden, 1);
  EXPECT_EQ(s.on, 0);
  EXPECT_EQ(attrs.colour, 3);
  editing::AuxColourModeRun(3, store::ValueEmpty());
  EXPECT_EQ(s.hidden, 0);
}

TEST_F(Construct, AuxiliaryLinesRecolouredAndDeleted) {
  EXPECT_EQ(editing::AuxColourModeRun(7, store::ValueEmpty()), 0) << "none to delete";
  EXPECT_TRUE(notches::EditRepairCalls().empty());
  const ValueHandle a = Line(0, 0, 1, 0, 0, 0), b = Line(0, 1, 1, 1, 0, 1);
  Line(0, 2, 1, 2, 0, 2, 4);
  EXPECT_EQ(editing::AuxColourModeRun(6, store::ValueEmpty()), 1);
  ASSERT_EQ(editing::AuxColourModeRun(6, List({a, b})), 0);
  EXPECT_EQ(Live()[0].colour, 4);
  ASSERT_EQ(editing::AuxColourModeRun(5, List({b})), 0);
  EXPECT_EQ(Live()[1].colour, 7);
  ASSERT_EQ(editing::AuxColourModeRun(7, store::ValueEmpty()), 0);
  const std::vector<Got> left = Live();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NEAR(left[0].y(0), 1.0f, 0.001f);
  ASSERT_EQ(notches::EditRepairCalls().size(), 1u) << "the deletion follow-up ran first";
  EXPECT_EQ(notches::EditRepairCalls()[0].mode, 4);
  EXPECT_EQ(notches::EditRepairCalls()[0].count, 2);
}

}  // namespace
