// The corner cut: its refusals, the point count, the crossing list put in
// chain order, the cut of the confirmed curve into one piece per chain
// element under the elements' own numbers, and the follow-up that brings a
// seam allowance on the chain onto the new shape.
#include "notches/followups/corner_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "display/input/points_drag.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "messages/message_text.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_log.h"
#include "notches/tests/notch_fixture.h"
#include "geometry/values/value_constructors.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using seamtest::Near;

class CornerCutTest : public notchtest::NotchTest {
 protected:
  void SetUp() override {
    NotchTest::SetUp();
    warnings_.clear();
    edited_ = -1;
    answer_ = 1;
    notches::FollowCallsReset();
    display::PointsDragEditorSet([this](int16_t, PointF*, int16_t& count) {
      edited_ = count;
      return int16_t{0};
    });
    input_.yesNo = [this](const char*) { return answer_; };
    input_.messageBox = [this](const char* text, const char* title, unsigned) {
      warnings_.emplace_back(text, title);
      return 1;
    };
    input_.Install();
    // A bent chain: along x, a short slant, up.
    c1_ = Line({0, 0}, {10, 0});
    c2_ = Line({10, 0}, {12, 2});
    c3_ = Line({12, 2}, {12, 12});
    x1_ = Line({9, -2}, {11, 2});
    x2_ = Line({10.5f, 3.5f}, {13.5f, 0.5f});
  }
  void TearDown() override {
    display::PointsDragEditorSet(nullptr);
    input_.Uninstall();
    NotchTest::TearDown();
  }

  static store::ValueHandle List(const std::vector<int16_t>& elements) {
    store::ValueHandle out = store::ValueEmpty();
    for (int16_t e : elements) out = store::ValueListAppend(out, Ref(e));
    return out;
  }
  int16_t Run(const std::vector<int16_t>& chain, const std::vector<int16_t>& crossings,
              float points) {
    store::ValueHandle v[3] = {List(chain), List(crossings), store::ValueNumberMake(points)};
    return notches::CornerCutRun(v);
  }
  static std::pair<PointF, PointF> Ends(int16_t n) {
    PointF a, b;
    store::ValueHandle va, vb;
    geometry::ValueEndPoints(Ref(n), va, vb, a, b);
    return {a, b};
  }

  // The line of a refusal key's box (category 14).
  static std::string KeyLine(const char* key, int line) {
    char lines[3][40] = {};
    messages::MessageLinesGet(messages::kCategoryExchange, key, lines, 40);
    return std::string(lines[line], strnlen(lines[line], 40));
  }

  storetest::InputDouble input_;
  // The text and title of each refusal box shown.
  std::vector<std::pair<std::string, std::string>> warnings_;
  int16_t edited_ = -1;
  int16_t answer_ = 1;
  int16_t c1_ = 0, c2_ = 0, c3_ = 0, x1_ = 0, x2_ = 0;
};

TEST_F(CornerCutTest, RefusalsAndThePointCount) {
  struct Case {
    std::vector<int> chain;  // 1..3: c1..c3
    std::vector<int> crossings;
    float points;
    int16_t result;
    const char* warning;  // "" none
    int title;
    int16_t edited;  // points handed to the editor, -1 none
  };
  const Case cases[] = {
      {{1}, {}, 5, 1, "anrccut1", 1, -1},     {{1, 2, 3}, {1}, 5, 1, "anrccut2", 2, -1},
      {{1, 2, 3}, {1, 2}, 3.9f, 0, "", 0, 3}, {{1, 2, 3}, {1, 2}, 15.99f, 0, "", 0, 15},
      {{1, 2, 3}, {1, 2}, 16, 1, "", 0, -1},  {{1, 2, 3}, {1, 2}, 2.5f, 1, "", 0, -1},
  };
  answer_ = 2;  // declined: nothing changes
  for (const Case& c : cases) {
    warnings_.clear();
    edited_ = -1;
    std::vector<int16_t> chain, crossings;
    for (int i : c.chain) chain.push_back(i == 1 ? c1_ : i == 2 ? c2_ : c3_);
    for (int i : c.crossings) crossings.push_back(i == 1 ? x1_ : x2_);
    EXPECT_EQ(Run(chain, crossings, c.points), c.result) << c.points;
    if (*c.warning != 0) {
      ASSERT_EQ(warnings_.size(), 1u) << c.warning;
      EXPECT_EQ(warnings_[0].first, KeyLine(c.warning, 0));
      EXPECT_EQ(warnings_[0].second, KeyLine(c.warning, c.title));
    } else {
      EXPECT_TRUE(warnings_.empty()) << c.points;
    }
    EXPECT_EQ(edited_, c.edited) << c.points;
  }
  // Declined: the chain is as it was.
  EXPECT_TRUE(Near(Ends(c1_).second, PointF{10, 0}));
}

TEST_F(CornerCutTest, ConfirmedCurveIsCutAtTheCrossingsInChainOrder) {
  for (const bool farEnd : {false, true}) {
    SetUp();
    const std::vector<int16_t> crossings =
        farEnd ? std::vector<int16_t>{x2_, x1_} : std::vector<int16_t>{x1_, x2_};
    ASSERT_EQ(Run({c1_, c2_, c3_}, crossings, 7), 0);
    // Each chain element keeps its number and takes its piece: c1 from the
    // chain's start to x1, c2 from x1 to x2, c3 from x2 on.
    const auto [a1, b1] = Ends(c1_);
    const auto [a2, b2] = Ends(c2_);
    const auto [a3, b3] = Ends(c3_);
    EXPECT_TRUE(Near(a1, PointF{0, 0}, 0.05f)) << farEnd;
    EXPECT_TRUE(Near(b1, a2, 0.01f)) << farEnd;
    EXPECT_TRUE(Near(b2, a3, 0.01f)) << farEnd;
    EXPECT_TRUE(Near(b3, PointF{12, 12}, 0.05f)) << farEnd;
    // The joints lie on the crossing elements.
    EXPECT_NEAR((b1.x - 9) * 4 - (b1.y + 2) * 2, 0.0f, 0.05f) << farEnd;
    EXPECT_NEAR(b2.x + b2.y, 14.0f, 0.05f) << farEnd;
    EXPECT_EQ(Keys(c1_).kind, store::kKindCurve);
    ASSERT_FALSE(notches::EditRepairCalls().empty());
    EXPECT_EQ(notches::EditRepairCalls().back().name, "EditFollowUpRun");
    EXPECT_EQ(notches::EditRepairCalls().back().mode, 0);
    TearDown();
  }
}

TEST_F(CornerCutTest, CrossingElementTheCurveMissesChangesNothing) {
  // Not even its extension meets the curve.
  const int16_t far = Line({50, -5}, {51, -5});
  EXPECT_EQ(Run({c1_, c2_, c3_}, {x1_, far}, 7), 1);
  EXPECT_EQ(Keys(c1_).kind, store::kKindLine);
  EXPECT_TRUE(Near(Ends(c1_).second, PointF{10, 0}));
  EXPECT_TRUE(Near(Ends(c3_).first, PointF{12, 2}));
}

}  // namespace
