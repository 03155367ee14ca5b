// Points inserted into lines and curves and deleted from curves, graded
// copies shifted onto a reference point, and the layout of the temporary
// scale.
#include "editing/point_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/views/scale_marks.h"
#include "display/tests/display_test_support.h"
#include "editing/reshape/reshape_length.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// Edits single curves and lines through the commands that add and delete points, shifts graded
// copies onto a reference, and lays out the marks of a measuring scale. Elements are stored
// directly and wrapped in references, and the point the user would click comes from an installed
// answer that also records the prompt. After a command the element is read back by its number as
// kind, point count and points. The answer must be set before the command runs, since that is when
// the point is asked for.
class PointEdit : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
  }
  void TearDown() override {
    // The installed answer writes into this fixture's prompts, so it is removed before the fixture
    // is taken down.
    storetest::TestInputRemove();
    WorkValueTest::TearDown();
  }
  // The next point asked is (x, y); none when `given` is false.
  void Answer(bool given, float x = 0, float y = 0) {
    // The answer is copied into the function and given again at every request, so one call serves
    // several commands in a row.
    storetest::TestInputFresh().point = [=, this](const char* prompt, int16_t) {
      prompts.push_back(prompt);
      return given ? geometry::PointValueMake(x, y) : store::ValueEmpty();
    };
  }
  static int16_t Store(int16_t kind, const std::vector<float>& rec, int16_t points = 0,
                       int16_t size = 1) {
    int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::copy(rec.begin(), rec.end(), sc.rec);
    // For a curve the first auxiliary value is the number of points; the coordinates alone do not
    // tell where it ends.
    sc.aux[0] = points;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // A zigzag curve of n points 2 apart in x.
  static int16_t Zigzag(int n) {
    std::vector<float> rec;
    for (int i = 0; i < n; ++i) {
      // Gives (0, 0), (2, 1), (4, 0), (6, 1) and so on, so neighbouring segments slope in opposite
      // directions and a click is clearly nearest to one.
      rec.push_back(2.0f * static_cast<float>(i));
      rec.push_back(i % 2 == 0 ? 0.0f : 1.0f);
    }
    // One more pair of zeros follows the last point, so the record holds n + 1 pairs while the
    // count stays n.
    rec.push_back(0);
    rec.push_back(0);
    return Store(store::kKindCurve, rec, static_cast<int16_t>(n));
  }
  struct Got {
    int16_t kind = 0;
    int16_t count = 0;
    std::vector<PointF> points;
  };
  static Got Read(int16_t n) {
    store::ElementScratchBuffers sc;
    Got g;
    store::ElementGet(1, n, &g.kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    // Lines carry no point count, so they are given 2. The loop then reads one pair beyond the
    // count, and the checks have to stay below the count.
    g.count = g.kind == store::kKindCurve ? sc.aux[0] : 2;
    for (int i = 0; i <= g.count; ++i) g.points.push_back(PointF{sc.rec[2 * i], sc.rec[2 * i + 1]});
    return g;
  }
  static ValueHandle Ref(int16_t n, float x, float y) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  static int16_t Number(ValueHandle v) {
    int16_t file = 0, n = 0;
    // Takes the first item, so it also serves for a single value that has become the command's
    // result.
    store::ValueElementRef(store::ValueListItems(v, 1, 1), file, n);
    return n;
  }
  std::vector<std::string> prompts;
};

TEST_F(PointEdit, PointAddedToALineMakesACurveUnderANewNumber) {
  const int16_t line = Store(store::kKindLine, {0, 0, 10, 0});
  Answer(true, 4, 2);
  // The first value is both input and output: the command replaces the reference to the line by
  // one to the new curve.
  ValueHandle v[5] = {Ref(line, 5, 0)};
  ASSERT_EQ(editing::PointAddRun(v), 0);
  EXPECT_EQ(prompts, std::vector<std::string>{"Click where the new point goes"});
  const int16_t curve = Number(v[0]);
  EXPECT_NE(curve, line);
  // The old line is gone, which reads back as kind 0.
  EXPECT_EQ(Read(line).kind, 0);
  const Got g = Read(curve);
  ASSERT_EQ(g.kind, store::kKindCurve);
  ASSERT_EQ(g.count, 3);
  EXPECT_FLOAT_EQ(g.points[1].x, 4);
  EXPECT_FLOAT_EQ(g.points[1].y, 2);
  EXPECT_FLOAT_EQ(g.points[2].x, 10);
}

TEST_F(PointEdit, CurvePointCountsDecideWhetherAPointIsTaken) {
  struct Case {
    int points;
    int16_t answer;
  };
  // A curve holds at most 15 points: 14 grows to 15, while 15 is refused with 1 and a message.
  for (const Case c : {Case{15, 1}, Case{14, 0}, Case{4, 0}}) {
    SCOPED_TRACE(c.points);
    const int16_t n = Zigzag(c.points);
    Answer(true, 5, 5);
    ValueHandle v[5] = {Ref(n, 0, 0)};
    // The reply is queued just for the refused case, the one in which a box opens.
    if (c.answer == 1) platform::ui::ScriptAppend("box OK");
    EXPECT_EQ(editing::PointAddRun(v), c.answer);
    EXPECT_EQ(Read(n).count, c.points + (c.answer == 0 ? 1 : 0));
    std::vector<std::string> boxes;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e.text);
    EXPECT_EQ(boxes, c.answer == 1 ? std::vector<std::string>{"The curve holds no more points."}
                                   : std::vector<std::string>{});
  }
  // No point given: nothing changes.
  const int16_t n = Zigzag(4);
  // No point is given although the curve has room, so the answer 1 comes from the missing click
  // alone.
  Answer(false);
  ValueHandle v[5] = {Ref(n, 0, 0)};
  EXPECT_EQ(editing::PointAddRun(v), 1);
  EXPECT_EQ(Read(n).count, 4);
}

