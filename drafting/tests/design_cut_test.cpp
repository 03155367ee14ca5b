// The design cut: the pivot modes, the crossings and their parameters, the
// cut of a piece with its sorting into the staying and moving parts, the
// grading links and the order in which the notch and seam follow-up is
// called; a straight cut through a closed piece is compared with shapely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "drafting/cuts/design_cut.h"
#include "drafting/design_input.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/followups/follow_log.h"
#include "shape/tests/oracle_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace drafting {
namespace {

using store::ValueHandle;

struct Stored {
  int16_t kind = 0;
  std::vector<float> rec;
  int16_t master = 0;
};

class DesignCutTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    store::DrawAttrsCurrent().size = 1;
    geometry::CurveReset();
    notches::FollowCallsReset();
    store::OperationInputSet(nullptr);
  }
  void TearDown() override {
    store::OperationInputSet(nullptr);
    notches::FollowCallsReset();
    WorkValueTest::TearDown();
  }

  static int16_t Store(int16_t kind, const std::vector<float>& rec, int16_t count = 0) {
    store::ElementScratchBuffers sc;
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = count;
    const int16_t attrs[store::kAttrCount] = {store::DrawAttrsCurrent().size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    return Store(store::kKindLine, {x1, y1, x2, y2});
  }
  static int16_t Arc(float cx, float cy, float r, float s, float e) {
    return Store(store::kKindArc, {cx, cy, r, s, e});
  }
  static int16_t Polyline(const std::vector<PointF>& p) {
    std::vector<float> rec;
    for (const PointF& q : p) rec.insert(rec.end(), {q.x, q.y});
    return Store(store::kKindPolyline, rec, static_cast<int16_t>(p.size()));
  }
  static ValueHandle Ref(int16_t n, float x = 0.0f, float y = 0.0f) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  static ValueHandle Refs(const std::vector<int16_t>& numbers) {
    std::vector<ValueHandle> refs;
    for (int16_t n : numbers) refs.push_back(Ref(n));
    return store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                       static_cast<int>(refs.size()));
  }
  static std::vector<int16_t> Numbers(ValueHandle list) {
    std::vector<int16_t> out;
    for (int n : notches::FollowListNumbers(list)) out.push_back(static_cast<int16_t>(n));
    return out;
  }
  static Stored Get(int16_t n) {
    Stored s;
    store::ElementScratchBuffers sc;
    store::ElementGet(1, n, &s.kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    s.rec.assign(sc.rec, sc.rec + 8);
    store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoMaster, &s.master);
    return s;
  }
  // Every live element of the work file.
  static std::vector<int16_t> Live() {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(n, &kind, &size, &master) == 0) out.push_back(n);
    }
    return out;
  }
  static bool IsLine(int16_t n, float x1, float y1, float x2, float y2, float tol = 0.002f) {
    const Stored s = Get(n);
    if (s.kind != store::kKindLine) return false;
    auto near = [&](float a, float b) { return std::fabs(a - b) <= tol; };
    const float* r = s.rec.data();
    return (near(r[0], x1) && near(r[1], y1) && near(r[2], x2) && near(r[3], y2)) ||
           (near(r[0], x2) && near(r[1], y2) && near(r[2], x1) && near(r[3], y1));
  }
  static bool HasLine(float x1, float y1, float x2, float y2) {
    for (int16_t n : Live())
      if (IsLine(n, x1, y1, x2, y2)) return true;
    return false;
  }

  struct Cut {
    int16_t status = 0;
    std::vector<int16_t> staying, moving;
  };
  static Cut Apply(PointF a, PointF b, float angle, const std::vector<int16_t>& piece,
                   const std::vector<int16_t>& cutLine, PointF side, int16_t mode) {
    CutLink none;
    return Apply(a, b, angle, piece, cutLine, side, mode, none);
  }
  // The same in one size of a graded cut that keeps `link`.
  static Cut Apply(PointF a, PointF b, float angle, const std::vector<int16_t>& piece,
                   const std::vector<int16_t>& cutLine, PointF side, int16_t mode, CutLink& link) {
    Cut c;
    ValueHandle staying, moving;
    PointF reference = side;
    c.status = DesignCutApply(a, b, angle, Refs(piece), Refs(cutLine), side, reference, mode,
                              staying, moving, link);
    c.staying = Numbers(staying);
    c.moving = Numbers(moving);
    return c;
  }
};

ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
ValueHandle N(float x) { return store::ValueNumberMake(x); }

