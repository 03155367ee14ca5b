// The graded offset on graded lines stored by the test: every size's copy
// shifted with its neighbours following, the neighbour too far away left
// alone, the refusals and the bound on the copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/edit_asks.h"
#include "editing/graded/graded_offset.h"
#include "editing/tests/graded_test_lines.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

using gradedtest::Seg;

class GradedOffset : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
  }
  void TearDown() override {
    storetest::TestInputRemove();
    WorkValueTest::TearDown();
  }
  static int16_t Line(Seg s, int16_t size, int16_t master = 0) {
    return gradedtest::LineStore(s, size, master);
  }
  static Seg Read(int16_t n) { return gradedtest::LineRead(n); }
  static void Expect(int16_t n, Seg want, const char* what) {
    gradedtest::LineExpect(n, want, what);
  }
  // Side point and distance as the user gives them; the box pick hands
  // over every element (the offset keeps those of the copy's size).
  static void Answers(bool side, PointF s, float d) {
    storetest::InputDouble& h = storetest::TestInputFresh();
    h.point = [side, s](const char*, int16_t) {
      return side ? geometry::PointValueMake(s.x, s.y) : store::ValueEmpty();
    };
    h.number = [d](const char*, int16_t) { return store::ValueNumberMake(d); };
    h.boxPick = gradedtest::EveryElement;
  }
  static ValueHandle Picked(int16_t n, PointF at) {
    return geometry::ElementRefValueMake(1, 0, n, at.x, at.y);
  }
};

// A horizontal seam line in three sizes, each closed by two side lines
// that meet its ends; shifted up by 2 the seam lines rise and the side
// lines reach up to them, size by size.
TEST_F(GradedOffset, EverySizeShiftsWithItsNeighbours) {
  int16_t master = Line({0, 10, 10, 10}, 1);
  store::ElementInfoIo(1, store::kInfoWrite, master, store::kInfoMaster, &master);
  const int16_t copy2 = Line({0, 11, 12, 11}, 2, master);
  const int16_t copy3 = Line({0, 12, 14, 12}, 3, master);
  const int16_t left1 = Line({0, 0, 0, 10}, 1), right1 = Line({10, 0, 10, 10}, 1);
  const int16_t left2 = Line({0, 0, 0, 11}, 2), right2 = Line({12, 0, 12, 11}, 2);
  const int16_t left3 = Line({0, 0, 0, 12}, 3), right3 = Line({14, 0, 14, 12}, 3);
  Answers(true, {5, 20}, 2.0f);
  // Picked on size 2's copy near its left end: its master's sizes all go.
  ASSERT_EQ(editing::GradedOffsetRun(Picked(copy2, {1, 11})), 0);
  Expect(master, {0, 12, 10, 12}, "size 1");
  Expect(copy2, {0, 13, 12, 13}, "size 2");
  Expect(copy3, {0, 14, 14, 14}, "size 3");
  Expect(left1, {0, 0, 0, 12}, "size 1 left");
  Expect(right1, {10, 0, 10, 12}, "size 1 right");
  Expect(left2, {0, 0, 0, 13}, "size 2 left");
  Expect(right2, {12, 0, 12, 13}, "size 2 right");
  Expect(left3, {0, 0, 0, 14}, "size 3 left");
  Expect(right3, {14, 0, 14, 14}, "size 3 right");
}

// The right neighbour meets the shifted line 10 away from where it met the
// old one (more than 3 times the distance 1): it is no neighbour, so it
// stays and the line's right end goes to the shifted line's nearest point.
TEST_F(GradedOffset, ANeighbourMeetingFarAwayIsNotFollowed) {
  const int16_t line = Line({0, 10, 10, 10}, 1);
  const int16_t left = Line({0, 0, 0, 10}, 1);
  const int16_t slant = Line({0, 20, 10, 10}, 1);     // meets y = 11 at x = 9
  const int16_t flat = Line({10, 10, 30, 10.1f}, 1);  // meets y=11 far to the right
  Answers(true, {5, 20}, 1.0f);
  ASSERT_EQ(editing::GradedOffsetRun(Picked(line, {1, 10})), 0);
  Expect(line, {0, 11, 9, 11}, "the line, left end on the left neighbour, right on the slant");
  Expect(left, {0, 0, 0, 11}, "left neighbour");
  Expect(slant, {0, 20, 9, 11}, "the slanted neighbour follows");
  Expect(flat, {10, 10, 30, 10.1f}, "the nearly parallel one stays");
}

TEST_F(GradedOffset, ARightAngleWithOnlyTheFarNeighbourUsesTheNearestPoint) {
  const int16_t line = Line({0, 10, 10, 10}, 1);
  const int16_t right = Line({10, 0, 10, 10}, 1);
  const int16_t flat = Line({0, 10, -20, 10.1f}, 1);  // meets y=11 far to the left
  Answers(true, {5, 20}, 1.0f);
  ASSERT_EQ(editing::GradedOffsetRun(Picked(line, {9, 10})), 0);
  Expect(line, {0, 11, 10, 11}, "left end to the shifted line's nearest point");
  Expect(right, {10, 0, 10, 11}, "right neighbour");
  Expect(flat, {0, 10, -20, 10.1f}, "the far one stays");
}

TEST_F(GradedOffset, RefusalsChangeNothing) {
  const struct {
    const char* what;
    bool side;
    float d;
  } cases[] = {{"no side point", false, 2.0f},
               {"distance 0.01", true, 0.01f},
               {"distance -0.01", true, -0.01f},
               {"distance 0", true, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int16_t line = Line({0, 10, 10, 10}, 1);
    const int16_t left = Line({0, 0, 0, 10}, 1);
    Answers(c.side, {5, 20}, c.d);
    EXPECT_EQ(editing::GradedOffsetRun(Picked(line, {1, 10})), 1);
    Expect(line, {0, 10, 10, 10}, "line");
    Expect(left, {0, 0, 0, 10}, "neighbour");
    store::ElementDelete(1, line);
    store::ElementDelete(1, left);
  }
}

TEST_F(GradedOffset, ALineWithoutNeighboursStays) {
  const int16_t line = Line({0, 10, 10, 10}, 1);
  Answers(true, {5, 20}, 2.0f);
  EXPECT_EQ(editing::GradedOffsetRun(Picked(line, {1, 10})), 0);
  Expect(line, {0, 10, 10, 10}, "line");
}

TEST_F(GradedOffset, MoreThanAHundredCopiesAreRefused) {
  int16_t master = Line({0, 10, 10, 10}, 1);
  store::ElementInfoIo(1, store::kInfoWrite, master, store::kInfoMaster, &master);
  const int16_t left = Line({0, 0, 0, 10}, 1);
  for (int16_t k = 2; k <= editing::kGradedOffsetCopies + 1; ++k)
    Line({0, 10.0f + k, 10, 10.0f + k}, k, master);
  Answers(true, {5, 20}, 2.0f);
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(editing::GradedOffsetRun(Picked(master, {1, 10})), 1);
  std::vector<std::string> boxes;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box") boxes.push_back(e.title + ": " + e.text);
  EXPECT_EQ(boxes,
            std::vector<std::string>{"Graded offset: Over 100 graded copies: nothing shifted."});
  Expect(master, {0, 10, 10, 10}, "master");
  Expect(left, {0, 0, 0, 10}, "neighbour");
}

}  // namespace
