// Mirroring across a line or a curve and the tangent intersection drag,
// called as the armhole and sleeve command calls them, with the window's
// drag input and the editing transform answered by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "sleeve/armhole_sleeve_command.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/stage/sleeve_mirror.h"
#include "store/tests/input_double.h"
#include "store/tests/value_test_support.h"

namespace sleeve {
namespace {

using geometry::PointF;
using store::ValueHandle;

class SleeveMirrorTest : public store::testing::ValueHeapTest {
 protected:
  void SetUp() override {
    ValueHeapTest::SetUp();
    input_ = &storetest::TestInputFresh();
    input_->elementsStore = [this](ValueHandle v) {
      for (ValueHandle h : store::ValueListHandles(v)) stored_.push_back(geometry::ValueGeomGet(h));
      return v;
    };
    input_->prompt = [this](const char* text, int16_t, int16_t) {
      if (text != nullptr) prompts_.emplace_back(text);
    };
    SleeveServices s;
    s.transform = [this](int16_t group, int16_t item, const ValueHandle* values) {
      transforms_.push_back({group, item, store::ValueCount(values[0])});
      return int16_t{0};
    };
    // One world unit a pixel, y up.
    s.cursorWorld = [](int16_t x, int16_t y) { return PointF{float(x), float(-y)}; };
    s.dragNext = [this](SleeveDragInput& in) {
      if (inputs_.empty()) return false;
      in = inputs_.front();
      inputs_.pop_front();
      return true;
    };
    SleeveServicesSet(s);
  }
  void TearDown() override {
    SleeveServicesSet({});
    input_->Uninstall();
    ValueHeapTest::TearDown();
  }
  static ValueHandle Curve(const std::vector<PointF>& points) {
    return geometry::CurveValueMake(PointsValue(points.data(), static_cast<int>(points.size())));
  }
  static ValueHandle List(ValueHandle a, ValueHandle b = {}, ValueHandle c = {}) {
    return store::ValueListCombine(a, b, c);
  }

