// The reshape through a moved point, the joint shift and the move along a
// path with one cross cut, on elements stored by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/transform/element_transform.h"
#include "editing/transform/move_along.h"
#include "editing/reshape/reshape_course.h"
#include "editing/reshape/reshape_length.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// Runs editing commands on lines stored in work file 1 and checks the stored elements afterwards,
// not just the returned status. A test stores its lines, hands the command references with a pick
// position, and reads the elements back as end points or as a sorted list of lines. Questions,
// points and window picks come from the shared input double, so a test has to set its handlers
// before it runs the command. In these tests status 0 means the command ran, which includes a
// reshape the user declined, and 1 means it was refused.
class ReshapeCourse : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    // Every live element lies in the window of these tests.
    storetest::TestInputFresh().boxPick = [](int16_t, ValueHandle, ValueHandle) {
      ValueHandle all = store::ValueEmpty();
      // Element numbers start at 1 and the count itself is a valid number, hence the inclusive
      // bound.
      for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
        int16_t kind = 0, size = 0, master = 0;
        // Numbers without a live element give a non-zero status and stay out of the list.
        if (store::ElementKindOf(n, &kind, &size, &master) == 0)
          all = store::ValueListAppend(all, Ref(n, 0, 0));
      }
      return all;
    };
  }
  void TearDown() override {
    // Reverse order of the setup: the input double goes first, then the base fixture.
    storetest::TestInputRemove();
    WorkValueTest::TearDown();
  }
  // Stores a line and returns its element number. The check is an EXPECT because a gtest ASSERT
  // cannot be used in a function that returns a value.
  static int16_t Line(float x1, float y1, float x2, float y2) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    const float rec[4] = {x1, y1, x2, y2};
    std::copy(rec, rec + 4, sc.rec);
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // The position tells a command where the element was picked, and so which end is meant. Callers
  // that need just the element pass (0, 0).
  static ValueHandle Ref(int16_t n, float x, float y) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  static ValueHandle Pt(float x, float y) { return geometry::PointValueMake(x, y); }
  // Wraps the first value into a list before appending the second. Two points serve as a shift
  // from the first to the second, as with (0, 0) and (0, 3) for 3 upwards, or as the corners of a
  // window.
  static ValueHandle Two(ValueHandle a, ValueHandle b) {
    return store::ValueListAppend(store::ValueListCombine(a), b);
  }
  // The two ends of an element.
  static void Ends(int16_t n, PointF& a, PointF& b) {
    // Measures along the element from 0 to its full length, so a and b follow the direction in
    // which the element is stored.
    const ValueHandle r = Ref(n, 0, 0);
    geometry::ValuePointGet(geometry::ElementPointAlong(r, 0.0f, store::ValueEmpty()), a);
    geometry::ValuePointGet(
        geometry::ElementPointAlong(r, geometry::ValueLength(r), store::ValueEmpty()), b);
  }
  // The live line elements as (x1, y1, x2, y2), each ordered by x then y.
  static std::vector<std::vector<float>> Lines() {
    std::vector<std::vector<float>> lines;
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      // Reset for each number, so that a kind read for an earlier element cannot carry over.
      int16_t kind = 0;
      store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      if (kind != store::kKindLine) continue;
      std::vector<float> l(sc.rec, sc.rec + 4);
      // Makes the direction of storage irrelevant: (20, 10)-(0, 10) becomes (0, 10)-(20, 10). With
      // x equal to within 0.001 the lower y goes first, so (0, 10)-(0, 0) becomes (0, 0)-(0, 10).
      if (l[0] > l[2] + 1e-3f || (std::fabs(l[0] - l[2]) < 1e-3f && l[1] > l[3])) {
        std::swap(l[0], l[2]);
        std::swap(l[1], l[3]);
      }
      // Rounding to thousandths lets the caller compare with ==, as 9.9996 becomes 10. A small
      // negative may become -0, which still equals 0.
      for (float& f : l) f = std::round(f * 1000.0f) / 1000.0f;
      lines.push_back(l);
    }
    // Sorted, so that the order in which a command stores its pieces does not matter.
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(ReshapeCourse, ReshapeThroughAMovedPointKeepsTheFarPart) {
  const int16_t e = Line(0, 0, 10, 0);
  // The end (10, 0) is the point to be moved. The shift of (0, 3) takes it to (10, 3), while the
  // start (0, 0) has to stay.
  const ValueHandle moving = Pt(10, 0);
  ValueHandle out;
  EXPECT_EQ(editing::CurveThroughPointReshape(0, Ref(e, 9, 0), moving, Pt(6, 1),
                                              Two(Pt(0, 0), Pt(0, 3)), &out),
            0);
  // The straight line comes back with 12 points, enough to bend between the fixed part and the
  // moved end.
  EXPECT_EQ(geometry::ValueGeomGet(out).count(), 12);
  PointF a{}, b{};
  Ends(e, a, b);
  EXPECT_NEAR(a.x, 0.0f, 1e-3f);
  EXPECT_NEAR(a.y, 0.0f, 1e-3f);
  EXPECT_NEAR(b.x, 10.0f, 1e-3f);
  EXPECT_NEAR(b.y, 3.0f, 1e-3f) << "the picked end runs through the moved point";
}

