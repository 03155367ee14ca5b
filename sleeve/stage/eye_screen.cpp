// See eye_screen.h: the panel, the drawing and the mouse moves.
#include "sleeve/stage/eye_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/group_modes.h"
#include "display/input/input_state.h"
#include "display/value_codes.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/armhole/armhole_zones.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/cap/cap_points.h"
#include "sleeve/cap/cap_replace.h"
#include "sleeve/cap/ease_adjust.h"
#include "sleeve/cap/ease_marks.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

// ---- the panel ------------------------------------------------------------------

enum EyePanel : int16_t {
  // EyeScreen switches on these numbers, and Build and ValuesRead must use the same one for a
  // field. Items within a panel count from 1 in the order their cells are added.
  kLabels = 1,
  kZones = 2,
  kAdjustList = 3,
  kEaseList = 4,
  kSideButtons = 5,
  kCentreButton = 6,
  kFrontSide = 7,  // three fields: offset x, offset y, offset from the centre
  kBackSide = 8,
  kShowPAh = 9,
  kShowUnderarm = 10,
  kShowOverlap = 11,
  kPosButtons = 12,
  kCapTopField = 13,
  kBottomField = 14,
  kUpperNotchFields = 15,  // one, or front and back in notch mode 1
  kLowerNotchFields = 16,
  kUpperDiffField = 17,
  kLowerDiffField = 18,
  kCapHeightButton = 19,
  kCapHeightField = 20,
  kWidthToggle = 21,
  kWidthField = 22,
  kFileList = 23,
  kFinishList = 24,
  kViewList = 25,
  kEditButtons = 26,
  kUndoButtons = 27,
  kToSleeveButton = 28,
  kFunctionsList = 29,
};
enum EditButton : int16_t {
  kApplyButton = 1,
  kResetButton = 2,
  kPointButton = 3,
  kAmountButton = 4
};
// The list's heading takes no number of its own here: the first entry after it is 1. EyeScreen
// skips answers below 1.
enum FinishEntry : int16_t { kFinishCreate = 1, kFinishToArmhole = 2, kFinishCancel = 3 };
constexpr int16_t kPanelCells = 34;
constexpr int16_t kCellPixels = 12;
constexpr int16_t kRowPixels = 26;
constexpr int16_t kRows = 26;
constexpr int16_t kField = 6;
constexpr int16_t kYes = 1, kNo = 2;
// Number fields show two decimals: a value read back within that rounding
// of what was shown is unchanged.
constexpr float kChanged = 0.006f;
constexpr float kCut = 0.01f;  // dragged values are cut to hundredths
// During a drag, a move of at most this many pixels on both axes since the last one handled is
// passed over.
constexpr int16_t kStillPixels = 2;
constexpr int16_t kArmholeColour = 4;
constexpr int16_t kCapColour = 7;
constexpr int16_t kOverlayColour = 1;
constexpr int16_t kFrameColour = 5;
constexpr int16_t kZoneArmholeColour = 1;
constexpr int16_t kZoneCapColour = 6;
constexpr int16_t kZoneWidth = 3;
constexpr int16_t kPointMark = 13;
constexpr int16_t kSolid = 1, kDashed = 2;
// The point search in CapCurvePointMove looks at the first six points of a curve and refuses the
// first and the sixth, which leaves the second to the fifth to be moved.
constexpr int kInnerPointsMax = 6;
constexpr int16_t kPointOrNone = -1;
constexpr float kEyeFill = 1.6f;
constexpr float kPanelMargin = 100.0f;

const char* T(SleeveText t) { return SleeveTextGet(t); }
// Takes two consecutive floats from wherever xy points, so it also reads an end point out of the
// middle of a flat row of coordinates, such as eyeLines[0] + 4.
PointF P(const float* xy) { return PointF{xy[0], xy[1]}; }

// What the panel showed, to tell typed changes from the shown values.
struct Shown {
  // Front is 0 and back 1; the three numbers are offset x, offset y and the offset from the
  // centre, in the order of the fields on the panel.
  float side[2][3];
  float capTop, bottom;
  float upperNotch[2], lowerNotch[2];
  float upperDiff, lowerDiff;
  float capHeight, sleeveWidth;
};
// Build fills this and ValuesRead compares against it, so a read is meaningful after a build. A
// value shown on the panel but not copied here would be taken for a change or missed.
Shown g_shown;
// While set, EyeScreenDraw leaves out the ease zone highlights. Both mouse operations set it on
// entry and must clear it on the way out.
bool g_dragging = false;
// Whether the stage's panel is up (a drag lays it out again).
bool g_screenUp = false;

// The cell is as wide as the text has bytes. An empty text adds no cell at all.
void Label(int16_t row, int16_t column, const std::string& text) {
  if (!text.empty()) PanelCellAdd(kLabels, row, column, static_cast<int16_t>(text.size()), text, 0);
}
void Value(int16_t row, int16_t column, float v) { Label(row, column, PanelNumberText(v)); }
void One(int16_t panel, int16_t row, int16_t column, float* v) {
  PanelNumberRow(panel, row, {column}, kField, v);
}

// Any value but kNo marks Yes, 0 included. The switch takes 17 columns: the label from the given
// column, Yes nine columns on and No thirteen.
void YesNo(int16_t panel, int16_t row, int16_t column, SleeveText label, int16_t value) {
  Label(row, column, T(label));
  PanelCellAdd(panel, row, static_cast<int16_t>(column + 9), 4, T(SleeveText::kYes));
  PanelCellAdd(panel, row, static_cast<int16_t>(column + 13), 4, T(SleeveText::kNo));
  int16_t chosen = value == kNo ? 2 : 1;
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, &chosen);
}

