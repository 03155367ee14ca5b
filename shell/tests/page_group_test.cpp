// Menu page 2 with its values given directly: the attributes of picked
// elements, group numbers, the grid and the checks that end a command.
#include <gtest/gtest.h>

#include <vector>

#include "display/tests/display_test_support.h"
#include "platform/ui/script.h"
#include "geometry/values/value_measure.h"
#include "shell/commands/command_state.h"
#include "shell/pages/page_group.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace shell {
namespace {

using store::ValueHandle;

// Each test hands its values straight to PageGroupPass and then reads the outcome back from work
// file 1, the view table or the current attributes, so no picking or typing is involved.
class PageGroupTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    store::ValueListsReset();
    CommandStateSwitch(0);
    CommandStateSwitch(1);
  }
  void TearDown() override {
    CommandStateSwitch(0);
    DrawingTest::TearDown();
  }
  // Stores a horizontal line from (0, y) to (10, y) and returns the number the store gave it. All
  // lines start with the same attributes, so tests tell them apart by number alone.
  static int16_t Line(float y) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = 0, sc.rec[1] = y, sc.rec[2] = 10, sc.rec[3] = y;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // Every reference carries the same pick point (5, 0), whatever the y of its line, so these tests
  // must not depend on where an element was picked.
  static ValueHandle Refs(const std::vector<int16_t>& numbers) {
    ValueHandle list = store::ValueEmpty();
    for (int16_t n : numbers)
      list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 0, n, 5, 0));
    return list;
  }
  // Reads the element from the store again on each call, so a check sees what a pass has written
  // and not a copy taken earlier.
  static int16_t Attr(int16_t n, int which) {
    store::ElementScratchBuffers s;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux);
    return s.attrs[which];
  }
  // Copies v to the front of the ten-entry array and leaves the other entries as empty handles. v
  // may hold ten values at most.
  static int16_t Pass(int16_t group, int16_t item, std::vector<ValueHandle> v) {
    ValueHandle values[10];
    for (size_t i = 0; i < v.size(); ++i) values[i] = v[i];
    return PageGroupPass(CommandTriple{2, group, item}, values);
  }
};

TEST_F(PageGroupTest, PickedElementsTakeColourStyleAndWidth) {
  // Because 0 in expected means "unchanged", a case cannot ask for an attribute to become 0.
  struct Case {
    int16_t item;
    float number;  // V2
    int field;
    int16_t expected;  // 0: unchanged
    int16_t answer;
  };
  // Item 16 takes its width from the number: 3.9 is cut to 3 and 255 is still accepted, while 0,
  // 256, -1 and 1e30 answer 1 and leave the width alone. Item 13 answers 0 although the colour
  // stays as it was.
  const Case cases[] = {
      {2, 0, store::kAttrColour, 1, 0},         {8, 0, store::kAttrColour, 7, 0},
      {4, 0, store::kAttrColour, 3, 0},         {9, 0, store::kAttrLineKind, 1, 0},
      {11, 0, store::kAttrLineKind, 3, 0},      {16, 3.9f, store::kAttrLineWidth, 3, 0},
      {16, 255, store::kAttrLineWidth, 255, 0}, {16, 0, store::kAttrLineWidth, 0, 1},
      {16, 256, store::kAttrLineWidth, 0, 1},   {16, -1, store::kAttrLineWidth, 0, 1},
      {16, 1e30f, store::kAttrLineWidth, 0, 1}, {14, 0, store::kAttrLineKind, 0, 1},
      {13, 0, store::kAttrColour, 0, 0},
  };
  // The decorative-line selection (item 14) is cancelled: nothing changes.
  platform::ui::ScriptAppend("control 1119 click");
  // Each case draws two new lines, so a change made by one case cannot pass for the result of the
  // next.
  for (const Case& c : cases) {
    const int16_t a = Line(0), b = Line(5);
    // Read from a only; b was stored with the same attributes, so the value serves for both.
    const int16_t before = Attr(a, c.field);
    EXPECT_EQ(Pass(6, c.item, {Refs({a, b}), store::ValueNumberMake(c.number)}), c.answer)
        << c.item << " " << c.number;
    const int16_t want = c.expected == 0 ? before : c.expected;
    EXPECT_EQ(Attr(a, c.field), want) << c.item << " " << c.number;
    EXPECT_EQ(Attr(b, c.field), want) << c.item << " " << c.number;
  }
  // Nothing picked ends the command.
  EXPECT_EQ(Pass(6, 2, {}), 1);
}

