// The graded edits on a small graded fixture stored by the test: one line
// graded into three sizes, size 1 the master, size 2's copy drawn against
// it and 12 long, size 3's copy twice as long. Picks carried to each copy,
// the refusals, and the commands that rewrite the copies in place.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/graded/graded_edit.h"
#include "editing/tests/graded_test_lines.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_points.h"
#include "messages/message_text.h"
#include "shape/tests/oracle_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using gradedtest::Seg;
using store::ValueHandle;

class GradedEdit : public storetest::WorkValueTest {
 protected:
  storetest::InputDouble input_;
  std::vector<std::string> boxes;
  int16_t master = 0, copy2 = 0, copy3 = 0;

  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    input_.Clear();
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes.emplace_back(text);
      return 1;
    };
    input_.Install();
    master = gradedtest::LineStore({0, 0, 10, 0}, 1, -1);
    copy2 = gradedtest::LineStore({12, 1, 0, 1}, 2, master);
    copy3 = gradedtest::LineStore({0, 2, 20, 2}, 3, master);
  }
  void TearDown() override {
    input_.Uninstall();
    WorkValueTest::TearDown();
  }
  static ValueHandle Picked(int16_t n, PointF at) {
    return geometry::ElementRefValueMake(1, 0, n, at.x, at.y);
  }
  static ValueHandle ListOf(std::vector<ValueHandle> items) {
    ValueHandle list = store::ValueEmpty();
    for (ValueHandle v : items) list = store::ValueListAppend(list, v);
    return list;
  }
  // The picks of the graded edit a test runs.
  grading::GradedPicks picks;
  PointF PickAt(int row, int size) const {
    PointF p{};
    geometry::ValuePointGet(geometry::ValuePickPoint(grading::GradedPickAt(picks, row, size)), p);
    return p;
  }
  int16_t CopyAt(int row, int size) const {
    int16_t file = 0, element = 0;
    store::ValueElementRef(grading::GradedPickAt(picks, row, size), file, element);
    return element;
  }
};

// The pick's distance from the start, as a share of the length, from the
// end of each copy that corresponds to the master's start: size 2 runs the
// other way (from (0,1)), size 3 is twice as long. A pick within 0.01 of
// the start counts 0.01 in, one within 0.01 of the end 0.01 short of it.
TEST_F(GradedEdit, PicksCarriedToEachCopyByShareOfLength) {
  struct Case {
    PointF pick;
    PointF size2, size3;
  };
  const Case cases[] = {
      {{3, 0}, {3.6f, 1}, {6, 2}},
      {{0.004f, 0}, {0.012f, 1}, {0.02f, 2}},
      {{9.995f, 0}, {11.988f, 1}, {19.98f, 2}},
      {{7, 0.5f}, {8.4f, 1}, {14, 2}},  // off the line: its foot counts
  };
  for (const Case& c : cases) {
    ValueHandle v = Picked(master, c.pick);
    int16_t reference = 0;
    ASSERT_EQ(grading::GradedPointsCollect(picks, &v, 1, 0, reference), 3);
    EXPECT_EQ(reference, 1);
    EXPECT_EQ(CopyAt(0, 2), copy2);
    EXPECT_EQ(CopyAt(0, 3), copy3);
    EXPECT_TRUE(store::ValueIsEmpty(grading::GradedPickAt(picks, 0, 4)));
    EXPECT_NEAR(PickAt(0, 2).x, c.size2.x, 1e-3f) << c.pick.x;
    EXPECT_NEAR(PickAt(0, 2).y, c.size2.y, 1e-3f) << c.pick.x;
    EXPECT_NEAR(PickAt(0, 3).x, c.size3.x, 1e-3f) << c.pick.x;
    EXPECT_NEAR(PickAt(0, 3).y, c.size3.y, 1e-3f) << c.pick.x;
  }
}