// Lays out the whole panel from the record and refreshes g_shown on the way. It also changes the
// record: the screen is marked as opened, and display switches still at 0 may receive their
// starting value.
void Build(SleeveToolState& state) {
  ItemParameters& it = state.item;
  it.eyeScreenOpened = 1;
  display::PanelsReset(display::kPanelsNewDialog);
  const std::string title = T(SleeveText::kEyeTitle);
  // The functions list takes the row after the last full one; the sleeve's
  // display switches one more row once it is built.
  const int16_t rows = state.sleeveBuilt == 1 ? kRows + 2 : kRows + 1;
  // 34 cells of 12 pixels make the panel 408 wide. Its height is 27 rows of 26 pixels, 702, or 28
  // rows, 728, once the sleeve is built.
  display::PanelPlace(1, 0, 0, kPanelCells * kCellPixels, static_cast<int16_t>(rows * kRowPixels),
                      title.c_str(), static_cast<int16_t>(title.size()), 3, 1);
  // The ease zones and their figures, the front block first.
  const SleeveText zoneLabels[6] = {SleeveText::kZoneFrontUp,  SleeveText::kZoneFrontMid,
                                    SleeveText::kZoneFrontLow, SleeveText::kZoneBackUp,
                                    SleeveText::kZoneBackMid,  SleeveText::kZoneBackLow};
  for (int side = 0; side < 2; ++side) {
    // Each side takes four rows, the headings and three rows of figures: the front starts at row 1
    // and the back at row 5. The zone buttons thus come in the order front upper, middle, lower,
    // then back, and are numbered 1 to 6, which is the numbering CapZoneSketch takes apart.
    const auto top = static_cast<int16_t>(1 + 4 * side);
    Label(top, 0, T(side == 0 ? SleeveText::kFrontColumn : SleeveText::kBackColumn));
    for (int z = 0; z < 3; ++z)
      PanelCellAdd(kZones, top, static_cast<int16_t>(7 + 6 * z), 5, T(zoneLabels[3 * side + z]));
    const SleeveText rows[3] = {SleeveText::kRowActual, SleeveText::kRowDesignated,
                                SleeveText::kRowShort};
    const float* values[3] = {state.actualEase[side], it.easeAmount[side], it.easeShortfall[side]};
    for (int r = 0; r < 3; ++r) {
      Label(static_cast<int16_t>(top + 1 + r), 0, T(rows[r]));
      for (int z = 0; z < 3; ++z)
        Value(static_cast<int16_t>(top + 1 + r), static_cast<int16_t>(7 + 6 * z), values[r][z]);
    }
  }
  // A copy is handed over, so defining the buttons cannot alter the selection in the record. 0
  // stands for no zone selected.
  int16_t zone = state.easeZoneSelected;
  display::PanelChoicesDefine(kZones, display::kPanelButton, -1, 0, nullptr, &zone);
  PanelDropList(
      kAdjustList, 9, 0, 13,
      {T(SleeveText::kEaseAdjustMenu), T(SleeveText::kEaseFree), T(SleeveText::kEaseFixed)});
  PanelDropList(
      kEaseList, 9, 14, 13,
      {T(SleeveText::kEaseSettingMenu), T(SleeveText::kEaseSetting), T(SleeveText::kCurveReplace)});
  // The side points: buttons to drag them, then their offsets.
  for (int side = 0; side < 2; ++side) {
    // Adding out and up for the front and then for the back gives items 1 to 4. EyePositionDrag
    // reads them in that order as front x, front y, back x and back y.
    const auto row = static_cast<int16_t>(10 + side);
    Label(row, 0, T(side == 0 ? SleeveText::kFrontEyeSide : SleeveText::kBackEyeSide));
    PanelCellAdd(kSideButtons, row, 11, 7, T(SleeveText::kSideOut));
    PanelCellAdd(kSideButtons, row, 19, 6, T(SleeveText::kSideUp));
  }
  PanelButtonsDefine(kSideButtons);
  PanelCellAdd(kCentreButton, 10, 26, 8, T(SleeveText::kEyeCentre));
  PanelButtonsDefine(kCentreButton);
  // The same table stands in ValuesRead. Both must keep the same order, since the index there
  // decides which offset a typed field is written to.
  float* sides[2][3] = {{&it.frontCapOffsetX, &it.frontCapOffsetY, &it.frontCapCentreOffsetY},
                        {&it.backCapOffsetX, &it.backCapOffsetY, &it.backCapCentreOffsetY}};
  for (int side = 0; side < 2; ++side) {
    const auto row = static_cast<int16_t>(12 + side);
    Label(row, 0, T(side == 0 ? SleeveText::kFrontColumn : SleeveText::kBackColumn));
    Label(row, 13, T(SleeveText::kByArmhole));
    Label(row, 23, T(SleeveText::kBySleeve));
    float shown[3];
    // The value goes to g_shown and to a local copy in one step; the row is built from the copy,
    // so the reference for later comparison is exactly what was put on the panel.
    for (int k = 0; k < 3; ++k) g_shown.side[side][k] = shown[k] = *sides[side][k];
    PanelNumberRow(side == 0 ? kFrontSide : kBackSide, row, {6, 16, 27}, kField, shown);
  }
  // Display switches.
  Label(14, 0, T(SleeveText::kDisplayLabel));
  // The body armhole's switch appears when an armhole has been designated. 0 means that nothing
  // was chosen yet and becomes Yes here, before the first drawing depends on it.
  if (state.armholeDone == 1) {
    if (state.eyeShowPAh == 0) state.eyeShowPAh = kYes;
    YesNo(kShowPAh, 14, 8, SleeveText::kShowPAh, state.eyeShowPAh);
  }
  if (state.sleeveBuilt == 1) {
    if (state.eyeShowUnderarm == 0) state.eyeShowUnderarm = kYes;
    if (state.eyeShowReversed == 0) state.eyeShowReversed = kNo;
    // Both on the panel's added last row.
    YesNo(kShowUnderarm, kRows + 1, 0, SleeveText::kShowUnderarm, state.eyeShowUnderarm);
    YesNo(kShowOverlap, kRows + 1, 17, SleeveText::kShowOverlap, state.eyeShowOverlap);
  }
  // The positions: a button to drag each, with its value.
  PanelCellAdd(kPosButtons, 15, 0, 9, T(SleeveText::kPosCapTop));
  // With the cap top added just before it, this order makes the buttons items 1 to 6: top, bottom,
  // upper notch, lower notch, upper difference, lower difference. The prompts, start points and
  // cases in EyePositionDrag follow it.
  PanelCellAdd(kPosButtons, 15, 17, 9, T(SleeveText::kPosBottom));
  PanelCellAdd(kPosButtons, 16, 0, 9, T(SleeveText::kPosUpperNotch));
  PanelCellAdd(kPosButtons, 17, 0, 9, T(SleeveText::kPosLowerNotch));
  PanelCellAdd(kPosButtons, 18, 0, 9, T(SleeveText::kPosUpperDiff));
  PanelCellAdd(kPosButtons, 18, 17, 9, T(SleeveText::kPosLowerDiff));
  PanelButtonsDefine(kPosButtons);
  g_shown.capTop = it.capTopOffset;
  g_shown.bottom = it.sleeveBottomOffset;
  One(kCapTopField, 15, 10, &g_shown.capTop);
  One(kBottomField, 15, 27, &g_shown.bottom);
  // Both sides are copied even when the panel shows one field, because ValuesRead starts from this
  // pair in either notch mode.
  std::copy(it.upperNotchLine, it.upperNotchLine + 2, g_shown.upperNotch);
  std::copy(it.lowerNotchLine, it.lowerNotchLine + 2, g_shown.lowerNotch);
  // Picked notches may lie at different heights on the front and the back, so each side gets its
  // own field. Otherwise the front's value is shown and stands for both.
  if (it.armholeNotchMode == kNotchesPicked) {
    PanelNumberRow(kUpperNotchFields, 16, {10, 17}, kField, g_shown.upperNotch);
    PanelNumberRow(kLowerNotchFields, 17, {10, 17}, kField, g_shown.lowerNotch);
  } else {
    One(kUpperNotchFields, 16, 10, g_shown.upperNotch);
    One(kLowerNotchFields, 17, 10, g_shown.lowerNotch);
  }
  g_shown.upperDiff = it.upperLineDiff;
  g_shown.lowerDiff = it.lowerLineDiff;
  One(kUpperDiffField, 18, 10, &g_shown.upperDiff);
  One(kLowerDiffField, 18, 27, &g_shown.lowerDiff);
  // The figures.
  Label(19, 0, T(SleeveText::kTotalCap));
  Value(19, 10, state.capTotalLength);
  Label(19, 17, T(SleeveText::kTotalArmhole));
  Value(19, 27, state.eyeArmholeTotalLength);
  Label(20, 0, T(SleeveText::kTotalEase));
  Value(20, 10, state.totalEase);
  Label(20, 17, T(SleeveText::kArmholeWidthLabel));
  Value(20, 27, state.armholeWidth);
  Label(21, 0, T(SleeveText::kArmholeHeightLabel));
  Value(21, 10, state.armholeHeight);
  Label(21, 17, T(SleeveText::kCentreDiff));
  Value(21, 27, state.centreLineDiff);
  PanelCellAdd(kCapHeightButton, 22, 0, 9, T(SleeveText::kCapHeightButton));
  PanelButtonsDefine(kCapHeightButton);
  g_shown.capHeight = state.capHeight;
  One(kCapHeightField, 22, 10, &g_shown.capHeight);
  PanelCellAdd(kWidthToggle, 22, 17, 9, T(SleeveText::kSleeveWidthToggle));
  // The record's lock is brought to 0 or 1 in a local copy, the state the toggle is shown in.
  int16_t lock = state.sleeveWidthLock == 1 ? 1 : 0;
  display::PanelChoicesDefine(kWidthToggle, display::kPanelToggle, -1, 0, nullptr, &lock);
  g_shown.sleeveWidth = state.sleeveWidth;
  One(kWidthField, 22, 27, &g_shown.sleeveWidth);
  PanelDropList(kFileList, 23, 0, 11,
                {T(SleeveText::kFileMenu), T(SleeveText::kFileRegister), T(SleeveText::kFileCallUp),
                 T(SleeveText::kFileSettingsCall), T(SleeveText::kJpgSeparator),
                 T(SleeveText::kFileSave), T(SleeveText::kJpgSeparator), T(SleeveText::kFileInfo)});
  PanelDropList(kFinishList, 23, 12, 10,
                {T(SleeveText::kFinishMenu), T(SleeveText::kFinishCreate),
                 T(SleeveText::kFinishToArmhole), T(SleeveText::kFinishCancel)});
  PanelDropList(kViewList, 23, 23, 11,
                {T(SleeveText::kViewAreaMenu), T(SleeveText::kViewEye), T(SleeveText::kViewWhole)});
  PanelCellAdd(kEditButtons, 24, 0, 7, T(SleeveText::kApply));
  PanelCellAdd(kEditButtons, 24, 8, 8, T(SleeveText::kInitialise));
  PanelCellAdd(kEditButtons, 24, 17, 8, T(SleeveText::kCurvePointButton));
  PanelCellAdd(kEditButtons, 24, 26, 8, T(SleeveText::kCurveAmountButton));
  PanelButtonsDefine(kEditButtons);
  Label(25, 0, T(SleeveText::kUndoLabel));
  PanelCellAdd(kUndoButtons, 25, 5, 6, T(SleeveText::kUndoBackButton));
  PanelCellAdd(kUndoButtons, 25, 12, 7, T(SleeveText::kUndoForwardButton));
  PanelButtonsDefine(kUndoButtons);
  PanelCellAdd(kToSleeveButton, 25, 21, 9, T(SleeveText::kToSleeve));
  PanelButtonsDefine(kToSleeveButton);
  // Separators count as entries too: measuring is 1, the separator 2 and the four reference points
  // 3 to 6. EyeScreen turns those four into 1 to 4.
  PanelDropList(
      kFunctionsList, 26, 0, 11,
      {T(SleeveText::kFunctionsMenu), T(SleeveText::kMeasure), T(SleeveText::kJpgSeparator),
       T(SleeveText::kPositionChange), T(SleeveText::kRefCapTop), T(SleeveText::kRefBottom),
       T(SleeveText::kRefArmholeBottom)});
  // Labels are added all through this function, so their panel is defined at the end, when its
  // last cell is in place.
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// A stored 12.345 shown with two decimals comes back at most 0.005 away, below the limit, and the
// full value stays in the record. Typing 12.36 differs by 0.015 and counts as a change. Without
// this margin each click would round the record a little.
bool Changed(float typed, float shown) { return std::fabs(typed - shown) >= kChanged; }

// What the caller needs beyond the record itself: which side offset was typed and its value
// before, for keeping a locked width, and the cap height, which is not stored until its button is
// pressed.
struct Typed {
  bool frontX = false, backX = false, width = false;
  float frontXBefore = 0, backXBefore = 0;
  float capHeight = 0;
};

// Reads the typed values back (every click with an item).
Typed ValuesRead(SleeveToolState& state) {
  // Most fields go straight into the item when they changed. The old x offsets are saved first,
  // because the loop below overwrites them.
  ItemParameters& it = state.item;
  Typed t;
  t.frontXBefore = it.frontCapOffsetX;
  t.backXBefore = it.backCapOffsetX;
  float* sides[2][3] = {{&it.frontCapOffsetX, &it.frontCapOffsetY, &it.frontCapCentreOffsetY},
                        {&it.backCapOffsetX, &it.backCapOffsetY, &it.backCapCentreOffsetY}};
  // Kept for the last step, where offset y and the offset from the centre compete for one stored
  // value. A typed y wins. If the centre offset alone was typed, y follows from it: an offset of 1
  // with the eye's centre at 120 and the cap's base at 112 gives 9.
  bool changed[2][3] = {};
  for (int side = 0; side < 2; ++side) {
    // Starting from the shown values means that a field the read does not fill compares as
    // unchanged.
    float v[3] = {g_shown.side[side][0], g_shown.side[side][1], g_shown.side[side][2]};
    PanelNumbersRead(side == 0 ? kFrontSide : kBackSide, v, 3);
    for (int k = 0; k < 3; ++k)
      if (Changed(v[k], g_shown.side[side][k])) {
        *sides[side][k] = v[k];
        changed[side][k] = true;
      }
  }
  t.frontX = changed[0][0];
  t.backX = changed[1][0];
  // Writes to its target when exactly one number came back and it differs from the shown one; in
  // other cases the target keeps its unrounded value.
  auto one = [](int16_t panel, float shown, float& into) {
    float v = shown;
    if (PanelNumbersRead(panel, &v, 1) == 1 && Changed(v, shown)) into = v;
  };
  one(kCapTopField, g_shown.capTop, it.capTopOffset);
  one(kBottomField, g_shown.bottom, it.sleeveBottomOffset);
  one(kUpperDiffField, g_shown.upperDiff, it.upperLineDiff);
  one(kLowerDiffField, g_shown.lowerDiff, it.lowerLineDiff);
  // The typed height goes into the result and not into the record, since changing it moves several
  // other values at once. CapHeightSet does that when the button is pressed.
  t.capHeight = state.capHeight;
  one(kCapHeightField, g_shown.capHeight, t.capHeight);
  float width = state.sleeveWidth;
  one(kWidthField, g_shown.sleeveWidth, width);
  t.width = width != state.sleeveWidth;
  state.sleeveWidth = width;
  // The lock is replaced when the toggle could be read; a failed read leaves the earlier setting
  // in force.
  int16_t lock[2] = {};
  int16_t count = 0, any = 0;
  if (display::PanelValuesGet(kWidthToggle, lock, &count, &any) == 0 && count >= 1)
    state.sleeveWidthLock = lock[0] != 0 ? 1 : 0;
  // The notch lines: one field gives both sides; with picked notches a
  // change moves the lines away from the notches, so it is asked first.
  float up[2] = {g_shown.upperNotch[0], g_shown.upperNotch[1]};
  float low[2] = {g_shown.lowerNotch[0], g_shown.lowerNotch[1]};
  const bool picked = it.armholeNotchMode == kNotchesPicked;
  const int n = picked ? 2 : 1;
  PanelNumbersRead(kUpperNotchFields, up, n);
  PanelNumbersRead(kLowerNotchFields, low, n);
  // With one field on the panel the front's number is copied to the back before anything is
  // stored, so a change there brings both sides to the same line.
  if (!picked) up[1] = up[0], low[1] = low[0];
  bool notchChanged = false;
  // Compares just the fields that were on the panel: a back value that differs from the front in
  // single-field mode is not taken for a typed change.
  for (int k = 0; k < n; ++k)
    notchChanged = notchChanged || Changed(up[k], g_shown.upperNotch[k]) ||
                   Changed(low[k], g_shown.lowerNotch[k]);
  if (notchChanged) {
    // Without picked notches the change is taken at once and no question appears. When the answer
    // is not yes, the item keeps its lines, and the next build shows them again.
    const bool take = !picked || store::Input().MessageBoxShow(
                                     T(SleeveText::kNotchValueAsk), T(SleeveText::kEyeTitle),
                                     platform::ui::MB_YESNO) == platform::ui::IDYES;
    if (take) {
      std::copy(up, up + 2, it.upperNotchLine);
      std::copy(low, low + 2, it.lowerNotchLine);
    }
  }
  // An offset typed from the eye's centre stands for one from the base.
  for (int side = 0; side < 2; ++side)
    if (!changed[side][1] && changed[side][2])
      *sides[side][1] = *sides[side][2] + state.eyeCentreLevel - state.capBaseLevel;
  return t;
}

void CapHeightSet(SleeveToolState& state, float h) {
  // The cap top stays and the sleeve bottom moves to give the height h. With the shoulder at 50,
  // the armhole bottom at 30, a top offset of 2 and h 16, the bottom offset is 20 + 2 - 16 = 6:
  // the level 36, which is 16 below the top at 52.
  ItemParameters& it = state.item;
  it.sleeveBottomOffset =
      (state.shoulderPoint[1] - state.armholeBottomPoint[1]) + it.capTopOffset - h;
  // Both side points go to half the height: with the top at 52 and h 16 that is 44, stored as a
  // distance from the cap's base level.
  it.frontCapOffsetY = it.backCapOffsetY = (state.capTopPoint[1] - h / 2) - state.capBaseLevel;
  // The upper line goes a quarter of the height below the top and the lower line three quarters.
  // With the top at 52, h 16, the shoulder at 50 and an upper notch line of 5, the level 48 less
  // 45 gives 3. The front's notch lines serve as the reference for both.
  it.upperLineDiff =
      (state.capTopPoint[1] - h / 4) - (state.shoulderPoint[1] - it.upperNotchLine[0]);
  it.lowerLineDiff =
      (state.capTopPoint[1] - 3 * h / 4) - (state.armholeBottomPoint[1] + it.lowerNotchLine[0]);
  // Comes last because the computation works from the record, and all the offsets above have to
  // belong to the same height by then.
  SleeveEyeCompute(state, kEyeArmholeAndResults);
}

// ---- drawing ----------------------------------------------------------------------

CurveSketchItem Curve(int16_t colour, const Points& p, int16_t style = 0) {
  // A style left at 0 is written as a solid line by CurveSketchStore.
  CurveSketchItem c;
  c.kind = CurveSketchItem::kCurve;
  c.colour = colour;
  c.points = p;
  c.lineStyle = style;
  return c;
}
CurveSketchItem Segment(int16_t colour, PointF a, PointF b, int16_t style = kSolid) {
  CurveSketchItem c;
  c.kind = CurveSketchItem::kLine;
  c.colour = colour;
  c.points = {a, b};
  c.lineStyle = style;
  return c;
}
CurveSketchItem Mark(int16_t colour, PointF p) {
  CurveSketchItem c;
  c.kind = CurveSketchItem::kMark;
  c.colour = colour;
  c.pen = kPointMark;
  c.points = {p};
  return c;
}

// A requested colour of 0 is passed through as 0; any other request gives the part its own colour.
// Callers that want the usual colours can therefore pass 1.
int16_t Colour(int16_t colour, int16_t own) { return colour == 0 ? 0 : own; }

// The body armhole with its guides (shown while P_AH is on).
void BodyArmhole(const SleeveToolState& state, std::vector<CurveSketchItem>& items, int16_t c) {
  // Adds nothing when no armhole was designated or its display is off. Writing the armhole relies
  // on this: an empty list there means no body group.
  if (state.armholeDone != 1 || state.eyeShowPAh != kYes) return;
  items.push_back(Curve(c, SlotPoints(state.frontArmholeCurve, state.armholeCurveCount[0])));
  items.push_back(Curve(c, SlotPoints(state.backArmholeCurve, state.armholeCurveCount[1])));
  for (int k = 0; k < 3; ++k)
    items.push_back(Segment(c, P(state.apexGuides[2 * k]), P(state.apexGuides[2 * k + 1])));
  items.push_back(Mark(c, P(state.trimPoints[0])));
  items.push_back(Mark(c, P(state.trimPoints[1])));
  items.push_back(Mark(c, P(state.frontArmholeLow)));
}

void SideLines(const SleeveToolState& state, std::vector<CurveSketchItem>& items, int16_t c) {
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 3; ++k) {
      const float* l = &state.armholeSideLines[side][4 * k];
      items.push_back(Segment(c, P(l), P(l + 2), k == 0 ? kDashed : kSolid));
    }
}

