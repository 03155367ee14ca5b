// The per-size point edit: the rows gathered for graded lines (each
// element its own offsets and lengths), and whole runs with coordinate
// grading's table screen answered the way a played macro answers the
// in-window dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/graded/graded_end_points.h"
#include "editing/tests/graded_test_lines.h"
#include "geometry/values/value_constructors.h"
#include "grading/points/coord_grade.h"
#include "grading/points/coord_points.h"
#include "grading/tests/coord_screen_answers.h"
#include "platform/sync.h"
#include "store/files/undo_journal.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using store::ValueHandle;

using gradedtest::Seg;

class GradedEndPoints : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    storetest::TestInputFresh().boxPick = gradedtest::EveryElement;
    gradingtest::CoordScreenSetUp();
  }
  void TearDown() override {
    gradingtest::CoordScreenTearDown();
    storetest::TestInputRemove();
    WorkValueTest::TearDown();
  }
  static int16_t Line(Seg s, int16_t size, int16_t master) {
    return gradedtest::LineStore(s, size, master);
  }
  static void Expect(int16_t n, Seg want, const char* what) {
    gradedtest::LineExpect(n, want, what);
  }
  static ValueHandle Picked(std::vector<std::pair<int16_t, geometry::PointF>> items) {
    ValueHandle list = store::ValueEmpty();
    for (const auto& [n, at] : items)
      list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 0, n, at.x, at.y));
    return list;
  }
  // The screen's answers, as a played macro gives them; true when all were
  // taken.
  static void Answers(const std::string& tokens) { gradingtest::CoordScreenAnswers(tokens); }
  static bool AnswersUsed() { return gradingtest::CoordScreenAnswersUsed(); }

  // A seam (0,0)-(10,0) graded into sizes 2 and 3 ((0,0)-(12,0) and
  // (0,0)-(14,0)), each size's copy joined at its right end by an upright
  // line; a second graded line (0,10)-(0,20) with its size-2 copy
  // (0,10)-(0,22).
  void Pattern() {
    seam_ = Line({0, 0, 10, 0}, 1, -1);
    copy2_ = Line({0, 0, 12, 0}, 2, seam_);
    copy3_ = Line({0, 0, 14, 0}, 3, seam_);
    up2_ = Line({12, 0, 12, 5}, 2, 0);
    up3_ = Line({14, 0, 14, 5}, 3, 0);
    upright_ = Line({0, 10, 0, 20}, 1, -1);
    upright2_ = Line({0, 10, 0, 22}, 2, upright_);
  }
  int16_t seam_ = 0, copy2_ = 0, copy3_ = 0, up2_ = 0, up3_ = 0, upright_ = 0, upright2_ = 0;
};

TEST_F(GradedEndPoints, EachElementKeepsItsOwnTwoRows) {
  Pattern();
  const std::vector<editing::GradedEnds> found =
      editing::GradedEndsGather(Picked({{copy2_, {11, 0}}, {upright_, {0, 19}}}));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].master, seam_);
  EXPECT_EQ(found[0].end, 2);
  EXPECT_EQ(found[1].end, 2);
  const auto pair = [](const grading::CoordOffsetRow& row, int size) {
    return std::vector<float>{row[static_cast<size_t>(2 * (size - 1))],
                              row[static_cast<size_t>(2 * (size - 1) + 1)]};
  };
  EXPECT_EQ(pair(found[0].offsets, 2), (std::vector<float>{2, 0})) << "offsets of the seam";
  EXPECT_EQ(pair(found[0].offsets, 3), (std::vector<float>{4, 0}));
  EXPECT_EQ(pair(found[0].lengths, 2), (std::vector<float>{12, 2})) << "lengths of the seam";
  EXPECT_EQ(pair(found[0].lengths, 1), (std::vector<float>{10, 0})) << "the master's own";
  EXPECT_EQ(pair(found[1].offsets, 2), (std::vector<float>{0, 2})) << "offsets of the upright";
  EXPECT_EQ(pair(found[1].lengths, 2), (std::vector<float>{12, 2})) << "lengths of the upright";
  // The rows of the table: the copies' sizes, not the master's.
  EXPECT_TRUE(!found[0].used[0] && found[0].used[1] && found[0].used[2] && !found[0].used[3]);
  EXPECT_TRUE(!found[1].used[0] && found[1].used[1] && !found[1].used[2]);
}