TEST_F(PointEdit, PointNearTheThirdSegmentBecomesTheFourth) {
  // Segment 3 runs from (4, 0) to (6, 1); the click lies on its far side.
  const int16_t n = Zigzag(6);
  Answer(true, 5.0f, 0.0f);
  ValueHandle v[5] = {Ref(n, 0, 0)};
  ASSERT_EQ(editing::PointAddRun(v), 0);
  const Got g = Read(n);
  ASSERT_EQ(g.count, 7);
  // The new point takes index 3 and the old point there, (6, 1), moves up to index 4.
  EXPECT_FLOAT_EQ(g.points[3].x, 5.0f);
  EXPECT_FLOAT_EQ(g.points[3].y, 0.0f);
  EXPECT_FLOAT_EQ(g.points[4].x, 6.0f);
}

TEST_F(PointEdit, InsertIndexTable) {
  const PointF pts[] = {{0, 0}, {2, 1}, {4, 0}, {6, 1}};
  struct Case {
    PointF p;
    int index;
  };
  // The index is the place the new point will take. Near the middle of the first segment, (1,
  // 0.5), it is 1, between points 0 and 1; a point far out before the start gives 0 and goes in
  // front.
  for (const Case c :
       {Case{{1, 0.6f}, 1}, Case{{3, 0.4f}, 2}, Case{{5, 0.4f}, 3}, Case{{-5, -5}, 0}}) {
    EXPECT_EQ(editing::PointInsertIndex(pts, 4, c.p), c.index) << c.p.x;
  }
}

