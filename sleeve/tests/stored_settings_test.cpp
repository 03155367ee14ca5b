// A stored entry applied to a new body: the cap offsets it hands on (its
// kept copies when its eye was turned), nothing done outside an
// application, and the front and back check of both creation choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/settings/stored_settings.h"
#include "sleeve/tests/panel_play.h"
#include "store/tests/input_double.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

TEST(StoredCapOffsets, TheKeptCopiesOfATurnedEye) {
  const struct {
    float rotation;
    bool kept;
  } cases[] = {{0.02f, true}, {-0.02f, true}, {0.01f, false}, {-0.01f, false}, {0, false}};
  for (const auto& c : cases) {
    SleeveToolState e;
    e.item.eyeRotation = c.rotation;
    e.item.frontCapOffsetX = 1;
    e.item.frontCapOffsetY = 2;
    e.item.backCapOffsetX = 3;
    e.item.backCapOffsetY = 4;
    const float saved[4] = {5, 6, 7, 8};
    std::copy(saved, saved + 4, e.item.capOffsetsSaved);
    float out[4];
    StoredCapOffsets(e, out);
    for (int k = 0; k < 4; ++k)
      EXPECT_FLOAT_EQ(out[k], c.kept ? saved[k] : static_cast<float>(k + 1)) << c.rotation;
  }
}

class StoredApply : public sleevetest::PanelPlayTest {
 protected:
  void SetUp() override {
    PanelPlayTest::SetUp();
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::ValueListsReset();
    input_ = &BoxesRecorded(boxes_);
  }
  void TearDown() override {
    store::ValueHeapControl(store::kHeapClose);
    input_->Uninstall();
    PanelPlayTest::TearDown();
  }
  storetest::InputDouble* input_ = nullptr;
  std::vector<std::string> boxes_;
  // The application a test runs and the run's armhole record, as the sleeve
  // tool hands them to its stages.
  StoredCreation creation_;
  ArmholeValues armhole_;
  SleeveConstruction frame_;
  OverlayOutlines overlay_;
  SleeveSettingsFiles files_;
};

TEST_F(StoredApply, NothingOutsideAnApplication) {
  state_.item.sleeveLength = 58;
  files_.loaded.item.sleeveLength = 60;
  for (int16_t stage : {kStageArmhole, kStageEye, kStageSleeve})
    EXPECT_EQ(StoredSettingsApply(state_, stage, creation_, armhole_, frame_, overlay_, files_), 0);
  EXPECT_FLOAT_EQ(state_.item.sleeveLength, 58);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(StoredApply, AnEntryOfABodyFacingTheOtherWayIsRefused) {
  SleeveToolState& s = state_;
  SleeveToolState& e = files_.loaded;
  e = SleeveToolState{};
  e.bodyOrientation = 1;
  e.item.sleeveLength = 60;
  e.armholeBottomPoint[0] = 10;
  e.armholeBottomPoint[1] = 20;
  // Create with settings: the record as it was.
  s.bodyOrientation = 2;
  s.item.sleeveLength = 58;
  s.armholeBottomPoint[0] = 15;
  s.armholeBottomPoint[1] = 18;
  creation_.mode = kCreationWithSettings;
  EXPECT_EQ(
      StoredSettingsApply(state_, kStageArmhole, creation_, armhole_, frame_, overlay_, files_), 1);
  EXPECT_FLOAT_EQ(s.item.sleeveLength, 58);
  EXPECT_EQ(s.armholeDone, 0);
  EXPECT_EQ(creation_.mode, kCreationOrdinary) << "nothing more of the entry is applied";
  // Size expansion: the loaded record stays in place, moved onto the
  // current bottom.
  creation_.mode = kCreationSizeExpansion;
  EXPECT_EQ(
      StoredSettingsApply(state_, kStageArmhole, creation_, armhole_, frame_, overlay_, files_), 1);
  EXPECT_FLOAT_EQ(s.item.sleeveLength, 60);
  EXPECT_EQ(s.bodyOrientation, 1);
  EXPECT_EQ(creation_.mode, kCreationOrdinary);
  ASSERT_EQ(boxes_.size(), 2u);
  for (const std::string& box : boxes_)
    EXPECT_EQ(box,
              "Curve positions: The front and back lie the other way round from the registered "
              "data.");
}

}  // namespace
}  // namespace sleeve
