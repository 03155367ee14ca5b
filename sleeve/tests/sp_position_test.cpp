// The SP position screen, its answers played as a macro hands them to the
// panels: the shoulder point from typed offsets of the armhole bottom or of
// the provisional SP, from the loaded entry's offsets, and both offset
// pairs written back after each placing; "Done" and "JPG setting" end it.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/script.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/panel_play.h"
#include "store/tests/input_double.h"

namespace {

using namespace sleeve;

constexpr const char* kFromBottom = "m1 2 1";
constexpr const char* kFromProvisional = "m1 2 2";
constexpr const char* kBottomOriginal = "m1 5 1";
constexpr const char* kProvisionalOriginal = "m1 5 2";
constexpr const char* kJpg = "m1 6 1";
constexpr const char* kDone = "m1 6 2";

class SpPosition : public sleevetest::PanelPlayTest {
 protected:
  void SetUp() override {
    PanelPlayTest::SetUp();
    SleeveToolState& s = state_;
    s.bodyOrientation = 1;
    s.armholeBottomPoint[0] = 100;
    s.armholeBottomPoint[1] = 20;
    s.provisionalSp[0] = 104;
    s.provisionalSp[1] = 38;
    s.shoulderPoint[0] = 106;
    s.shoulderPoint[1] = 41;
    files_.loaded = SleeveToolState{};
    files_.loaded.item.bottomToSp[0] = 7;
    files_.loaded.item.bottomToSp[1] = 22;
    files_.loaded.item.provisionalToSp[0] = 1.5f;
    files_.loaded.item.provisionalToSp[1] = 2.5f;
    input_ = &storetest::TestInputFresh();
    input_->messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.push_back(text);
      return 1;
    };
  }
  void TearDown() override {
    input_->Uninstall();
    PanelPlayTest::TearDown();
  }
  void Expect(float spx, float spy) {
    const SleeveToolState& s = state_;
    EXPECT_FLOAT_EQ(s.shoulderPoint[0], spx);
    EXPECT_FLOAT_EQ(s.shoulderPoint[1], spy);
    EXPECT_FLOAT_EQ(s.item.bottomToSp[0], spx - 100);
    EXPECT_FLOAT_EQ(s.item.bottomToSp[1], spy - 20);
    EXPECT_FLOAT_EQ(s.item.provisionalToSp[0], spx - 104);
    EXPECT_FLOAT_EQ(s.item.provisionalToSp[1], spy - 38);
  }
  storetest::InputDouble* input_ = nullptr;
  std::vector<std::string> boxes_;
  // The run's working list, whose loaded entry the dialog shows.
  SleeveSettingsFiles files_;
};

TEST_F(SpPosition, TypedOffsetsPlaceTheShoulderPointFromTheirRowsBase) {
  // The bottom row typed 5, 19; then the provisional row typed -1, 4.
  Play({"m6 3 1 5", "m6 3 2 19", kFromBottom, "m6 4 1 -1", "m6 4 2 4", kFromProvisional, kDone});
  ASSERT_EQ(SpPositionRun(state_, files_.loaded), 0);
  Expect(103, 42);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SpPosition, OriginalDataTakesTheLoadedEntrysOffsets) {
  Play({kBottomOriginal, kDone});
  ASSERT_EQ(SpPositionRun(state_, files_.loaded), 0);
  Expect(107, 42);
  Play({kProvisionalOriginal, kDone});
  ASSERT_EQ(SpPositionRun(state_, files_.loaded), 0);
  Expect(105.5f, 40.5f);
}

TEST_F(SpPosition, DoneAndJpgSettingEndTheScreenWithTheShoulderPointKept) {
  Play({"m6 3 1 9", kDone});
  ASSERT_EQ(SpPositionRun(state_, files_.loaded), 0);
  EXPECT_FLOAT_EQ(state_.shoulderPoint[0], 106);
  // "JPG setting" opens the picture's file dialog (cancelled here).
  platform::ui::ScriptAppend("dialog cancel\n");
  Play({kJpg});
  ASSERT_EQ(SpPositionRun(state_, files_.loaded), 0);
  EXPECT_FLOAT_EQ(state_.shoulderPoint[0], 106);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
