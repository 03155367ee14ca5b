// The armhole notch setting screen: when it is shown at all, the amounts it
// starts from, the even division of "Calculate", and the panel round trip
// answered as a played macro answers it.
#include "sleeve/armhole/armhole_notch_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "display/tests/panel_test_support.h"
#include "sleeve/sleeve_state.h"
#include "store/environment/macro_state.h"

namespace {

using namespace sleeve;

// Eye lengths 20 (front) and 18 (back); stored zone adjustments front
// (0.1, -0.2, 0.3) and back (0, 0.4, 0), which the screen offers negated.
void RecordSet(SleeveToolState& s) {
  s.bodyOrientation = 1;
  s.eyeArmholeLength[0] = 20.0f;
  s.eyeArmholeLength[1] = 18.0f;
  const float front[3] = {0.1f, -0.2f, 0.3f}, back[3] = {0.0f, 0.4f, 0.0f};
  for (int z = 0; z < 3; ++z) {
    s.item.frontZoneAdjust[z] = front[z];
    s.item.backZoneAdjust[z] = back[z];
  }
}

TEST(ArmholeNotchScreen, IsSkippedWithSixZerosWhileBothDifferencesStayBelowOneHundredth) {
  SleeveToolState state;
  RecordSet(state);
  const struct {
    float front, back;  // pattern lengths against the eye's 20 and 18
    bool shown;
  } cases[] = {{20.0099f, 17.9901f, false},
               {20.0099f, 18.01f, true},
               {19.99f, 18.0f, true},
               {20.0f, 18.0f, false}};
  for (const auto& c : cases) {
    const float lengths[2] = {c.front, c.back};
    EXPECT_EQ(NotchScreenNeeded(NotchScreenPrepare(state, lengths)), c.shown)
        << c.front << " " << c.back;
    if (c.shown) continue;
    float amounts[6] = {7, 7, 7, 7, 7, 7};
    ASSERT_EQ(ArmholeNotchScreen(state, lengths, amounts), kNotchAmountsSet);
    for (float a : amounts) EXPECT_EQ(a, 0.0f);
  }
}

TEST(ArmholeNotchScreen, CalculateDividesEachDifferenceOverTheChosenZonesOnly) {
  SleeveToolState state;
  RecordSet(state);
  const float lengths[2] = {21.0f, 17.4f};  // differences 1.0 and -0.6
  NotchScreenValues v = NotchScreenPrepare(state, lengths);
  EXPECT_NEAR(v.difference[0], 1.0f, 1e-5);
  EXPECT_NEAR(v.difference[1], -0.6f, 1e-5);
  const float offered[6] = {-0.1f, 0.2f, -0.3f, 0.0f, -0.4f, 0.0f};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(v.amounts[k / 3][k % 3], offered[k]) << k;

  // Front: upper and middle chosen; back: none, its typed amounts stay.
  v.chosen[0][0] = v.chosen[0][1] = true;
  v.amounts[1][0] = 0.3f;
  v.amounts[1][1] = -0.2f;
  v.amounts[1][2] = 0.1f;
  float amounts[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(NotchScreenAnswerApply(v, kNotchCalculate, amounts), -1);
  for (float a : amounts) EXPECT_EQ(a, 9.0f) << "Calculate writes nothing out";
  ASSERT_EQ(NotchScreenAnswerApply(v, kNotchDone, amounts), kNotchAmountsSet);
  const float expected[6] = {0.5f, 0.5f, 0.0f, 0.3f, -0.2f, 0.1f};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(amounts[k], expected[k], 1e-6) << k;

  // All three back zones: -0.2 each.
  v.chosen[1][0] = v.chosen[1][1] = v.chosen[1][2] = true;
  NotchScreenAnswerApply(v, kNotchCalculate, amounts);
  for (int z = 0; z < 3; ++z) EXPECT_NEAR(v.amounts[1][z], -0.2f, 1e-6) << z;

  float untouched[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(NotchScreenAnswerApply(v, kNotchCancel, untouched), kNotchScreenCancelled);
  for (float a : untouched) EXPECT_EQ(a, 9.0f);
}

// The screen itself, its answers played as a macro hands them to the panels
// (toggle clicks, a typed amount, the buttons).
class NotchScreenPanels : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    WindowOpen();
    RecordSet(state_);
    store::MacroState().mode = store::kMacroOn;
    store::MacroState().runState = 1;
  }
  void TearDown() override {
    store::MacroState().mode = 0;
    store::MacroState().runState = 0;
    PanelTest::TearDown();
  }
  SleeveToolState state_;
};

TEST_F(NotchScreenPanels, TheAmountsComeBackAsShownTypedOrCalculated) {
  const float lengths[2] = {21.0f, 17.4f};
  // Done at once: the negated stored adjustments.
  paneltest::MacroPlaybackSet("m1 8 2");
  float amounts[6] = {};
  ASSERT_EQ(ArmholeNotchScreen(state_, lengths, amounts), kNotchAmountsSet);
  const float offered[6] = {-0.1f, 0.2f, -0.3f, 0.0f, -0.4f, 0.0f};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(amounts[k], offered[k], 1e-6) << k;

  // The front's upper and lower zones chosen (panel 4), the back's middle
  // amount typed (panel 7), Calculate, then Done.
  paneltest::MacroPlaybackSet("m3 4 1 m3 4 3 m6 7 2 0.25 m1 8 1 m1 8 2");
  ASSERT_EQ(ArmholeNotchScreen(state_, lengths, amounts), kNotchAmountsSet);
  const float expected[6] = {0.5f, 0.0f, 0.5f, 0.0f, 0.25f, 0.0f};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(amounts[k], expected[k], 1e-5) << k;

  // Cancel: the buffer as it was.
  paneltest::MacroPlaybackSet("m3 6 1 m1 8 1 m1 8 3");
  float kept[6] = {4, 4, 4, 4, 4, 4};
  ASSERT_EQ(ArmholeNotchScreen(state_, lengths, kept), kNotchScreenCancelled);
  for (float a : kept) EXPECT_EQ(a, 4.0f);
}

}  // namespace
