// The spread's solver and input, and the prompts of cut-and-open's
// successive cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drafting/cuts/cut_open.h"
#include "drafting/cuts/design_cut.h"
#include "drafting/design_input.h"
#include "drafting/tests/design_input_fixture.h"
#include "drafting/cuts/spread.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "messages/message_text.h"
#include "notches/followups/follow_log.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace drafting {
namespace {

using store::ValueHandle;

// Tests the spread solver on hand-made entries, then runs the cut-and-open and spread commands
// with scripted input. An entry holds two edges, p[0] to p[1] and p[2] to p[3], far end first;
// they coincide for a single line and part at the far end for a dart. SpreadSolve changes its
// entries in place, so positions and spans to compare with are taken beforehand. The command tests
// queue values in replies in the order the command asks for them, then look at the prompts shown
// and the elements stored.
SpreadEntry Single(float x, float weight, float top = 10) {
  SpreadEntry e;
  e.p[0] = e.p[2] = e.picked[0] = PointF{x, top};
  e.p[1] = e.p[3] = e.picked[1] = PointF{x, 0};
  e.weight = weight;
  return e;
}
// Legs from far ends (x - 1, 10) and (x + 1, 10) to the near end (x, 0).
SpreadEntry Dart(float x, float weight) {
  SpreadEntry e;
  e.p[0] = e.picked[0] = PointF{x - 1, 10};
  // Both legs end in the same near point, so the dart is 2 wide at the far side and closed at the
  // near side.
  e.p[1] = e.p[3] = e.picked[1] = PointF{x, 0};
  e.p[2] = PointF{x + 1, 10};
  e.weight = weight;
  e.pair = true;
  return e;
}

TEST(SpreadSolve, WithoutPairsNothingNeedsOpening) {
  std::vector<SpreadEntry> e = {Single(0, 1), Single(10, 1), Single(20, 1)};
  // The solver overwrites its input, so a copy keeps the starting points.
  const std::vector<SpreadEntry> before = e;
  ASSERT_EQ(SpreadSolve(e), 0);
  for (size_t k = 0; k < e.size(); ++k)
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(e[k].p[j].x, before[k].p[j].x, 1e-4);
      EXPECT_NEAR(e[k].p[j].y, before[k].p[j].y, 1e-4);
    }
}

TEST(SpreadSolve, AClosedDartIsSpreadOverTheLinesAndBothSpansKept) {
  struct Case {
    // The dart's own share in the opening: with 0 it stays shut and the two single lines take it
    // all, with 1 it opens again in part.
    float dartWeight;
  };
  for (const Case c : {Case{0}, Case{1}}) {
    SCOPED_TRACE(c.dartWeight);
    std::vector<SpreadEntry> e = {Single(0, 1), Dart(10, c.dartWeight), Single(20, 1)};
    // Both spans are 20 before solving. Closing the dart takes its width of 2 out of the far side,
    // and the openings have to give that back.
    const double far = geometry::PointDistanceD(e[0].p[0], e[2].p[2]),
                 nearSpan = geometry::PointDistanceD(e[0].p[1], e[2].p[3]);
    const PointF s0 = e[0].p[0];
    ASSERT_EQ(SpreadSolve(e), 0);
    EXPECT_NEAR(geometry::PointDistanceD(e[0].p[0], e[2].p[2]), far, 0.05);
    EXPECT_NEAR(geometry::PointDistanceD(e[0].p[1], e[2].p[3]), nearSpan, 0.05);
    // The first line's far end is the anchor: it stays where it was while the rest moves.
    EXPECT_NEAR(e[0].p[0].x, s0.x, 1e-4);
    EXPECT_NEAR(e[0].p[0].y, s0.y, 1e-4);
    // A dart of no weight stays closed: its legs lie on each other.
    if (c.dartWeight == 0) {
      EXPECT_NEAR(geometry::PointDistanceD(e[1].p[0], e[1].p[2]), 0.0, 1e-3);
    } else {
      EXPECT_GT(geometry::PointDistanceD(e[1].p[0], e[1].p[2]), 0.1);
    }
    // The lines of the singles keep their length.
    EXPECT_NEAR(geometry::PointDistanceD(e[0].p[0], e[0].p[1]), 10.0, 1e-3);
    EXPECT_NEAR(geometry::PointDistanceD(e[2].p[0], e[2].p[1]), 10.0, 1e-3);
  }
}