// ---- pivot modes ---------------------------------------------------------------

TEST_F(DesignCutTest, PivotModesGiveTheirTransforms) {
  // The cut line runs from (0,0) to (0,10); its start is the end at (0,0).
  const int16_t cut = Line(0, 0, 0, 10);
  const ValueHandle line = Ref(cut, 0, 1);
  const ValueHandle start = P(0, 0);
  struct Case {
    int16_t mode;
    ValueHandle first, second, side;
    int16_t status;
    PointF a, b;
    float angle;
  };
  const float chord9 = static_cast<float>(2.0 * std::asin(4.0 / 20.0) * 180.0 / 3.14159263);
  const Case cases[] = {
      {1, store::ValueListCombine(P(1, 1), P(4, 5)), {}, {}, 0, {1, 1}, {4, 5}, 0},
      {1, P(1, 1), {}, {}, 1, {}, {}, 0},
      {2, N(3), {}, {}, 0, {0, 0}, {0, 3}, 0},
      {3, N(3), {}, {}, 0, {0, 0}, {0, -3}, 0},
      {4, N(3), {}, {}, 0, {0, 0}, {-3, 0}, 0},
      {5, N(3), {}, {}, 0, {0, 0}, {3, 0}, 0},
      {5, N(0), {}, {}, 1, {}, {}, 0},
      {5, N(-2), {}, {}, 1, {}, {}, 0},
      // Square to the line, toward the side pick on the left (x < 0).
      {6, N(2), {}, P(-4, 5), 0, {0, 0}, {-2, 0}, 0},
      {6, N(2), {}, {}, 1, {}, {}, 0},
      // Turned about the start; negated when the side pick is right of it.
      {7, N(30), {}, P(-1, 5), 0, {0, 0}, {0, 0}, 30},
      {7, N(30), {}, P(1, 5), 0, {0, 0}, {0, 0}, -30},
      // The angle at the start from the first point to the second.
      {8, store::ValueListCombine(P(1, 0), P(0, 1)), {}, {}, 0, {0, 0}, {0, 0}, 90},
      {9, N(4), {}, P(-1, 5), 0, {0, 0}, {0, 0}, chord9},
      {9, N(-4), {}, P(-1, 5), 0, {0, 0}, {0, 0}, -chord9},
      // A chord longer than the circle allows gives no turn.
      {9, N(25), {}, P(-1, 5), 0, {0, 0}, {0, 0}, 0},
      {9, N(4), {}, {}, 1, {}, {}, 0},
      // The same opening at both ends is a pure shift square to the line.
      {10, N(2), N(2), P(-1, 5), 0, {0, 0}, {-2, 0}, 0},
      {11, N(2), N(2), P(-1, 5), 1, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    PointF a{99, 99}, b{99, 99};
    float angle = 5.0f;
    const ValueHandle amounts[2] = {c.first, c.second};
    EXPECT_EQ(DesignPivotCompute(c.mode, line, start, amounts, c.side, a, b, angle), c.status);
    EXPECT_NEAR(angle, c.angle, 1e-3);
    if (c.status != 0) {
      EXPECT_EQ(a.x, 99.0f);
      continue;
    }
    EXPECT_NEAR(a.x, c.a.x, 1e-4);
    EXPECT_NEAR(a.y, c.a.y, 1e-4);
    EXPECT_NEAR(b.x, c.b.x, 1e-4);
    EXPECT_NEAR(b.y, c.b.y, 1e-4);
  }
}

TEST_F(DesignCutTest, TwoAmountsOpenTheStartAndTheEndByThem) {
  const int16_t cut = Line(0, 0, 0, 10);
  const ValueHandle amounts[2] = {N(1), N(3)};
  PointF a, b;
  float angle = 0;
  ASSERT_EQ(DesignPivotCompute(10, Ref(cut), P(0, 0), amounts, P(-1, 5), a, b, angle), 0);
  // The cut's start moves by the first amount, its end by the second.
  auto carry = [&](PointF p) {
    const double t = angle * 3.141592653589793 / 180.0;
    const double x = p.x - a.x, y = p.y - a.y;
    return PointF{static_cast<float>(std::cos(t) * x - std::sin(t) * y + b.x),
                  static_cast<float>(std::sin(t) * x + std::cos(t) * y + b.y)};
  };
  const PointF s = carry({0, 0}), e = carry({0, 10});
  EXPECT_NEAR(std::hypot(s.x, s.y), 1.0, 1e-3);
  EXPECT_NEAR(std::hypot(e.x, e.y - 10), 3.0, 1e-3);
  EXPECT_LT(s.x, 0.0f);
  EXPECT_LT(e.x, 0.0f);
}

// ---- boxes, runs and crossings -------------------------------------------------

TEST_F(DesignCutTest, BoxesOverlapWidenedAndRunsFollowTheBox) {
  BoundBox out;
  EXPECT_EQ(BoxOverlapWidened({0, 0, 5, 5}, {4, 4, 9, 9}, out), 0);
  EXPECT_NEAR(out.xmin, 3.99f, 1e-5);
  EXPECT_NEAR(out.xmax, 5.01f, 1e-5);
  EXPECT_EQ(BoxOverlapWidened({0, 0, 5, 5}, {5.03f, 0, 9, 9}, out), 1);
  // Touching within the widening still meets.
  EXPECT_EQ(BoxOverlapWidened({0, 0, 5, 5}, {5.015f, 0, 9, 9}, out), 0);

  // A polyline leaving and re-entering the box gives two runs; points
  // outside on one side only move the run's start.
  const PointF pts[] = {{-5, 1}, {-4, 1}, {1, 1}, {2, 1}, {6, 1}, {7, 1}, {8, 2}, {2, 3}, {3, 3}};
  std::vector<int16_t> runs;
  ASSERT_EQ(PolylineBoxRuns(pts, 9, {0, 0, 4, 4}, runs), 2);
  EXPECT_EQ(runs, (std::vector<int16_t>{2, 5, 7, 9}));
}

TEST_F(DesignCutTest, AnElementCrossingMoreThanEightTimesIsNotCut) {
  std::vector<PointF> zigzag;
  for (int i = 0; i <= 10; ++i)
    zigzag.push_back(PointF{static_cast<float>(i), i % 2 ? 1.0f : -1.0f});
  const PointF element[] = {{-1, 0}, {11, 0}};
  PointF crossings[kCrossingTableMax];
  int16_t count = 9;
  EXPECT_EQ(DesignOutlineCut(zigzag.data(), 11, {0, -1, 10, 1}, element, 2, {-1, 0, 11, 0},
                             crossings, count),
            1);
  EXPECT_EQ(count, 0);
  // Eight crossings fit the table between the two ends.
  EXPECT_EQ(DesignOutlineCut(zigzag.data(), 9, {0, -1, 8, 1}, element, 2, {-1, 0, 11, 0}, crossings,
                             count),
            0);
  EXPECT_EQ(count, 10);
}

// ---- the cut of a piece --------------------------------------------------------

TEST_F(DesignCutTest, ALineCrossedTwiceBecomesThreeAndTheMiddleGoesByItsOwnMiddle) {
  const int16_t line = Line(0, 0, 10, 0);
  // A V whose legs cross the line at 3.5 and 6.5; the side point lies inside.
  const int16_t vee = Polyline({{2, 3}, {5, -3}, {8, 3}});
  const Cut c = Apply({0, 0}, {0, 1}, 0, {line}, {vee}, {5, 2}, kCutMovingOnly);
  ASSERT_EQ(c.status, 0);
  EXPECT_TRUE(IsLine(line, 0, 0, 3.5f, 0));
  EXPECT_TRUE(HasLine(3.5f, 1, 6.5f, 1));
  EXPECT_TRUE(HasLine(6.5f, 0, 10, 0));
  // The middle piece and the moved copy of the cut line.
  ASSERT_EQ(c.moving.size(), 2u);
  EXPECT_TRUE(IsLine(c.moving[0], 3.5f, 1, 6.5f, 1));
  EXPECT_EQ(Get(c.moving[1]).kind, store::kKindPolyline);
  EXPECT_NEAR(Get(c.moving[1]).rec[1], 4.0f, 1e-4);
  EXPECT_EQ(Get(vee).rec[1], 3.0f) << "the cut line itself stays";
}

TEST_F(DesignCutTest, CutsOfLinesAndCircles) {
  struct Case {
    const char* what;
    std::vector<float> element;  // a line (4) or an arc (5)
    std::vector<float> cut;      // one line
    size_t pieces;
  };
  const Case cases[] = {
      {"crossings 0.03 apart leave no sliver", {0, 0, 10, 0}, {}, 2},
      {"a cut ending on the line still cuts", {0, 0, 10, 0}, {5, 0, 5, 5}, 2},
      {"a cut short of the line by 0.6 does not", {0, 0, 10, 0}, {5, 0.6f, 5, 5}, 1},
      {"a circle crossed twice", {0, 0, 5, 0, 360}, {0, -10, 0, 10}, 2},
      {"a circle crossed once", {0, 0, 5, 0, 360}, {0, 0, 0, 10}, 1},
      {"an arc crossed across its start angle", {0, 0, 5, 300, 60}, {4, -10, 4, 10}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const int16_t e =
        c.element.size() == 4
            ? Line(c.element[0], c.element[1], c.element[2], c.element[3])
            : Arc(c.element[0], c.element[1], c.element[2], c.element[3], c.element[4]);
    std::vector<int16_t> cut;
    if (c.cut.empty()) {
      // Two vertical lines 0.03 apart, one cut line of two elements.
      cut = {Line(5, -5, 5, 5), Line(5.03f, 5, 5.03f, -5)};
    } else {
      cut = {Line(c.cut[0], c.cut[1], c.cut[2], c.cut[3])};
    }
    const Cut r = Apply({0, 0}, {0, 0}, 0, {e}, cut, {20, 1}, kCutBoth);
    ASSERT_EQ(r.status, 0);
    const size_t made = r.staying.size() + r.moving.size() - cut.size();
    // The pieces: every element of the piece goes to one list; the cut-line
    // copies go to the moving list and the cut-line elements are not in the
    // piece.
    EXPECT_EQ(made, c.pieces);
    if (c.element.size() == 5 && c.pieces == 2) {
      // Two arcs covering the circle: 90..270 and 270..90.
      std::vector<std::pair<float, float>> spans;
      for (int16_t n : Live())
        if (Get(n).kind == store::kKindArc) spans.push_back({Get(n).rec[3], Get(n).rec[4]});
      ASSERT_EQ(spans.size(), 2u);
      std::sort(spans.begin(), spans.end());
      EXPECT_NEAR(spans[0].first, 90, 0.05);
      EXPECT_NEAR(spans[0].second, 270, 0.05);
      EXPECT_NEAR(spans[1].first, 270, 0.05);
      EXPECT_NEAR(spans[1].second, 90, 0.05);
    }
  }
}

TEST_F(DesignCutTest, ASidePointOnTheCutLineMovesOnlyWhatLiesOnIt) {
  const int16_t cut = Line(0, -10, 0, 10);
  const int16_t on = Line(0, 2, 0, 4);
  const int16_t off = Line(1, 1, 2, 2);
  const Cut c = Apply({0, 0}, {1, 0}, 0, {on, off, cut}, {cut}, {0, 0}, kCutBoth);
  ASSERT_EQ(c.status, 0);
  EXPECT_TRUE(IsLine(on, 1, 2, 1, 4));
  EXPECT_TRUE(IsLine(off, 1, 1, 2, 2));
  EXPECT_TRUE(IsLine(cut, 0, -10, 0, 10)) << "the cut line never moves";
  EXPECT_EQ(c.staying, (std::vector<int16_t>{off}));
  ASSERT_EQ(c.moving.size(), 3u);
  EXPECT_EQ(c.moving[0], on);
  EXPECT_EQ(c.moving[1], cut) << "sorted with the side it has (none)";
  EXPECT_TRUE(IsLine(c.moving[2], 1, -10, 1, 10));
}

TEST_F(DesignCutTest, SeparationCopiesTheMovingPartAndLeavesThePiece) {
  const std::vector<int16_t> square = {Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 10),
                                       Line(0, 10, 0, 0)};
  const int16_t cut = Line(5, -1, 5, 11);
  const Cut c = Apply({0, 0}, {20, 0}, 0, square, {cut}, {8, 5}, kCutSeparate);
  ASSERT_EQ(c.status, 0);
  EXPECT_TRUE(IsLine(square[0], 0, 0, 10, 0));
  EXPECT_TRUE(IsLine(square[1], 10, 0, 10, 10));
  EXPECT_TRUE(IsLine(square[2], 10, 10, 0, 10));
  EXPECT_TRUE(IsLine(square[3], 0, 10, 0, 0));
  EXPECT_TRUE(c.staying.empty());
  // The right half's three sides and the cut, 20 to the right.
  ASSERT_EQ(c.moving.size(), 4u);
  for (int16_t n : c.moving) EXPECT_GT(n, cut);
  EXPECT_TRUE(IsLine(c.moving[0], 25, 0, 30, 0));
  EXPECT_TRUE(IsLine(c.moving[1], 30, 0, 30, 10));
  EXPECT_TRUE(IsLine(c.moving[2], 30, 10, 25, 10));
  EXPECT_TRUE(IsLine(c.moving[3], 25, -1, 25, 11));
}

TEST_F(DesignCutTest, TheFollowUpIsCalledInItsOrder) {
  const int16_t bottom = Line(0, 0, 10, 0);
  const int16_t left = Line(0, 10, 0, 0);
  const int16_t cut = Line(5, -1, 5, 11);
  // The side point is nearer the cut's start (5,-1): the cut runs up and
  // the point lies on its right.
  const Cut c = Apply({0, 0}, {1, 0}, 0, {bottom, left}, {cut}, {8, 4}, kCutMovingOnly);
  ASSERT_EQ(c.status, 0);
  const int16_t piece = c.moving[0];  // the right part of the bottom
  const int16_t copy = c.moving[1];
  using Calls = std::vector<notches::FollowCall>;
  const Calls& calls = notches::FollowCalls();
  std::ostringstream seen;
  for (const auto& call : calls) {
    seen << call.name;
    for (int a : call.args) seen << ' ' << a;
    seen << '\n';
  }
  std::ostringstream want;
  want << "CutSeamRefCheck 1 " << cut << " -1\n"
       << "EditSnapshotTake 1 " << bottom << "\n"
       << "EditFollowUpRun 5 " << bottom << ' ' << piece << "\n"
       << "EditSnapshotTake 1 " << left << "\n"
       << "CutSeamElementNote 0 " << copy << "\n"
       << "CutSeamRecordRebuild 0\n";
  EXPECT_EQ(seen.str(), want.str());
}

// Cut and open passes the cut line's start as the chain reference and the
// user's side point apart from it. When the seam check has changed the cut
// line (answer 2) the polyline is made again from that same start: the part
// on the side point's side moves whichever way the check answered.
TEST_F(DesignCutTest, TheSidePointsPartMovesWhateverTheSeamCheckAnswers) {
  for (int16_t answer : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "seam check answers " << answer);
    TearDown();
    SetUp();
    const std::vector<int16_t> square = {Line(0, 0, 10, 0), Line(10, 0, 10, 10),
                                         Line(10, 10, 0, 10), Line(0, 10, 0, 0)};
    const int16_t cut = Line(5, -1, 5, 11);
    notches::CutSeamRefCheckAnswerSet(answer);
    PointF reference{5, -1};
    ValueHandle staying, moving;
    ASSERT_EQ(DesignCutApply({0, 0}, {3, 0}, 0.0f, Refs(square), Refs({cut}), {8, 9}, reference,
                             kCutMovingOnly, staying, moving),
              0);
    // The right edge carried 3 to the right, the left edge where it was.
    EXPECT_TRUE(IsLine(square[1], 13, 0, 13, 10));
    EXPECT_TRUE(IsLine(square[3], 0, 10, 0, 0));
    EXPECT_TRUE(HasLine(8, 0, 13, 0));
    EXPECT_TRUE(HasLine(0, 0, 5, 0));
    // The chain reference comes back as the cut line's far end.
    EXPECT_NEAR(reference.y, 11.0f, 0.6f);
    notches::CutSeamRefCheckAnswerSet(0);
  }
}

