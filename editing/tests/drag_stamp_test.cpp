// Text stamping and shape placing by mouse, fed with scripted inputs in a
// window of one unit a pixel: stamps and their undo, Ctrl+wheel scaling,
// the angle toggle, putting a shape down and the bounds of the stamp list
// and the shape table.
#include "editing/transform/drag_stamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/transform/element_transform.h"
#include "editing/transform/mouse_drag.h"
#include "geometry/records.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace editing {
namespace {

namespace ui = platform::ui;
using store::ValueHandle;

// Plays queued mouse inputs into the stamping and shape placing loops and checks what they leave
// in work file 1. A test fills inputs_ in the order the user would act and calls the run function,
// which fetches its inputs through the source installed in SetUp. Placing ends with a click,
// stamping with a right click. Positions are given in drawing units and turned into window pixels
// by In; Texts and Ends then read the stored elements back in drawing units.
class DragStamp : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    // The source takes inputs from the front of the queue and answers false once it is empty. It
    // holds a pointer to the fixture, so TearDown has to remove it before the fixture goes away.
    DragInputSourceSet([this](DragInput& in) {
      if (inputs_.empty()) return false;
      in = inputs_.front();
      inputs_.pop_front();
      return true;
    });
    // In window pixels this is the drawing point (100, 100), by the same offsets as in In.
    display::InputStateCurrent().mouseX = 108;
    display::InputStateCurrent().mouseY = 632;
  }
  void TearDown() override {
    DragInputSourceSet(nullptr);
    DrawingTest::TearDown();
  }
  // Window x is 8 more than drawing x, and y is counted down from 732, so (100, 100) becomes pixel
  // (108, 632). The casts drop fractions, so whole units should be passed.
  static DragInput In(DragInput::Kind kind, float x, float y, bool ctrl = false) {
    return DragInput{kind, static_cast<int16_t>(8 + x), static_cast<int16_t>(732 - y), 0, ctrl};
  }
  // Makes a view command with no position. With Ctrl held, 29003 is the middle button and 29001
  // one step of the wheel upwards.
  static DragInput View(int16_t event, bool ctrl) {
    DragInput in;
    in.kind = DragInput::kView;
    in.event = event;
    in.ctrl = ctrl;
    return in;
  }
  // The live texts: their numbers, anchors and first size float.
  struct Stamp {
    // The number is the element's place in the work file, while the position in the returned list
    // counts live texts alone.
    int16_t number;
    float x, y, size;
  };
  static std::vector<Stamp> Texts() {
    std::vector<Stamp> out;
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 &&
          kind == store::kKindText)
        out.push_back({n, sc.rec[0], sc.rec[1], sc.rec[2]});
    }
    return out;
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // Reads an element again by its number, which shows whether a command changed it in place.
  static std::vector<float> Ends(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    return {sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]};
  }
  static ValueHandle Typed(const char* s) {
    return store::ValueStringMake(s, static_cast<int>(std::strlen(s)));
  }

  std::deque<DragInput> inputs_;
};

TEST_F(DragStamp, LeftClicksStampAndCtrlMiddleTakesTheLastBack) {
  inputs_ = {In(DragInput::kMove, 100, 100), In(DragInput::kLeft, 100, 100),
             In(DragInput::kMove, 200, 100), In(DragInput::kLeft, 200, 100),
             In(DragInput::kMove, 300, 120), In(DragInput::kLeft, 300, 120)};
  // Each of these takes back the latest stamp still in the list: first the one at (300, 120), then
  // the one at (200, 100).
  inputs_.push_back(View(29003, true));
  inputs_.push_back(View(29003, true));
  inputs_.push_back(In(DragInput::kRight, 300, 120));
  ASSERT_EQ(DragTextStampRun(Typed("AB")), 0);
  const std::vector<Stamp> texts = Texts();
  ASSERT_EQ(texts.size(), 1u) << "three stamped, the last two taken back";
  EXPECT_NEAR(texts[0].x, 100, 1e-3);
  EXPECT_NEAR(texts[0].y, 100, 1e-3);
  // With no stamp of this call left, Ctrl+middle deletes nothing.
  inputs_ = {View(29003, true), In(DragInput::kRight, 10, 10)};
  ASSERT_EQ(DragTextStampRun(Typed("AB")), 0);
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_EQ(DragTextStampRun(store::ValueEmpty()), 1);
}

TEST_F(DragStamp, TheUndoReachesTheLastThousandStamps) {
  // The bound is inclusive, so one stamp more than the list holds is made, and as many undo
  // commands follow. The oldest stamp has been pushed out by then, and the last undo finds nothing
  // to delete.
  for (int i = 0; i <= kStampListMax; ++i) {
    inputs_.push_back(In(DragInput::kMove, 100 + (i % 2), 100));
    inputs_.push_back(In(DragInput::kLeft, 100 + (i % 2), 100));
  }
  for (int i = 0; i <= kStampListMax; ++i) inputs_.push_back(View(29003, true));
  inputs_.push_back(In(DragInput::kRight, 10, 10));
  ASSERT_EQ(DragTextStampRun(Typed("A")), 0);
  EXPECT_EQ(Texts().size(), 1u) << "the first of 1,001 stamps left the list; nothing overran";
}

