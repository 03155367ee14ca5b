// The ease designation dialog, its answers played as a macro hands them to
// the panels: percentages from amounts and amounts from percentages, the
// copies between the sides, "Initial", "Cancel", and the size-expansion
// form that opens with the amounts worked out from the percentages.
#include <gtest/gtest.h>

#include <cstring>

#include "sleeve/cap/ease_adjust.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/panel_play.h"

namespace {

using namespace sleeve;

// Panels of the dialog as the user meets them.
constexpr const char* kPercentSet = "m1 2 1";
constexpr const char* kAmountSet = "m1 2 2";  // "Former ease" in modes 2 and 3
constexpr const char* kDone = "m1 3 1";
constexpr const char* kCancel = "m1 3 2";
constexpr const char* kFrontToBack = "m7 4 1";
constexpr const char* kInitial = "m7 4 3";

class EaseDialog : public sleevetest::PanelPlayTest {
 protected:
  void SetUp() override {
    PanelPlayTest::SetUp();
    SleeveToolState& s = state_;
    // Zone lengths 10, 8, 0.00005 (front) and 12, 6, 5 (back).
    const float zones[2][3] = {{10, 8, 0.00005f}, {12, 6, 5}};
    const float percents[2][3] = {{12, 5, 4}, {13, 6, 6}};
    const float amounts[2][3] = {{1, 0.25f, 0.35f}, {1.2f, 0.3f, 0.45f}};
    std::memcpy(s.armholeZoneLength, zones, sizeof zones);
    std::memcpy(s.item.easePercent, percents, sizeof percents);
    std::memcpy(s.item.easeAmount, amounts, sizeof amounts);
    s.actualEase[0][0] = 2;
  }
  const ItemParameters& Item() { return state_.item; }
  // The run's working list, whose loaded entry the dialog shows.
  SleeveSettingsFiles files_;
};

TEST_F(EaseDialog, SetEaseGivesPercentagesOfTheZonesAndNoneForAZoneWithoutLength) {
  Play({kAmountSet, kDone});
  ASSERT_EQ(EaseDesignationDialog(state_, files_.loaded, kEaseDialogScreen), 0);
  EXPECT_FLOAT_EQ(Item().easePercent[0][0], 10.0f);       // 1 of 10
  EXPECT_FLOAT_EQ(Item().easePercent[0][1], 3.125f);      // 0.25 of 8
  EXPECT_EQ(Item().easePercent[0][2], 0.0f);              // zone below 0.0001
  EXPECT_FLOAT_EQ(Item().easePercent[1][0], 10.0f);       // 1.2 of 12
  EXPECT_FLOAT_EQ(Item().easePercent[1][2], 9.0f);        // 0.45 of 5
  EXPECT_FLOAT_EQ(Item().easeShortfall[0][0], 2 - 1.0f);  // actual - designated
}

TEST_F(EaseDialog, PercentSetThenCancelBringsBackPercentagesAndAmounts) {
  Play({"m6 11 1 50", kPercentSet, kCancel});
  ASSERT_EQ(EaseDesignationDialog(state_, files_.loaded, kEaseDialogScreen), 1);
  EXPECT_FLOAT_EQ(Item().easePercent[0][0], 12.0f);
  EXPECT_FLOAT_EQ(Item().easeAmount[0][0], 1.0f);
  EXPECT_FLOAT_EQ(Item().easeAmount[1][1], 0.3f);
  // Done keeps them: 50 % of 10, and 6 % of 6 for the back middle.
  Play({"m6 11 1 50", kPercentSet, kDone});
  ASSERT_EQ(EaseDesignationDialog(state_, files_.loaded, kEaseDialogScreen), 0);
  EXPECT_FLOAT_EQ(Item().easeAmount[0][0], 5.0f);
  EXPECT_FLOAT_EQ(Item().easeAmount[1][1], 0.36f);
}

TEST_F(EaseDialog, InitialRestoresOnlyThePercentagesAndCopiesGoSideToSide) {
  Play({"m6 11 2 9", "m6 13 1 2.5", kInitial, kDone});
  ASSERT_EQ(EaseDesignationDialog(state_, files_.loaded, kEaseDialogScreen), 0);
  EXPECT_FLOAT_EQ(Item().easePercent[0][1], 5.0f);
  EXPECT_FLOAT_EQ(Item().easeAmount[0][0], 2.5f);
  Play({kFrontToBack, kDone});
  ASSERT_EQ(EaseDesignationDialog(state_, files_.loaded, kEaseDialogScreen), 0);
  for (int z = 0; z < 3; ++z) EXPECT_EQ(Item().easePercent[1][z], Item().easePercent[0][z]) << z;
}

TEST_F(EaseDialog, SizeExpansionOpensWithAmountsFromThePercentagesAndTakesTheFormerEase) {
  Play({kDone});
  ASSERT_EQ(EaseDesignationDialog(state_, files_.loaded, kEaseDialogExpansion), 0);
  EXPECT_FLOAT_EQ(Item().easeAmount[0][0], 1.2f);  // 12 % of 10
  EXPECT_FLOAT_EQ(Item().easeAmount[1][2], 0.3f);  // 6 % of 5
  files_.loaded.item.easeAmount[1][0] = 0.8f;
  Play({kAmountSet, kDone});
  ASSERT_EQ(EaseDesignationDialog(state_, files_.loaded, kEaseDialogSettings), 0);
  EXPECT_FLOAT_EQ(Item().easeAmount[1][0], 0.8f);
  // Cancel after the size expansion's own amounts: the amounts of before.
  Play({kCancel});
  const float before = Item().easeAmount[0][1];
  ASSERT_EQ(EaseDesignationDialog(state_, files_.loaded, kEaseDialogExpansion), 1);
  EXPECT_EQ(Item().easeAmount[0][1], before);
}

}  // namespace