void PlacedArmhole(const SleeveToolState& state, std::vector<CurveSketchItem>& items, int16_t c) {
  items.push_back(Curve(c, SlotPoints(state.frontEyeArmholeCurve, state.eyeArmholeCurveCount[0])));
  items.push_back(Curve(c, SlotPoints(state.backEyeArmholeCurve, state.eyeArmholeCurveCount[1])));
  items.push_back(Segment(c, P(state.bottomVertical), P(state.bottomVertical + 2)));
  items.push_back(Mark(c, P(state.shoulderPoint)));
  items.push_back(Mark(c, P(state.armholeBottomPoint)));
  SideLines(state, items, c);
}

void CapLines(const SleeveToolState& state, std::vector<CurveSketchItem>& items, int16_t c,
              bool guides) {
  // Without guides just the first, dashed line of each side is added, which is what the centre
  // line drawing asks for.
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < (guides ? 3 : 1); ++k) {
      const float* l = &state.eyeLines[side][4 * k];
      items.push_back(Segment(c, P(l), P(l + 2), k == 0 ? kDashed : kSolid));
    }
}

void Cap(SleeveToolState& state, std::vector<CurveSketchItem>& items, int16_t c) {
  for (int side = 0; side < 2; ++side)
    for (int slot = 0; slot < 2; ++slot)
      items.push_back(
          Curve(c, SlotPoints(state.capCurvePoints[side][slot], state.capCurveCount[side][slot])));
  // The spare slot is filled from the lower curve immediately before it is drawn, so the reversed
  // curve follows the present shape and not an earlier one. This is why the function needs a state
  // it may change.
  if (state.eyeShowReversed == kYes && state.sleeveBuilt == 1) {
    CapLowerCurveMirror(state, kLowerToSpare);
    for (int side = 0; side < 2; ++side)
      items.push_back(Curve(c, SlotPoints(state.capCurvePoints[side][kCapSpare],
                                          state.capCurveCount[side][kCapSpare])));
  }
  items.push_back(Segment(c, P(state.eyeFrame[1]), P(state.eyeFrame[2])));
  items.push_back(Mark(c, P(state.capTopPoint)));
  items.push_back(Mark(c, P(state.sleeveBottomPoint)));
  CapLines(state, items, c, true);
}

