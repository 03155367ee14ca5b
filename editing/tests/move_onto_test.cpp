// The move onto a curve: where the slice edges go on the first curve, the
// point collection, and the slices between a path and a curve set onto a
// second curve with the path rebuilt to a wanted length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/edit_asks.h"
#include "editing/transform/move_along.h"
#include "editing/reshape/reshape_length.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

TEST(MoveOntoMapped, EachSliceEdgeTakesItsShareOfTheStep) {
  const struct {
    const char* what;
    std::vector<float> feet;
    float step;
    std::vector<float> mapped;
  } cases[] = {
      {"one point keeps its length", {4}, 3, {4}},
      {"points in order: one step more each", {2, 5, 9}, 1, {2, 6, 11}},
      {"a shorter first curve", {2, 5, 9}, -0.5f, {2, 4.5f, 8}},
      {"points given backwards", {5, 2}, 1, {7, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> got = editing::MoveOntoMappedLengths(c.feet, c.step);
    ASSERT_EQ(got.size(), c.mapped.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.mapped[i], 1e-5f) << i;
  }
}

class MoveOnto : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
  }
  void TearDown() override {
    storetest::TestInputRemove();
    WorkValueTest::TearDown();
  }
  static int16_t Store(int16_t kind, const std::vector<PointF>& points) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 2 * (store::kCurveMaxPoints + 1), 0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
      sc.rec[2 * i] = points[i].x;
      sc.rec[2 * i + 1] = points[i].y;
    }
    sc.aux[0] = kind == store::kKindCurve ? static_cast<int16_t>(points.size()) : 0;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    return Store(store::kKindLine, {{x1, y1}, {x2, y2}});
  }
  static int16_t Curve(const std::vector<PointF>& points) {
    return Store(store::kKindCurve, points);
  }
  static ValueHandle Ref(int16_t n, float x, float y) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  static ValueHandle Pt(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle Two(ValueHandle a, ValueHandle b) {
    return store::ValueListAppend(store::ValueListCombine(a), b);
  }
  // Every live element is in the window of these tests.
  static void WindowTakesAll() {
    storetest::TestInput().boxPick = [](int16_t, ValueHandle, ValueHandle) {
      ValueHandle all = store::ValueEmpty();
      for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n)
        if (Live(n)) all = store::ValueListAppend(all, Ref(n, 0, 0));
      return all;
    };
    storetest::TestInput().Install();
  }
  static bool Live(int16_t n) {
    int16_t kind = 0, size = 0, master = 0;
    return store::ElementKindOf(n, &kind, &size, &master) == 0;
  }
  static int LiveCount() {
    int count = 0;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) count += Live(n) ? 1 : 0;
    return count;
  }
  static std::vector<float> Geometry(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    return std::vector<float>(sc.rec, sc.rec + 6);
  }
  static float Length(const std::vector<PointF>& points) {
    // A curve's arrays carry one trailing trim point after the path points.
    std::vector<PointF> buf = points;
    buf.push_back({0, 0});
    return geometry::ValueLength(geometry::ValueFromArrays(
        store::kValueCurve, static_cast<int16_t>(points.size()), buf.data()));
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e.text);
    return boxes;
  }

  // A sleeve cap: the biceps line (0,0)-(20,0) as the path, the cap curve
  // above it, a mark inside the cap, the sleeve below, and a taller cap
  // meeting the same two ends to set the slices onto.
  struct Cap {
    int16_t path, first, second, mark, below;
  };
  static Cap CapMake() {
    Cap c{};
    c.path = Line(0, 0, 20, 0);
    c.first = Curve({{0, 0}, {10, 4}, {20, 0}});
    c.second = Curve({{0, 0}, {10, 6}, {20, 0}});
    c.mark = Line(9, 1, 11, 1);
    c.below = Line(0, -10, 20, -10);
    Line(0, 0, 0, -10);
    Line(20, 0, 20, -10);
    return c;
  }
  static std::vector<ValueHandle> Values(const Cap& c) {
    return {Two(Pt(-1, -11), Pt(21, 7)), Ref(c.path, 15, 0), Ref(c.first, 10, 4),
            Ref(c.second, 10, 6)};
  }
};

