// The save list dialog, its answers played as a macro hands them to the
// panels, on the tool's working list: entries registered under notes (a
// blank note registers nothing, the 51st is refused), overlaid, a note
// changed, a shape replaced, the current last entry deleted, paging past
// the count, and a switch that keeps the current armhole bottom.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "sleeve/settings/save_list.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/panel_play.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/tests/input_double.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

namespace fs = std::filesystem;

// Panels: 2 the entry numbers ("Overlay"), 3 the notes, 4 the page buttons,
// 5 add, change and delete, 6 read and end; the note dialog's 2 note field
// and 3 buttons.
constexpr const char* kAdd = "m1 5 1";
constexpr const char* kChange = "m1 5 2";
constexpr const char* kDelete = "m1 5 3";
constexpr const char* kRead = "m1 6 1";
constexpr const char* kEnd = "m1 6 2";
constexpr const char* kPageDown = "m1 4 2";
constexpr const char* kSubFirst = "m1 3 1";
constexpr const char* kSubSecond = "m1 3 2";

class SaveList : public sleevetest::PanelPlayTest {
 protected:
  void SetUp() override {
    PanelPlayTest::SetUp();
    char pattern[] = "/tmp/quelmar-savelist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    fs::current_path(folder_);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::ValueListsReset();
    input_ = &BoxesRecorded(boxes_);
    ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsReset, 0), 0);
    ASSERT_EQ(SleeveUndo(state_, files_, kUndoCreate), 0);
    SleeveToolState& s = state_;
    s.toolStage = kStageSleeve;  // no stage drawing under the list
    s.armholeDone = 1;
    Bottom(10, 20);
  }
  void TearDown() override {
    SleeveSettingsFile(state_, files_, kSettingsClose, 0);
    SleeveUndo(state_, files_, kUndoClose);
    store::ValueHeapControl(store::kHeapClose);
    input_->Uninstall();
    PanelPlayTest::TearDown();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  void Bottom(float x, float y) {
    SleeveToolState& s = state_;
    s.armholeBottomPoint[0] = x;
    s.armholeBottomPoint[1] = y;
    s.armholeSideCurveCount[0][0] = 2;
    s.armholeSideCurves[0][0][0][0] = x;
    s.armholeSideCurves[0][0][0][1] = y;
    s.armholeSideCurves[0][0][1][0] = x + 2;
    s.armholeSideCurves[0][0][1][1] = y + 10;
  }
  std::string Note(int n) {
    const char* slot = files_.list.notes[n - 1];
    return std::string(slot, strnlen(slot, kSettingsNoteBytes));
  }
  void Fill(int count) {
    for (int n = files_.list.count + 1; n <= count; ++n) {
      std::strcpy(files_.list.notes[n - 1], "x");
      ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsStore, static_cast<int16_t>(n)), n);
    }
  }
  fs::path folder_;
  storetest::InputDouble* input_ = nullptr;
  std::vector<std::string> boxes_;
  // The tool run's armhole record, as the run hands it to each stage.
  ArmholeValues armhole_;
  SleeveConstruction frame_;
  OverlayOutlines overlay_;
  SleeveSettingsFiles files_;
};

TEST_F(SaveList, EntriesAreRegisteredUnderNotesAndOverlaid) {
  // A blank note registers nothing; "Coat" becomes entry 2 and is overlaid.
  Play({kAdd, kSubFirst, kAdd, "m5 2 1 Coat", kSubFirst, kEnd});
  EXPECT_EQ(SleeveSaveListDialog(state_, armhole_, frame_, overlay_, files_), 0);
  EXPECT_EQ(files_.list.count, 2);
  EXPECT_EQ(Note(2), "Coat");
  EXPECT_EQ(files_.current, 2);
  EXPECT_EQ(overlay_.armholeSideCount[0][0], 2);
  // The page's first entry and the current one are kept in "assavedlg.par".
  int16_t shorts[2] = {};
  ASSERT_EQ(store::ParFileReadWrite(store::kParRead, "assavedlg.par", nullptr, 0, nullptr, 0, 0,
                                    shorts, 2),
            0);
  EXPECT_EQ(shorts[0], 1);
  EXPECT_EQ(shorts[1], 2);
  // The note changed; then the shape replaced by the state moved up by 5.
  Play({kChange, "m5 2 1 Jacket", kSubFirst, kEnd});
  EXPECT_EQ(SleeveSaveListDialog(state_, armhole_, frame_, overlay_, files_), 0);
  EXPECT_EQ(Note(2), "Jacket");
  Bottom(10, 25);
  Play({kChange, kSubSecond, kEnd});
  EXPECT_EQ(SleeveSaveListDialog(state_, armhole_, frame_, overlay_, files_), 0);
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsRead, 2), 0);
  EXPECT_FLOAT_EQ(files_.loaded.armholeBottomPoint[1], 25);
  EXPECT_FLOAT_EQ(overlay_.armholeSide[0][0][1][1], 35);
}

TEST_F(SaveList, TheFiftyFirstEntryIsRefused) {
  Fill(49);
  Play({kAdd, "m5 2 1 Last", kSubFirst, kAdd, kEnd});
  EXPECT_EQ(SleeveSaveListDialog(state_, armhole_, frame_, overlay_, files_), 0);
  EXPECT_EQ(files_.list.count, 50);
  EXPECT_EQ(Note(50), "Last");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("50"), std::string::npos) << boxes_[0];
}

TEST_F(SaveList, PagingPastTheCountAndDeletingTheCurrentLast) {
  Fill(45);
  // The page of 41 to 45: a page forward comes back to 41 (its fifth row
  // is entry 45).
  int16_t shorts[2] = {41, 0};
  ASSERT_EQ(store::ParFileReadWrite(store::kParWrite, "assavedlg.par", nullptr, 0, nullptr, 0, 0,
                                    shorts, 2),
            0);
  files_.current = 1;
  Play({kPageDown, "m1 3 5", kDelete, kEnd});
  EXPECT_EQ(SleeveSaveListDialog(state_, armhole_, frame_, overlay_, files_), 0);
  EXPECT_EQ(files_.list.count, 44);
  EXPECT_EQ(files_.current, 44);
}

TEST_F(SaveList, ReadSwitchesToTheEntryOnTheCurrentBottom) {
  SleeveToolState& s = state_;
  s.toolStage = kStageArmhole;
  Fill(3);
  s.toolStage = kStageSleeve;
  Bottom(15, 18);
  Play({"m1 2 2", kRead});
  EXPECT_EQ(SleeveSaveListDialog(state_, armhole_, frame_, overlay_, files_), kStageArmhole)
      << "the stage stored with entry 2";
  EXPECT_EQ(files_.current, 2);
  EXPECT_FLOAT_EQ(s.armholeBottomPoint[0], 15);
  EXPECT_FLOAT_EQ(s.armholeSideCurves[0][0][1][0], 17);
}

}  // namespace
}  // namespace sleeve