TEST_F(DesignCutTest, SeparationRecordsEachCopyAndSplitsTheRecord) {
  const int16_t bottom = Line(0, 0, 10, 0);
  const int16_t cut = Line(5, -1, 5, 11);
  const Cut c = Apply({0, 0}, {20, 0}, 0, {bottom}, {cut}, {8, 5}, kCutSeparate);
  ASSERT_EQ(c.moving.size(), 2u);
  std::vector<std::string> names;
  for (const auto& call : notches::FollowCalls()) names.push_back(call.name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "CutSeamRefCheckAlt", "EditSnapshotTake", "EditFollowUpRun",
                       "EditFollowUpRun", "EditSnapshotTake", "EditFollowUpRun",
                       "CutSeamElementNote", "SeparateSeamRecordSplit", "SeparateNotchFollow"}));
  // The uncut pass of a cut element in separation: the list of fewer than
  // two makes no repair; each moved copy is paired with its element.
  const auto& calls = notches::FollowCalls();
  EXPECT_EQ(calls[2].args, (std::vector<int>{6, bottom, c.moving[0]}));
  EXPECT_EQ(calls[3].args, (std::vector<int>{5}));
  EXPECT_EQ(calls[5].args, (std::vector<int>{6, cut, c.moving[1]}));
}