TEST_F(PageGroupTest, GroupNumberIsTruncatedAndBounded) {
  const int16_t a = Line(0), b = Line(5);
  EXPECT_EQ(Pass(8, 11, {store::ValueNumberMake(4.7f), Refs({a, b})}), 0);
  EXPECT_EQ(Attr(a, store::kAttrGroup), 4);
  EXPECT_EQ(Attr(b, store::kAttrGroup), 4);
  // 1e9 does not fit the 16-bit group number and must be refused before it is converted. The next
  // pass has a valid number but no elements.
  EXPECT_EQ(Pass(8, 11, {store::ValueNumberMake(1e9f), Refs({a})}), 1);
  EXPECT_EQ(Pass(8, 11, {store::ValueNumberMake(2), store::ValueEmpty()}), 1);
  EXPECT_EQ(Attr(a, store::kAttrGroup), 4);
  // The elements of a group are selected by one of them.
  EXPECT_EQ(Pass(8, 5, {Refs({a})}), 0);
  // Only a was picked. The check looks at the length of the step's value list, not at which
  // elements it names.
  EXPECT_EQ(store::ValueCount(RunningCommand().stepValueList), 1);
}

TEST_F(PageGroupTest, GridStepWithNoSecondValueIsSquare) {
  // A reference, not a copy: the checks below see what each later pass does to the table without
  // fetching it again.
  const display::ViewTable& t = display::ViewTableCurrent();
  EXPECT_EQ(Pass(3, 6, {store::ValueNumberMake(4), store::ValueNumberMake(0)}), 0);
  EXPECT_FLOAT_EQ(t.gridStep[1].x, 4);
  EXPECT_FLOAT_EQ(t.gridStep[1].y, 4);
  EXPECT_EQ(Pass(3, 6, {store::ValueNumberMake(2), store::ValueNumberMake(3)}), 0);
  EXPECT_FLOAT_EQ(t.gridStep[1].x, 2);
  EXPECT_FLOAT_EQ(t.gridStep[1].y, 3);
  EXPECT_EQ(Pass(3, 4, {}), 0);
  EXPECT_EQ(t.gridMode[1], 3);
  EXPECT_EQ(Pass(3, 7, {geometry::PointValueMake(7, 8)}), 0);
  EXPECT_FLOAT_EQ(t.gridOrigin[1].x, 7);
  // A number where a point is expected ends the command.
  EXPECT_EQ(Pass(3, 7, {store::ValueNumberMake(7)}), 1);
  EXPECT_EQ(Pass(3, 8, {}), 1);
}

TEST_F(PageGroupTest, AttributesAndWindowsChecks) {
  // These items take no values and change the current drawing attributes, not those of a stored
  // element.
  EXPECT_EQ(Pass(4, 5, {}), 0);
  EXPECT_EQ(display::DrawAttrsCurrent().colour, 4);
  EXPECT_EQ(Pass(4, 10, {}), 0);
  EXPECT_EQ(display::DrawAttrsCurrent().lineStyle, 2);
  // Windows: a new one needs two points, removal and swap their points.
  EXPECT_EQ(Pass(2, 6, {geometry::PointValueMake(1, 1)}), 1);
  EXPECT_EQ(Pass(2, 7, {}), 1);
  EXPECT_EQ(Pass(2, 8, {geometry::PointValueMake(1, 1)}), 1);
  EXPECT_EQ(Pass(2, 9, {}), 1);
  EXPECT_EQ(Pass(2, 12, {}), 1);
  EXPECT_EQ(Pass(10, 1, {}), 1);
}

}  // namespace
}  // namespace shell