TEST_F(ReshapeCourse, ReshapeStopsAtAPickOnTheElement) {
  const int16_t e = Line(0, 0, 10, 0);
  // Here the third position is a reference to the element itself at (6, 0) instead of a free point
  // beside it. The optional result is left out.
  EXPECT_EQ(editing::CurveThroughPointReshape(0, Ref(e, 9, 0), Pt(10, 0), Ref(e, 6, 0),
                                              Two(Pt(0, 0), Pt(0, 3))),
            0);
  PointF a{}, b{};
  Ends(e, a, b);
  EXPECT_NEAR(a.x, 0.0f, 1e-3f);
  EXPECT_NEAR(b.y, 3.0f, 1e-3f);
}

TEST_F(ReshapeCourse, ReshapeAskedAndRefusedChangesNothing) {
  const int16_t e = Line(0, 0, 10, 0);
  // The answer goes back through the pointer. The returned 0 is the status of the asking, not the
  // answer.
  storetest::TestInput().ask = [](int16_t, char* a) {
    *a = 'n';
    return static_cast<int16_t>(0);
  };
  // Refusing is a normal end of the command, so the status is 0 and the unchanged end point has to
  // prove the refusal.
  EXPECT_EQ(editing::CurveThroughPointReshape(1, Ref(e, 9, 0), Pt(10, 0), Pt(6, 1),
                                              Two(Pt(0, 0), Pt(0, 3))),
            0);
  PointF a{}, b{};
  Ends(e, a, b);
  EXPECT_NEAR(b.y, 0.0f, 1e-6f);
}

TEST_F(ReshapeCourse, JointShiftKeepsTheJointAndTheFarEnds) {
  const int16_t a = Line(0, 10, 0, 0), b = Line(0, 0, 10, 0);
  // The lines form a right angle at (0, 0), and (4, 4) lies on its bisector. Both picks are near
  // the far ends.
  ASSERT_EQ(editing::JointPointShift(Ref(a, 0, 9), Ref(b, 9, 0), Pt(4, 4)), 0);
  PointF a1{}, a2{}, b1{}, b2{};
  Ends(a, a1, a2);
  Ends(b, b1, b2);
  auto near = [](PointF p, float x, float y) { return std::hypot(p.x - x, p.y - y) < 1e-2f; };
  // Either direction is accepted, since the reshaped element may run from the joint or towards it.
  EXPECT_TRUE((near(a1, 0, 10) && near(a2, 0, 0)) || (near(a2, 0, 10) && near(a1, 0, 0)));
  EXPECT_TRUE((near(b1, 10, 0) && near(b2, 0, 0)) || (near(b2, 10, 0) && near(b1, 0, 0)));
  // The course near the joint now bends through the bisector.
  PointF mid{};
  // The middle of the straight line was at (0, 5), so an x above 0.05 shows a bend towards (4, 4).
  geometry::ValuePointGet(geometry::ElementMidPoint(Ref(a, 0, 0)), mid);
  EXPECT_GT(mid.x, 0.05f);
}