  storetest::InputDouble* input_ = nullptr;
  std::vector<geometry::ValueGeom> stored_;
  std::vector<std::string> prompts_;
  struct Call {
    int16_t group, item, count;
  };
  std::vector<Call> transforms_;
  std::deque<SleeveDragInput> inputs_;
};

TEST(SleeveReflect, APointGoesThroughItsFoot) {
  const struct {
    PointF u, w, want;
  } cases[] = {
      {{1, 2}, {3, 2}, {5, 2}},
      {{0, 0}, {-1, 1}, {-2, 2}},
      {{3, 2.0009f}, {3, 2}, {3, 2.0009f}},  // within 0.001: stays
  };
  for (const auto& c : cases) {
    const PointF r = ReflectThroughFoot(c.u, c.w);
    EXPECT_FLOAT_EQ(r.x, c.want.x);
    EXPECT_FLOAT_EQ(r.y, c.want.y);
  }
}

TEST_F(SleeveMirrorTest, AcrossACircularCurveEveryElementBecomesATenPointCurve) {
  // The target: a curve through points of the circle of radius 30 about
  // the origin. A point at distance r on a ray from the centre has its foot
  // at 30 on that ray, so it lands at 60 - r.
  std::vector<PointF> arc;
  for (int i = 0; i <= 12; ++i) {
    const double a = M_PI / 2 * i / 12;
    arc.push_back(PointF{float(30 * std::cos(a)), float(30 * std::sin(a))});
  }
  const ValueHandle target = List(Curve(arc));
  const float c45 = float(std::cos(M_PI / 4));
  const ValueHandle ray = geometry::LineValueFromCoords(10 * c45, 10 * c45, 20 * c45, 20 * c45);
  const ValueHandle inner = geometry::ArcValueThrough3Points(
      geometry::PointValueMake(20, 0),
      geometry::PointValueMake(float(20 * std::cos(0.3)), float(20 * std::sin(0.3))),
      geometry::PointValueMake(float(20 * std::cos(0.6)), float(20 * std::sin(0.6))));
  const ValueHandle point = geometry::PointValueMake(5, 5);
  const ValueHandle wavy = Curve({{12, 3}, {14, 6}, {13, 9}});
  const ValueHandle values[4] = {List(point, ray, inner), target, {}, {}};
  ASSERT_EQ(ArmholeSleeveCommand(0, kItemMirror, kItemMirror, values), 0);
  ASSERT_EQ(stored_.size(), 2u) << "the point is skipped";
  for (const auto& g : stored_) {
    EXPECT_EQ(g.kind, store::kValueCurve);
    EXPECT_EQ(g.count(), kMirrorSamples);
  }
  for (int i = 0; i < kMirrorSamples; ++i) {
    const float r = 10.0f + 10.0f * i / 9;
    // The curve through the circle's points meets the ray within a small
    // angle of its own; the distance from the centre is what the circle
    // fixes.
    const PointF q = stored_[0].point(i);
    EXPECT_NEAR(std::hypot(q.x, q.y), 60 - r, 0.02) << i;
    EXPECT_NEAR(std::atan2(q.y, q.x), M_PI / 4, 0.01) << i;
    // The arc of radius 20 lands on the circle of radius 40.
    EXPECT_NEAR(std::hypot(stored_[1].point(i).x, stored_[1].point(i).y), 40.0, 0.02) << i;
  }
  stored_.clear();
  const ValueHandle again[4] = {List(wavy), target, {}, {}};
  ASSERT_EQ(ArmholeSleeveCommand(0, kItemMirror, kItemMirror, again), 0);
  ASSERT_EQ(stored_.size(), 1u);
  EXPECT_NEAR(std::hypot(stored_[0].point(0).x, stored_[0].point(0).y), 60 - std::hypot(12.0, 3.0),
              0.02);
  EXPECT_TRUE(transforms_.empty());
}

TEST_F(SleeveMirrorTest, AcrossALineTheEditingTransformCopies) {
  const ValueHandle line = geometry::LineValueFromCoords(30, 0, 30, 20);
  const ValueHandle picked =
      List(geometry::LineValueFromCoords(10, 5, 20, 5), geometry::PointValueMake(1, 1));
  const ValueHandle values[4] = {picked, List(line), {}, {}};
  ASSERT_EQ(ArmholeSleeveCommand(0, kItemMirror, kItemMirror, values), 0);
  ASSERT_EQ(transforms_.size(), 1u);
  EXPECT_EQ(transforms_[0].group, 4);
  EXPECT_EQ(transforms_[0].item, 14);
  EXPECT_EQ(transforms_[0].count, 2);
  EXPECT_TRUE(stored_.empty());
  // Nothing picked; a target of another kind does nothing.
  const ValueHandle none[4] = {store::ValueEmpty(), List(line), {}, {}};
  EXPECT_EQ(ArmholeSleeveCommand(0, kItemMirror, kItemMirror, none), 1);
  const ValueHandle toPoint[4] = {picked, List(geometry::PointValueMake(0, 0)), {}, {}};
  EXPECT_EQ(ArmholeSleeveCommand(0, kItemMirror, kItemMirror, toPoint), 0);
  EXPECT_EQ(transforms_.size(), 1u);
  EXPECT_TRUE(stored_.empty());
}

TEST_F(SleeveMirrorTest, TheIntersectionCurveMeasuresAsTheQuadraticItIs) {
  // K on the chord: the straight segment.
  EXPECT_NEAR(IntersectionCurveLength({7, 0}, {0, 0}, {20, 0}), 20.0, 1e-4);
  // The parabola (20t, 20t(1 - t)): its length is 10 (sqrt 2 + asinh 1).
  const double exact = 10 * (std::sqrt(2.0) + std::asinh(1.0));
  EXPECT_NEAR(IntersectionCurveLength({10, 10}, {0, 0}, {20, 0}), exact, exact * 0.005);
  PointF p[9];
  IntersectionCurvePoints({10, 10}, {0, 0}, {20, 0}, p);
  EXPECT_FLOAT_EQ(p[4].x, 10);
  EXPECT_FLOAT_EQ(p[4].y, 5);
  EXPECT_FLOAT_EQ(p[2].y, 20 * 0.25f * 0.75f);
}

TEST_F(SleeveMirrorTest, TheDragStoresTheCurveAndItsGuidesOrNothing) {
  auto points = [](float x, float y) { return List(geometry::PointValueMake(x, y)); };
  const ValueHandle values[4] = {points(10, 10), points(0, 0), points(20, 0), {}};
  inputs_ = {{SleeveDragInput::kMove, 5, -3, 0}, {SleeveDragInput::kLeft, 10, -20, 0}};
  ASSERT_EQ(ArmholeSleeveCommand(0, kItemIntersectionDrag, kItemIntersectionDrag, values), 0);
  ASSERT_EQ(stored_.size(), 3u);
  EXPECT_EQ(stored_[0].kind, store::kValueCurve);
  EXPECT_EQ(stored_[0].count(), 9);
  EXPECT_FLOAT_EQ(stored_[0].point(4).y, 10) << "K at (10, 20): the middle at (A + 2K + B) / 4";
  EXPECT_EQ(stored_[1].kind, store::kValueLine);
  // The guides run from the middles of K-A and K-B to A and B.
  const geometry::LineRec first = stored_[1].line(), second = stored_[2].line();
  EXPECT_FLOAT_EQ(first.x, 5);
  EXPECT_FLOAT_EQ(first.y, 10);
  EXPECT_FLOAT_EQ(first.x + first.ux * first.length, 0);
  EXPECT_FLOAT_EQ(second.x, 15);
  EXPECT_NEAR(second.x + second.ux * second.length, 20, 1e-5);
  ASSERT_GE(prompts_.size(), 3u);
  EXPECT_EQ(prompts_[0], "Move the intersection  Curve length = 22.96");
  // Abandoned with the right button: nothing stored.
  stored_.clear();
  inputs_ = {{SleeveDragInput::kMove, 5, -3, 0}, {SleeveDragInput::kRight, 5, -3, 0}};
  EXPECT_EQ(ArmholeSleeveCommand(0, kItemIntersectionDrag, kItemIntersectionDrag, values), 0);
  EXPECT_TRUE(stored_.empty());
  // A missing point ends it before anything is drawn.
  prompts_.clear();
  const ValueHandle missing[4] = {points(10, 10), store::ValueEmpty(), points(20, 0), {}};
  EXPECT_EQ(ArmholeSleeveCommand(0, kItemIntersectionDrag, kItemIntersectionDrag, missing), 1);
  EXPECT_TRUE(prompts_.empty());
}

}  // namespace
}  // namespace sleeve
