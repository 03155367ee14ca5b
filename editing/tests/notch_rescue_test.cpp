// The notch rescue on notch marks stored by the test: collapsed strokes
// rebuilt and coloured with a notice, long strokes given their seam point
// at the length, everything else left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/edit_asks.h"
#include "editing/marks/notch_rescue.h"
#include "geometry/values/value_constructors.h"
#include "notches/followups/follow_log.h"
#include "notches/notch_regenerate.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;

class NotchRescue : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    notches::FollowCallsReset();
  }
  void TearDown() override {
    storetest::TestInputRemove();
    store::Environment().unitSystem = 0;
    store::EnvironmentDerivedUpdate();
    WorkValueTest::TearDown();
  }
  static void LengthAnswer(float length) {
    storetest::TestInputFresh().number = [length](const char*, int16_t) {
      return store::ValueNumberMake(length);
    };
  }
  // A notch mark: stroke ends A and B, seam point S.
  static int16_t Mark(PointF a, PointF b, PointF s) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    const float body[6] = {a.x, a.y, b.x, b.y, s.x, s.y};
    std::copy(body, body + 6, sc.rec);
    sc.aux[0] = 0;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindNotchMark, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  struct Read {
    PointF a, b, s;
    int16_t colour;
  };
  static Read Get(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    return Read{{sc.rec[0], sc.rec[1]},
                {sc.rec[2], sc.rec[3]},
                {sc.rec[4], sc.rec[5]},
                sc.attrs[store::kAttrColour]};
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e.title + ": " + e.text);
    return boxes;
  }
  static void ExpectPoint(PointF got, PointF want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  }
};

TEST_F(NotchRescue, MarksAreRepairedOrLeftAsTheirStrokeSays) {
  const struct {
    const char* what;
    PointF a, b, s;
    PointF wantA, wantB, wantS;
    bool rebuilt;
  } cases[] = {
      {"collapsed at A", {5, 5}, {5.02f, 5}, {5, 5}, {8, 5}, {5, 5}, {5, 5}, true},
      {"shorter than L", {0, 0}, {0.8f, 0}, {0, 0}, {0, 0}, {0.8f, 0}, {0, 0}, false},
      {"longer than L: S to L from A", {0, 0}, {0, 1.5f}, {0, 0}, {0, 0}, {0, 1.5f}, {0, 1}, false},
      {"longer than L, the seam at B", {3, 0}, {0, 0}, {0, 0}, {3, 0}, {0, 0}, {2, 0}, false},
      {"the seam point mid-stroke", {0, 0}, {2, 0}, {1, 0}, {0, 0}, {2, 0}, {1, 0}, false},
  };
  std::vector<int16_t> numbers;
  for (const auto& c : cases) numbers.push_back(Mark(c.a, c.b, c.s));
  LengthAnswer(1.0f);
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(editing::NotchRescueRun(), 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    const Read r = Get(numbers[i]);
    ExpectPoint(r.a, c.wantA, "A");
    ExpectPoint(r.b, c.wantB, "B");
    ExpectPoint(r.s, c.wantS, "S");
    EXPECT_EQ(r.colour, c.rebuilt ? 2 : 7);
  }
  EXPECT_EQ(Boxes(), std::vector<std::string>{"RAM: A notch mark was rebuilt: check it."});
  // The groups of the three repaired marks are placed again.
  EXPECT_EQ(notches::NotchGroupRegenerateCalls(),
            (std::vector<int16_t>{numbers[0], numbers[2], numbers[3]}));
}

TEST_F(NotchRescue, AStrokeCollapsedInInchesIsRebuiltThreeInchUnitsLong) {
  store::Environment().unitSystem = 1;
  store::EnvironmentDerivedUpdate();
  const float u = store::UnitScale();
  ASSERT_NEAR(u, 0.39354584f, 1e-6f);
  const int16_t n = Mark({1, 1}, {1, 1}, {1, 1});
  LengthAnswer(1.0f);
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(editing::NotchRescueRun(), 0);
  ExpectPoint(Get(n).a, {1 + 3 * u, 1}, "A");
  ExpectPoint(Get(n).b, {1, 1}, "B");
}

TEST_F(NotchRescue, ALengthBelowTheLeastChangesNothing) {
  const int16_t n = Mark({5, 5}, {5.02f, 5}, {5, 5});
  for (const float length : {0.005f, 0.0f, -1.0f}) {
    SCOPED_TRACE(length);
    LengthAnswer(length);
    EXPECT_EQ(editing::NotchRescueRun(), 1);
    ExpectPoint(Get(n).a, {5, 5}, "A");
    EXPECT_TRUE(Boxes().empty());
  }
  storetest::TestInputFresh().number = [](const char*, int16_t) { return store::ValueEmpty(); };
  EXPECT_EQ(editing::NotchRescueRun(), 1) << "no length given";
  EXPECT_TRUE(notches::NotchGroupRegenerateCalls().empty());
}

}  // namespace