TEST_F(DragStamp, CtrlWheelUpThreeTimesShrinksTheTextAndLaterStamps) {
  inputs_ = {In(DragInput::kMove, 100, 100), In(DragInput::kLeft, 100, 100)};
  // The three steps come after the first stamp, which therefore keeps the old size and serves as
  // the measure for the later ones.
  for (int i = 0; i < 3; ++i) inputs_.push_back(View(29001, true));
  inputs_.push_back(In(DragInput::kMove, 200, 100));
  inputs_.push_back(In(DragInput::kLeft, 200, 100));
  inputs_.push_back(In(DragInput::kMove, 300, 100));
  inputs_.push_back(In(DragInput::kLeft, 300, 100));
  inputs_.push_back(In(DragInput::kRight, 300, 100));
  ASSERT_EQ(DragTextStampRun(Typed("AB")), 0);
  const std::vector<Stamp> texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  ASSERT_GT(texts[0].size, 0.0f);
  // One step multiplies the size by 0.8, and 0.8 cubed is 0.512.
  EXPECT_NEAR(texts[1].size / texts[0].size, 0.512, 1e-4);
  EXPECT_NEAR(texts[2].size, texts[1].size, 1e-5) << "the new size stays";
}

TEST_F(DragStamp, CtrlMiddleTogglesTheShapeAngle) {
  const struct {
    float in, out;
  } cases[] = {{0, 90}, {0.005f, 90}, {-0.005f, 90}, {0.01f, 0}, {90, 0}, {-45, 0}};
  for (const auto& c : cases) EXPECT_EQ(ShapeAngleToggle(c.in), c.out) << c.in;
}

TEST_F(DragStamp, AShapeIsPutDownTurnedAndValuesAreStoredNew) {
  const int16_t a = Line(0, 0, 20, 0);
  ValueHandle list =
      store::ValueListAppend(store::ValueEmpty(), geometry::ElementRefValueMake(1, 0, a, 0, 0));
  // The list mixes a reference to a stored line with a bare line value that has no element yet;
  // the two are placed differently.
  list = store::ValueListAppend(
      list, geometry::ValueFromGeometry(1, std::vector<float>{0, 10, 20, 10}.data()));
  // Centre (10, 5); Ctrl+middle turns it by 90; a left click at (100, 100).
  inputs_ = {View(29003, true), In(DragInput::kMove, 100, 100), In(DragInput::kLeft, 100, 100)};
  const int16_t before = store::WorkFileSlot(1).elementCount;
  ASSERT_EQ(DragShapePlaceRun(list), 0);
  // Relative to the centre, (0, 0) is (-10, -5). A quarter turn makes it (5, -10), and moving the
  // centre to (100, 100) puts it at (105, 90). The other end, (20, 0), goes to (105, 110).
  const std::vector<float> e = Ends(a);
  EXPECT_NEAR(e[0], 105, 1e-3);
  EXPECT_NEAR(e[1], 90, 1e-3);
  EXPECT_NEAR(e[2], 105, 1e-3);
  EXPECT_NEAR(e[3], 110, 1e-3);
  // The referenced line was rewritten under its own number, so the count grows by one, for the
  // value alone.
  ASSERT_EQ(store::WorkFileSlot(1).elementCount, before + 1) << "the value stored as a new element";
  // A right click cancels.
  inputs_ = {In(DragInput::kMove, 300, 300), In(DragInput::kRight, 300, 300)};
  // Although the mouse had moved to (300, 300), the cancelled run must leave the stored line where
  // the first run put it.
  EXPECT_EQ(DragShapePlaceRun(list), 1);
  EXPECT_NEAR(Ends(a)[0], 105, 1e-3);
  EXPECT_EQ(DragShapePlaceRun(store::ValueEmpty()), 1);
}

TEST_F(DragStamp, AnElementLongerThanItsSlotRefusesTheShape) {
  std::vector<ValueHandle> points;
  ValueHandle list = store::ValueEmpty();
  for (int i = 0; i < 25; ++i)
    list = store::ValueListAppend(list, geometry::PointValueMake(i, i % 2));
  const ValueHandle polyline = geometry::PolylineValueMake(list);
  ASSERT_FALSE(store::ValueIsEmpty(polyline));
  geometry::PointF target{};
  ShapeTable shape;
  // Twenty-five points do not fit and are refused with 2 before anything is placed.
  EXPECT_EQ(DragShapeImage(shape, -1, store::ValueListAppend(store::ValueEmpty(), polyline), target,
                           0, 1),
            2);
  // Empties the log so that a box found later comes from this run. The answer is queued beforehand
  // because the box opens inside the call.
  ui::ScriptLogTake();
  ui::ScriptAppend("box OK");
  EXPECT_EQ(DragShapePlaceRun(store::ValueListAppend(store::ValueEmpty(), polyline)), 1);
  bool told = false;
  for (const auto& r : ui::ScriptLogTake()) told = told || r.kind == "box";
  // The refusal must be shown to the user in a message box, not just returned as 1.
  EXPECT_TRUE(told);
  // Twenty points fit.
  ValueHandle short20 = store::ValueEmpty();
  for (int i = 0; i < 20; ++i)
    short20 = store::ValueListAppend(short20, geometry::PointValueMake(i, i % 2));
  // The same table is used again after the refusal and must still take a shape that fits.
  EXPECT_EQ(DragShapeImage(
                shape, -1,
                store::ValueListAppend(store::ValueEmpty(), geometry::PolylineValueMake(short20)),
                target, 0, 1),
            0);
}

}  // namespace
}  // namespace editing