// The seam picked near its right end: the table's rows are sizes 2 and 3
// (size 1, the master's, is current); size 2's x field is panel 7, its y
// field panel 8, size 3's panels 9 and 10; in each the offset is item 1 and
// the copy's length item 2; the confirm button is panel 2.
TEST_F(GradedEndPoints, EditedOffsetsMoveTheCopiesAndTheirJoinedElements) {
  Pattern();
  const struct {
    const char* what;
    const char* tokens;
    Seg copy2, up2, copy3, up3;
  } cases[] = {
      {"size 2 to (3, 1)",
       "m6 7 1 3 m6 8 1 1 m1 2 1",
       {0, 0, 13, 1},
       {13, 1, 12, 5},
       {0, 0, 14, 0},
       {14, 0, 14, 5}},
      // What is typed over a copy's length is not taken back.
      {"a length typed over",
       "m6 9 2 99 m1 2 1",
       {0, 0, 13, 1},
       {13, 1, 12, 5},
       {0, 0, 14, 0},
       {14, 0, 14, 5}},
      // Differences: size 3 shows 4 - 3 = 1 beside size 2; typed 2 there
      // makes its offset 3 + 2.
      {"differences",
       "m7 6 2 m6 9 1 2 m1 2 1",
       {0, 0, 13, 1},
       {13, 1, 12, 5},
       {0, 0, 15, 0},
       {15, 0, 14, 5}},
  };
  for (const auto& c : cases) {
    Answers(c.tokens);
    EXPECT_EQ(editing::PointsCoordGradeRun(1, Picked({{seam_, {9, 0}}})), 0) << c.what;
    EXPECT_TRUE(AnswersUsed()) << c.what;
    Expect(seam_, {0, 0, 10, 0}, c.what);
    Expect(copy2_, c.copy2, c.what);
    Expect(up2_, c.up2, c.what);
    Expect(copy3_, c.copy3, c.what);
    Expect(up3_, c.up3, c.what);
  }
}

// Two elements: a table each, the seam's first; the upright's size-2 end
// raised by 1.
TEST_F(GradedEndPoints, EachElementIsEditedInItsOwnTable) {
  Pattern();
  Answers("m1 2 1 m6 8 1 3 m1 2 1");
  EXPECT_EQ(editing::PointsCoordGradeRun(1, Picked({{seam_, {9, 0}}, {upright_, {0, 19}}})), 0);
  EXPECT_TRUE(AnswersUsed());
  Expect(copy2_, {0, 0, 12, 0}, "the seam confirmed as it was");
  Expect(copy3_, {0, 0, 14, 0}, "the seam confirmed as it was");
  Expect(upright2_, {0, 10, 0, 23}, "the upright's copy");
}

TEST_F(GradedEndPoints, NoTableWithoutGradedCopiesNothingWhenCancelled) {
  const int16_t alone = Line({0, 0, 10, 0}, 1, 0);
  Answers("m1 2 1");
  EXPECT_EQ(editing::PointsCoordGradeRun(1, Picked({{alone, {9, 0}}})), 0);
  EXPECT_FALSE(AnswersUsed()) << "no table shown";
  EXPECT_EQ(editing::PointsCoordGradeRun(1, store::ValueEmpty()), 1);

  // The second table cancelled after the first was edited; the
  // coordinate registry is reset all the same (the ends it held may have
  // moved).
  Pattern();
  int16_t index = 0, number = 0, owners[grading::kCoordOwners] = {copy2_};
  geometry::PointF at{12, 0};
  ASSERT_EQ(grading::CoordPointRegistry(grading::kCoordReset, index, 0, number, nullptr, nullptr),
            0);
  ASSERT_EQ(grading::CoordPointRegistry(grading::kCoordAdd, index, 2, number, &at, owners), 0);
  Answers("m6 7 1 3 m1 2 1 !");
  EXPECT_EQ(editing::PointsCoordGradeRun(1, Picked({{seam_, {9, 0}}, {upright_, {0, 19}}})), 0);
  EXPECT_TRUE(AnswersUsed());
  Expect(copy2_, {0, 0, 12, 0}, "cancelled");
  Expect(upright2_, {0, 10, 0, 22}, "cancelled");
  EXPECT_EQ(grading::CoordPointCount(2), 0);
}

