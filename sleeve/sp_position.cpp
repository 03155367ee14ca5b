// The SP position screen: the shoulder point placed by its offsets from
// the armhole bottom or from the provisional SP, typed or taken from the
// loaded entry, with the armhole reshaped after every placing.
#include <cstring>

#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/armhole/armhole_trim.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/photo.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"

namespace sleeve {
namespace {

// The panel numbers tell SpPositionRun which group was clicked. Items inside a panel count from 1
// in the order Build adds their cells, so moving a cell there changes what its click means.
enum SpPanel : int16_t {
  kLabels = 1,
  kChoices = 2,    // item 1 from the bottom, 2 from the provisional SP
  kBottomRow = 3,  // width, height
  kProvisionalRow = 4,
  kOriginals = 5,   // item 1 the bottom row's, 2 the provisional row's
  kEndButtons = 6,  // item 1 "JPG setting", 2 "Done"
};
// Serves both as the item number in kChoices and kOriginals and as the row passed to ShoulderSet.
enum SpRow : int16_t { kRowBottom = 1, kRowProvisional = 2 };
enum SpEnd : int16_t { kJpgSetting = 1, kSpDone = 2 };
constexpr int16_t kField = 6;
constexpr int16_t kCellPixels = 12;
constexpr int16_t kRowPixels = 26;
constexpr int16_t kColumns = 40;
constexpr int16_t kRows = 6;
constexpr int16_t kChoiceColumn = 1, kChoiceWidth = 10;
constexpr int16_t kWidthColumn = 13, kHeightColumn = 21, kOriginalColumn = 29;

const char* T(SleeveText t) { return SleeveTextGet(t); }

// Both pairs describe the same shoulder point from two bases. With the shoulder at (10, 50), the
// armhole bottom at (4, 20) and the provisional SP at (9, 48), bottom becomes (6, 30) and
// provisional (1, 2).
void OffsetsOf(const SleeveToolState& state, float bottom[2], float provisional[2]) {
  for (int k = 0; k < 2; ++k) {
    bottom[k] = state.shoulderPoint[k] - state.armholeBottomPoint[k];
    provisional[k] = state.shoulderPoint[k] - state.provisionalSp[k];
  }
}

// Lays the panel out from nothing, 480 by 156 pixels. The run loop calls it before each wait, so
// the arrays passed in are what the rows show next.
void Build(float bottom[2], float provisional[2]) {
  display::PanelsReset(display::kPanelsNewDialog);
  const char* title = T(SleeveText::kSpPositionTitle);
  display::PanelPlace(1, 0, 0, kColumns * kCellPixels, kRows * kRowPixels, title,
                      static_cast<int16_t>(strlen(title)), 2, 2);
  PanelCellAdd(kLabels, 1, kWidthColumn, kField, T(SleeveText::kSpWidth), 0);
  PanelCellAdd(kLabels, 1, kHeightColumn, kField, T(SleeveText::kSpHeight), 0);
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  PanelCellAdd(kChoices, 2, kChoiceColumn, kChoiceWidth, T(SleeveText::kSpFromBottom));
  PanelCellAdd(kChoices, 3, kChoiceColumn, kChoiceWidth, T(SleeveText::kSpFromProvisional));
  PanelButtonsDefine(kChoices);
  PanelNumberRow(kBottomRow, 2, {kWidthColumn, kHeightColumn}, kField, bottom);
  PanelNumberRow(kProvisionalRow, 3, {kWidthColumn, kHeightColumn}, kField, provisional);
  PanelCellAdd(kOriginals, 2, kOriginalColumn, kChoiceWidth, T(SleeveText::kSpOriginal));
  PanelCellAdd(kOriginals, 3, kOriginalColumn, kChoiceWidth, T(SleeveText::kSpOriginal));
  PanelButtonsDefine(kOriginals);
  PanelCellAdd(kEndButtons, 5, kWidthColumn, kChoiceWidth, T(SleeveText::kSpJpgSetting));
  PanelCellAdd(kEndButtons, 5, kOriginalColumn, kChoiceWidth, T(SleeveText::kSettingDone));
  PanelButtonsDefine(kEndButtons);
}

// The shoulder point at the offsets from the row's base point.
void ShoulderSet(SleeveToolState& state, int16_t row, const float offsets[2]) {
  // The rows differ in the base point alone; the offsets are added the same way for both.
  const float* base = row == kRowBottom ? state.armholeBottomPoint : state.provisionalSp;
  state.shoulderPoint[0] = base[0] + offsets[0];
  state.shoulderPoint[1] = base[1] + offsets[1];
}

}  // namespace

// Loops until an answer with an item matches neither the choices nor the originals. Typed numbers
// reach the shoulder point when their row's choice button is pressed; loaded is read for its
// offsets and stays as it is.
int16_t SpPositionRun(SleeveToolState& state, const SleeveToolState& loaded) {
  float bottom[2], provisional[2];
  OffsetsOf(state, bottom, provisional);
  for (;;) {
    Build(bottom, provisional);
    int16_t panel = 0, item = 0;
    if (!PanelAnswerWait(panel, item)) continue;
    // Both rows are read before the item is tested, so numbers typed ahead of a click without an
    // item are still there when the panel is built again.
    PanelNumbersRead(kBottomRow, bottom, 2);
    PanelNumbersRead(kProvisionalRow, provisional, 2);
    if (item < 1) continue;
    if (panel == kChoices && (item == kRowBottom || item == kRowProvisional)) {
      ShoulderSet(state, item, item == kRowBottom ? bottom : provisional);
    } else if (panel == kOriginals && (item == kRowBottom || item == kRowProvisional)) {
      // The loaded entry supplies offsets, not coordinates: they are added to the current base
      // points, so the shoulder lands relative to the armhole as it stands now.
      const ItemParameters& original = loaded.item;
      ShoulderSet(state, item, item == kRowBottom ? original.bottomToSp : original.provisionalToSp);
    } else {
      // A reference photograph placed; the screen ends either way.
      if (panel == kEndButtons && item == kJpgSetting) PhotoCommand(state, kPhotoPlace);
      return 0;
    }
    // One row has just set the point, so the other must follow. With the bases (4, 20) and (9,
    // 48), choosing the bottom row at (7, 30) puts the shoulder at (11, 50), and the provisional
    // row becomes (2, 2).
    OffsetsOf(state, bottom, provisional);
    std::memcpy(state.item.bottomToSp, bottom, sizeof bottom);
    std::memcpy(state.item.provisionalToSp, provisional, sizeof provisional);
    // The frame is worked out after the shoulder point and both offset pairs are in the record,
    // and the drawing comes last so that it shows the reshaped armhole.
    ArmholeFrameFromValues(state);
    ArmholeDraw(state, kDrawAll, true);
  }
}

}  // namespace sleeve