TEST_F(DesignCutTest, ARefusedSeamCheckChangesNothingAndNoElementIsLeftOut) {
  const int16_t bottom = Line(0, 0, 10, 0);
  const int16_t cut = Line(5, -1, 5, 11);
  notches::CutSeamRefCheckAnswerSet(1);
  const int16_t count = store::WorkFileSlot(1).elementCount;
  Cut c = Apply({0, 0}, {1, 0}, 0, {bottom}, {cut}, {8, 5}, kCutMovingOnly);
  EXPECT_EQ(c.status, 1);
  EXPECT_TRUE(c.moving.empty());
  EXPECT_TRUE(IsLine(bottom, 0, 0, 10, 0));
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, count);
  notches::CutSeamRefCheckAnswerSet(0);

  // However large the piece, every element goes to one of the lists.
  std::vector<int16_t> many;
  for (int k = 0; k < 600; ++k) many.push_back(Line(0, 0.01f * k, 10, 0.01f * k));
  c = Apply({0, 0}, {0, 0}, 0, many, {cut}, {8, 4}, kCutBoth);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.staying.size() + c.moving.size(), 2u * 600u + 1u);
}

TEST_F(DesignCutTest, NewElementsAreLinkedForGradingOnlyInTheLinkSize) {
  const int16_t cut = Line(5, -1, 5, 41);
  const int16_t base = Line(0, 0, 10, 0);
  // No link size: no link written.
  CutLink link;
  Cut c = Apply({0, 0}, {1, 0}, 0, {base}, {cut}, {8, 5}, kCutMovingOnly, link);
  for (int16_t n : c.moving) EXPECT_EQ(Get(n).master, 0);

  // The link size makes every new element its own master ...
  link.size = 1;
  const int16_t second = Line(0, 20, 10, 20);
  c = Apply({0, 0}, {1, 0}, 0, {second}, {cut}, {8, 25}, kCutMovingOnly, link);
  ASSERT_EQ(c.moving.size(), 2u);
  EXPECT_EQ(link.table, c.moving);
  for (int16_t n : c.moving) EXPECT_EQ(Get(n).master, n);
  // ... and the same cut in another size links the k-th new element to the
  // k-th of the link size.
  store::DrawAttrsCurrent().size = 2;
  const int16_t other = Line(0, 30, 10, 30);
  const std::vector<int16_t> table = link.table;
  c = Apply({0, 0}, {1, 0}, 0, {other}, {cut}, {8, 35}, kCutMovingOnly, link);
  ASSERT_EQ(c.moving.size(), 2u);
  EXPECT_EQ(Get(c.moving[0]).master, table[0]);
  EXPECT_EQ(Get(c.moving[1]).master, table[1]);
  EXPECT_EQ(link.table, table) << "only the link size rewrites the table";
  // A link size out of range is cleared.
  link.size = 101;
  Apply({0, 0}, {1, 0}, 0, {other}, {cut}, {8, 35}, kCutMovingOnly, link);
  EXPECT_EQ(link.size, 0);
}

