// See sleeve_stage.h: the stage's loop, its screen, the body drawing and
// the views.
#include "sleeve/stage/sleeve_stage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/input/input_state.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/settings/info_output.h"
#include "sleeve/settings/save_list.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/sleeve_measure.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/stage/sleeve_stage_rules.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_tags.h"
#include "sleeve/sleeve_texts.h"
#include "sleeve/settings/stored_settings.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"

namespace sleeve {
namespace {

// Panels of the screen, numbered as the screen's groups.
enum SleevePanel : int16_t {
  kLabels = 1,  // the static labels (the kind buttons answer as kKindButtons)
  kKindButtons = 50,
  kSleeveWidthField = 3,
  kLengthFields = 4,
  kElbowDropField = 5,
  kCuffSwingField = 6,
  kElbowShapeFields = 7,
  kElbowWidthField = 8,
  kTurnBackFields = 10,
  kVentField = 11,
  kDartButtons = 12,
  kDartPositionField = 13,
  kRotationField = 15,
  kTurnButtons = 16,
  kUndoButtons = 17,
  kFileList = 18,
  kFinishList = 19,
  kViewList = 20,
  kShowArmholeEye = 21,
  kShowPhAh = 22,
  kShowSleeveEye = 23,
  kShowOverlay = 25,
  kFrontSeamList = 26,
  kBackSeamList = 27,
  kCuffShapeList = 31,
  kSeamLineList = 32,
  kCuffSlopeList = 33,
  kSlopeField = 34,
  kFrontKindList = 35,
  kBackKindList = 36,
  kFrontNotchFields = 39,
  kBackNotchFields = 40,
  kNotchPlacementButtons = 41,
  kToEyeButton = 42,
  kHeightButton = 43,
  kMeasureButton = 44,
};
// Button numbers in the order Build adds the cells. Curve reset comes last because the one-piece
// screen leaves it out, which keeps the other two numbers the same. The apply button has no test
// of its own in SleeveScreen: it is what remains after the other two.
enum TurnButton : int16_t { kTurnEye = 1, kApplyAbove = 2, kCurveReset = 3 };
// Rows of the file menu counted from the one below its face. The numbers 4, 6 and 8 are missing
// because separators stand there, so a change of the menu in Build must be followed here and in
// the separator test of SleeveScreen.
enum FileEntry : int16_t {
  kFileRegisterEntry = 1,
  kFileCallUpEntry = 2,
  kFileSettingsEntry = 3,
  kFileSaveEntry = 5,
  kFileItemEntry = 7,
  kFileInfoEntry = 9,
};

constexpr int16_t kPanelCells = 38;
constexpr int16_t kCellPixels = 12;
constexpr int16_t kRowPixels = 26;
constexpr int16_t kField = 6;
constexpr int16_t kNotchField = 4;
constexpr int16_t kSlopeChars = 5;
constexpr int16_t kYes = 1, kNo = 2;
// Value-heap slots. An ordinary entry saves the second once the stage has been set up, and it is
// restored before each SleeveBuild called here, so repeated builds start from the same heap state.
constexpr int16_t kEntrySlot = 11, kStageSlot = 12;
// Number fields show two decimals: a value read back within that rounding
// of what was shown is unchanged.
constexpr float kChanged = 0.006f;
constexpr float kSleeveFill = 1.3f;
constexpr float kPanelMargin = 100.0f;

const char* T(SleeveText t) { return SleeveTextGet(t); }

// What the screen showed, to tell typed changes from the shown values.
struct Shown {
  float sleeveWidth, length[2], elbowDrop, cuffSwing, elbowShape[2], elbowWidth;
  float turnBacks[4], vent, dartPosition, rotation, slope, frontNotches[2], backNotches[2];
};
// Build writes a value here before it defines the field, and ValuesRead compares against it.
// Fields missing from the current layout keep older values, so both functions must choose their
// panels by the same sleeve kind.
Shown g_shown;
// Handed to StageScreenAnswer on each turn and cleared whenever SleeveStageRun returns, so that
// the next entry starts with the screen down.
bool g_screenUp = false;

// Adds to the one shared label panel, which Build defines after the last label has been added. The
// cell is as wide as the text has bytes; an empty text adds no cell.
void Label(int16_t row, int16_t column, const std::string& text) {
  if (!text.empty()) PanelCellAdd(kLabels, row, column, static_cast<int16_t>(text.size()), text, 0);
}

// Number fields at (row, column) cells, one panel holding them all.
void Fields(int16_t panel, const std::vector<std::pair<int16_t, int16_t>>& cells, int16_t width,
            const float* values) {
  // The cells are added first, then one call gives the numbers to the whole panel. The values must
  // lie in the order of the cells, with at least one per cell, and ValuesRead must list its
  // targets in that same order.
  for (const auto& [row, column] : cells) PanelCellAdd(panel, row, column, width, " ");
  display::PanelNumbersDefine(panel, -1, width, values);
}

void YesNo(int16_t panel, int16_t row, int16_t column, SleeveText label, int16_t value) {
  Label(row, column, T(label));
  PanelCellAdd(panel, row, static_cast<int16_t>(column + 8), 4, T(SleeveText::kYes));
  PanelCellAdd(panel, row, static_cast<int16_t>(column + 12), 4, T(SleeveText::kNo));
  // The buttons answer 1 for yes and 2 for no, the same numbers as kYes and kNo. Any value other
  // than kNo shows as yes.
  int16_t chosen = value == kNo ? 2 : 1;
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, &chosen);
}

// A pull-down of choices whose face and first row show the current one,
// after its label.
void ChoiceList(int16_t panel, int16_t row, int16_t column, int16_t labelWidth, int16_t width,
                SleeveText title, const std::vector<SleeveText>& choices, int16_t current) {
  // A value outside the range shows the nearest choice, so 0 shows the first. The list of choices
  // must not be empty, or there would be nothing to index.
  const int16_t k = std::clamp<int16_t>(current, 1, static_cast<int16_t>(choices.size()));
  Label(row, column, T(title));
  // With choices A and B and current 2 the lines are B, B, A, B: the face, row 1 with the current
  // choice, then all choices from row 2 on. Choice turns an answered row back into a choice
  // number.
  std::vector<const char*> lines = {T(choices[size_t(k - 1)]), T(choices[size_t(k - 1)])};
  for (const SleeveText c : choices) lines.push_back(T(c));
  PanelDropList(panel, row, static_cast<int16_t>(column + labelWidth), width, lines);
}

bool OnePiece(SleeveToolState& state) { return state.item.sleeveKind == 2; }

// Two labelled values or fields a row: the left half from column 0, the
// right from column kRight.
constexpr int16_t kValueAt = 12, kRight = 19, kRightValueAt = 31;

// The rows the screen takes below its title (as Build lays them out).
int RowsOf(bool wide, bool one) {
  // The sum must equal the row Build ends on, since the panel height is taken from it before any
  // row is laid out. Narrow, that is 1 + 1 + 5 + 4 + 1 + 1 + 2 + 8 = 23 for two pieces and 21 for
  // one piece; the wide layout adds 6. A row added to Build has to be counted here too.
  const int gaps = wide ? 6 : 0;  // the separator and five gaps between groups
  // The cuff rows, the seam measures, the notch placement, the display
  // switches, and the undo and menu rows.
  const int kind = 1, figures = 5, lower = 2 + 1 + 1 + 2 + 2;
  const int middle = one ? 4 : 3 + 1;  // darts or turn-backs, vent; seam edits
  const int seams = one ? 0 : 1;       // seam kinds
  const int notches = one ? 1 : 2;
  return 1 + kind + figures + middle + 1 + seams + notches + lower + gaps;
}

// Lays the whole screen out anew from the state, with r as the running row. Each number field is
// copied to g_shown first, and the sleeve kind decides which panels exist at all.
void Build(SleeveToolState& state) {
  ItemParameters& it = state.item;
  const bool wide = SleeveScreenWideNow();
  const bool one = OnePiece(state);
  display::PanelsReset(display::kPanelsNewDialog);
  const std::string title = T(SleeveText::kSleeveCreationTitle);
  // One row more than RowsOf counts is allowed for: 23 rows give 24 * 26 = 624 pixels of height,
  // and the width is 38 * 12 = 456.
  display::PanelPlace(1, 0, 0, kPanelCells * kCellPixels,
                      static_cast<int16_t>((RowsOf(wide, one) + 1) * kRowPixels), title.c_str(),
                      static_cast<int16_t>(title.size()), 3, 1);
  int16_t r = 1;
  // The wide layout leaves a row between the groups.
  auto gap = [&] {
    if (wide) ++r;
  };
  PanelCellAdd(kKindButtons, r, 0, 18, T(SleeveText::kTwoPiece));
  PanelCellAdd(kKindButtons, r, kRight, 18, T(SleeveText::kOnePiece));
  int16_t kind = one ? 2 : 1;
  display::PanelChoicesDefine(kKindButtons, display::kPanelButton, -1, 0, nullptr, &kind);
  ++r;
  if (wide) Label(r++, 0, T(SleeveText::kKindSeparator));
  // Cap height and width are plain labels, so they can't be typed over and ValuesRead has no part
  // for them.
  Label(r, 0, T(SleeveText::kCapHeightLabel));
  Label(r, kValueAt, PanelNumberText(state.capHeight));
  Label(r, kRight, T(SleeveText::kCapWidthLabel));
  Label(r, kRightValueAt, PanelNumberText(state.capWidth));
  ++r;
  g_shown.sleeveWidth = state.sleeveWidth;
  g_shown.elbowWidth = state.elbowWidth;
  Label(r, 0, T(SleeveText::kSleeveWidthLabel));
  Fields(kSleeveWidthField, {{r, kValueAt}}, kField, &g_shown.sleeveWidth);
  Label(r, kRight, T(SleeveText::kElbowWidthLabel));
  Fields(kElbowWidthField, {{r, kRightValueAt}}, kField, &g_shown.elbowWidth);
  ++r;
  g_shown.length[0] = it.sleeveLength;
  g_shown.length[1] = it.cuffWidth;
  Label(r, 0, T(SleeveText::kSleeveLengthLabel));
  Label(r, kRight, T(SleeveText::kCuffWidthLabel));
  Fields(kLengthFields, {{r, kValueAt}, {r, kRightValueAt}}, kField, g_shown.length);
  ++r;
  g_shown.elbowDrop = it.elbowDrop;
  g_shown.cuffSwing = it.cuffSwing;
  Label(r, 0, T(SleeveText::kElbowDropLabel));
  Fields(kElbowDropField, {{r, kValueAt}}, kField, &g_shown.elbowDrop);
  Label(r, kRight, T(SleeveText::kCuffSwingLabel));
  Fields(kCuffSwingField, {{r, kRightValueAt}}, kField, &g_shown.cuffSwing);
  ++r;
  g_shown.elbowShape[0] = it.elbowShape[0];
  g_shown.elbowShape[1] = it.elbowShape[1];
  Label(r, 0, T(SleeveText::kFrontElbowShape));
  Label(r, kRight, T(SleeveText::kBackElbowShape));
  Fields(kElbowShapeFields, {{r, kValueAt}, {r, kRightValueAt}}, kField, g_shown.elbowShape);
  ++r;
  gap();
  // Both layouts have the rotation field but in different places, so the shown value is noted
  // before they part.
  g_shown.rotation = it.eyeRotation;
  if (one) {
    Label(r, 0, T(SleeveText::kDartLayoutLabel));
    g_shown.dartPosition = it.elbowDartPosition;
    Label(r, kRight, T(SleeveText::kDartPositionLabel));
    Fields(kDartPositionField, {{r, kRightValueAt}}, kField, &g_shown.dartPosition);
    ++r;
    const SleeveText darts[4] = {SleeveText::kNoDart, SleeveText::kOneElbowDart,
                                 SleeveText::kTwoElbowDarts, SleeveText::kCuffDart};
    // Two buttons a row: k = 3 lands on the second row in the right half. The order of the texts
    // must follow the values 0 to 3 of onePieceDarts.
    for (int k = 0; k < 4; ++k)
      PanelCellAdd(kDartButtons, static_cast<int16_t>(r + k / 2),
                   static_cast<int16_t>(kRight * (k % 2)), 18, T(darts[k]));
    // Buttons count from 1, the stored value from 0. For value 2 button 3 is lit; when pressed,
    // SleeveScreen answers item 4 and SleeveStageRun subtracts 2, which gives 2 again.
    int16_t dart = static_cast<int16_t>(std::clamp<int16_t>(it.onePieceDarts, 0, 3) + 1);
    display::PanelChoicesDefine(kDartButtons, display::kPanelButton, -1, 0, nullptr, &dart);
    r = static_cast<int16_t>(r + 2);
    Label(r, 0, T(SleeveText::kRotationLabel));
    Fields(kRotationField, {{r, kValueAt}}, kField, &g_shown.rotation);
    ++r;
  } else {
    // The four values run front upper, front lower, back upper, back lower, the order of both the
    // cells below and the targets in ValuesRead.
    std::copy(it.turnBacks, it.turnBacks + 4, g_shown.turnBacks);
    Label(r, 0, T(SleeveText::kFrontUpperTurn));
    Label(r, kRight, T(SleeveText::kFrontLowerTurn));
    Label(static_cast<int16_t>(r + 1), 0, T(SleeveText::kBackUpperTurn));
    Label(static_cast<int16_t>(r + 1), kRight, T(SleeveText::kBackLowerTurn));
    Fields(kTurnBackFields,
           {{r, kValueAt}, {r, kRightValueAt}, {r + 1, kValueAt}, {r + 1, kRightValueAt}}, kField,
           g_shown.turnBacks);
    r = static_cast<int16_t>(r + 2);
    g_shown.vent = it.ventLength;
    Label(r, 0, T(SleeveText::kVentLengthLabel));
    Fields(kVentField, {{r, kValueAt}}, kField, &g_shown.vent);
    Label(r, kRight, T(SleeveText::kRotationLabel));
    Fields(kRotationField, {{r, kRightValueAt}}, kField, &g_shown.rotation);
    ++r;
  }
  PanelCellAdd(kTurnButtons, r, 0, 9, T(SleeveText::kEyeRotateButton));
  PanelCellAdd(kTurnButtons, r, 9, 9, T(SleeveText::kApplyAboveButton));
  if (!one) PanelCellAdd(kTurnButtons, r, 18, 10, T(SleeveText::kCurveResetButton));
  PanelButtonsDefine(kTurnButtons);
  // Shares the row with the turn buttons but is a panel of its own, so it answers under its own
  // number and leaves theirs unchanged.
  PanelCellAdd(kHeightButton, r, 28, 10, T(SleeveText::kHeightRotate));
  PanelButtonsDefine(kHeightButton);
  ++r;
  if (!one) {
    // Both seam lists share these three rows below their own face text. SleeveScreen relies on the
    // order: rows 1 and 2 are moves, row 3 replaces the curve.
    const std::vector<const char*> edits = {T(SleeveText::kSeamPointMove),
                                            T(SleeveText::kSeamAmountMove),
                                            T(SleeveText::kSeamCurveReplace)};
    std::vector<const char*> front = {T(SleeveText::kFrontSeamEdit)};
    std::vector<const char*> back = {T(SleeveText::kBackSeamEdit)};
    front.insert(front.end(), edits.begin(), edits.end());
    back.insert(back.end(), edits.begin(), edits.end());
    PanelDropList(kFrontSeamList, r, 0, 18, front);
    PanelDropList(kBackSeamList, r, kRight, 18, back);
    ++r;
  }
  gap();
  ChoiceList(kCuffShapeList, r, 0, 6, 12, SleeveText::kCuffShapeLabel,
             {SleeveText::kCuffFrontSwing, SleeveText::kCuffCentred}, it.cuffShape);
  ChoiceList(kSeamLineList, r, kRight, 10, 9, SleeveText::kSeamLineLabel,
             {SleeveText::kSeamLineMoveChoice, SleeveText::kSeamLineKeepChoice}, it.seamLineMode);
  ++r;
  ChoiceList(
      kCuffSlopeList, r, 0, 11, 14, SleeveText::kCuffSlopeLabel,
      {SleeveText::kSlopeSquareSeam, SleeveText::kSlopeSquareFront, SleeveText::kSlopeAmountChoice},
      it.cuffSlopeMode);
  // The amount field is present in every slope mode, and its value lives in the state rather than
  // in the item; ValuesRead copies it over.
  g_shown.slope = state.cuffSlopeAmount;
  Label(r, 26, T(SleeveText::kSlopeAmountLabel));
  Fields(kSlopeField, {{r, 32}}, kSlopeChars, &g_shown.slope);
  ++r;
  if (!one) {
    ChoiceList(kFrontKindList, r, 0, 10, 9, SleeveText::kFrontSeamLabel,
               {SleeveText::kSeamDesignLineChoice, SleeveText::kSeamLineChoice}, it.frontSeamKind);
    ChoiceList(kBackKindList, r, kRight, 10, 9, SleeveText::kBackSeamLabel,
               {SleeveText::kSeamDesignLineChoice, SleeveText::kSeamLineChoice}, it.backSeamKind);
    ++r;
  }
  Label(r, 0, T(SleeveText::kFrontStretchLabel));
  Label(r, kValueAt, PanelNumberText(state.frontSeamStretch));
  // A one-piece sleeve with darts shows no back ease; the front stretch is shown in any case.
  if (!one || it.onePieceDarts == 0) {
    Label(r, kRight, T(SleeveText::kBackEaseLabel));
    Label(r, kRightValueAt, PanelNumberText(state.backSeamEase));
  }
  ++r;
  gap();
  std::copy(it.frontNotches, it.frontNotches + 2, g_shown.frontNotches);
  std::copy(it.backNotches, it.backNotches + 2, g_shown.backNotches);
  Label(r, 0, T(SleeveText::kNotchPositionLabel));
  Label(r, 8, T(SleeveText::kFrontUpperNotch));
  Label(r, 22, T(SleeveText::kFrontLowerNotch));
  Fields(kFrontNotchFields, {{r, 14}, {r, 28}}, kNotchField, g_shown.frontNotches);
  ++r;
  if (!one) {
    Label(r, 8, T(SleeveText::kBackUpperNotch));
    Label(r, 22, T(SleeveText::kBackLowerNotch));
    Fields(kBackNotchFields, {{r, 14}, {r, 28}}, kNotchField, g_shown.backNotches);
    ++r;
  }
  Label(r, 0, T(SleeveText::kNotchPlacementLabel));
  PanelCellAdd(kNotchPlacementButtons, r, kValueAt, 9, T(SleeveText::kNotchSquare));
  PanelCellAdd(kNotchPlacementButtons, r, 22, 9, T(SleeveText::kNotchLevel));
  // Any stored placement other than 2 lights the first button.
  int16_t placement = it.notchPlacement == 2 ? 2 : 1;
  display::PanelChoicesDefine(kNotchPlacementButtons, display::kPanelButton, -1, 0, nullptr,
                              &placement);
  ++r;
  gap();
  // The display switches: P_AH only with the AH eye shown over a made armhole.
  YesNo(kShowArmholeEye, r, 0, SleeveText::kShowArmholeEye, state.showArmholeEye);
  if (state.showArmholeEye != kNo && state.armholeDone != 0)
    YesNo(kShowPhAh, r, kRight, SleeveText::kShowPhAh, state.showPhAh);
  ++r;
  YesNo(kShowSleeveEye, r, 0, SleeveText::kShowSleeveEye, state.showSleeveEye);
  YesNo(kShowOverlay, r, kRight, SleeveText::kShowOverlay, state.overlayShow);
  ++r;
  gap();
  Label(r, 0, T(SleeveText::kUndoLabel));
  PanelCellAdd(kUndoButtons, r, 5, 7, T(SleeveText::kUndoBackButton));
  PanelCellAdd(kUndoButtons, r, 12, 8, T(SleeveText::kUndoForwardButton));
  PanelButtonsDefine(kUndoButtons);
  PanelCellAdd(kToEyeButton, r, 22, 16, T(SleeveText::kToSleeveEye));
  PanelButtonsDefine(kToEyeButton);
  ++r;
  PanelDropList(kFileList, r, 0, 9,
                {T(SleeveText::kFileMenu), T(SleeveText::kFileRegister), T(SleeveText::kFileCallUp),
                 T(SleeveText::kFileSettingsCall), T(SleeveText::kJpgSeparator),
                 T(SleeveText::kFileSave), T(SleeveText::kJpgSeparator), T(SleeveText::kFileItem),
                 T(SleeveText::kJpgSeparator), T(SleeveText::kFileInfo)});
  PanelDropList(kFinishList, r, 9, 9,
                {T(SleeveText::kFinishMenu), T(SleeveText::kFinishCreate),
                 T(SleeveText::kFinishToArmhole), T(SleeveText::kFinishCancel)});
  PanelDropList(
      kViewList, r, 18, 11,
      {T(SleeveText::kViewAreaMenu), T(SleeveText::kViewEye), T(SleeveText::kViewSleeve)});
  PanelCellAdd(kMeasureButton, r, 29, 9, T(SleeveText::kMeasure));
  PanelButtonsDefine(kMeasureButton);
  ++r;
  // Defined last because the label calls above have been adding cells to this panel all along.
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// A value of 12.344 is shown as 12.34 and read back 0.004 away, which counts as unchanged; typing
// 12.36 is 0.016 away and counts as an edit.
bool Changed(float typed, float shown) { return std::fabs(typed - shown) >= kChanged; }

// Reads the number panels back into their fields; which of the width,
// turn-back, vent and rotation fields were edited.
SleeveEdits ValuesRead(SleeveToolState& state) {
  ItemParameters& it = state.item;
  SleeveEdits e;
  // Starts from the shown values and writes back just those that differ, so an untouched field
  // keeps its full precision instead of the two shown decimals. The buffer limits a panel to four
  // numbers.
  auto read = [](int16_t panel, const float* shown, float* const* into, int n) {
    float v[4] = {};
    std::copy(shown, shown + n, v);
    PanelNumbersRead(panel, v, n);
    bool any = false;
    for (int k = 0; k < n; ++k)
      if (Changed(v[k], shown[k])) {
        *into[k] = v[k];
        any = true;
      }
    return any;
  };
  {
    float* to[1] = {&state.sleeveWidth};
    e.sleeveWidth = read(kSleeveWidthField, &g_shown.sleeveWidth, to, 1);
  }
  {
    // Edits of these two are stored but not reported; the same goes for the other reads whose
    // result is dropped. They take effect at the next build.
    float* to[2] = {&it.sleeveLength, &it.cuffWidth};
    read(kLengthFields, g_shown.length, to, 2);
  }
  {
    float* to[1] = {&it.elbowDrop};
    read(kElbowDropField, &g_shown.elbowDrop, to, 1);
  }
  {
    float* to[1] = {&it.cuffSwing};
    read(kCuffSwingField, &g_shown.cuffSwing, to, 1);
  }
  {
    float* to[2] = {&it.elbowShape[0], &it.elbowShape[1]};
    read(kElbowShapeFields, g_shown.elbowShape, to, 2);
  }
  {
    float* to[1] = {&state.elbowWidth};
    e.elbowWidth = read(kElbowWidthField, &g_shown.elbowWidth, to, 1);
  }
  // Must branch as Build did. That holds because the sleeve kind is changed by SleeveStageRun
  // after this reading, not before it.
  if (OnePiece(state)) {
    float* to[1] = {&it.elbowDartPosition};
    read(kDartPositionField, &g_shown.dartPosition, to, 1);
  } else {
    float* to[4] = {&it.turnBacks[0], &it.turnBacks[1], &it.turnBacks[2], &it.turnBacks[3]};
    e.turnBacks = read(kTurnBackFields, g_shown.turnBacks, to, 4);
    float* vent[1] = {&it.ventLength};
    e.ventLength = read(kVentField, &g_shown.vent, vent, 1);
  }
  {
    float* to[1] = {&it.eyeRotation};
    e.rotation = read(kRotationField, &g_shown.rotation, to, 1);
  }
  {
    float* to[1] = {&state.cuffSlopeAmount};
    read(kSlopeField, &g_shown.slope, to, 1);
  }
  {
    float* to[2] = {&it.frontNotches[0], &it.frontNotches[1]};
    read(kFrontNotchFields, g_shown.frontNotches, to, 2);
  }
  if (!OnePiece(state)) {
    float* to[2] = {&it.backNotches[0], &it.backNotches[1]};
    read(kBackNotchFields, g_shown.backNotches, to, 2);
  }
  // Brings the item's copy in line with the state after each reading, edited or not.
  it.cuffSlopeAmountCopy = state.cuffSlopeAmount;
  return e;
}

// The choice of a pull-down whose first row copies the current choice.
int16_t Choice(int16_t chosen, int16_t current) {
  // Row 1 repeats the current choice, so picking it changes nothing; row 2 is choice 1, row 3
  // choice 2.
  return chosen <= 1 ? current : static_cast<int16_t>(chosen - 1);
}

void SlotRestore() { store::ValueHeapSlot(store::kHeapSlotRestore, kStageSlot); }
void StepRecord(SleeveToolState& state, SleeveSettingsFiles& files) {
  SleeveUndo(state, files, kUndoRecord);
}

// The view is redrawn before the build draws the sleeve on it, and the heap slot is restored in
// between so that the build starts from the saved values. SleeveStageRun opens each turn of its
// loop with the same three steps.
void Redraw(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay) {
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  SlotRestore();
  SleeveBuild(state, c, overlay, kBuildDrawTwo);
}

void Tell(SleeveText text, SleeveText title) {
  store::Input().MessageBoxShow(T(text), T(title), platform::ui::MB_OK);
}

}  // namespace

bool SleeveScreenWideNow() {
  return SleeveScreenWide(static_cast<int>(display::ScreenMetricsCurrent().clientWidth));
}

// Shows the screen, waits for one answer and turns it into a result code, with the detail in item.
// Choices that merely set a field are carried out here; everything that needs the construction or
// the files is left to SleeveStageRun.
int16_t SleeveScreen(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                     int16_t mode, int16_t& item) {
  item = 0;
  ItemParameters& it = state.item;
  // The body is drawn before the panels are laid out. Both callbacks are given to
  // StageScreenAnswer, which is called with them again on every turn of the loop.
  const auto build = [&state, &c, &overlay] {
    SleeveBodyDraw(state, c, overlay, kBodyDraw);
    Build(state);
  };
  const auto redraw = [&state, &c, &overlay] { Redraw(state, c, overlay); };
  for (;;) {
    int16_t panel = 0, chosen = 0;
    if (!StageScreenAnswer(mode == kSleeveShow, g_screenUp, build, redraw, panel, chosen)) return 0;
    // Leaves before the fields are read, so typed values are not taken over by an empty answer.
    if (panel == 0 || chosen < 1) return kSleeveNothing;
    // Read before the answer is looked at, so numbers typed before pressing any button or list are
    // kept, not just those confirmed with the apply button.
    const SleeveEdits e = ValuesRead(state);
    switch (panel) {
      case kKindButtons:
        // Item 1 means two pieces; items 2 to 5 mean one piece with 0 to 3 as the dart choice.
        // Switching to one piece keeps the dart choice the item already has: with 1 stored, the
        // item is 3.
        item =
            chosen == 1 ? 1 : static_cast<int16_t>(2 + std::clamp<int16_t>(it.onePieceDarts, 0, 3));
        return kSleeveKindChosen;
      case kDartButtons: item = static_cast<int16_t>(chosen + 1); return kSleeveKindChosen;
      case kTurnButtons:
        if (chosen == kTurnEye) {
          item = 1;
          return kSleeveTurn;
        }
        if (chosen == kCurveReset) {
          item = kResetCurves;
          return kSleeveSeamEdit;
        }
        // The edits reported by ValuesRead decide the path. The stage has extra steps for
        // rotation, elbow width and sleeve width; any other path just goes on to the next build.
        item = ApplyPathOf(e);
        if (VentTurnBackConflictResolve(it, it.sleeveKind, e))
          Tell(SleeveText::kVentTurnBackBoth, SleeveText::kSleeveCreationTitle);
        return kSleeveApply;
      // Shares the result code of the turn button; item 2 leads to SleeveEyeRotate and item 1 to
      // SleeveBottomDrag.
      case kHeightButton: item = 2; return kSleeveTurn;
      case kFrontSeamList:
      case kBackSeamList: {
        const bool front = panel == kFrontSeamList;
        // Rows 1 and 2 are added to the first move code of the seam, so the two move codes of each
        // seam must be consecutive. Row 3 has a code of its own.
        if (chosen == 3)
          item = front ? kReplaceFront : kReplaceBack;
        else
          item = static_cast<int16_t>((front ? kFrontPointMove : kBackPointMove) + chosen - 1);
        return kSleeveSeamEdit;
      }
      case kUndoButtons: item = chosen; return kSleeveUndo;
      case kFileList:
        // A separator is no choice: the loop asks again without returning to the stage. Numbers
        // typed before it have been stored already.
        if (chosen == 4 || chosen == 6 || chosen == 8) continue;  // the separators
        item = chosen;
        return kSleeveFile;
      case kFinishList: item = chosen; return kSleeveFinish;
      case kToEyeButton: item = kFinishToEye; return kSleeveFinish;
      case kViewList: item = chosen; return kSleeveView;
      // The four display switches return with item still 0, which tells the stage to redraw
      // without fitting the view anew.
      case kShowArmholeEye: state.showArmholeEye = chosen == 1 ? kYes : kNo; return kSleeveView;
      case kShowPhAh: state.showPhAh = chosen == 1 ? kYes : kNo; return kSleeveView;
      case kShowSleeveEye: state.showSleeveEye = chosen == 1 ? kYes : kNo; return kSleeveView;
      case kShowOverlay: state.overlayShow = chosen == 1 ? kYes : kNo; return kSleeveView;
      // The pull-downs here go through Choice because their first row repeats the current setting.
      // The placement buttons have no such row, so their number is stored as it is.
      case kCuffShapeList: CuffShapeChoose(it, Choice(chosen, it.cuffShape)); return kSleeveApply;
      case kSeamLineList:
        SeamLineModeChoose(it, Choice(chosen, it.seamLineMode));
        return kSleeveApply;
      case kCuffSlopeList: it.cuffSlopeMode = Choice(chosen, it.cuffSlopeMode); return kSleeveApply;
      case kFrontKindList: it.frontSeamKind = Choice(chosen, it.frontSeamKind); return kSleeveApply;
      case kBackKindList: it.backSeamKind = Choice(chosen, it.backSeamKind); return kSleeveApply;
      case kNotchPlacementButtons: it.notchPlacement = chosen; return kSleeveApply;
      case kMeasureButton: return kSleeveMeasure;
      default: return kSleeveNothing;
    }
  }
}

void SleeveBodyDraw(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                    int16_t mode) {
  // The eye screen reads its own two switches, so they are replaced by this stage's for the length
  // of the drawing and put back at the end. A return added in between would leave the eye stage
  // with the wrong settings.
  const int16_t pah = state.eyeShowPAh, reversed = state.eyeShowReversed;
  state.eyeShowPAh = state.showPhAh;
  state.eyeShowReversed = state.showReversed;
  if (mode == kBodyWrite) {
    // Both sets of tags are cleared before anything is written, so the tags don't still refer to
    // elements of an earlier output.
    SleeveElementTags(state, kTagsClear, 0, store::ValueEmpty());
    SleeveElementTags(state, kTagsArmholeClear, 0, store::ValueEmpty());
    if (state.showArmholeEye == kYes) EyeScreenDraw(state, c, overlay, kEyeWriteArmhole, 1);
    if (state.showSleeveEye == kYes) EyeScreenDraw(state, c, overlay, kEyeWriteEye, 1);
    EyeInfoOutput(state, kEyeInfoAfterCreate);
    // Written whatever the two eye switches say, unlike the armhole and the eye above.
    EyeScreenDraw(state, c, overlay, kEyeWriteEaseOnPattern, 1);
  } else {
    if (state.showArmholeEye == kYes) EyeScreenDraw(state, c, overlay, kEyeDrawArmhole, mode);
    if (state.showSleeveEye == kYes) EyeScreenDraw(state, c, overlay, kEyeDrawCap, mode);
  }
  state.eyeShowPAh = pah;
  state.eyeShowReversed = reversed;
}

void SleeveViewSet(const SleeveToolState& state, int16_t view) {
  if (view == kViewEyeStage) {
    EyeLayoutSet(state, kLayoutEye);
    return;
  }
  const float* b = state.armholeBasePoints;
  const float top = state.capTopPoint[1];
  // The points to be seen: the armhole's base points, the cap top, the point one sleeve length
  // below it and both cap sides. With the top at 60 and a length of 55 the lower point lies at 5.
  std::vector<PointF> corners = {PointF{b[0], b[1]},
                                 PointF{b[2], b[3]},
                                 PointF{state.capTopPoint[0], top},
                                 PointF{state.capTopPoint[0], top - state.item.sleeveLength},
                                 PointF{state.capSidePoint[0][0], state.capSidePoint[0][1]},
                                 PointF{state.capSidePoint[1][0], state.capSidePoint[1][1]}};
  // Just the horizontal extent is needed, to work out how much width the panel has to be given.
  float x0 = corners[0].x, x1 = corners[0].x;
  for (const PointF p : corners) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
  // The panel takes the right of the window: the sleeve goes left of it.
  const float client = display::ScreenMetricsCurrent().clientWidth;
  // In pixels: 38 * 12 + 2 * 12 + 100 = 580.
  const float panel = kPanelCells * kCellPixels + 2 * kCellPixels + kPanelMargin;
  // Widens the extent so that the sleeve keeps the share of the window the panel leaves free. With
  // a client width of 1580 and x from 0 to 50 the added point is at 50 + 50 * 580 / 1000 = 79, and
  // 50 / 79 equals 1000 / 1580. A window no wider than the panel is skipped, as the divisor would
  // be zero or negative.
  if (client > panel) corners.push_back(PointF{x1 + (x1 - x0) * panel / (client - panel), b[1]});
  ViewFitPoints(corners.data(), static_cast<int>(corners.size()), kSleeveFill);
}

// Runs the stage until it is left: redraw and build, ask SleeveScreen, carry out the answer. A
// case that ends with break records an undo step at the foot of the loop; one that uses continue
// does not, so a new case has to pick the right one. Returns 0 after the sleeve was created, -1 on
// cancel, otherwise the stage to go to.
int16_t SleeveStageRun(SleeveToolState& state, int16_t mode, StoredCreation& creation,
                       ArmholeValues& armhole, SleeveConstruction& c, OverlayOutlines& overlay,
                       SleeveSettingsFiles& files) {
  // A destructor clears the flag, so each of the many returns below does it without a line of its
  // own.
  struct Down {
    ~Down() { g_screenUp = false; }
  } down;
  ItemParameters& it = state.item;
  store::ValueHeapSlot(store::kHeapSlotSave, kEntrySlot);
  if (creation.mode == kCreationOrdinary) {
    state.toolStage = kStageSleeve;
    SleeveStageEnter(state, c, mode);
    SleeveViewSet(state, kViewSleeveStage);
    // Saved after the entry and the view, so a later restore goes back to the heap as the entry
    // left it. The branch for stored settings has no save here.
    store::ValueHeapSlot(store::kHeapSlotSave, kStageSlot);
  } else {
    StoredSettingsApply(state, kStageSleeve, creation, armhole, c, overlay, files);
  }
  bool first = true;
  for (;;) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    SlotRestore();
    SleeveBuild(state, c, overlay, kBuildDrawTwo);
    // Entered by an undo or redo step, the state already is that step.
    if (first && !files.undoStepShown) StepRecord(state, files);
    first = false;
    int16_t item = 0;
    const int16_t r = SleeveScreen(state, c, overlay, kSleeveShow, item);
    // Arguments that SleeveSeamCurveEdit requires; the edits started from this loop don't use them
    // afterwards.
    int16_t dummy = 0;
    PointF none{};
    switch (r) {
      case kSleeveNothing: continue;
      case kSleeveKindChosen:
        // Item 1 leaves onePieceDarts alone, so a later switch back to one piece finds the earlier
        // dart choice. Otherwise item 4, for example, stores dart choice 2.
        if (item == 1) {
          it.sleeveKind = 1;
        } else {
          it.sleeveKind = 2;
          it.onePieceDarts = static_cast<int16_t>(item - 2);
        }
        break;
      case kSleeveApply:
        if (item == kApplyRotation) {
          // The seams are adapted to the new rotation first and both marked as stored, then the
          // heap is restored and the rotated build runs on them. The build at the top of the loop
          // follows as usual.
          SleeveSeamCurveEdit(state, c, overlay, kSeamFront, kSeamRotationChanged, dummy, none);
          state.seamStored[0] = state.seamStored[1] = 1;
          SlotRestore();
          SleeveBuild(state, c, overlay, kBuildRotated);
        } else if (item == kApplyElbowWidth) {
          SleeveSeamCurveEdit(state, c, overlay, kSeamBack, kSeamElbowWidth, dummy, none);
        } else if (item == kApplySleeveWidth) {
          // The entry after a width change runs whether or not the width was reached; a failure
          // merely adds the message before it.
          if (SleeveSeamCurveEdit(state, c, overlay, kSeamBack, kSeamSleeveWidth, dummy, none) != 0)
            Tell(SleeveText::kWidthNotReached, SleeveText::kSleeveCreationTitle);
          SleeveStageEnter(state, c, kEnterAfterWidth);
        }
        break;
      case kSleeveTurn:
        if (item == 1)
          SleeveBottomDrag(state, c, overlay, files);
        else
          SleeveEyeRotate(state, c, overlay);
        break;
      case kSleeveSeamEdit:
        if (item == kReplaceFront || item == kReplaceBack) {
          // A successful replacement is recorded and shown before the user starts to move its
          // points, so undo can take back the move and keep the new curve. The step at the foot of
          // the loop then records the moved state.
          if (SideCurveReplace(state, c, overlay, item) == 0) {
            StepRecord(state, files);
            Redraw(state, c, overlay);
            SeamPointMove(state, c, overlay, files, kMovePoint, item);
          }
        } else if (item == kResetCurves) {
          SideCurveReplace(state, c, overlay, kResetCurves);
          ItemParamsFile(state, files.item, kItemEyeReset);
        } else if (item <= kFrontAmountMove) {
          // The offsets turn the seam codes into move kinds: 3 is taken off for the front and 5
          // for the back, so the back codes must lie two above the front ones. The replace and
          // reset codes have to be sorted out before this comparison.
          SeamPointMove(state, c, overlay, files, static_cast<int16_t>(item - 3), kSeamFront);
        } else {
          SeamPointMove(state, c, overlay, files, static_cast<int16_t>(item - 5), kSeamBack);
        }
        break;
      case kSleeveUndo:
        // Neither outcome reaches the recording below, which would add the state just brought back
        // as a new step. If the step belongs to the armhole or eye stage, this stage ends and
        // hands over to it.
        if (SleeveUndo(state, files, item == 1 ? kUndoBack : kUndoForward) != 0) continue;
        if (state.toolStage == kStageArmhole || state.toolStage == kStageEye)
          return state.toolStage;
        continue;
      case kSleeveFile:
        if (item == kFileRegisterEntry) {
          SleeveSettingsFile(state, files, kSettingsRegister, 0);
        } else if (item == kFileItemEntry) {
          ItemParamsFile(state, files.item, kItemSave);
        } else if (item == kFileInfoEntry) {
          EyeInfoOutput(state, kEyeInfoShow);
        } else if (item == kFileCallUpEntry) {
          // The two placements read their result in opposite ways: here a nonzero result leaves
          // for the stage now set in the state, while for the settings entry below zero means that
          // settings were taken and are applied without leaving.
          if (SleeveSettingsPlace(state, kPlaceFileAtPoint, 1, armhole, overlay, files) != 0)
            return state.toolStage;
        } else if (item == kFileSettingsEntry) {
          if (SleeveSettingsPlace(state, kPlaceFileTake, 1, armhole, overlay, files) == 0) {
            // The mode is set before the settings are applied, since the same creation record is
            // passed on to them.
            creation.mode = kCreationWithSettings;
            StoredSettingsApply(state, kStageSleeve, creation, armhole, c, overlay, files);
          }
        } else if (item == kFileSaveEntry) {
          const int16_t stage = SleeveSaveListDialog(state, armhole, c, overlay, files);
          // A nonzero result names the stage to continue in; with 0 the loop goes on here.
          if (stage != 0) return stage;
        }
        break;
      case kSleeveFinish:
        // Copied before any finish choice is handled, so the steps recorded below and the output
        // build contain the widths in use at this moment.
        it.sleeveWidthAtBuild = state.sleeveWidth;
        it.elbowWidthAtBuild = state.elbowWidth;
        if (item == kFinishCreateSleeve) {
          // The armhole and eye parts are written first; then the heap is restored for the output
          // build of the sleeve itself.
          SleeveBodyDraw(state, c, overlay, kBodyWrite);
          SlotRestore();
          const int16_t built = SleeveBuild(state, c, overlay, kBuildOutput);
          // A failed build is reported, with a text that depends on whether the sleeve was built
          // but not written. The step is recorded and the stage ends with 0 in either case.
          if (built != 0)
            Tell(state.sleeveBuilt == 1 ? SleeveText::kSleeveNotWritten
                                        : SleeveText::kSleeveNotBuilt,
                 SleeveText::kSleeveCreationTitle);
          StepRecord(state, files);
          return 0;
        }
        if (item == kFinishToArmholeStage) {
          // Without a made armhole there is no stage to return to: the user is told and stays
          // here, and no step is recorded.
          if (state.armholeDone == 0) {
            Tell(SleeveText::kArmholeNotDone, SleeveText::kFinishToArmhole);
            continue;
          }
          StepRecord(state, files);
          return kStageArmhole;
        }
        // Recorded before leaving, for cancel as well as for the eye stage. Any finish code not
        // tested above ends in the eye stage, including the one sent by the separate eye button.
        StepRecord(state, files);
        if (item == kFinishCancelTool) return -1;
        return kStageEye;
      case kSleeveView:
        // Item 0 comes from the display switches and keeps the current view; row 1 of the view
        // list shows the eye and the other row the sleeve.
        if (item != 0) SleeveViewSet(state, item == 1 ? kViewEyeStage : kViewSleeveStage);
        break;
      case kSleeveMeasure: MeasureRun(state, c, overlay); continue;
      default: continue;
    }
    // The single recording for all cases that end with break. It runs before the next build, so
    // the step holds the changed settings as the user left them.
    StepRecord(state, files);
  }
}

}  // namespace sleeve