TEST(SpreadSolve, RefusesWhatCannotBeSolved) {
  // No weight to share the opening by.
  std::vector<SpreadEntry> none = {Single(0, 0), Dart(10, 0), Single(20, 0)};
  EXPECT_EQ(SpreadSolve(none), 1);
  // A line far too short for the turn it would have to take.
  std::vector<SpreadEntry> shortLine = {Single(0, 1), Dart(10, 1), Single(20, 1, 0.02f)};
  // The near end is raised in all three places that hold it, which leaves a line of 0.02 - 0.005 =
  // 0.015.
  shortLine[2].p[1] = shortLine[2].p[3] = shortLine[2].picked[1] = PointF{20, 0.005f};
  EXPECT_EQ(SpreadSolve(shortLine), 1);
}

// ---- the commands' input -------------------------------------------------------

TEST_F(DesignInputTest, OneCutAsksForItsSideAndSeveralNever) {
  struct Case {
    int16_t variant;
    float n;  // cut lines of variant 3
    const char* key;
    int asked;
  };
  const Case cases[] = {{3, 1, "busepa1", 1}, {3, 2, "busepa1", 0}, {4, 1, "busepa2", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << " n " << c.n);
    // The fixture is rebuilt for each case, so elements, prompts and replies of the case before do
    // not count in this one.
    TearDown();
    SetUp();
    Square();
    ValueHandle v[10] = {};
    v[0] = store::ValueListCombine(P(5, 5), P(25, 25));
    if (c.variant == 3) {
      v[1] = store::ValueListCombine(Ref(bottom, 11, 10), Ref(top, 11, 20));
      v[2] = N(c.n);
      v[3] = N(2);
    } else {
      v[1] = Ref(Line(15, 8, 15, 22), 15, 9);
      v[2] = N(2);
    }
    // The side point is offered in all cases, even where no question is expected, so it is the
    // prompt count that shows whether the command asked.
    replies = {P(18, 15)};
    EXPECT_EQ(PieceCutOpenRun(c.variant, 5, v), 0);
    EXPECT_EQ(Asked(c.key), c.asked);
    // The total equals the count for the one key, so no other question was shown either.
    EXPECT_EQ(prompts.size(), static_cast<size_t>(c.asked));
  }
}

TEST_F(DesignInputTest, APieceOfMoreThan512ElementsIsRefusedUnchanged) {
  std::vector<ValueHandle> refs;
  // The loop includes the limit itself and so makes one line more than a piece may have.
  for (int k = 0; k <= kPieceElementsMax; ++k)
    refs.push_back(Ref(Line(0, 0.01f * k, 10, 0.01f * k)));
  piece =
      store::ValueListAppendArray(store::ValueEmpty(), refs.data(), static_cast<int>(refs.size()));
  // The cut at x = 5 crosses every line of the stack, so a piece within the limit would really be
  // divided.
  const int16_t cut = Line(5, -1, 5, 11);
  std::string told;
  input.messageBox = [&](const char* text, const char*, unsigned) {
    told = text;
    return 1;
  };
  // Counted after the cut line is drawn, so an equal count later means the command added nothing.
  const int16_t count = store::WorkFileSlot(1).elementCount;
  ValueHandle v[10] = {};
  v[0] = store::ValueListCombine(P(-1, -2), P(11, 12));
  v[1] = Ref(cut, 5, 0);
  v[2] = P(8, 4);
  v[3] = N(2);
  EXPECT_EQ(PieceCutOpenRun(1, 5, v), 1);
  EXPECT_FALSE(told.empty());
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, count);
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  store::ElementGet(1, 1, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
  // The first line still ends at x = 10; a cut would have shortened it to 5.
  EXPECT_EQ(sc.rec[2], 10.0f);
}