// ---- writing ------------------------------------------------------------------------

ValueHandle CurveValue(const Points& p) {
  // A curve needs two points. The empty value for fewer makes CurveSketchStore pass over the item.
  if (p.size() < 2) return store::ValueEmpty();
  return geometry::CurveValueMake(PointsValue(p.data(), static_cast<int>(p.size())));
}

// The items as pattern elements in their colours and styles, as one group.
void Write(const std::vector<CurveSketchItem>& items, ValueHandle extra) {
  // Stores the items, then the extra marks, and puts all their references into one new group. The
  // caller's drawing attributes are saved first and restored before grouping.
  int16_t saved[6];
  store::DrawAttrsSave(saved);
  ValueHandle refs = CurveSketchStore(items);
  if (store::ValueCount(extra) > 0) {
    // CurveSketchStore has put the attributes back on return, so the colour has to be set again
    // for the marks. They take the first item's colour, or the cap's when there are no items.
    display::DrawColourSet(items.empty() ? kCapColour : items.front().colour);
    refs = store::ValueListCombine(refs, store::Input().ElementsStore(extra));
  }
  store::DrawAttrsRestore(saved);
  int16_t group = 0;
  // When nothing was stored there is nothing to group, and no group is asked for.
  if (store::ValueCount(refs) > 0) display::ElementGroupControl(display::kGroupPutNew, group, refs);
}

// ---- zones ------------------------------------------------------------------------------

// The dense curve from its end nearest `from`.
Points DenseFrom(const Points& through, PointF from) {
  // Stored curves may run either way, while zone lengths are measured from a known end. The points
  // are reversed when the last one lies nearer to the given place; at equal distance the order
  // stays. An empty curve comes back empty.
  Points d = CurveDense(through);
  if (!d.empty() && Dist(d.back(), from) < Dist(d.front(), from)) std::reverse(d.begin(), d.end());
  return d;
}

}  // namespace