class GradedEndPointsUndo : public GradedEndPoints {
 protected:
  void SetUp() override {
    GradedEndPoints::SetUp();
    platform::RuntimeFolderSet(folder_);
    store::UndoControl(store::kUndoLevelsSet, 1);
    ASSERT_EQ(store::UndoJournalOpen(), 0);
  }
  void TearDown() override {
    store::UndoJournalClose();
    platform::RuntimeFolderSet("");
    GradedEndPoints::TearDown();
  }
};

// The edit clears the coordinate registry: undo takes the registry back
// with the elements, redo clears it again with the copies moved again. A
// registry made anew after the edit is not overwritten by the edit's undo.
TEST_F(GradedEndPointsUndo, UndoAndRedoTakeTheRegistryWithTheElements) {
  Pattern();
  int16_t index = 0, number = 0;
  int16_t owners[grading::kCoordOwners] = {static_cast<int16_t>(-copy2_)};
  geometry::PointF at{12, 0};
  grading::CoordPointRegistry(grading::kCoordReset, index, 0, number, nullptr, nullptr);
  ASSERT_EQ(grading::CoordPointRegistry(grading::kCoordAdd, index, 2, number, &at, owners), 0);
  number = 7;
  ASSERT_EQ(grading::CoordPointRegistry(grading::kCoordPut, index, 2, number, &at, nullptr), 0);
  grading::CoordGradeStateGet().display = grading::kCoordShowAll;

  store::UndoControl(store::kUndoCommandBegin, 0);
  Answers("m6 7 1 3 m6 8 1 1 m1 2 1");
  ASSERT_EQ(editing::PointsCoordGradeRun(1, Picked({{seam_, {9, 0}}})), 0);
  ASSERT_TRUE(AnswersUsed());
  store::UndoControl(store::kUndoCommandBegin, 0);

  struct Case {
    store::UndoMode mode;
    Seg copy2;
    int16_t entries, display;
  };
  for (const Case& c : {Case{store::kUndoBack, {0, 0, 12, 0}, 1, grading::kCoordShowAll},
                        Case{store::kUndoForward, {0, 0, 13, 1}, 0, grading::kCoordShowNone},
                        Case{store::kUndoBack, {0, 0, 12, 0}, 1, grading::kCoordShowAll}}) {
    const char* what = c.mode == store::kUndoBack ? "undo" : "redo";
    store::UndoControl(c.mode, 0);
    Expect(copy2_, c.copy2, what);
    ASSERT_EQ(grading::CoordPointCount(2), c.entries) << what;
    EXPECT_EQ(grading::CoordGradeStateGet().display, c.display) << what;
    if (c.entries == 0) continue;
    int16_t got[grading::kCoordOwners] = {};
    geometry::PointF p{};
    index = 1;
    ASSERT_EQ(grading::CoordPointRegistry(grading::kCoordGet, index, 2, number, &p, got), 0);
    EXPECT_EQ(number, 7) << what;
    EXPECT_EQ(p.x, 12.0f) << what;
    EXPECT_EQ(got[0], -copy2_) << what;
  }

  // Redone, then a registry of its own: the edit's undo leaves it.
  store::UndoControl(store::kUndoForward, 0);
  at = {0, 22};
  owners[0] = static_cast<int16_t>(-upright2_);
  ASSERT_EQ(grading::CoordPointRegistry(grading::kCoordAdd, index, 2, number, &at, owners), 0);
  store::UndoControl(store::kUndoBack, 0);
  Expect(copy2_, {0, 0, 12, 0}, "undone over a new registry");
  ASSERT_EQ(grading::CoordPointCount(2), 1);
  index = 1;
  geometry::PointF p{};
  ASSERT_EQ(grading::CoordPointRegistry(grading::kCoordGet, index, 2, number, &p, nullptr), 0);
  EXPECT_EQ(p.y, 22.0f);
}

}  // namespace
