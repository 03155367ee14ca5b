// The per-size point edit: the table gathered for graded lines (each
// element its own two rows), the table's text read back, and whole runs
// with the table answered by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/edit_asks.h"
#include "editing/graded_end_points.h"
#include "editing/tests/graded_test_lines.h"
#include "geometry/value_constructors.h"
#include "geometry/value_measure.h"
#include "grading/coord_table.h"
#include "platform/ui/script.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/value_lists.h"
#include "store/work_file.h"

namespace {

using store::ValueHandle;

using gradedtest::Seg;

class GradedEndPoints : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    storetest::TestInputFresh().boxPick = gradedtest::EveryElement;
  }
  void TearDown() override {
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
  static std::vector<std::string> Dialogs() {
    std::vector<std::string> out;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "dialog") out.push_back(e.text);
    return out;
  }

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
  grading::CoordTable table;
  const std::vector<editing::GradedEnds> found =
      editing::GradedEndsGather(Picked({{copy2_, {11, 0}}, {upright_, {0, 19}}}), table);
  ASSERT_EQ(found.size(), 2u);
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(found[0].master, seam_);
  EXPECT_EQ(found[0].end, 2);
  EXPECT_EQ(found[1].end, 2);
  const auto pair = [&](size_t row, int size) {
    return std::vector<float>{table.rows[row].values[static_cast<size_t>(2 * (size - 1))],
                              table.rows[row].values[static_cast<size_t>(2 * (size - 1) + 1)]};
  };
  EXPECT_EQ(pair(0, 2), (std::vector<float>{2, 0})) << "offsets of the seam";
  EXPECT_EQ(pair(0, 3), (std::vector<float>{4, 0}));
  EXPECT_EQ(pair(1, 2), (std::vector<float>{12, 2})) << "lengths of the seam";
  EXPECT_EQ(pair(1, 1), (std::vector<float>{10, 0}));
  EXPECT_EQ(pair(2, 2), (std::vector<float>{0, 2})) << "offsets of the upright";
  EXPECT_EQ(pair(3, 2), (std::vector<float>{12, 2})) << "lengths of the upright";
  EXPECT_TRUE(table.sizeUsed[0] && table.sizeUsed[1] && table.sizeUsed[2]);
  EXPECT_FALSE(table.sizeUsed[3]);
}

TEST_F(GradedEndPoints, TheTableTextReadsBack) {
  grading::CoordTable table;
  table.sizeUsed[0] = table.sizeUsed[2] = true;
  table.rows.resize(2);
  table.rows[0] = {"Element 1: end offsets (x y)", true, {}};
  table.rows[1] = {"Element 1: lengths (length, change)", false, {}};
  table.rows[1].values[0] = 10;
  const std::string text = grading::CoordTableText(table);
  EXPECT_EQ(text,
            "Element 1: end offsets (x y)\n1: 0.000 0.000\n3: 0.000 0.000\n"
            "Element 1: lengths (length, change)\n(1: 10.000 0.000)\n(3: 0.000 0.000)\n");
  const struct {
    const char* what;
    std::string text;
    bool read;
    float x3;
  } cases[] = {
      {"a pair edited", "Element 1: end offsets (x y)\n3: 1.5 -2\n", true, 1.5f},
      {"lines of other rows are passed over",
       "Element 1: lengths (length, change)\n3: 9 9\nElement 1: end offsets (x y)\n3: 2 0\n", true,
       2.0f},
      {"a size not used", "Element 1: end offsets (x y)\n2: 1 1\n", false, 0.0f},
      {"a size out of range", "Element 1: end offsets (x y)\n101: 1 1\n", false, 0.0f},
      {"no number", "Element 1: end offsets (x y)\n3: a b\n", false, 0.0f},
      {"too large", "Element 1: end offsets (x y)\n3: 1e30 0\n", false, 0.0f},
      {"trailing text", "Element 1: end offsets (x y)\n3: 1 1 x\n", false, 0.0f},
  };
  for (const auto& c : cases) {
    grading::CoordTable t = table;
    EXPECT_EQ(grading::CoordTableTextRead(c.text, t), c.read) << c.what;
    EXPECT_FLOAT_EQ(t.rows[0].values[4], c.x3) << c.what;
    EXPECT_FLOAT_EQ(t.rows[1].values[4], 0.0f) << c.what;
  }
}

TEST_F(GradedEndPoints, EditedOffsetsMoveTheCopiesAndTheirJoinedElements) {
  Pattern();
  platform::ui::ScriptAppend("dialog Element 1: end offsets (x y)\\n2: 3 1\\n3: 4 0");
  EXPECT_EQ(editing::PointsCoordGradeRun(1, Picked({{seam_, {9, 0}}})), 0);
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"Graded end points"});
  Expect(seam_, {0, 0, 10, 0}, "the master");
  Expect(copy2_, {0, 0, 13, 1}, "size 2 to its edited offset");
  Expect(up2_, {13, 1, 12, 5}, "joined at size 2");
  Expect(copy3_, {0, 0, 14, 0}, "size 3 as it was");
  Expect(up3_, {14, 0, 14, 5}, "joined at size 3");
}

TEST_F(GradedEndPoints, NoTableWithoutGradedCopiesOrWhenCancelled) {
  const int16_t alone = Line({0, 0, 10, 0}, 1, 0);
  EXPECT_EQ(editing::PointsCoordGradeRun(1, Picked({{alone, {9, 0}}})), 0);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_EQ(editing::PointsCoordGradeRun(1, store::ValueEmpty()), 1);

  Pattern();
  platform::ui::ScriptAppend("dialog cancel");
  EXPECT_EQ(editing::PointsCoordGradeRun(1, Picked({{seam_, {9, 0}}})), 0);
  EXPECT_EQ(Dialogs().size(), 1u);
  Expect(copy2_, {0, 0, 12, 0}, "cancelled");
}

}  // namespace