ValueHandle CurveSketchStore(const std::vector<CurveSketchItem>& items) {
  // Colour, pen and line style change from item to item below, so the caller's attributes are kept
  // here and put back after the loop.
  int16_t saved[6];
  store::DrawAttrsSave(saved);
  ValueHandle refs = store::ValueEmpty();
  for (const CurveSketchItem& item : items) {
    ValueHandle v;
    if (item.kind == CurveSketchItem::kMark) {
      v = geometry::PointValueMake(item.points[0].x, item.points[0].y);
      display::DrawAttrsCurrent().penKind = kPointMark;
    } else if (item.points.size() == 2 && item.kind == CurveSketchItem::kLine) {
      // Takes the line form for items marked as lines with exactly two points. A curve of two
      // points goes to the branch below and is stored as a curve.
      v = geometry::LineValueFromCoords(item.points[0].x, item.points[0].y, item.points[1].x,
                                        item.points[1].y);
    } else {
      v = CurveValue(item.points);
    }
    // Items with too few points are passed over and the rest are still stored, so the result may
    // hold fewer references than there were items.
    if (store::ValueIsEmpty(v)) continue;
    display::DrawColourSet(item.colour);
    display::DrawAttrsCurrent().lineStyle = item.lineStyle > 0 ? item.lineStyle : kSolid;
    refs = store::ValueListCombine(refs, store::Input().ElementsStore(store::ValueListCombine(v)));
  }
  store::DrawAttrsRestore(saved);
  return refs;
}

std::vector<CurveSketchItem> CapZoneSketch(const SleeveToolState& state, int16_t kind, int16_t zone,
                                           int16_t colour) {
  // Returns the selected zone as thick curves: one on the armhole, and one or two on the cap. Zone
  // 0, meaning none selected, and numbers above 6 give an empty list.
  std::vector<CurveSketchItem> items;
  if (zone < 1 || zone > 6) return items;
  // Zones 1 to 3 are the front's and 4 to 6 the back's, from upper to lower. Zone 5 gives side 1
  // and z 1, the back's middle zone.
  const int side = (zone - 1) / 3, z = (zone - 1) % 3;
  auto add = [&](int16_t c, const Points& dense) {
    // The display draws a curve through at most 15 points.
    CurveSketchItem item = Curve(c, PolyEqualDivide(dense, store::kCurveMaxPoints));
    item.width = kZoneWidth;
    items.push_back(item);
  };
  // Each test excludes the opposite kind, so a kind that is neither of the two produces both
  // parts.
  if (kind != kHighlightCap) {
    // Along the armhole from its lower end: the lower zone first.
    const Points armhole =
        DenseFrom(side == 0 ? SlotPoints(state.frontEyeArmholeCurve, state.eyeArmholeCurveCount[0])
                            : SlotPoints(state.backEyeArmholeCurve, state.eyeArmholeCurveCount[1]),
                  PointF{0, -kFarY});
    // Zone lengths are stored from the top down but the curve is measured from below, so the end
    // mark starts at the full length and steps down past the zones above. With a length of 24 and
    // zones of 8, 7 and 9, the middle zone ends at 24 - 8 = 16 and starts at 9.
    float to = PolyLength(armhole);
    for (int k = 0; k < z; ++k) to -= state.armholeZoneLength[side][k];
    const float from = to - state.armholeZoneLength[side][z];
    add(Colour(colour, kZoneArmholeColour), PolyPart(armhole, std::max(0.0f, from), to));
  }
  if (kind != kHighlightArmhole) {
    const Points up = DenseFrom(
        SlotPoints(state.capCurvePoints[side][kCapUpper], state.capCurveCount[side][kCapUpper]),
        P(state.capTopPoint));
    const Points low = DenseFrom(
        SlotPoints(state.capCurvePoints[side][kCapLower], state.capCurveCount[side][kCapLower]),
        P(state.capSidePoint[side]));
    // A side of the cap consists of two curves, and the middle zone runs across their joint at the
    // side point. The upper curve is measured from the cap top and the lower one from the side
    // point, so the lengths continue from one to the other.
    const float l1 = PolyLength(up), l2 = PolyLength(low);
    const float upper = state.capZoneLength[side][0];
    // The part of the middle zone left over for the lower curve. With an upper curve of 14 and
    // zones of 8 and 9, 14 - 8 = 6 lies on the upper curve and 3 on the lower. The limits hold it
    // to the lower curve when the zone ends before the joint or is too long.
    const float onLower = std::clamp(state.capZoneLength[side][1] - (l1 - upper), 0.0f, l2);
    const int16_t c = Colour(colour, kZoneCapColour);
    if (z == 0) add(c, PolyPart(up, 0, std::min(upper, l1)));
    // The middle zone gives two items, one on each curve, because a single curve through both
    // could not keep the joint.
    if (z == 1) {
      add(c, PolyPart(up, std::min(upper, l1), l1));
      add(c, PolyPart(low, 0, onLower));
    }
    if (z == 2) add(c, PolyPart(low, onLower, l2));
  }
  return items;
}

namespace {

// Cuts toward zero, so 1.239 becomes 1.23 and -1.239 becomes -1.23.
float Cut(float v) { return std::trunc(v / kCut) * kCut; }

void StepRecord(SleeveToolState& state, SleeveSettingsFiles& files) {
  SleeveUndo(state, files, kUndoRecord);
}

void Redraw(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay) {
  // The view is redrawn first and the tool's own lines are drawn after it, so that they lie over
  // the pattern.
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  EyeScreenDraw(state, c, overlay, kEyeDrawAll, 1);
}

}  // namespace

// ---- public ---------------------------------------------------------------------------------

void CapZoneHighlight(SleeveToolState& state, int16_t kind, int16_t zone, int16_t colour) {
  // Draws without storing anything in the pattern. With no zone selected the list is empty.
  CurveSketchDraw(CapZoneSketch(state, kind, zone, colour));
}

