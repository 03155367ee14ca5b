// The tuck solver: panels opened at the tuck lines and turned until the
// piece spans along the base line what it spanned, laid back onto the base
// line; the limit-line and two-edge layouts; the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drafting/tests/design_input_fixture.h"
#include "drafting/darts/tuck.h"
#include "geometry/primitives.h"

namespace drafting {
namespace {

// Base line (0,0)-(30,0); upright tuck lines of height h at the xs, each of
// the width.
TuckLayout OnBase(std::vector<float> xs, float width, float h = 10.0f) {
  TuckLayout t;
  // With type 1 each pair shrinks to a single point, an end of the base line. Types 2 and 3 put
  // two different points in a pair, giving an edge with a direction.
  t.type = 1;
  t.bs = {0, 0};
  t.be = {30, 0};
  // An entry is the far end, the base end and the width to open, in that order.
  for (float x : xs) t.entries.push_back({{x, h}, {x, 0}, width});
  t.startPair[0] = t.startPair[1] = t.bs;
  t.endPair[0] = t.endPair[1] = t.be;
  // The span to keep is the base line's length, so it has to change together with bs and be.
  t.target = 30.0f;
  return t;
}

// The panels keep their shapes: every distance between their points.
void ExpectRigid(const std::vector<TuckPanel>& before, const std::vector<TuckPanel>& after) {
  // A size mismatch leaves this helper only; the calling test goes on with its own expectations.
  ASSERT_EQ(before.size(), after.size());
  for (size_t k = 0; k < before.size(); ++k)
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j)
        EXPECT_NEAR(geometry::PointDistanceF(before[k].p[i], before[k].p[j]),
                    geometry::PointDistanceF(after[k].p[i], after[k].p[j]), 2e-3)
            << "panel " << k;
}

TEST(Tuck, OpensAtTheFarEndsAndKeepsTheBaseSpan) {
  TuckLayout t = OnBase({10, 20}, 2.0f);
  // The unsolved panels are made from the same layout first, to have shapes to compare with. Two
  // tuck lines give three panels.
  const std::vector<TuckPanel> before = TuckPanelsMake(t);
  std::vector<TuckPanel> p;
  ASSERT_EQ(TuckSolve(t, p), 0);
  ExpectRigid(before, p);
  // The base start is the fixed point, so the first panel's near corner stays at (0,0).
  EXPECT_NEAR(p.front().p[1].x, 0.0f, 1e-3);
  EXPECT_NEAR(p.front().p[1].y, 0.0f, 1e-3);
  EXPECT_NEAR(geometry::PointDistanceF(p.front().p[1], p.back().p[3]), 30.0f, 0.011f)
      << "the span is kept";
  EXPECT_NEAR(p.back().p[3].y, 0.0f, 1e-3) << "laid onto the base line";
  for (size_t l = 0; l < 2; ++l) {
    // Corners 2 and 3 are a panel's right edge and corners 0 and 1 the next one's left edge, far
    // end first, so these distances are the tuck's opening at either end.
    const float farGap = geometry::PointDistanceF(p[l].p[2], p[l + 1].p[0]);
    const float baseGap = geometry::PointDistanceF(p[l].p[3], p[l + 1].p[1]);
    EXPECT_GT(farGap, 1.0f) << "tuck " << l << " opens at its far end";
    EXPECT_LT(baseGap, farGap) << "tuck " << l;
  }
}

TEST(Tuck, LinesPickedFromTheOtherEndGiveTheSameTucks) {
  TuckLayout a = OnBase({10, 20}, 2.0f);
  TuckLayout b = OnBase({20, 10}, 2.0f);
  std::swap(b.bs, b.be);
  // The pairs are copies made by OnBase from the unswapped ends, so they must be set again after
  // the swap.
  b.startPair[0] = b.startPair[1] = b.bs;
  b.endPair[0] = b.endPair[1] = b.be;
  std::vector<TuckPanel> pa, pb;
  ASSERT_EQ(TuckSolve(a, pa), 0);
  ASSERT_EQ(TuckSolve(b, pb), 0);
  // The far ends of the tuck lines, however ordered, lie at the same places.
  auto farEnds = [](const std::vector<TuckPanel>& p) {
    std::vector<float> xs;
    // Both sides of each opening are collected, then sorted because the reversed layout lists its
    // panels from the right. Writing l + 1 < size keeps an empty list from wrapping round.
    for (size_t l = 0; l + 1 < p.size(); ++l)
      xs.push_back(p[l].p[2].x), xs.push_back(p[l + 1].p[0].x);
    std::sort(xs.begin(), xs.end());
    return xs;
  };
  const std::vector<float> fa = farEnds(pa), fb = farEnds(pb);
  ASSERT_EQ(fa.size(), fb.size());
  for (size_t i = 0; i < fa.size(); ++i) EXPECT_NEAR(fa[i], fb[i], 0.05f) << i;
}

TEST(Tuck, ToALimitLineKeepsTheDistanceFromIt) {
  // Limit line x = 0 from (0,10) to (0,0): the base line's far end stays
  // 30 from it.
  TuckLayout t = OnBase({10, 20}, 2.0f);
  t.type = 2;
  t.startPair[0] = {0, 10};
  t.startPair[1] = {0, 0};
  std::vector<TuckPanel> p;
  ASSERT_EQ(TuckSolve(t, p), 0);
  EXPECT_NEAR(p.back().p[3].x, 30.0f, 1e-3) << "the last panel's base end on the base line's end";
  EXPECT_NEAR(p.back().p[3].y, 0.0f, 1e-3);
  // The first panel's left edge was upright, so equal x at both its ends means it has not turned.
  EXPECT_NEAR(p.front().p[0].x - p.front().p[1].x, 0.0f, 2e-3)
      << "the limit line keeps its direction";
  // With an upright limit line the distance from it is just the difference in x.
  EXPECT_NEAR(std::fabs(p.front().p[1].x - p.back().p[3].x), 30.0f, 0.011f);
}

TEST(Tuck, BetweenTwoEdgesFindsItsWidth) {
  // Edges from X (0,0) to (30,0) and to (30,-3); the cross line y = 10 from
  // Y (0,10) to Q (30,10); two tuck lines between them.
  TuckLayout t;
  t.type = 3;
  t.bs = {0, 0};
  t.be = {30, 0};
  t.y = {0, 10};
  // The edges end 3 apart and two tuck lines make three panels, so the starting width is 3 / 3 =
  // 1.
  const float w = geometry::PointDistanceF({30, 0}, {30, -3}) / 3.0f;
  t.entries = {{{10, 10}, {10, 0}, w}, {{20, 10}, {20, 0}, w}};
  t.startPair[0] = {0, 10};
  t.startPair[1] = {0, 0};
  t.endPair[0] = {30, 10};
  t.endPair[1] = {30, 0};
  // The second edge is the root of 900 + 9 long, about 30.15, so the span has to grow by about
  // 0.15 from the 30 of the first.
  t.target = geometry::PointDistanceF({0, 0}, {30, -3});
  std::vector<TuckPanel> p;
  ASSERT_EQ(TuckSolve(t, p), 0);
  EXPECT_NEAR(geometry::PointDistanceF(p.front().p[1], p.back().p[3]), t.target, 0.011f);
  // The width is read from the layout after solving, where both entries began with the same value.
  EXPECT_GT(t.entries[0].width, 0.0f);
  EXPECT_EQ(t.entries[0].width, t.entries[1].width) << "one common width";
}

TEST(Tuck, RefusesWhatCannotBeSolved) {
  struct Case {
    const char* what;
    std::vector<float> xs;
    float width, height;
  };
  // Each case spoils one value of a layout that is otherwise the solvable one above: the width, or
  // the height of the tuck lines.
  for (const Case& c : {Case{"no width at all", {10, 20}, 0.0f, 10.0f},
                        Case{"a tuck line too short to turn", {10, 20}, 2.0f, 0.002f}}) {
    TuckLayout t = OnBase(c.xs, c.width, c.height);
    std::vector<TuckPanel> p;
    EXPECT_EQ(TuckSolve(t, p), 1) << c.what;
  }
  TuckLayout none = OnBase({}, 2.0f);
  std::vector<TuckPanel> p;
  EXPECT_EQ(TuckSolve(none, p), 1) << "no tuck line";
}

// ---- the command's input ------------------------------------------------------

class TuckInput : public DesignInputTest {
 protected:
  void SetUp() override {
    DesignInputTest::SetUp();
    input.messageBox = [this](const char* text, const char*, unsigned) {
      told = text;
      return 1;
    };
    // The order matters: bottom, right, top and left become elements 1 to 4, and the two-edge test
    // refers to them by these numbers.
    for (const float* l : {kRect[0], kRect[1], kRect[2], kRect[3]})
      piece = store::ValueListAppend(piece, Ref(Line(l[0], l[1], l[2], l[3])));
    base = Line(10, 15, 40, 15);
    piece = store::ValueListAppend(piece, Ref(base));
  }
  // An upright tuck line at x standing on the base line, in the piece.
  ValueHandle Tuck(float x) {
    // Calling this draws an element and extends the piece, so a count to compare with must allow
    // for it.
    const ValueHandle r = Ref(Line(x, 15, x, 30), x, 25);
    piece = store::ValueListAppend(piece, r);
    return r;
  }
  static ValueHandle List(const std::vector<ValueHandle>& items) {
    return store::ValueListAppendArray(store::ValueEmpty(), items.data(),
                                       static_cast<int>(items.size()));
  }
  // The live elements of the work file.
  static int Count() {
    // The file's element count may include numbers that are no longer live, so each one is asked
    // for its kind and only successes are added.
    int live = 0;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0, size = 0, master = 0;
      live += store::ElementKindOf(n, &kind, &size, &master) == 0;
    }
    return live;
  }

