// Corner shaping on two corners stored by the test: the curve the user fits
// across the laid-together corners is shared out, each corner keeping its
// element numbers; the point count and the answers that end it unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/input/points_drag.h"
#include "drafting/corner_shape.h"
#include "drafting/curve_fit.h"
#include "drafting/design_input.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace drafting {
namespace {

using geometry::PointF;
using store::ValueHandle;

class CornerShape : public storetest::WorkValueTest {
 protected:
  // The input the commands ask.
  storetest::InputDouble input_;

  void SetUp() override {
    WorkValueTest::SetUp();
    store::DrawAttrsCurrent().size = 1;
    geometry::CurveReset();
    storetest::InputDouble& h = input_;
    h.Clear();
    h.number = [this](const char*, int16_t) {
      ++asked;
      return numbers.empty() ? store::ValueEmpty() : store::ValueNumberMake(numbers.front());
    };
    h.yesNo = [this](const char* name) {
      question = name;
      return answer;
    };
    // The user lifts the middle point of the curve by half a unit.
    display::PointsDragEditorSet([this](int16_t, PointF* points, int16_t& count) {
      fitted = count;
      points[count / 2].y += 0.5f;
      return int16_t{0};
    });
    h.Install();
    // Corner 1: seam edge up from (0,0), hem falling to the left; corner 2:
    // seam edge up from (20,0), hem falling to the right.
    a = Ref(Line(0, 0, 0, 10), 0, 1);
    d = Ref(Line(0, 0, -10, -2), -1, -0.2f);
    e = Ref(Line(20, 0, 20, 10), 20, 1);
    h2 = Ref(Line(20, 0, 30, -2), 21, -0.2f);
  }
  void TearDown() override {
    display::PointsDragEditorSet(nullptr);
    input_.Uninstall();
    WorkValueTest::TearDown();
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
    return n;
  }
  static ValueHandle Ref(int16_t n, float x, float y) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  // The kind and the first and last point of element n.
  static int16_t Ends(ValueHandle ref, PointF& first, PointF& last) {
    int16_t file = 0, n = 0;
    store::ValueElementRef(ref, file, n);
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) return 0;
    const int count = kind == store::kKindCurve ? sc.aux[0] : 2;
    first = {sc.rec[0], sc.rec[1]};
    last = {sc.rec[2 * count - 2], sc.rec[2 * count - 1]};
    return kind;
  }
  // Whether the element, as its geometry is used (a curve by its trim), has
  // an end at (x, y).
  static bool EndAt(ValueHandle ref, float x, float y) {
    const ValueHandle v = geometry::ValueResolve(ref);
    const ValueHandle at = geometry::PointValueMake(x, y);
    const ValueHandle end = geometry::ElementPointAlong(v, 0.0f, at);
    return !store::ValueIsEmpty(end) && geometry::ValuePointDistance(end, at) < 1e-3f;
  }
  static int16_t LiveCount() {
    int16_t live = 0;
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 && kind > 0 &&
          kind < store::kKindRetired)
        ++live;
    }
    return live;
  }
  void ExpectUnchanged() {
    PointF p{}, q{};
    EXPECT_EQ(Ends(a, p, q), store::kKindLine);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_EQ(Ends(h2, p, q), store::kKindLine);
    EXPECT_NEAR(q.x, 30, 1e-4);
  }

  ValueHandle a, d, e, h2;
  std::vector<float> numbers;
  int16_t answer = 1;
  int asked = 0;
  int16_t fitted = 0;
  const char* question = nullptr;
};

TEST_F(CornerShape, EachCornerTakesItsShareOfTheFittedCurve) {
  numbers = {5};
  int16_t count = 0;
  EXPECT_EQ(CornerShapeRun(0, a, d, e, h2, &count), 0);
  EXPECT_EQ(count, 5) << "the count used is handed back";
  EXPECT_EQ(fitted, 5);
  EXPECT_STREQ(question, "yesno");
  EXPECT_EQ(LiveCount(), 4) << "the elements keep their numbers";
  // The curve crosses the seam at the lifted middle point: both seam edges
  // now start there, and each hem is the curve from there to its old end.
  PointF p{}, q{};
  ASSERT_EQ(Ends(a, p, q), store::kKindLine);
  const float lift = p.y;
  EXPECT_GT(lift, 0.3f);
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(q.y, 10, 1e-3);
  ASSERT_EQ(Ends(e, p, q), store::kKindLine);
  EXPECT_NEAR(p.x, 20, 1e-3);
  EXPECT_NEAR(p.y, lift, 1e-3);
  EXPECT_EQ(Ends(d, p, q), store::kKindCurve);
  EXPECT_TRUE(EndAt(d, 0, lift));
  EXPECT_TRUE(EndAt(d, -10, -2));
  EXPECT_EQ(Ends(h2, p, q), store::kKindCurve);
  EXPECT_TRUE(EndAt(h2, 20, lift));
  EXPECT_TRUE(EndAt(h2, 30, -2));
}

TEST_F(CornerShape, APointCountOutsideThreeToFifteenChangesNothing) {
  for (float n : {2.0f, 16.0f}) {
    numbers = {n};
    int16_t count = 0;
    EXPECT_EQ(CornerShapeRun(0, a, d, e, h2, &count), 0) << n;
    EXPECT_EQ(count, 0) << n;
    EXPECT_EQ(fitted, 0) << n;
    ExpectUnchanged();
  }
}

TEST_F(CornerShape, AGivenCountIsUsedAndEndOrNoLeaveTheCornersAsTheyWere) {
  struct Case {
    int16_t flag, answer, result;
    const char* question;
  };
  for (const Case c : {Case{1, 3, 2, "yesnoend"}, Case{0, 2, 0, "yesno"}}) {
    answer = c.answer;
    int16_t count = 7;
    EXPECT_EQ(CornerShapeRun(c.flag, a, d, e, h2, &count), c.result);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(asked, 0) << "a given count asks nothing";
    EXPECT_STREQ(question, c.question);
    ExpectUnchanged();
  }
}

TEST_F(CornerShape, AMissingEdgeAnswersZeroAndKeepsTheCount) {
  int16_t count = 4;
  EXPECT_EQ(CornerShapeRun(1, a, d, store::ValueEmpty(), h2, &count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(question, nullptr);
}

}  // namespace
}  // namespace drafting