void EyeScreenDraw(SleeveToolState& state, SleeveConstruction& frame,
                   const OverlayOutlines& overlay, int16_t mode, int16_t colour) {
  // The draw modes send their items to the screen through CurveSketchDraw. The write modes store
  // them as pattern elements and use the parts' own colours whatever colour was passed.
  std::vector<CurveSketchItem> items;
  switch (mode) {
    // The full drawing calls itself once for each part. The overlay goes first, so the present
    // armhole and cap are drawn over it.
    case kEyeDrawAll:
      EyeScreenDraw(state, frame, overlay, kEyeDrawOverlay, colour);
      EyeScreenDraw(state, frame, overlay, kEyeDrawArmhole, colour);
      EyeScreenDraw(state, frame, overlay, kEyeDrawCap, colour);
      return;
    case kEyeDrawOverlay: {
      if (state.eyeShowOverlap != 1) return;
      const OverlayOutlines& o = overlay;
      const int16_t c = Colour(colour, kOverlayColour);
      // The stored count is held to the size of the point array before it is used as a loop limit,
      // and an outline with fewer than two points is left out.
      auto curve = [&items, c](const float(*points)[2], int16_t count) {
        CurveSketchItem item;
        item.colour = c;
        for (int i = 0; i < std::clamp<int>(count, 0, kCurvePointsMax); ++i)
          item.points.push_back(PointF{points[i][0], points[i][1]});
        if (item.points.size() >= 2) items.push_back(item);
      };
      for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < 2; ++j) curve(o.armholeSide[side][j], o.armholeSideCount[side][j]);
        for (int j = 0; j < 2; ++j) curve(o.cap[side][j], o.capCount[side][j]);
      }
      CurveSketchDraw(items);
      return;
    }
    case kEyeDrawArmhole:
      BodyArmhole(state, items, Colour(colour, kArmholeColour));
      PlacedArmhole(state, items, Colour(colour, kArmholeColour));
      CurveSketchDraw(items);
      // During a drag the zones are left out, as their lengths change with each move.
      if (!g_dragging) CapZoneHighlight(state, kHighlightArmhole, state.easeZoneSelected, colour);
      return;
    case kEyeDrawCap:
      Cap(state, items, Colour(colour, kCapColour));
      CurveSketchDraw(items);
      if (state.eyeShowUnderarm == kYes && state.toolStage == kStageEye && state.sleeveBuilt == 1) {
        // The sleeve's frame under the eye, made again from the eye as it
        // now stands.
        int16_t saved[6];
        store::DrawAttrsSave(saved);
        // The frame is built with whatever colour is current, so the colour is set around the call
        // and the attributes are restored after it.
        display::DrawColourSet(Colour(colour, kFrameColour));
        BodyFrameBuild(state, frame, 1, 1, 1);
        store::DrawAttrsRestore(saved);
      }
      if (!g_dragging) CapZoneHighlight(state, kHighlightCap, state.easeZoneSelected, colour);
      return;
    case kEyeDrawSideLines:
      SideLines(state, items, Colour(colour, kArmholeColour));
      CurveSketchDraw(items);
      return;
    case kEyeDrawCentreLines:
      CapLines(state, items, Colour(colour, kFrameColour), false);
      CurveSketchDraw(items);
      return;
    case kEyeWriteArmhole: {
      BodyArmhole(state, items, kArmholeColour);
      // The body armhole and its marks form one group and the placed armhole with its marks
      // another. With the body armhole switched off or not designated, its list is empty and its
      // marks are not built either.
      if (!items.empty()) Write(items, EaseMarksBuild(state, kEaseMarksBodyArmhole));
      items.clear();
      PlacedArmhole(state, items, kArmholeColour);
      Write(items, EaseMarksBuild(state, kEaseMarksPlacedArmhole));
      return;
    }
    case kEyeWriteEye:
      Cap(state, items, kCapColour);
      Write(items, EaseMarksBuild(state, kEaseMarksEye));
      return;
    case kEyeWriteEaseOnPattern:
      if (state.armholeDone == 1) {
        // The marks are stored as they are made (the notch marks stay when
        // the ease prompts are given up): they are only grouped here.
        const ValueHandle refs = EaseMarksBuild(state, kEaseMarksOnPattern);
        // An empty result, as when no marks were made, puts no group.
        int16_t group = 0;
        if (store::ValueCount(refs) > 0)
          display::ElementGroupControl(display::kGroupPutNew, group, refs);
      }
      return;
    default: return;
  }
}

void EyeLayoutSet(const SleeveToolState& state, int16_t layout) {
  float b[4];
  std::copy(state.armholeBasePoints, state.armholeBasePoints + 4, b);
  // These six points bound the eye: the two armhole base points, the cap top, the sleeve bottom
  // and the two side points. The view is fitted to them, so the corners added below widen the
  // picture.
  std::vector<PointF> corners = {PointF{b[0], b[1]},       PointF{b[2], b[3]},
                                 P(state.capTopPoint),     P(state.sleeveBottomPoint),
                                 P(state.capSidePoint[0]), P(state.capSidePoint[1])};
  // The whole layout takes in the body armhole's box as well. Without a designated armhole it
  // comes out the same as the eye layout.
  if (layout == kLayoutWhole && state.armholeDone == 1) {
    corners.push_back(PointF{state.armholeBox[0], state.armholeBox[1]});
    corners.push_back(PointF{state.armholeBox[2], state.armholeBox[3]});
  }
  // The panel takes the right of the window: the eye goes left of it.
  float x0 = corners[0].x, x1 = corners[0].x;
  // The horizontal extent is taken over all corners, the armhole's box included, because the room
  // for the panel is measured from it.
  for (const PointF p : corners) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
  const float client = display::ScreenMetricsCurrent().clientWidth;
  // A margin of a hundred pixels keeps it clear of the panel's edge.
  const float panel = kPanelCells * kCellPixels + 2 * kCellPixels + kPanelMargin;
  // Adds an empty strip on the right, in proportion to the panel's share of the window. The panel
  // takes 408 + 24 + 100 = 532 pixels; in a window of 1064 the strip is as wide as the eye itself,
  // in one of 1596 half as wide. A window no wider than the panel gets no strip, which also keeps
  // the divisor above zero.
  if (client > panel) corners.push_back(PointF{x1 + (x1 - x0) * panel / (client - panel), b[1]});
  ViewFitPoints(corners.data(), static_cast<int>(corners.size()), kEyeFill);
}

// To be called once the panel is gone. Otherwise a later drag would lay it out again.
void EyeScreenDown() { g_screenUp = false; }

int16_t EyeScreen(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                  SleeveSettingsFiles& files, int16_t mode, int16_t& item) {
  // Small actions are handled here and the loop goes on; the rest return a code for the stage to
  // carry out, with the chosen entry in item. In the kEyeLayOut mode the call serves to refresh
  // the panel, and the drags ignore its result.
  item = 0;
  for (;;) {
    int16_t panel = 0, chosen = 0;
    const auto build = [&state] { Build(state); };
    const auto redraw = [&state, &c, &overlay] { Redraw(state, c, overlay); };
    if (!StageScreenAnswer(mode != kEyeLayOut, g_screenUp, build, redraw, panel, chosen)) return 0;
    if (chosen < 1) continue;
    // Runs before the switch, so numbers typed ahead of a click are in the record whichever button
    // was pressed, and the action works with them.
    const Typed t = ValuesRead(state);
    item = chosen;
    switch (panel) {
      case kZones:
        // Pressing the selected zone again clears it: with 3 selected, a click on 3 gives 0.
        state.easeZoneSelected =
            static_cast<int16_t>(state.easeZoneSelected == chosen ? 0 : chosen);
        Redraw(state, c, overlay);
        continue;
      case kShowPAh:
      case kShowUnderarm:
      case kShowOverlap: {
        // The three switches share one case; the panel picks the flag, and item 1 is Yes.
        int16_t& flag = panel == kShowPAh        ? state.eyeShowPAh
                        : panel == kShowUnderarm ? state.eyeShowUnderarm
                                                 : state.eyeShowOverlap;
        flag = chosen == 1 ? kYes : kNo;
        Redraw(state, c, overlay);
        continue;
      }
      case kAdjustList: return kEyeAdjust;
      case kEaseList:
        if (chosen == 1) {
          EaseDesignationDialog(state, files.loaded, kEaseDialogScreen);
          StepRecord(state, files);
          Redraw(state, c, overlay);
          continue;
        }
        // A result of 0 from the replacement asks the stage for a recomputation. With any other
        // result the screen is just drawn again and the loop continues.
        if (CapCurveReplace(state) == 0) return kEyeRecompute;
        Redraw(state, c, overlay);
        continue;
      case kSideButtons: return kEyeSideDrag;
      case kCentreButton:
        // Both side points go to the level of the eye's centre, each stored as the distance from
        // the cap's base level.
        state.item.frontCapOffsetY = state.item.backCapOffsetY =
            state.eyeCentreLevel - state.capBaseLevel;
        return kEyeRecompute;
      case kPosButtons: return kEyePositionDrag;
      // The height read from the field is applied here and nowhere else in the loop. With any
      // other button a typed height is dropped.
      case kCapHeightButton: CapHeightSet(state, t.capHeight); return kEyeRecompute;
      case kFileList: return kEyeFile;
      case kEditButtons:
        if (chosen == kApplyButton) {
          // A locked width is kept by taking from one side what the other gained: with the front
          // going from 2 to 2.5, a back of 3 becomes 2.5. The front is tested first, so when both
          // were typed the back gives way.
          if (state.sleeveWidthLock == 1 && t.frontX)
            state.item.backCapOffsetX -= state.item.frontCapOffsetX - t.frontXBefore;
          else if (state.sleeveWidthLock == 1 && t.backX)
            state.item.frontCapOffsetX -= state.item.backCapOffsetX - t.backXBefore;
          return kEyeRecompute;
        }
        if (chosen == kResetButton) return kEyeReset;
        // The button number is replaced by the mode that CapCurvePointMove expects, as the stage
        // receives item and not the button.
        item = static_cast<int16_t>(chosen == kPointButton ? kPointByMouse : kPointByAmount);
        return kEyeCurvePoint;
      case kFinishList:
        if (chosen == kFinishCreate) return kEyeCreate;
        if (chosen == kFinishToArmhole) return kEyeToArmhole;
        return kEyeLeave;
      case kUndoButtons: return kEyeUndo;
      case kViewList: return kEyeLayout;
      case kToSleeveButton: return kEyeToSleeve;
      case kFunctionsList:
        // Measure, the separator, then the four reference points from the
        // display position on.
        if (chosen == 1) return kEyeMeasure;
        if (chosen < 3 || chosen > 6) return kEyeNothing;
        item = static_cast<int16_t>(chosen - 2);
        return kEyeReferencePoint;
      default: continue;
    }
  }
}