  static constexpr float kRect[4][4] = {
      {10, 10, 40, 10}, {40, 10, 40, 30}, {40, 30, 10, 30}, {10, 30, 10, 10}};
  int16_t base = 0;
  std::string told;
};

TEST_F(TuckInput, AListOfWidthZeroIsAskedAgainAndNoLeavesThePieceAsItWas) {
  const ValueHandle lines = List({Tuck(20), Tuck(30)});
  const int count = Count();
  // The width 0 drops the first list, so the same lines are given again with width 2. The replies
  // then run out, and the empty pick ends the input.
  replies = {
      store::ValueListCombine(P(5, 5), P(45, 35)), Ref(base, 15, 15), lines, N(0), lines, N(2)};
  answers = "n";
  EXPECT_EQ(TuckRun(1), 1);
  EXPECT_EQ(Asked("butack9"), 3) << "the list, the list again, the empty pick";
  EXPECT_EQ(Asked("butack11"), 2);
  EXPECT_EQ(Count(), count);
  EXPECT_TRUE(told.empty());
}

TEST_F(TuckInput, ATuckLineMissingTheBaseLineIsRefused) {
  // This line runs parallel to the base line, 5 above it, so the two never meet.
  const ValueHandle miss = Ref(Line(12, 20, 38, 20), 25, 20);
  // Taken before the replies are built, where Tuck(20) draws one more line; hence the count + 1 at
  // the end.
  const int count = Count();
  replies = {store::ValueListCombine(P(5, 5), P(45, 35)), Ref(base, 15, 15), List({Tuck(20), miss}),
             N(2)};
  answers = "y";
  EXPECT_EQ(TuckRun(1), 1);
  EXPECT_EQ(told, messages::MessageTextGet(10, "butack13"));
  EXPECT_EQ(Count(), count + 1) << "only the tuck line this test drew";
}

