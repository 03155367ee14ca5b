// The point edit beyond the registered lines: the graded copies of a base
// line follow its moved end by the same step, and undo and redo of the
// command's step take the grading-point table back and forth with the
// lines.
#include <gtest/gtest.h>

#include <vector>

#include "easyorder/easy_grade_commands.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "platform/sync.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/undo_journal.h"

namespace easyorder {
namespace {

using geometry::PointF;

class PointEdit : public easyordertest::EasyGradeTest {
 protected:
  void SetUp() override {
    EasyGradeTest::SetUp();
    platform::RuntimeFolderSet(folder_);
    store::UndoControl(store::kUndoLevelsSet, 1);
    ASSERT_EQ(store::UndoJournalOpen(), 0);
  }
  void TearDown() override {
    store::UndoJournalClose();
    platform::RuntimeFolderSet("");
    EasyGradeTest::TearDown();
  }

  // A line of the size; with a master, a graded copy of it.
  static int16_t LineIn(int16_t size, float x1, float y1, float x2, float y2, int16_t master) {
    int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    if (master != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
    return n;
  }
  static std::vector<float> Geometry(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    return {sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]};
  }
  static std::vector<float> Place(int index) { return {Point(index).x, Point(index).y}; }
};

// A base line (size 1, its own master) with copies in sizes 2 and 3, and a
// line up from its right end; both registered, their shared corner point 2
// moved 3 up. The copies' right ends go 3 up with it, their left ends stay;
// a line of size 2 that is no copy of it stays as it is. A registered copy
// moved on its own carries no other size.
TEST_F(PointEdit, TheGradedCopiesFollowTheirMastersEndByTheSameStep) {
  int16_t base = LineIn(1, 0, 0, 10, 0, 0);
  store::ElementInfoIo(1, store::kInfoWrite, base, store::kInfoMaster, &base);
  const int16_t copy2 = LineIn(2, 0, 0, 12, 0, base);
  const int16_t copy3 = LineIn(3, 0, 1, 14, 1, base);
  const int16_t other = LineIn(2, 0, 0, 20, 0, 0);
  const int16_t up = LineIn(1, 10, 0, 10, 5, 0);
  ASSERT_EQ(Register(base), 0);
  ASSERT_EQ(Register(up), 0);
  ASSERT_EQ(Place(2), (std::vector<float>{10, 0}));

  store::UndoControl(store::kUndoCommandBegin, 0);
  ASSERT_EQ(EasyGradePointMoveTo(2, PointF{10, 3}), 0);
  EXPECT_EQ(Geometry(base), (std::vector<float>{0, 0, 10, 3}));
  EXPECT_EQ(Geometry(up), (std::vector<float>{10, 3, 10, 5}));
  EXPECT_EQ(Geometry(copy2), (std::vector<float>{0, 0, 12, 3}));
  EXPECT_EQ(Geometry(copy3), (std::vector<float>{0, 1, 14, 4}));
  EXPECT_EQ(Geometry(other), (std::vector<float>{0, 0, 20, 0}));

  // The copy of size 2 registered in a table of its own and its right end
  // moved: the master and the other copy stay.
  EasyGradeReset(kResetAll);
  ASSERT_EQ(Register(copy2), 0);
  ASSERT_EQ(EasyGradePointMoveTo(2, PointF{12, 0}), 0);
  EXPECT_EQ(Geometry(copy2), (std::vector<float>{0, 0, 12, 0}));
  EXPECT_EQ(Geometry(base), (std::vector<float>{0, 0, 10, 3}));
  EXPECT_EQ(Geometry(copy3), (std::vector<float>{0, 1, 14, 4}));
}

// Two edits, each a command of its own: undo puts the points where each
// edit found them, redo where it left them, with the lines. A number given
// after the edits stays on its point through undo and redo.
TEST_F(PointEdit, UndoAndRedoTakeTheTableWithTheLines) {
  const int16_t across = Line(0, 0, 10, 0);
  const int16_t up = Line(10, 0, 10, 5);
  ASSERT_EQ(Register(across), 0);
  ASSERT_EQ(Register(up), 0);
  store::UndoControl(store::kUndoCommandBegin, 0);
  ASSERT_EQ(EasyGradePointMoveTo(2, PointF{12, 0}), 0);
  store::UndoControl(store::kUndoCommandBegin, 0);
  ASSERT_EQ(EasyGradePointMoveTo(3, PointF{12, 6}), 0);
  store::UndoControl(store::kUndoCommandBegin, 0);
  EasyGradePointArgs a;
  a.index = 2;
  a.number[0] = 4;
  ASSERT_EQ(EasyGradePointSet(kPointNumber, a), 0);

  struct Case {
    store::UndoMode mode;
    std::vector<float> corner, top, up;
  };
  for (const Case& c : {Case{store::kUndoBack, {12, 0}, {10, 5}, {12, 0, 10, 5}},
                        Case{store::kUndoBack, {10, 0}, {10, 5}, {10, 0, 10, 5}},
                        Case{store::kUndoForward, {12, 0}, {10, 5}, {12, 0, 10, 5}},
                        Case{store::kUndoForward, {12, 0}, {12, 6}, {12, 0, 12, 6}}}) {
    SCOPED_TRACE(c.mode == store::kUndoBack ? "undo" : "redo");
    store::UndoControl(c.mode, 0);
    EXPECT_EQ(Geometry(up), c.up);
    EXPECT_EQ(Place(2), c.corner);
    EXPECT_EQ(Place(3), c.top);
    EXPECT_EQ(Point(2).number, 4);
    // The point is found where it is shown.
    a.points[0] = PointF{c.corner[0], c.corner[1]};
    ASSERT_EQ(EasyGradePointSet(kPointNear, a), 0);
    EXPECT_EQ(a.index, 2);
  }
}

// A table cleared after the edit is not brought back by its undo: the lines
// go back, the new table stays.
TEST_F(PointEdit, AnUndoLeavesATableMadeSinceTheEdit) {
  const int16_t across = Line(0, 0, 10, 0);
  ASSERT_EQ(Register(across), 0);
  store::UndoControl(store::kUndoCommandBegin, 0);
  ASSERT_EQ(EasyGradePointMoveTo(2, PointF{12, 0}), 0);
  store::UndoControl(store::kUndoCommandBegin, 0);
  EasyGradeReset(kResetAll);
  store::UndoControl(store::kUndoBack, 0);
  EXPECT_EQ(Geometry(across), (std::vector<float>{0, 0, 10, 0}));
  EXPECT_EQ(EasyGradeStateGet().points.size(), 0u);
  EXPECT_EQ(EasyGradeStateGet().links.size(), 0u);
}

}  // namespace
}  // namespace easyorder