int16_t EyePositionDrag(SleeveToolState& state, SleeveConstruction& c,
                        const OverlayOutlines& overlay, SleeveSettingsFiles& files, int16_t kind,
                        int16_t item) {
  ItemParameters& it = state.item;
  // Picked notches fix where the lines lie, so dragging either notch line is confirmed first. Any
  // answer but yes leaves before anything has changed or an undo step is recorded.
  if (kind == kEyeDragPositions && (item == 3 || item == 4) &&
      it.armholeNotchMode == kNotchesPicked &&
      store::Input().MessageBoxShow(T(SleeveText::kNotchDragAsk), T(SleeveText::kEyeTitle),
                                    platform::ui::MB_YESNO) != platform::ui::IDYES)
    return 1;
  // Taken once before the drag, so every position of the cursor is measured from the same base
  // points.
  const float x0 = state.armholeBasePoints[0], y0 = state.armholeBasePoints[1];
  const float x1 = state.armholeBasePoints[2], y1 = state.armholeBasePoints[3];
  // Tells on which side the front lies: to the right of x1 when set, to the left of x0 otherwise.
  // The back is on the opposite side.
  const bool o1 = state.bodyOrientation == 1;
  PointF start{};
  SleeveText prompt = SleeveText::kDragTop;
  if (kind == kEyeDragSide) {
    static const SleeveText prompts[4] = {SleeveText::kDragFrontSideX, SleeveText::kDragFrontSideY,
                                          SleeveText::kDragBackSideX, SleeveText::kDragBackSideY};
    prompt = prompts[std::clamp<int>(item, 1, 4) - 1];
    start = P(state.capSidePoint[item <= 2 ? 0 : 1]);
  } else {
    static const SleeveText prompts[6] = {SleeveText::kDragTop,        SleeveText::kDragBottom,
                                          SleeveText::kDragUpperNotch, SleeveText::kDragLowerNotch,
                                          SleeveText::kDragUpperDiff,  SleeveText::kDragLowerDiff};
    prompt = prompts[std::clamp<int>(item, 1, 6) - 1];
    // The start points match the button order. The notch entries are the starts of the second and
    // third front side lines, and the difference entries those of the front eye lines.
    const PointF points[6] = {P(state.capTopPoint),
                              P(state.sleeveBottomPoint),
                              P(state.armholeSideLines[0] + 4),
                              P(state.armholeSideLines[0] + 8),
                              P(state.eyeLines[0] + 4),
                              P(state.eyeLines[0] + 8)};
    start = points[std::clamp<int>(item, 1, 6) - 1];
  }
  // The width at the start of the drag is what a locked width is held to. With 30 in all, 20
  // between the base points and the front at 4, the back gets 6.
  const float width = state.capWidth;
  auto update = [&](PointF w) {
    // One or two computations follow each move; -1 means no second one. With a locked width,
    // moving one side moves the other, so both sides are computed.
    int16_t modes[2] = {kEyeResults, -1};
    if (kind == 1) {
      const bool lock = state.sleeveWidthLock == 1;
      switch (item) {
        case 1:
          // Positive offsets point away from the armhole on either side. With x0 at 10 and the
          // front on the left, a cursor at 7.5 gives 2.5.
          it.frontCapOffsetX = Cut(o1 ? w.x - x1 : x0 - w.x);
          if (lock) it.backCapOffsetX = Cut(width - (x1 - x0) - it.frontCapOffsetX);
          modes[0] = kEyeFrontSideMoved;
          if (lock) modes[1] = kEyeBackSideMoved;
          break;
        case 2:
          it.frontCapOffsetY = Cut(w.y - state.capBaseLevel);
          modes[0] = kEyeFrontSideMoved;
          break;
        case 3:
          it.backCapOffsetX = Cut(o1 ? x0 - w.x : w.x - x1);
          if (lock) it.frontCapOffsetX = Cut(width - (x1 - x0) - it.backCapOffsetX);
          modes[0] = kEyeBackSideMoved;
          if (lock) modes[1] = kEyeFrontSideMoved;
          break;
        default:
          it.backCapOffsetY = Cut(w.y - state.capBaseLevel);
          modes[0] = kEyeBackSideMoved;
          break;
      }
    } else {
      switch (item) {
        case 1:
          it.capTopOffset = Cut(w.y - y1);
          modes[0] = kEyeTopMoved;
          break;
        case 2:
          it.sleeveBottomOffset = Cut(w.y - y0);
          modes[0] = kEyeBottomMoved;
          break;
        case 3: {
          // The back's line is shifted by as much as the front's, so a difference between them
          // survives: the front going from 5 to 6 takes a back of 5.5 to 6.5.
          const float before = it.upperNotchLine[0];
          it.upperNotchLine[0] = Cut(state.shoulderPoint[1] - w.y);
          it.upperNotchLine[1] += it.upperNotchLine[0] - before;
          modes[0] = kEyeArmholeAndResults;
          break;
        }
        case 4: {
          const float before = it.lowerNotchLine[0];
          it.lowerNotchLine[0] = Cut(w.y - state.armholeBottomPoint[1]);
          it.lowerNotchLine[1] += it.lowerNotchLine[0] - before;
          modes[0] = kEyeArmholeAndResults;
          break;
        }
        case 5:
          // The cursor's level measured from the front's upper notch line: at 48, with the
          // shoulder at 50 and a notch line of 5, it is 48 + 5 - 50 = 3. CapHeightSet uses the
          // same relation.
          it.upperLineDiff = Cut(w.y + it.upperNotchLine[0] - state.shoulderPoint[1]);
          modes[0] = kEyeArmholeAndResults;
          break;
        default:
          it.lowerLineDiff = Cut(w.y - (state.armholeBottomPoint[1] + it.lowerNotchLine[0]));
          modes[0] = kEyeArmholeAndResults;
          break;
      }
    }
    // Runs after all offsets of this move are stored, so the first computation already sees both
    // sides of a locked width.
    for (const int16_t m : modes)
      if (m >= 0) SleeveEyeCompute(state, m);
  };
  const SleeveServices& services = SleeveServicesGet();
  g_dragging = true;
  // The selection is put aside and cleared for the drag, then restored at the end; the user's zone
  // must not be lost by moving a point.
  const int16_t zone = state.easeZoneSelected;
  state.easeZoneSelected = 0;
  // The cursor is taken to the dragged point first, so the point does not jump to wherever the
  // button was clicked. The service may be absent and is tested before use.
  if (services.cursorWarp) services.cursorWarp(start);
  store::PromptTextShow(T(prompt));
  // Far outside any window, so the first move is handled and not taken for standing still.
  int16_t lastX = -10000, lastY = -10000;
  for (;;) {
    SleeveDragInput in;
    if (!DragNext(in)) break;
    // View commands work in the middle of a drag. They change the picture and not the dragged
    // value, so no update follows.
    if (in.kind == SleeveDragInput::kView) {
      if (services.viewCommand) services.viewCommand(in.event);
      Redraw(state, c, overlay);
      continue;
    }
    const bool press = in.kind == SleeveDragInput::kLeft || in.kind == SleeveDragInput::kRight;
    if (in.kind != SleeveDragInput::kMove && !press) continue;
    // A press is exempt from the distance test: the place where the user clicks counts exactly,
    // however small the last movement was.
    if (!press && std::abs(in.x - lastX) <= kStillPixels && std::abs(in.y - lastY) <= kStillPixels)
      continue;
    lastX = in.x;
    lastY = in.y;
    if (services.cursorWorld) update(services.cursorWorld(in.x, in.y));
    Redraw(state, c, overlay);
    int16_t ignored = 0;
    // Lays the panel out again so that its figures, and g_shown with them, follow the dragged
    // value.
    if (g_screenUp) EyeScreen(state, c, overlay, files, kEyeLayOut, ignored);
    if (press) break;
  }
  store::PromptTextShow(nullptr);
  // The whole drag makes one undo step, recorded after the last position however the loop ended.
  StepRecord(state, files);
  state.easeZoneSelected = zone;
  g_dragging = false;
  return 1;
}