// The other sizes of a graded cut find no seam record of their own: each
// regenerates those the reference size's cut left, so a cut that finds
// none, or whose seam check refuses it, hands the link's records on.
TEST_F(DesignCutTest, ACutThatFindsNoSeamRecordHandsOnTheLinksRecords) {
  const int16_t cut = Line(5, -1, 5, 41);
  CutLink link;
  link.seamRecords = {7, 9};
  Cut c = Apply({0, 0}, {1, 0}, 0, {Line(0, 0, 10, 0)}, {cut}, {8, 5}, kCutMovingOnly, link);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.moving.size(), 2u) << "the line was cut";
  EXPECT_EQ(link.seamRecords.oldRecord, 7);
  EXPECT_EQ(link.seamRecords.newRecord, 9);

  notches::CutSeamRefCheckAnswerSet(1);
  c = Apply({0, 0}, {1, 0}, 0, {Line(0, 20, 10, 20)}, {cut}, {8, 25}, kCutMovingOnly, link);
  notches::CutSeamRefCheckAnswerSet(0);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(link.seamRecords.oldRecord, 7);
  EXPECT_EQ(link.seamRecords.newRecord, 9);
}

// ---- compared with shapely -----------------------------------------------------

// The closed outline the segments of the listed lines form, in chain order.
std::vector<PointF> Outline(const std::vector<int16_t>& numbers) {
  std::vector<std::pair<PointF, PointF>> segs;
  store::ElementScratchBuffers sc;
  for (int16_t n : numbers) {
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    if (kind == store::kKindLine) segs.push_back({{sc.rec[0], sc.rec[1]}, {sc.rec[2], sc.rec[3]}});
  }
  std::vector<PointF> out;
  if (segs.empty()) return out;
  auto same = [](PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y) < 0.01; };
  out.push_back(segs[0].first);
  PointF end = segs[0].second;
  segs.erase(segs.begin());
  while (!segs.empty()) {
    out.push_back(end);
    bool found = false;
    for (size_t i = 0; i < segs.size() && !found; ++i) {
      if (same(segs[i].first, end)) {
        end = segs[i].second;
      } else if (same(segs[i].second, end)) {
        end = segs[i].first;
      } else {
        continue;
      }
      segs.erase(segs.begin() + static_cast<long>(i));
      found = true;
    }
    if (!found) break;
  }
  return out;
}

