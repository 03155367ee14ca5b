// The armhole notch setting screen.
#include "sleeve/armhole/armhole_notch_screen.h"

#include <cmath>
#include <cstring>
#include <string>

#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "sleeve/armhole/armhole_zones.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"

namespace sleeve {
namespace {

// Lets the user set a notch amount for each of three zones on the front and back armhole when the
// pattern and eye lengths differ enough. The values live in one NotchScreenValues: it is prepared
// from the tool state, drawn, read back after each answer and changed by the button pressed, and
// the loop then draws it again. Side 0 is the front and side 1 the back throughout. The caller's
// six amounts are written only when the screen is not needed or the user finishes with Done.
enum NotchPanel : int16_t {
  kFrontValues = 1,
  kBackValues = 2,
  kFrontToggles = 4,
  kFrontAmounts = 5,
  kBackToggles = 6,
  kBackAmounts = 7,
  kButtons = 8,
  kLabels = 9,
};
constexpr int16_t kCellPixels = 12;
constexpr int16_t kRowPixels = 26;
constexpr int16_t kColumns = 27;  // columns 0 to 26
constexpr int16_t kRows = 11;     // rows 0 to 10
constexpr int16_t kValueWidth = 7;
constexpr int16_t kToggleWidth = 3;
constexpr int16_t kSideLabelWidth = 8;
constexpr int16_t kFirstValueRow = 2;
constexpr int16_t kFirstZoneRow = 6;
constexpr int16_t kRuleRow = 5;
constexpr int16_t kButtonRow = 10;
constexpr int16_t kStyleButton = 1;
constexpr int16_t kStyleShown = 3;

// The front's column and the back's: the front on the right when the body
// faces that way (orientation 1).
int16_t SideColumn(SleeveToolState& state, int side) {
  const bool frontRight = state.bodyOrientation == 1;
  // With orientation 1 the front gets column 19 and the back 7; with any other value they change
  // places.
  return (side == 0) == frontRight ? 19 : 7;
}

// Draws the whole dialog from v, so whatever has to survive a redraw must be in v first. In each
// group the cells are added before their numbers or choices are defined.
void Build(SleeveToolState& state, const NotchScreenValues& v) {
  display::PanelsReset(display::kPanelsNewDialog);
  const char* title = SleeveTextGet(SleeveText::kNotchScreenTitle);
  // The panel is 27 x 12 = 324 pixels wide and 11 x 26 = 286 high.
  display::PanelPlace(1, 0, 0, kColumns * kCellPixels, kRows * kRowPixels, title,
                      static_cast<int16_t>(strlen(title)), 2, 2);
  const SleeveText rows[3] = {SleeveText::kNotchRowPattern, SleeveText::kNotchRowEye,
                              SleeveText::kNotchRowDifference};
  for (int r = 0; r < 3; ++r)
    PanelCellAdd(kLabels, static_cast<int16_t>(kFirstValueRow + r), 2, 5, SleeveTextGet(rows[r]),
                 0);
  // The rule between the lengths and the zones.
  PanelCellAdd(kLabels, kRuleRow, 1, kColumns - 2, std::string(kColumns - 2, '-'), 0);
  const SleeveText zones[3] = {SleeveText::kZoneUpper, SleeveText::kZoneMiddle,
                               SleeveText::kZoneLower};
  for (int side = 0; side < 2; ++side) {
    const int16_t column = SideColumn(state, side);
    PanelCellAdd(kLabels, 1, column, kSideLabelWidth,
                 SleeveTextGet(side == 0 ? SleeveText::kFrontArmhole : SleeveText::kBackArmhole),
                 0);
    const auto values = static_cast<int16_t>(side == 0 ? kFrontValues : kBackValues);
    const float shown[3] = {v.patternLength[side], v.eyeLength[side], v.difference[side]};
    for (int r = 0; r < 3; ++r)
      PanelCellAdd(values, static_cast<int16_t>(kFirstValueRow + r), column, kValueWidth, " ",
                   kStyleShown);
    display::PanelNumbersDefine(values, -1, kValueWidth, shown);
    const auto toggles = static_cast<int16_t>(side == 0 ? kFrontToggles : kBackToggles);
    const auto amounts = static_cast<int16_t>(side == 0 ? kFrontAmounts : kBackAmounts);
    int16_t on[3] = {};
    for (int z = 0; z < 3; ++z) {
      const auto row = static_cast<int16_t>(kFirstZoneRow + z);
      // The toggle starts four columns left of its amount and is three wide, which leaves one
      // column free: 15 to 17 beside an amount at 19.
      PanelCellAdd(toggles, row, static_cast<int16_t>(column - 4), kToggleWidth,
                   SleeveTextGet(zones[z]), kStyleButton);
      PanelCellAdd(amounts, row, column, kValueWidth, " ", kStyleButton);
      on[z] = v.chosen[side][z] ? 1 : 0;
    }
    display::PanelChoicesDefine(toggles, display::kPanelToggle, -1, 0, nullptr, on);
    display::PanelNumbersDefine(amounts, -1, kValueWidth, v.amounts[side]);
  }
  PanelCellAdd(kButtons, kButtonRow, 4, 9, SleeveTextGet(SleeveText::kCalculate), kStyleButton);
  PanelCellAdd(kButtons, kButtonRow, 14, 5, SleeveTextGet(SleeveText::kSettingDone), kStyleButton);
  PanelCellAdd(kButtons, kButtonRow, 20, 6, SleeveTextGet(SleeveText::kCancel), kStyleButton);
  int16_t none = 0;
  display::PanelChoicesDefine(kButtons, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// The toggles and the amounts as the user left them; a field that does not
// read as a number keeps its value.
void ReadBack(NotchScreenValues& v) {
  for (int side = 0; side < 2; ++side) {
    int16_t on[3] = {};
    int16_t count = 0, changed = 0;
    const auto toggles = static_cast<int16_t>(side == 0 ? kFrontToggles : kBackToggles);
    // When the panel cannot be read, the earlier choices stand; a short count changes only the
    // zones it covers.
    if (display::PanelValuesGet(toggles, on, &count, &changed) == 0)
      for (int z = 0; z < 3 && z < count; ++z) v.chosen[side][z] = on[z] != 0;
    float typed[3] = {};
    const auto amounts = static_cast<int16_t>(side == 0 ? kFrontAmounts : kBackAmounts);
    if (display::PanelValuesGet(amounts, typed, &count, &changed) == 0)
      for (int z = 0; z < 3 && z < count; ++z)
        if (std::isfinite(typed[z])) v.amounts[side][z] = typed[z];
  }
}

}  // namespace

NotchScreenValues NotchScreenPrepare(const SleeveToolState& state, const float patternLengths[2]) {
  const float* stored[2] = {state.item.frontZoneAdjust, state.item.backZoneAdjust};
  NotchScreenValues v;
  for (int side = 0; side < 2; ++side) {
    v.patternLength[side] = patternLengths[side];
    v.eyeLength[side] = state.eyeArmholeLength[side];
    // Negative when the eye is longer: 45.5 against 46 gives -0.5. The sign is kept for Calculate.
    v.difference[side] = v.patternLength[side] - v.eyeLength[side];
    // The screen works with the opposite sign to the stored adjustments: a stored 0.3 appears as
    // -0.3.
    for (int z = 0; z < 3; ++z) v.amounts[side][z] = 0.0f - stored[side][z];  // no -0 shown
  }
  return v;
}

bool NotchScreenNeeded(const NotchScreenValues& v) {
  // One side reaching the limit is enough, in either direction; two sides that cancel out still
  // bring up the screen.
  return std::fabs(v.difference[0]) >= kNotchDifferenceShown ||
         std::fabs(v.difference[1]) >= kNotchDifferenceShown;
}

// Returns -1 to keep the screen open, otherwise the result for the caller.
int16_t NotchScreenAnswerApply(NotchScreenValues& v, int16_t answer, float amounts[6]) {
  switch (answer) {
    case kNotchCalculate:
      // Works on each side separately and changes only v; the new amounts appear when the loop
      // draws the dialog again.
      for (int side = 0; side < 2; ++side)
        ZoneTotalSpread(v.difference[side], v.chosen[side], v.amounts[side]);
      return -1;
    case kNotchDone:
      // The front fills places 0 to 2 and the back 3 to 5, so the back's middle zone goes to 1 * 3
      // + 1 = 4.
      for (int side = 0; side < 2; ++side)
        for (int z = 0; z < 3; ++z) amounts[side * 3 + z] = v.amounts[side][z];
      return kNotchAmountsSet;
    case kNotchCancel: return kNotchScreenCancelled;
    default: return -1;
  }
}

int16_t ArmholeNotchScreen(SleeveToolState& state, const float patternLengths[2],
                           float amounts[6]) {
  NotchScreenValues v = NotchScreenPrepare(state, patternLengths);
  if (!NotchScreenNeeded(v)) {
    // Without the screen the result is six zeros, not the stored adjustments.
    for (int k = 0; k < 6; ++k) amounts[k] = 0;
    return kNotchAmountsSet;
  }
  for (;;) {
    Build(state, v);
    int16_t panel = 0, item = 0;
    if (!PanelAnswerWait(panel, item)) continue;
    // Must come before the button is handled, so that Calculate and Done see what was just typed,
    // and before the next Build, which would otherwise show the old values.
    ReadBack(v);
    // An answer from a toggle or an amount field only updates v and draws the dialog again.
    if (panel != kButtons) continue;
    const int16_t result = NotchScreenAnswerApply(v, item, amounts);
    // The loop ends only here, so the results for Done and Cancel must not be negative.
    if (result >= 0) return result;
  }
}

}  // namespace sleeve