TEST_F(PointEdit, PointDeletedFromCurvesOfMoreThanThreePoints) {
  const int16_t four = Zigzag(4);
  // The click need not hit exactly: (2.1, 0.9) selects the point at (2, 1).
  Answer(true, 2.1f, 0.9f);
  ValueHandle v[5] = {Ref(four, 0, 0)};
  ASSERT_EQ(editing::PointDeleteRun(v), 0);
  EXPECT_EQ(prompts, std::vector<std::string>{"Click the point to delete"});
  const Got g = Read(four);
  ASSERT_EQ(g.count, 3);
  // The points after the deleted one close up, so (4, 0) now stands at index 1.
  EXPECT_FLOAT_EQ(g.points[1].x, 4.0f);
  const int16_t three = Zigzag(3);
  ValueHandle w[5] = {Ref(three, 0, 0)};
  // Three points are the fewest a curve may keep here, so the same click is refused and the curve
  // stays whole.
  EXPECT_EQ(editing::PointDeleteRun(w), 1);
  EXPECT_EQ(Read(three).count, 3);
}

TEST_F(PointEdit, GradedCopiesShiftOntoTheReferencePoint) {
  const int16_t base = Store(store::kKindLine, {0, 0, 10, 0}, 0, 1);
  const int16_t target = Store(store::kKindLine, {1, 2, 11, 2}, 0, 2);
  const int16_t piece = Store(store::kKindLine, {1, 2, 1, 8}, 0, 2);
  const int16_t own = Store(store::kKindLine, {0, 0, 0, 6}, 0, 1);
  // The list mixes the two sizes on purpose, so that the shift has to choose by size rather than
  // move everything it is given.
  ValueHandle list = store::ValueListAppend(
      store::ValueListAppend(Ref(piece, 1, 5), Ref(own, 0, 3)), Ref(target, 5, 2));
  // Both picks lie near the starts of their lines, so the start (1, 2) has to land on (0, 0). The
  // shift is (-1, -2), which takes the piece from (1, 2)-(1, 8) to (0, 0)-(0, 6).
  ASSERT_EQ(editing::ListShiftToElement(list, Ref(base, 0.5f, 0), Ref(target, 1.5f, 2)), 0);
  const Got g = Read(piece);
  EXPECT_FLOAT_EQ(g.points[0].x, 0);
  EXPECT_FLOAT_EQ(g.points[0].y, 0);
  EXPECT_FLOAT_EQ(g.points[1].y, 6);
  EXPECT_FLOAT_EQ(Read(own).points[1].y, 6) << "the reference's size stays";
  EXPECT_EQ(editing::ListShiftToElement(store::ValueEmpty(), Ref(base, 0, 0), Ref(target, 1, 2)),
            1);
}

TEST_F(PointEdit, ScaleLabelsTicksAndTheLength) {
  struct Case {
    float length;
    std::vector<std::string> labels;
    int lengthAt;
  };
  // Marks stand one unit apart from 0, and the last one carries the length instead of its own
  // number. For 12.3 it is the mark at 12; for 1.5 it is the one at 2.
  const Case cases[] = {{12.3f, {"0", "5", "10", "12.3"}, 12}, {1.5f, {"0", "1.5"}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const int16_t line = Store(store::kKindLine, {0, 0, c.length, 0});
    const std::vector<display::ScaleMark> marks =
        display::ScaleMarksLayout(Ref(line, c.length - 0.1f, 0), 1.0f);
    std::vector<std::string> labels;
    // Marks between the labelled ones have an empty label and are left out of this comparison,
    // though they count in the size below.
    for (const auto& m : marks)
      if (!m.label.empty()) labels.push_back(m.label);
    EXPECT_EQ(labels, c.labels);
    ASSERT_EQ(static_cast<int>(marks.size()), c.lengthAt + 1);
    const display::ScaleMark& last = marks.back();
    EXPECT_TRUE(last.length);
    // Measured from the picked end (the line's end at x = length).
    EXPECT_NEAR(last.at.x, c.length - static_cast<float>(c.lengthAt), 1e-4f);
    EXPECT_NEAR(marks[0].tickEnd.y - marks[0].at.y, -2.0f, 1e-4f);
  }
  // A plain point refers to no element that could be measured, so no marks come back.
  EXPECT_TRUE(display::ScaleMarksLayout(geometry::PointValueMake(1, 1), 1.0f).empty());
}

}  // namespace