int16_t CapCurvePointMove(SleeveToolState& state, SleeveConstruction& c,
                          const OverlayOutlines& overlay, SleeveSettingsFiles& files,
                          int16_t mode) {
  const SleeveServices& services = SleeveServicesGet();
  g_dragging = true;
  const int16_t zone = state.easeZoneSelected;
  state.easeZoneSelected = 0;
  // The spare slot can be picked and drawn like the other two, so it has to hold the mirrored
  // lower curve before the first pick.
  CapLowerCurveMirror(state, kLowerToSpare);
  auto drawCurves = [&] {
    Redraw(state, c, overlay);
    std::vector<CurveSketchItem> items;
    for (int side = 0; side < 2; ++side)
      for (int slot = 0; slot < 3; ++slot) {
        // The sketch works through pointers to points and count, so it gets copies and the
        // record's curve is left untouched by drawing. The length pointer does lead into the
        // record.
        PointF work[kCurveSlotPoints] = {};
        int16_t count = state.capCurveCount[side][slot];
        for (int i = 0; i < count; ++i) work[i] = P(state.capCurvePoints[side][slot][i]);
        CurveEdit e;
        e.mode = kCurveDrawMarked;
        e.axis = 1;
        e.frame = state.capCurveFrame[side][slot];
        e.points = work;
        e.count = &count;
        e.length = &state.capCurveLength[side][slot];
        const auto sketch = CurveSketch(e, false);
        items.insert(items.end(), sketch.begin(), sketch.end());
      }
    CurveSketchDraw(items);
  };
  float amount = 0;
  bool byAmount = mode == kPointByAmount;
  // By amount, each round asks for a distance and then for points until the right button is
  // pressed, after which a new distance is asked; an empty answer ends the tool. By mouse there is
  // no question, and the right button ends it.
  for (bool asking = true; asking;) {
    if (byAmount) {
      const ValueHandle v = store::Input().Number(T(SleeveText::kMoveAmountPrompt), -1);
      if (store::ValueIsEmpty(v)) break;
      amount = store::ValueNumberGet(v);
      // An amount of 0 would move nothing, so it changes over to dragging by mouse.
      if (amount == 0) byAmount = false;
    }
    for (;;) {
      drawCurves();
      // Up to one point: the right button answers empty instead of giving
      // a point where it was clicked.
      const ValueHandle at = store::Input().Point(
          T(byAmount ? SleeveText::kCurvePointPickAmount : SleeveText::kCurvePointPick),
          kPointOrNone);
      PointF q{};
      if (!geometry::ValuePointGet(store::ValueListItems(at, 1, 1), q)) {
        if (!byAmount) asking = false;
        break;
      }
      // Looks for the nearest point over both sides and all three slots. At equal distance the
      // first one found stays, so the front and the upper slots come first.
      int side = -1, slot = 0, index = 0;
      float best = 0;
      for (int sd = 0; sd < 2; ++sd)
        for (int sl = 0; sl < 3; ++sl)
          for (int i = 0; i < kInnerPointsMax && i < state.capCurveCount[sd][sl]; ++i) {
            const float d = Dist(P(state.capCurvePoints[sd][sl][i]), q);
            if (side < 0 || d < best) {
              side = sd, slot = sl, index = i, best = d;
            }
          }
      // The first and sixth points are not moved, because the neighbouring curves meet there. The
      // pick is dropped and another is asked for.
      if (side < 0 || index == 0 || index == kInnerPointsMax - 1) continue;
      PointF to = q;
      const PointF old = P(state.capCurvePoints[side][slot][index]);
      if (byAmount) {
        const float l = Dist(old, q);
        // The clicked place gives the direction and the amount the distance: from (0, 0) toward
        // (3, 4) with 2.5 the length is 5 and the point goes to (1.5, 2). A negative amount moves
        // it away. A click on the point itself has no direction and leaves it in place.
        to = l < 1e-9f
                 ? old
                 : PointF{old.x + (q.x - old.x) / l * amount, old.y + (q.y - old.y) / l * amount};
      } else {
        if (services.cursorWarp) services.cursorWarp(old);
        store::PromptTextShow(T(SleeveText::kDragPointPrompt));
        // Follows the cursor without redrawing; the last position before the press ends the loop
        // is the one applied.
        for (;;) {
          SleeveDragInput in;
          if (!DragNext(in)) break;
          if (in.kind == SleeveDragInput::kView) {
            if (services.viewCommand) services.viewCommand(in.event);
            continue;
          }
          if (services.cursorWorld) to = services.cursorWorld(in.x, in.y);
          if (in.kind == SleeveDragInput::kLeft || in.kind == SleeveDragInput::kRight) break;
        }
        store::PromptTextShow(nullptr);
      }
      PointF work[kCurveSlotPoints] = {};
      int16_t count = state.capCurveCount[side][slot];
      for (int i = 0; i < count; ++i) work[i] = P(state.capCurvePoints[side][slot][i]);
      CurveEdit e;
      // The number of the point is carried in the mode, counted from 1: index 2 gives
      // kCurvePointMove + 3.
      e.mode = static_cast<int16_t>(kCurvePointMove + index + 1);
      e.frame = state.capCurveFrame[side][slot];
      e.points = work;
      e.count = &count;
      e.length = &state.capCurveLength[side][slot];
      e.x = to.x;
      e.y = to.y;
      CapCurveEdit(e);
      // A second call with the same points measures the curve after the move and so brings the
      // length in the record up to date.
      e.mode = kCurveMeasure;
      CapCurveEdit(e);
      SlotStore(Points(work, work + count), state.capCurvePoints[side][slot],
                state.capCurveCount[side][slot]);
      // The lower curve and its mirrored copy must agree, so whichever was moved is carried over
      // to the other. This comes before the computation, so that a change made on the copy is
      // already in the lower curve.
      if (slot == kCapLower) CapLowerCurveMirror(state, kLowerToSpare);
      if (slot == kCapSpare) CapLowerCurveMirror(state, kSpareToLower);
      SleeveEyeCompute(state, kEyeResults);
      int16_t ignored = 0;
      if (g_screenUp) EyeScreen(state, c, overlay, files, kEyeLayOut, ignored);
      // Unlike a position drag, each moved point gets its own undo step, so a series of moves can
      // be taken back one at a time.
      StepRecord(state, files);
    }
    if (!byAmount && mode == kPointByAmount && asking) byAmount = true;
  }
  // Reached from each way out of the loop above, so the zone selection and the highlights are back
  // when the stage draws again.
  state.easeZoneSelected = zone;
  g_dragging = false;
  return 0;
}

}  // namespace sleeve