TEST_F(TuckInput, TwentyLinesEndTheInputAndTheRestOfTheListIsDropped) {
  std::vector<ValueHandle> many;
  // Lines at x = 11 to 35, five more than the input takes.
  for (int k = 0; k < 25; ++k) many.push_back(Tuck(11.0f + k));
  replies = {store::ValueListCombine(P(5, 5), P(45, 35)), Ref(base, 15, 15), List(many), N(0.2f)};
  answers = "n";
  EXPECT_EQ(TuckRun(1), 1);
  // With fewer lines the list would be asked for again until an empty pick, as in the width zero
  // test.
  EXPECT_EQ(Asked("butack9"), 1) << "no list is asked after the twentieth line";
}

TEST_F(TuckInput, BetweenEdgesTheNumberOfLinesMustBeOneToTwenty) {
  // The second edge from (10,10) to (40,7); the top is the line across.
  const ValueHandle edge2 = Ref(Line(10, 10, 40, 7), 37, 7.3f);
  const int count = Count();
  struct Case {
    float n;
    char answer;
    int16_t result;
  };
  // For 0 and 21 a yes is waiting, so it is the number that stops the command. For 2 the answer
  // decides, and the case that cuts the piece comes last because it changes what the others start
  // from.
  for (const Case c : {Case{0, 'y', 1}, Case{21, 'y', 1}, Case{2, 'n', 1}, Case{2, 'y', 0}}) {
    SCOPED_TRACE(c.n);
    // Counted afresh for each case, so something left behind is charged to the case that left it.
    const int before = Count();
    replies = {piece, Ref(4, 10, 20), store::ValueListCombine(Ref(1, 15, 10), edge2),
               Ref(3, 25, 30), N(c.n)};
    answers = std::string(1, c.answer);
    EXPECT_EQ(TuckRun(3), c.result);
    if (c.result == 1) {
      EXPECT_EQ(Count(), before) << "nothing left behind";
    } else {
      EXPECT_GT(Count(), count) << "the piece was cut";
    }
  }
}

}  // namespace
}  // namespace drafting
