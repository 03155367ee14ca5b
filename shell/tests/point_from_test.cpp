// A point asked from an anchor (the text turn of editing, the grading fit's
// second point, the easy-order point edit): the rubber line starts at the
// anchor, and a step typed as dx, dy counts from the last point as at every
// point step, so that a recorded step replays to the point it gave when it
// was recorded; the point edit, whose steps move the point, makes the point
// the last point first.
#include <cmath>

#include "display/element_add.h"
#include "editing/text/text_edit.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "shell/input/operation_input.h"
#include "shell/tests/input_step_fixture.h"
#include "store/operation_input.h"

namespace shell {
namespace {

using testing::StepTest;

class PointFromAnchor : public StepTest {
 protected:
  // The program's own messages: the text turn shows its prompt.
  bool ProgramTables() const override { return true; }
  void SetUp() override {
    StepTest::SetUp();
    OperationInputRegister(true);
  }
  void TearDown() override {
    OperationInputRegister(false);
    StepTest::TearDown();
  }
};

TEST_F(PointFromAnchor, ATypedStepCountsFromTheLastPointUnlessTheAnchorIsMadeIt) {
  struct Case {
    const char* caller;
    bool anchorMadeLast;  // what the point edit does
    float x, y;
  } cases[] = {
      {"the grading fit's second point", false, 15, 25},
      {"the easy-order point edit", true, 105, 105},
  };
  for (const Case& c : cases) {
    LastPointSet({10, 20});
    if (c.anchorMadeLast) geometry::PointValueMake(100, 100);
    Script("chars dx5,dy5\nkey ENTER\n");
    const store::ValueHandle got = store::Input().PointFrom(100, 100, "Point");
    geometry::PointF p{};
    ASSERT_TRUE(geometry::ValuePointGet(store::ValueListItems(got, 1, 1), p)) << c.caller;
    EXPECT_FLOAT_EQ(p.x, c.x) << c.caller;
    EXPECT_FLOAT_EQ(p.y, c.y) << c.caller;
  }
}

// Turning a text towards a typed step: the direction from the text's
// anchor (50, 50) to the last point (60, 50) moved by (0, 10), 45 degrees.
TEST_F(PointFromAnchor, ATextTurnsTowardsAStepFromTheLastPoint) {
  const int16_t n = display::draw::TextElementAdd(50, 50, 5, 1, 1, "abc", 3);
  ASSERT_GT(n, 0);
  LastPointSet({60, 50});
  Script("chars dx0,dy10\nkey ENTER\nkey ESC\n");
  ASSERT_EQ(editing::TextElementsEdit(editing::kTextTurn, ValueListSingle(1, n), nullptr, 0,
                                      store::ValueEmpty()),
            0);
  store::ElementScratchBuffers s;
  int16_t kind = 0;
  ASSERT_EQ(store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux), 0);
  EXPECT_NEAR(s.rec[7], 45.0f, 1e-3) << "the angle field";
}

}  // namespace
}  // namespace shell