// The cut lines end on the outline (the cut reaches 0.5 past them), so that
// both sides close.
TEST_F(DesignCutTest, AStraightCutThroughAClosedPieceMatchesShapely) {
  struct Case {
    std::vector<PointF> corners;
    PointF c1, c2, side;
    int16_t mode;  // 3: shift down by 2; 7: turn by 15 degrees
  };
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {4, 0}, {6, 10}, {9, 5}, 3},
      {{{0, 0}, {12, 0}, {14, 6}, {6, 11}, {-2, 7}}, {2, 0}, {10, 8.5f}, {12, 3}, 3},
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {4, 0}, {6, 10}, {9, 5}, 7},
      {{{0, 0}, {12, 0}, {14, 6}, {6, 11}, {-2, 7}}, {2, 0}, {10, 8.5f}, {12, 3}, 7},
  };
  std::ostringstream in;
  in.precision(9);
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    std::vector<int16_t> piece;
    for (size_t i = 0; i < c.corners.size(); ++i) {
      const PointF a = c.corners[i], b = c.corners[(i + 1) % c.corners.size()];
      piece.push_back(Line(a.x, a.y, b.x, b.y));
    }
    const int16_t cut = Line(c.c1.x, c.c1.y, c.c2.x, c.c2.y);
    const ValueHandle amounts[2] = {N(c.mode == 3 ? 2.0f : 15.0f), {}};
    PointF a, b;
    float angle = 0;
    ASSERT_EQ(DesignPivotCompute(c.mode, Ref(cut), P(c.c1.x, c.c1.y), amounts,
                                 P(c.side.x, c.side.y), a, b, angle),
              0);
    piece.push_back(cut);
    const Cut r = Apply(a, b, angle, piece, {cut}, c.side, kCutBoth);
    ASSERT_EQ(r.status, 0);
    std::vector<int16_t> staying = r.staying;
    const std::vector<PointF> stay = Outline(staying), move = Outline(r.moving);
    in << c.corners.size();
    for (const PointF& p : c.corners) in << ' ' << p.x << ' ' << p.y;
    in << ' ' << c.c1.x << ' ' << c.c1.y << ' ' << c.c2.x << ' ' << c.c2.y << ' ' << c.side.x << ' '
       << c.side.y << ' ' << b.x - a.x << ' ' << b.y - a.y << ' ' << angle << ' ' << a.x << ' '
       << a.y << ' ' << stay.size();
    for (const PointF& p : stay) in << ' ' << p.x << ' ' << p.y;
    in << ' ' << move.size();
    for (const PointF& p : move) in << ' ' << p.x << ' ' << p.y;
    in << '\n';
  }
  const oracle::Result ref = oracle::Run("cut_split.py", in.str());
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), std::size(cases));
  for (size_t i = 0; i < ref.rows.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<double>& row = ref.rows[i];
    ASSERT_EQ(row.size(), 4u);
    ASSERT_GT(row[0], 0.0);
    EXPECT_LT(row[2], 1e-3 * row[0]) << "the staying side";
    EXPECT_LT(row[3], 1e-3 * row[1]) << "the moving side";
  }
}

}  // namespace
}  // namespace drafting