TEST_F(ReshapeCourse, MoveAlongWithoutCrossCutIsRefusedBeforeAnything) {
  const int16_t path = Line(0, 5, 20, 5);
  platform::ui::ScriptAppend("box OK");
  // The values are the window corners, the path, the cross cuts and the two amounts. The cross
  // cuts are left empty here.
  const ValueHandle v[5] = {Two(Pt(-1, -1), Pt(21, 11)), Ref(path, 5, 5), store::ValueEmpty(),
                            store::ValueNumberMake(1), store::ValueNumberMake(2)};
  // The answer to the message box has to be scripted before this call.
  EXPECT_EQ(editing::MoveAlongRun(v), 1);
  std::vector<std::string> boxes;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box") boxes.push_back(e.text);
  EXPECT_EQ(boxes, std::vector<std::string>{"Pick at least one cross cut."});
}

TEST_F(ReshapeCourse, MoveAlongOneCrossCutMovesFourSlices) {
  struct Case {
    float a, b;
    std::vector<std::vector<float>> lines;
  };
  // The path at y = 5 and the cut at x = 10 divide the rectangle into four slices. With amounts 1
  // and 2 the lower slices go down by 1 and the upper ones up by 2: the left side splits into y -1
  // to 4 and 7 to 12. With 0 and 0 the outline is split but stays in place. The rows are listed in
  // sorted order, as Lines returns them.
  const Case cases[] = {
      {1,
       2,
       {{0, -1, 0, 4},
        {0, -1, 10, -1},
        {0, 7, 0, 12},
        {0, 12, 10, 12},
        {10, -1, 20, -1},
        {10, 12, 20, 12},
        {20, -1, 20, 4},
        {20, 7, 20, 12}}},
      {0,
       0,
       {{0, 0, 0, 5},
        {0, 0, 10, 0},
        {0, 5, 0, 10},
        {0, 10, 10, 10},
        {10, 0, 20, 0},
        {10, 10, 20, 10},
        {20, 0, 20, 5},
        {20, 5, 20, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    store::ElementScratchBuffers sc;
    // Clears what the previous case left behind, for kinds 1 to 89. Otherwise its pieces would
    // turn up among the lines of this case.
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      if (kind > 0 && kind < 90) store::ElementDelete(1, n);
    }
    Line(0, 0, 20, 0);
    Line(20, 0, 20, 10);
    Line(20, 10, 0, 10);
    Line(0, 10, 0, 0);
    const int16_t path = Line(0, 5, 20, 5);
    const int16_t cut = Line(10, 0, 10, 10);
    // This point lies below the path, on the side that moves by the first amount.
    storetest::TestInput().point = [](const char*, int16_t) { return Pt(5, 2); };
    const ValueHandle v[5] = {Two(Pt(-1, -1), Pt(21, 11)), Ref(path, 2, 5), Ref(cut, 10, 8),
                              store::ValueNumberMake(c.a), store::ValueNumberMake(c.b)};
    ASSERT_EQ(editing::MoveAlongRun(v), 0);
    std::vector<std::vector<float>> got = Lines();
    // The path and the stored cuts are not part of the outline checked here.
    std::vector<std::vector<float>> outline;
    // Drops lines lying on x = 10 and level lines with y between 2 and 8 + b. For b = 2 the bound
    // is 10, so path pieces at 4 or 7 go while the top edge at 12 stays; for b = 0 it is 8, below
    // the edge at 10.
    for (const auto& l : got)
      if (!(std::fabs(l[0] - 10) < 1e-3f && std::fabs(l[2] - 10) < 1e-3f) &&
          !(std::fabs(l[1] - l[3]) < 1e-3f && l[1] > 2 && l[1] < 8 + c.b))
        outline.push_back(l);
    EXPECT_EQ(outline, c.lines);
  }
}

}  // namespace