// The carried picks against shapely's own measure along the lines: each
// copy's point lies t / L x L' from the end that corresponds to the
// master's start (within 1e-4), in the same half of the copy as the pick
// is of the master. A fourth size's copy runs at a slant.
TEST_F(GradedEdit, CarriedPicksAgreeWithShapely) {
  const Seg m{0, 0, 10, 0};
  const std::vector<std::pair<int16_t, Seg>> copies = {
      {copy2, {12, 1, 0, 1}},
      {copy3, {0, 2, 20, 2}},
      {gradedtest::LineStore({0, 5, 8, 11}, 4, master), {0, 5, 8, 11}},
  };
  const PointF pickPoints[] = {{3, 0}, {0.004f, 0}, {9.995f, 0}, {7, 0.5f}, {5.5f, -2}, {0.02f, 0}};
  std::ostringstream in;
  in.precision(9);
  int k = 0;
  for (const PointF pick : pickPoints) {
    ValueHandle v = Picked(master, pick);
    int16_t reference = 0;
    ASSERT_EQ(grading::GradedPointsCollect(picks, &v, 1, 0, reference), 4);
    ++k;
    for (size_t c = 0; c < copies.size(); ++c) {
      const int size = static_cast<int>(c) + 2;
      ASSERT_EQ(CopyAt(0, size), copies[c].first);
      const Seg& s = copies[c].second;
      const PointF t = PickAt(0, size);
      in << k << " " << m.x1 << " " << m.y1 << " " << m.x2 << " " << m.y2 << " " << pick.x << " "
         << pick.y << " " << s.x1 << " " << s.y1 << " " << s.x2 << " " << s.y2 << " " << t.x << " "
         << t.y << "\n";
    }
  }
  const oracle::Result ref = oracle::Run("graded_picks.py", in.str());
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), std::size(pickPoints) * copies.size());
  for (const auto& row : ref.rows) {
    ASSERT_EQ(row.size(), 3u);
    EXPECT_LT(row[1], 1e-4) << "case " << row[0];
    EXPECT_EQ(row[2], 1) << "case " << row[0] << ": the point lies in the other half";
  }
}

// When both pairings of the ends sum to the same, the pairing whose two
// distances agree better decides: the copy (2,4)-(2.764,0) has its sums
// equal (11.708) and is measured from its start, so a pick 3 of 10 along
// lands 0.3 of the way from (2,4).
TEST_F(GradedEdit, EqualSumsDecidedByTheDifferences) {
  const float x = (10.0f - std::sqrt(20.0f)) / 2.0f;
  const int16_t tie = gradedtest::LineStore({2, 4, x, 0}, 4, master);
  ValueHandle v = Picked(master, {3, 0});
  int16_t reference = 0;
  ASSERT_EQ(grading::GradedPointsCollect(picks, &v, 1, 0, reference), 4);
  EXPECT_EQ(CopyAt(0, 4), tie);
  EXPECT_NEAR(PickAt(0, 4).x, 2 + 0.3f * (x - 2), 1e-3f);
  EXPECT_NEAR(PickAt(0, 4).y, 2.8f, 1e-3f);
  PointF out{};
  ASSERT_FALSE(store::ValueIsEmpty(
      grading::ElementCutLengthsAt(v, geometry::PointValueMake(3, 0), Picked(copy3, {0, 0}), out)));
  EXPECT_NEAR(out.x, 6, 1e-3f);
  EXPECT_NEAR(out.y, 2, 1e-3f);
}