TEST_F(MoveOnto, PointsStopAfterTheTwentyFirst) {
  int asked = 0;
  std::vector<std::string> prompts;
  storetest::InputDouble& input = storetest::TestInputFresh();
  input.point = [&](const char* prompt, int16_t) {
    prompts.push_back(prompt);
    ++asked;
    // The second answer is a view command: asked again.
    return asked == 2 ? store::ValueNumberMake(3) : Pt(static_cast<float>(asked), 0);
  };
  const std::vector<PointF> points = editing::MoveOntoPointsCollect();
  EXPECT_EQ(points.size(), static_cast<size_t>(editing::kMoveOntoPointsMax));
  EXPECT_EQ(asked, editing::kMoveOntoPointsMax + 1);
  ASSERT_GE(prompts.size(), 4u);
  EXPECT_EQ(prompts[0], "Click points on the second curve");
  EXPECT_EQ(prompts[1], "Click points on the second curve [ 1 ]");
  EXPECT_EQ(prompts[2], "Click points on the second curve [ 1 ]");
  EXPECT_EQ(prompts[3], "Click points on the second curve [ 2 ]");
}

TEST_F(MoveOnto, AnEmptyAnswerEndsThePoints) {
  int asked = 0;
  storetest::TestInputFresh().point = [&](const char*, int16_t) {
    return ++asked <= 2 ? Pt(1, 1) : store::ValueEmpty();
  };
  EXPECT_EQ(editing::MoveOntoPointsCollect().size(), 2u);
}

TEST_F(MoveOnto, FixedEndsAreOnlyBulgedToTheWantedLength) {
  const Cap c = CapMake();
  WindowTakesAll();
  const std::vector<ValueHandle> v = Values(c);
  const std::vector<float> below = Geometry(c.below), path = Geometry(c.path);
  const int before = LiveCount();
  editing::MoveOntoResult result;
  ASSERT_EQ(editing::MoveOntoCurveApply(v.data(), {{7, 5}, {13, 5}}, 1.0f, nullptr, result), 0);
  EXPECT_FALSE(result.missed);
  ASSERT_EQ(result.path.size(), static_cast<size_t>(editing::kMoveOntoPathPoints));
  EXPECT_NEAR(result.path.front().x, 0.0f, 1e-3f);
  EXPECT_NEAR(result.path.front().y, 0.0f, 1e-3f);
  EXPECT_NEAR(result.path.back().x, 20.0f, 1e-3f);
  EXPECT_NEAR(result.path.back().y, 0.0f, 1e-3f);
  EXPECT_NEAR(Length(result.path), 21.0f, 0.01f) << "the former 20 and the amount 1";
  EXPECT_TRUE(Boxes().empty());

  EXPECT_FALSE(Live(c.first)) << "the second curve takes the first one's place";
  EXPECT_TRUE(Live(c.second));
  EXPECT_EQ(Geometry(c.below), below) << "the far side of the path stays";
  EXPECT_EQ(Geometry(c.path), path);
  // The mark went with its slice; cross cuts and path pieces are gone again.
  EXPECT_NE(Geometry(c.mark), (std::vector<float>{9, 1, 11, 1, 0, 0}));
  EXPECT_LE(LiveCount(), before + 1) << "at most the mark split at a cross cut";
}

