// The move and turn along a reference pair with scripted picks and answers:
// the match of the two references, a guide point, a slide, the flip, the
// copy, the quit and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/edit_asks.h"
#include "editing/transform/move_rotate.h"
#include "editing/tests/graded_test_lines.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using store::ValueHandle;

using gradedtest::Seg;

class MoveRotate : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
  }
  void TearDown() override {
    storetest::TestInputRemove();
    WorkValueTest::TearDown();
  }
  static int16_t Line(Seg s) { return gradedtest::LineStore(s); }
  static Seg Read(int16_t n) { return gradedtest::LineRead(n); }
  static void Expect(Seg got, Seg want, const std::string& what) {
    EXPECT_NEAR(got.x1, want.x1, 1e-3f) << what;
    EXPECT_NEAR(got.y1, want.y1, 1e-3f) << what;
    EXPECT_NEAR(got.x2, want.x2, 1e-3f) << what;
    EXPECT_NEAR(got.y2, want.y2, 1e-3f) << what;
  }
  static ValueHandle Ref(int16_t n, float x, float y) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  static ValueHandle Pt(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle Text(const char* t) {
    return store::ValueStringMake(t, static_cast<int>(std::strlen(t)));
  }
  // The five picks in order, then the slide points and the typed answers.
  void Script(std::vector<ValueHandle> picks, std::vector<ValueHandle> points,
              std::vector<ValueHandle> answers) {
    picks_.assign(picks.begin(), picks.end());
    points_.assign(points.begin(), points.end());
    answers_.assign(answers.begin(), answers.end());
    storetest::InputDouble& h = storetest::TestInputFresh();
    h.pick = [this](const char* prompt, int16_t) {
      prompts_.push_back(prompt);
      return Next(picks_);
    };
    h.point = [this](const char*, int16_t) { return Next(points_); };
    h.text = [this](const char* prompt) {
      prompts_.push_back(prompt);
      return Next(answers_);
    };
  }
  static ValueHandle Next(std::deque<ValueHandle>& q) {
    if (q.empty()) return store::ValueEmpty();
    const ValueHandle v = q.front();
    q.pop_front();
    return v;
  }
  int16_t LiveCount() const {
    int16_t live = 0;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(n, &kind, &size, &master) == 0) ++live;
    }
    return live;
  }
  std::deque<ValueHandle> picks_, points_, answers_;
  std::vector<std::string> prompts_;
};

// A is the line (0,0)-(10,0) picked near its start, B the line
// (20,20)-(20,30) picked near its start; the piece (0,0)-(0,5) stands on
// A's start. The match lays A's start on B's start with A running up B.
TEST_F(MoveRotate, ThePieceFollowsTheMatch) {
  const struct {
    const char* what;
    bool guidePoint;
    std::vector<ValueHandle> slides;
    std::vector<const char*> answers;
    Seg want;
  } cases[] = {
      {"no guides: nearest ends touch, same direction", false, {}, {"y"}, {20, 20, 15, 20}},
      {"a view command answered is asked again",
       false,
       {store::ValueNumberMake(3)},
       {"y"},
       {20, 20, 15, 20}},
      {"a slide moves both points equally", false, {Pt(25, 23)}, {"y"}, {20, 20, 15, 20}},
      {"flipped across B", false, {}, {"m", "y"}, {20, 20, 25, 20}},
      {"flipped twice, another letter asked again",
       false,
       {},
       {"m", "x", "m", "y"},
       {20, 20, 15, 20}},
      {"a guide point on A at 4", true, {}, {"y"}, {20, 16, 15, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int16_t piece = Line({0, 0, 0, 5});
    const int16_t a = Line({0, 0, 10, 0});
    const int16_t b = Line({20, 20, 20, 30});
    std::vector<ValueHandle> answers;
    for (const char* t : c.answers) answers.push_back(Text(t));
    Script({Ref(piece, 0, 2), Ref(a, 1, 0), c.guidePoint ? Pt(4, 2) : store::ValueEmpty(),
            Ref(b, 20, 21), store::ValueEmpty()},
           c.slides, answers);
    EXPECT_EQ(editing::MoveRotateRun(nullptr), 0);
    Expect(Read(piece), c.want, "the piece");
    Expect(Read(a), {0, 0, 10, 0}, "A stays");
    for (const int16_t n : {piece, a, b}) store::ElementDelete(1, n);
  }
}

TEST_F(MoveRotate, ACopyLeavesTheOriginalAndQuitChangesNothing) {
  const int16_t piece = Line({0, 0, 0, 5});
  const int16_t a = Line({0, 0, 10, 0});
  const int16_t b = Line({20, 20, 20, 30});
  Script({Ref(piece, 0, 2), Ref(a, 1, 0), store::ValueEmpty(), Ref(b, 20, 21), store::ValueEmpty()},
         {}, {Text("c")});
  EXPECT_EQ(editing::MoveRotateRun(nullptr), 0);
  Expect(Read(piece), {0, 0, 0, 5}, "the original");
  ASSERT_EQ(LiveCount(), 4);
  Expect(Read(store::WorkFileSlot(1).elementCount), {20, 20, 15, 20}, "the copy");

  Script({Ref(piece, 0, 2), Ref(a, 1, 0), store::ValueEmpty(), Ref(b, 20, 21), store::ValueEmpty()},
         {}, {Text("n")});
  EXPECT_EQ(editing::MoveRotateRun(nullptr), 0);
  Expect(Read(piece), {0, 0, 0, 5}, "quit");
  EXPECT_EQ(LiveCount(), 4);
  EXPECT_EQ(prompts_.back(), "y move, c copy, m flip, n quit:");
}

TEST_F(MoveRotate, MissingPicksEndWithNothingChanged) {
  const int16_t piece = Line({0, 0, 0, 5});
  const int16_t a = Line({0, 0, 10, 0});
  const int16_t b = Line({20, 20, 20, 30});
  const int16_t parallel = Line({0, 5, 10, 5});
  const ValueHandle none = store::ValueEmpty();
  const struct {
    const char* what;
    std::vector<ValueHandle> picks;
  } cases[] = {
      {"nothing to move", {none}},
      {"no first reference", {Ref(piece, 0, 2), none}},
      {"no second reference", {Ref(piece, 0, 2), Ref(a, 1, 0), none, none}},
      {"a guide that does not meet A",
       {Ref(piece, 0, 2), Ref(a, 1, 0), Ref(parallel, 1, 5), Ref(b, 20, 21), none}},
      {"an element of the second work file",
       {geometry::ElementRefValueMake(2, 0, 1, 0, 0), Ref(a, 1, 0), none, Ref(b, 20, 21), none}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.picks, {}, {Text("y")});
    EXPECT_EQ(editing::MoveRotateRun(nullptr), 1);
    Expect(Read(piece), {0, 0, 0, 5}, "the piece");
  }
}

}  // namespace