// List form counts the listed elements; a collect that would pass the
// table's 2,000 rows is refused with a message and changes no row.
TEST_F(GradedEdit, ListFormAndTheTableBound) {
  const int16_t other = gradedtest::LineStore({0, 5, 10, 5}, 1, -1);
  ValueHandle list = ListOf({Picked(master, {5, 0}), Picked(other, {5, 5})});
  int16_t reference = 0;
  EXPECT_EQ(grading::GradedPointsCollect(picks, &list, grading::kCollectList, 0, reference), 2);
  EXPECT_EQ(CopyAt(1, 1), other);
  EXPECT_TRUE(store::ValueIsEmpty(grading::GradedPickAt(picks, 1, 2)));
  const ValueHandle kept = grading::GradedPickAt(picks, 1999, 1);
  EXPECT_EQ(grading::GradedPointsCollect(picks, &list, grading::kCollectList, 1999, reference), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Too many elements for the graded edit.");
  EXPECT_EQ(grading::GradedPickAt(picks, 1999, 1).first, kept.first);
}

// The curve: a point count of 2 or less is refused; two copies of one
// element in the list are refused with line 2 of "gmchksameptr1", the same
// element twice (the tools page's check) with line 1.
TEST_F(GradedEdit, CurveRefusals) {
  ValueHandle list = ListOf({Picked(master, {5, 0}), Picked(copy3, {5, 2})});
  EXPECT_EQ(editing::GradedCurveRun(list, 2), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(editing::GradedCurveRun(list, 5), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Two copies of one element are picked.");
  ValueHandle twice = ListOf({Picked(master, {5, 0}), Picked(master, {6, 0})});
  EXPECT_EQ(grading::GradedSamePointCheck(grading::kSameElement, twice), 1);
  EXPECT_EQ(boxes.back(), "The same element is picked twice.");
  EXPECT_EQ(grading::GradedSamePointCheck(grading::kSameElement, list), 0);
}

// The end move to a point: the picked end of every copy (the master's end
// (10,0) is size 2's (12,1), as it runs the other way, and size 3's (20,2))
// lands on the point, the far end stays.
TEST_F(GradedEdit, EndMoveToAPoint) {
  ASSERT_EQ(
      editing::GradedLengthRun(ListOf({Picked(master, {9, 0})}), geometry::PointValueMake(10, 5)),
      0);
  gradedtest::LineExpect(master, {0, 0, 10, 5}, "size 1");
  gradedtest::LineExpect(copy2, {10, 5, 0, 1}, "size 2");
  gradedtest::LineExpect(copy3, {0, 2, 10, 5}, "size 3");
  EXPECT_EQ(editing::GradedLengthRun(store::ValueEmpty(), geometry::PointValueMake(1, 1)), 1);
}

// A second listed element with a copy in size 2 only, joined to the
// master's end: the end move of both picked ends onto (10,8) still moves
// size 3's copy of the master (the copies there are change), while the
// curve over both then leaves size 3 out.
TEST_F(GradedEdit, ASizeLackingOneListedElement) {
  const int16_t other = gradedtest::LineStore({10, 0, 10, 5}, 1, -1);
  const int16_t other2 = gradedtest::LineStore({12, 1, 12, 6}, 2, other);
  ASSERT_EQ(editing::GradedLengthRun(ListOf({Picked(master, {9, 0}), Picked(other, {10, 4})}),
                                     geometry::PointValueMake(10, 8)),
            0);
  gradedtest::LineExpect(copy3, {0, 2, 10, 8}, "size 3's copy of the master");
  gradedtest::LineExpect(other2, {12, 1, 10, 8}, "size 2's copy of the other");
  // The curve of 5 points over the chain of both, now joined at (10,8).
  const auto kindOf = [](int16_t n) {
    int16_t kind = 0, size = 0, group = 0;
    store::ElementKindOf(n, &kind, &size, &group);
    return kind;
  };
  ASSERT_EQ(editing::GradedCurveRun(ListOf({Picked(master, {5, 0}), Picked(other, {10, 4})}), 5),
            0);
  EXPECT_EQ(kindOf(master), store::kKindCurve) << "size 1";
  EXPECT_EQ(kindOf(copy2), store::kKindCurve) << "size 2";
  EXPECT_EQ(kindOf(copy3), store::kKindLine) << "size 3 lacks the other: left out";
}

// The turn about a point centre: every copy turned a quarter turn about
// (0,0) (from the direction of (1,0) to that of (0,1)); with element
// references each size turns about its own copy's nearer end.
TEST_F(GradedEdit, TurnAboutAPointAndAboutElementReferences) {
  const ValueHandle list = ListOf({Picked(master, {5, 0})});
  ValueHandle values[3] = {
      list, ListOf({geometry::PointValueMake(0, 0)}),
      ListOf({geometry::PointValueMake(1, 0), geometry::PointValueMake(0, 1)})};
  ASSERT_EQ(editing::GradedPointMoveRun(1, values), 0);
  gradedtest::LineExpect(master, {0, 0, 0, 10}, "size 1");
  gradedtest::LineExpect(copy2, {-1, 12, -1, 0}, "size 2");
  gradedtest::LineExpect(copy3, {-2, 0, -2, 20}, "size 3");
  // Back: the centre is each size's copy end nearer the pick on the master's
  // start ((0,0), size 2 (-1,0), size 3 (-2,0)), turned from up to right.
  values[1] = ListOf({Picked(master, {0, 1})});
  values[2] = ListOf({geometry::PointValueMake(-5, 10), geometry::PointValueMake(5, -10)});
  ASSERT_EQ(editing::GradedPointMoveRun(1, values), 0);
  gradedtest::LineExpect(master, {0, 0, 0, -10}, "size 1 turned half a turn");
  const Seg own3 = gradedtest::LineRead(copy3);
  EXPECT_NEAR(own3.x1, -2, 1e-3f) << "size 3 turns about its own copy's end";
  EXPECT_NEAR(own3.y1, 0, 1e-3f);
  EXPECT_GT(std::fabs(own3.x2 + 2), 1.0f) << "and is turned";
  values[1] = ListOf({geometry::PointValueMake(0, 0), geometry::PointValueMake(1, 0)});
  EXPECT_EQ(editing::GradedPointMoveRun(1, values), 1) << "value 2 of one item only";
}

// The transform: the master's shape (a polyline with a peak) carried onto
// each copy between its own ends, scaled and turned (mode 1).
TEST_F(GradedEdit, TransformCarriesTheShapeBetweenEachCopysEnds) {
  ValueHandle list = ListOf({Picked(master, {5, 0})});
  ASSERT_EQ(editing::GradedTransformRun(editing::kGradedScaleTurn, list), 0);
  // A line onto a line: the copies keep their ends.
  gradedtest::LineExpect(copy2, {12, 1, 0, 1}, "size 2");
  gradedtest::LineExpect(copy3, {0, 2, 20, 2}, "size 3");
  EXPECT_EQ(editing::GradedTransformRun(editing::kGradedScaleTurn, store::ValueEmpty()), 1);
}

// A curve's shape carried onto a copy of another shape: size 1's curve
// with a peak 3 high over (10,22)-(30,22), size 2's a dip of three points
// over (10,42)-(30,42); mode 1 makes size 2's copy size 1's curve moved up
// by 20, under its own number.
TEST_F(GradedEdit, TransformCarriesACurvesShapeOntoACopyOfOtherPoints) {
  const int16_t one =
      gradedtest::CurveStore({{10, 22}, {15, 24}, {20, 25}, {25, 24}, {30, 22}}, 1, -1);
  const int16_t two = gradedtest::CurveStore({{10, 42}, {20, 41}, {30, 42}}, 2, one);
  ASSERT_EQ(editing::GradedTransformRun(editing::kGradedScaleTurn, ListOf({Picked(one, {20, 25})})),
            0);
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  ASSERT_EQ(store::ElementGet(1, two, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_EQ(kind, store::kKindCurve);
  ASSERT_EQ(sc.aux[0], 5);
  const PointF want[] = {{10, 42}, {15, 44}, {20, 45}, {25, 44}, {30, 42}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(sc.rec[2 * i], want[i].x, 1e-3f) << i;
    EXPECT_NEAR(sc.rec[2 * i + 1], want[i].y, 1e-3f) << i;
  }
}

// The split at a crossing by a point: each size's copy split at the foot of
// the point on it, the parts of every size tied to the reference size's.
TEST_F(GradedEdit, IntersectionByAPointSplitsEverySize) {
  ASSERT_EQ(
      editing::GradedIntersectionRun(picks, Picked(master, {2, 0}), geometry::PointValueMake(5, 3)),
      0);
  EXPECT_EQ(picks.referenceSize, 1);
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(store::ValueCount(grading::GradedPickAt(picks, 2, s)), 2) << s;
  const Seg kept = gradedtest::LineRead(master);
  EXPECT_NEAR(kept.x1 + kept.x2, 5, 1e-3f) << "size 1 keeps (0,0)-(5,0)";
  int16_t kind = 0, size = 0, group = 0;
  int16_t newOf1 = 0, file = 0;
  store::ValueElementRef(store::ValueListItems(grading::GradedPickAt(picks, 2, 1), 2, 2), file,
                         newOf1);
  int16_t newOf3 = 0;
  store::ValueElementRef(store::ValueListItems(grading::GradedPickAt(picks, 2, 3), 2, 2), file,
                         newOf3);
  store::ElementKindOf(newOf3, &kind, &size, &group);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(group, newOf1) << "size 3's new part is a copy of size 1's";
}

// The split by a line, both picks handed over as the window's pick steps
// do (lists of one item): each size's copy split where that size's copy of
// the cutter crosses it.
TEST_F(GradedEdit, IntersectionByALineSplitsEachSizeAtItsOwnCutter) {
  const int16_t cutter = gradedtest::LineStore({5, -1, 5, 0.5f}, 1, -1);
  gradedtest::LineStore({4, 0.5f, 4, 1.5f}, 2, cutter);
  gradedtest::LineStore({10, 1.5f, 10, 2.5f}, 3, cutter);
  ASSERT_EQ(editing::GradedIntersectionRun(picks, ListOf({Picked(master, {2, 0})}),
                                           ListOf({Picked(cutter, {5, -0.5f})})),
            0);
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(store::ValueCount(grading::GradedPickAt(picks, 2, s)), 2) << s;
  gradedtest::LineExpect(master, {0, 0, 5, 0}, "size 1");
  const Seg two = gradedtest::LineRead(copy2);
  EXPECT_NEAR(std::max(two.x1, two.x2), 4, 1e-3f) << "size 2 keeps the part at the pick";
  gradedtest::LineExpect(copy3, {0, 2, 10, 2}, "size 3");
}

}  // namespace