TEST_F(DesignInputTest, EachCutOpensThePartThatTheOneBeforeMoved) {
  Square();
  piece = store::ValueListAppend(piece, Ref(Line(15, 8, 15, 22)));
  ValueHandle v[10] = {};
  v[0] = store::ValueListCombine(P(5, 5), P(25, 25));
  v[1] = store::ValueListCombine(Ref(bottom, 11, 10), Ref(top, 11, 20));
  v[2] = N(2);
  v[3] = N(2);
  store::UndoControl(store::kUndoLevelsSet, 10);
  store::UndoControl(4, 0);
  store::UndoControl(store::kUndoNoReuseSet, 1);
  ASSERT_EQ(PieceCutOpenRun(3, 5, v), 0);
  std::vector<std::pair<float, float>> bottomParts;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind != store::kKindLine)
      continue;
    // Both ends at y = 10 single out the parts of the bottom edge. Their ends are put in rising
    // order because a cut part may run either way.
    if (sc.rec[1] == 10.0f && sc.rec[3] == 10.0f)
      bottomParts.push_back({std::min(sc.rec[0], sc.rec[2]), std::max(sc.rec[0], sc.rec[2])});
  }
  std::sort(bottomParts.begin(), bottomParts.end());
  ASSERT_EQ(bottomParts.size(), 3u);
  // The bottom edge from 10 to 20 is cut at its thirds, 13.333 and 16.667. The first part stays,
  // the second moves by one opening of 2 and the third by two, so the edge ends at 20 + 4 = 24. If
  // the second cut did not carry on from the first, the last part would be off by 2.
  const float a = 10 + 10.0f / 3, b = 10 + 20.0f / 3;
  EXPECT_NEAR(bottomParts[0].second, a, 1e-3);
  EXPECT_NEAR(bottomParts[1].first, a + 2, 1e-3);
  EXPECT_NEAR(bottomParts[1].second, b + 2, 1e-3);
  EXPECT_NEAR(bottomParts[2].first, b + 4, 1e-3);
  EXPECT_NEAR(bottomParts[2].second, 24, 1e-3);
}

TEST_F(DesignInputTest, SpreadListEndedEmptyStartsAgainAndNoChangesNothing) {
  Square();
  const int16_t slash = Line(15, 10, 15, 20);
  const int16_t count = store::WorkFileSlot(1).elementCount;
  // Box, reference, "3" with no entry (the "butazh8" answer is not used),
  // then one line of weight 1, "3", and "n" to the preview.
  replies = {store::ValueListCombine(P(5, 5), P(25, 25)),
             P(15, 30),
             N(3),
             N(7),
             N(1),
             Ref(slash, 15, 15),
             N(1),
             N(3)};
  // The x and the blank are neither yes nor no and are passed over until the n.
  answers = "x n";
  EXPECT_EQ(SpreadLinesRun(), 1);
  // This question uses up the 7, which shows that it comes once, after the first, empty list.
  EXPECT_EQ(Asked("butazh8"), 1);
  // The choice is asked for three times: 3 with an empty list, 1 to add a line, and 3 to finish.
  EXPECT_EQ(Asked("butazh3"), 3);
  EXPECT_EQ(Asked("butazh6"), 1);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, count);
  EXPECT_TRUE(answers.empty()) << "asked again after an answer that is neither";

  // Choosing 0 ends at once.
  prompts.clear();
  // With the prompts cleared, three remain for this run: the box, the reference point and the
  // choice.
  replies = {store::ValueListCombine(P(5, 5), P(25, 25)), P(15, 30), N(0)};
  EXPECT_EQ(SpreadLinesRun(), 1);
  EXPECT_EQ(prompts.size(), 3u);
}

}  // namespace
}  // namespace drafting