TEST_F(MoveOnto, AnEndThatCannotMoveIsTold) {
  const Cap c = CapMake();
  WindowTakesAll();
  const std::vector<ValueHandle> v = Values(c);
  platform::ui::ScriptAppend("box OK");
  const PointF nearStart{1, 0};
  editing::MoveOntoResult result;
  ASSERT_EQ(editing::MoveOntoCurveApply(v.data(), {{7, 5}, {13, 5}}, 1.0f, &nearStart, result), 0);
  EXPECT_TRUE(result.endRefused);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"That end of the path cannot move."});
  EXPECT_NEAR(Length(result.path), 21.0f, 0.01f) << "still bulged";
}

TEST_F(MoveOnto, RefusalsChangeNothing) {
  const struct {
    const char* what;
    bool lineAsSecond;
    std::vector<PointF> points;
    const char* box;
  } cases[] = {
      {"no points", false, {}, nullptr},
      {"a line as the second curve", true, {{7, 5}}, "Both picks must be curves."},
      {"a point beyond the first curve's length",
       false,
       {{20, 0}, {19.9f, 0.2f}},
       "The slices cannot be cut there."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n)
      if (Live(n)) store::ElementDelete(1, n);
    Cap c = CapMake();
    if (k.lineAsSecond) c.second = c.below;
    WindowTakesAll();
    const std::vector<ValueHandle> v = Values(c);
    const int before = LiveCount();
    const std::vector<float> first = Geometry(c.first);
    if (k.box != nullptr) platform::ui::ScriptAppend("box OK");
    editing::MoveOntoResult result;
    EXPECT_EQ(editing::MoveOntoCurveApply(v.data(), k.points, 1.0f, nullptr, result), 1);
    EXPECT_EQ(LiveCount(), before);
    EXPECT_EQ(Geometry(c.first), first);
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(boxes.size(), k.box != nullptr ? 1u : 0u);
    if (k.box != nullptr && !boxes.empty()) {
      EXPECT_EQ(boxes[0], k.box);
    }
  }
}

// A band between the path (0,0)-(20,0) and a curve 2 above it, set onto a
// taller curve: the path's ends come off the second curve and may swing.
class MoveOntoBand : public MoveOnto {
 protected:
  std::vector<PointF> Run(float amount, const PointF* end) {
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n)
      if (Live(n)) store::ElementDelete(1, n);
    const int16_t path = Line(0, 0, 20, 0);
    const int16_t first = Curve({{0, 2}, {10, 3}, {20, 2}});
    const int16_t second = Curve({{0, 2}, {10, 7}, {20, 2}});
    Line(0, 0, 0, 2);
    Line(20, 0, 20, 2);
    WindowTakesAll();
    const ValueHandle v[4] = {Two(Pt(-1, -1), Pt(21, 8)), Ref(path, 15, 0), Ref(first, 10, 3),
                              Ref(second, 10, 7)};
    editing::MoveOntoResult result;
    EXPECT_EQ(editing::MoveOntoCurveApply(v, {{7, 6}, {13, 6}}, amount, end, result), 0);
    EXPECT_FALSE(result.missed);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_NEAR(Length(result.path), 20.0f + amount, 0.01f);
    return result.path;
  }
};

TEST_F(MoveOntoBand, FreeEndsSwingUntilThePathHasItsLength) {
  Run(0.5f, nullptr);
  Run(2.0f, nullptr);
}

TEST_F(MoveOntoBand, AnEndPointLeavesTheOtherEndWhereItWasPut) {
  const PointF nearEnd{21, 0};
  const std::vector<PointF> a = Run(0.5f, &nearEnd);
  const std::vector<PointF> b = Run(2.0f, &nearEnd);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NEAR(a.front().x, b.front().x, 1e-3f);
  EXPECT_NEAR(a.front().y, b.front().y, 1e-3f);
  EXPECT_GT(std::hypot(a.back().x - b.back().x, a.back().y - b.back().y), 0.1f);
  // The end swings about the second curve's end, (20,2).
  EXPECT_NEAR(std::hypot(a.back().x - 20, a.back().y - 2),
              std::hypot(b.back().x - 20, b.back().y - 2), 1e-3f);
}

}  // namespace
