// Piece outlines from a box pick in a view: the outline of the elements of
// each shown grading size in the box, as references in walking order, size
// by size; the beep of an open outline; the empty answers.
#include <cmath>
#include <vector>

#include "display/input/pick.h"
#include "display/tests/display_test_support.h"
#include "platform/ui/script.h"
#include "shell/input/outline_pick.h"
#include "store/elements/element_ops.h"
#include "geometry/outlines/piece_outline.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace {

using store::ValueHandle;

class PieceOutlineGetTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    geometry::PieceOutlineReset();
    store::Environment().joinTolerance = 0.2f;
    // The beeps are counted in the scripted run's log.
    platform::ui::ScriptLogTake();
  }
  static int16_t Line(float x1, float y1, float x2, float y2, int16_t size = 1) {
    store::ElementScratchBuffers s;
    const float g[4] = {x1, y1, x2, y2};
    std::copy(g, g + 4, s.rec);
    const int16_t attrs[6] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, s.rec, s.aux, &n), 0);
    return n;
  }
  // Sides drawn bottom, right, top (right to left), left (top to bottom).
  static std::vector<int16_t> Rectangle(float x0, float y0, float x1, float y1, int16_t size = 1) {
    return {Line(x0, y0, x1, y0, size), Line(x1, y0, x1, y1, size), Line(x1, y1, x0, y1, size),
            Line(x0, y1, x0, y0, size)};
  }

  // The outline of what lies in the box (90, 90)-(220, 180).
  ValueHandle Outline(int16_t& status) {
    display::PieceExtentFlagSet();
    display::PieceExtent(1);
    platform::ui::ScriptLogTake();
    return shell::PieceOutlineGet(geometry::PointValueMake(90, 90),
                                  geometry::PointValueMake(220, 180), status);
  }

  static std::vector<int16_t> Elements(ValueHandle list) {
    std::vector<int16_t> out;
    for (int i = 1; i <= store::ValueCount(list); ++i) {
      int16_t file = 0, element = 0;
      EXPECT_EQ(store::ValueElementRef(store::ValueListItems(list, i, i), file, element), 0);
      EXPECT_EQ(file, 1);
      out.push_back(element);
    }
    return out;
  }

  // The beeps since the last look.
  static int Beeps() {
    int n = 0;
    for (const auto& e : platform::ui::ScriptLogTake()) n += e.kind == "beep" ? 1 : 0;
    return n;
  }
};

TEST_F(PieceOutlineGetTest, OutlinesOfTheFixtures) {
  struct Case {
    const char* name;
    void (*make)(std::vector<int16_t>& expected);
    int16_t status;
    int beeps;
  } cases[] = {
      {"rectangle: four sides from the lower-left corner",
       [](std::vector<int16_t>& x) {
         const auto r = Rectangle(100, 100, 200, 160);
         x = {r[3], r[2], r[1], r[0]};
         Line(400, 400, 450, 400);  // outside the box
       },
       0, 0},
      {"rectangle with a diagonal: the diagonal is left over",
       [](std::vector<int16_t>& x) {
         const auto r = Rectangle(100, 100, 200, 160);
         Line(100, 100, 200, 160);
         x = {r[3], r[2], r[1], r[0]};
       },
       0, 0},
      {"doubled bottom edge: one of the two closes the outline",
       [](std::vector<int16_t>& x) {
         const auto r = Rectangle(100, 100, 200, 160);
         Line(200, 100, 100, 100);
         x = {r[3], r[2], r[1], r[0]};
       },
       0, 0},
      // The bottom is the start item, walked right to left into the gap;
      // the open chain is then extended backwards from it.
      {"gap wider than the join tolerance: open, with a beep",
       [](std::vector<int16_t>& x) {
         const int16_t bottom = Line(100, 100, 200, 100), right = Line(200, 100, 200, 160);
         const int16_t top = Line(200, 160, 101, 160);
         x = {top, right, bottom};
       },
       1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::WorkFilesReset();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    std::vector<int16_t> expected;
    c.make(expected);
    int16_t status = -5;
    const ValueHandle got = Outline(status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Beeps(), c.beeps);
    EXPECT_EQ(Elements(got), expected);
  }
}

TEST_F(PieceOutlineGetTest, SizeBySize) {
  const auto small = Rectangle(120, 110, 180, 150, 2);
  const auto large = Rectangle(100, 100, 200, 160, 1);
  Line(150, 130, 160, 130, 3);  // the only element of size 3: no outline
  int16_t status = -5;
  EXPECT_EQ(Elements(Outline(status)),
            (std::vector<int16_t>{large[3], large[2], large[1], large[0], small[3], small[2],
                                  small[1], small[0]}));
  EXPECT_EQ(status, 0);
}

TEST_F(PieceOutlineGetTest, NothingToAssemble) {
  int16_t status = -5;
  // Nothing in the box.
  Line(400, 400, 450, 400);
  EXPECT_TRUE(store::ValueIsEmpty(Outline(status)));
  EXPECT_EQ(status, 1);
  // One element in the box: no size has two.
  Line(150, 130, 160, 130);
  EXPECT_TRUE(store::ValueIsEmpty(Outline(status)));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Beeps(), 0);
}

}  // namespace
