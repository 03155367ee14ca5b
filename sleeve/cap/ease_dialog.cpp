// The ease designation dialog: the ease of the six zones as amounts or as
// percentages of the armhole zone lengths, with the former ease of a loaded
// entry in its setting-value and size-expansion forms.
#include <algorithm>
#include <cstring>
#include <string>

#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "sleeve/cap/ease_adjust.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"

namespace sleeve {
namespace {

enum DialogPanel : int16_t {
  kLabels = 1,
  kTopButtons = 2,
  kEndButtons = 3,
  kCopyList = 4,
  kLengths = 5,    // 6 fields, front then back
  kPercents = 11,  // one panel a side from here
  kAmounts = 13,
  kFormer = 15,
};
enum TopButton : int16_t { kPercentButton = 1, kAmountOrFormer = 2 };
enum EndButton : int16_t { kDone = 1, kCancelButton = 2 };
enum CopyEntry : int16_t { kCopyFrontToBack = 1, kCopyBackToFront = 2, kCopyInitial = 3 };
constexpr int16_t kField = 6;
constexpr int16_t kCellPixels = 12;
constexpr int16_t kRowPixels = 26;
constexpr int16_t kRows = 12;
// A zone shorter than this counts as having no length, so the percentage is set to 0 instead of
// dividing by nearly nothing.
constexpr float kShortestZone = 0.0001f;

const char* T(SleeveText t) { return SleeveTextGet(t); }

// The text grid: labels, then the zone lengths, the percentages and the
// amounts (the former ease before the amounts in modes 2 and 3).
constexpr int16_t kLabelWidth = 14;
constexpr int16_t kLengthColumn = 15;
constexpr int16_t kPercentColumn = 22;
// One field of six cells and one free cell, the distance from one number column to the next.
constexpr int16_t kStep = 7;

void Build(const SleeveToolState& state, const SleeveToolState& loaded, int16_t mode) {
  const bool wide = mode != kEaseDialogScreen;
  const auto formerColumn = static_cast<int16_t>(kPercentColumn + kStep);
  // The former ease takes a column of its own in the wide forms and pushes the amounts one step
  // right: column 29 in screen mode, 36 otherwise.
  const auto amountColumn = static_cast<int16_t>(kPercentColumn + (wide ? 2 : 1) * kStep);
  const auto columns = static_cast<int16_t>(amountColumn + kStep + 1);
  display::PanelsReset(display::kPanelsNewDialog);
  const SleeveText titles[3] = {SleeveText::kEaseDialogScreenTitle,
                                SleeveText::kEaseDialogSettingsTitle,
                                SleeveText::kEaseDialogExpansionTitle};
  // The clamp keeps the index within the three titles whatever mode is passed.
  const char* title = T(titles[std::clamp<int>(mode, 1, 3) - 1]);
  display::PanelPlace(1, 0, 0, static_cast<int16_t>(columns * kCellPixels), kRows * kRowPixels,
                      title, static_cast<int16_t>(strlen(title)), 2, 2);
  const SleeveText labels[6] = {SleeveText::kEaseFrontUp,  SleeveText::kEaseFrontMid,
                                SleeveText::kEaseFrontLow, SleeveText::kEaseBackUp,
                                SleeveText::kEaseBackMid,  SleeveText::kEaseBackLow};
  // Front labels fall on rows 2 to 4 and back labels on rows 6 to 8, leaving row 5 free; k = 4
  // gives 2 + 1 + 4 = 7. The number cells below use the same rows through 2 + z + 4 * side.
  for (int k = 0; k < 6; ++k)
    PanelCellAdd(kLabels, static_cast<int16_t>(2 + k % 3 + 4 * (k / 3)), 1, kLabelWidth,
                 T(labels[k]), 0);
  PanelCellAdd(kLabels, 1, kLengthColumn, kField, T(SleeveText::kCurveLength), 0);
  if (wide) {
    PanelCellAdd(kLabels, 1, amountColumn, kField, T(SleeveText::kAmountSet), 0);
    PanelCellAdd(kLabels, 10, 1, 20, T(SleeveText::kEaseDialogNote), 0);
  }
  for (int side = 0; side < 2; ++side) {
    for (int z = 0; z < 3; ++z) {
      const auto row = static_cast<int16_t>(2 + z + 4 * side);
      PanelCellAdd(kLabels, row, kLengthColumn, kField,
                   PanelNumberText(state.armholeZoneLength[side][z]), 0);
      // Blank cells only hold the places; once the three of a side are added, the panel is defined
      // as number fields over the arrays of the state.
      PanelCellAdd(static_cast<int16_t>(kPercents + side), row, kPercentColumn, kField, " ");
      PanelCellAdd(static_cast<int16_t>(kAmounts + side), row, amountColumn, kField, " ");
      // The former ease comes from the loaded entry and is display only: ReadBack takes nothing
      // from these panels.
      if (wide)
        PanelCellAdd(static_cast<int16_t>(kFormer + side), row, formerColumn, kField,
                     PanelNumberText(loaded.item.easeAmount[side][z]), 0);
    }
    display::PanelNumbersDefine(static_cast<int16_t>(kPercents + side), -1, kField,
                                state.item.easePercent[side]);
    display::PanelNumbersDefine(static_cast<int16_t>(kAmounts + side), -1, kField,
                                state.item.easeAmount[side]);
  }
  PanelCellAdd(kTopButtons, 1, kPercentColumn, kField, T(SleeveText::kPercentSet));
  // Both forms of this button answer with the same item number, so the dialog loop must look at
  // the mode again to tell them apart.
  PanelCellAdd(kTopButtons, 1, wide ? formerColumn : amountColumn, kField,
               T(wide ? SleeveText::kFormerEase : SleeveText::kAmountSet));
  PanelButtonsDefine(kTopButtons);
  PanelCellAdd(kEndButtons, 11, kPercentColumn, kField, T(SleeveText::kSettingDone));
  PanelCellAdd(kEndButtons, 11, static_cast<int16_t>(kPercentColumn + kStep), kField,
               T(SleeveText::kCancel));
  PanelButtonsDefine(kEndButtons);
  // The texts after the first must stay in the order of CopyEntry, since the choice is told apart
  // by its number alone.
  PanelDropList(kCopyList, 9, kPercentColumn, 13,
                {T(SleeveText::kPercentCopy), T(SleeveText::kFrontToBack),
                 T(SleeveText::kBackToFront), T(SleeveText::kInitial)});
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Runs before any button is acted on, so conversions and copies work with what was just typed. It
// overwrites the state even when the answer is Cancel.
void ReadBack(SleeveToolState& state) {
  for (int side = 0; side < 2; ++side) {
    PanelNumbersRead(static_cast<int16_t>(kPercents + side), state.item.easePercent[side], 3);
    PanelNumbersRead(static_cast<int16_t>(kAmounts + side), state.item.easeAmount[side], 3);
  }
}

}  // namespace

int16_t EaseDesignationDialog(SleeveToolState& state, const SleeveToolState& loaded, int16_t mode) {
  ItemParameters& it = state.item;
  // Taken before anything below changes the record. The percentages also serve the copy list's
  // entry for the initial values.
  float percents[2][3], amounts[2][3];
  std::memcpy(percents, it.easePercent, sizeof percents);
  std::memcpy(amounts, it.easeAmount, sizeof amounts);
  // For an expansion the amounts are derived afresh from the percentages: a zone of 80 at 2.5
  // percent starts with 2.
  if (mode == kEaseDialogExpansion)
    for (int side = 0; side < 2; ++side)
      for (int z = 0; z < 3; ++z)
        it.easeAmount[side][z] = state.armholeZoneLength[side][z] * it.easePercent[side][z] / 100;
  for (;;) {
    Build(state, loaded, mode);
    int16_t panel = 0, item = 0;
    if (!PanelAnswerWait(panel, item)) continue;
    ReadBack(state);
    // An answer without an item changes nothing more, but the typed values just read are kept for
    // the next drawing.
    if (item < 1) continue;
    if (panel == kTopButtons && item == kPercentButton) {
      for (int side = 0; side < 2; ++side)
        for (int z = 0; z < 3; ++z)
          it.easeAmount[side][z] = state.armholeZoneLength[side][z] * it.easePercent[side][z] / 100;
    } else if (panel == kTopButtons && item == kAmountOrFormer) {
      if (mode == kEaseDialogScreen) {
        for (int side = 0; side < 2; ++side)
          for (int z = 0; z < 3; ++z) {
            // The reverse conversion: an amount of 2 on a zone of 80 gives 2.5 percent.
            const float zone = state.armholeZoneLength[side][z];
            it.easePercent[side][z] =
                zone < kShortestZone ? 0 : it.easeAmount[side][z] / zone * 100;
          }
      } else {
        // Only the amounts are replaced here; the percentages stay as they are until they are set
        // themselves.
        std::memcpy(it.easeAmount, loaded.item.easeAmount, sizeof it.easeAmount);
      }
    } else if (panel == kCopyList) {
      // The copies touch percentages only, so the amounts follow once the percent button is
      // pressed.
      if (item == kCopyFrontToBack)
        std::copy(it.easePercent[0], it.easePercent[0] + 3, it.easePercent[1]);
      else if (item == kCopyBackToFront)
        std::copy(it.easePercent[1], it.easePercent[1] + 3, it.easePercent[0]);
      else if (item == kCopyInitial)
        std::memcpy(it.easePercent, percents, sizeof percents);
    } else if (panel == kEndButtons && item == kDone) {
      // Actual less designated ease: 1.5 against a wanted 2 gives -0.5, so a negative value means
      // the cap carries too little.
      for (int side = 0; side < 2; ++side)
        for (int z = 0; z < 3; ++z)
          it.easeShortfall[side][z] = state.actualEase[side][z] - it.easeAmount[side][z];
      return 0;
    } else if (panel == kEndButtons && item == kCancelButton) {
      std::memcpy(it.easePercent, percents, sizeof percents);
      std::memcpy(it.easeAmount, amounts, sizeof amounts);
      return 1;
    }
  }
}

}  // namespace sleeve
