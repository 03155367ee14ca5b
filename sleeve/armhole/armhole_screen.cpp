// The armhole stage of the sleeve tool.
#include "sleeve/armhole/armhole_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/group_modes.h"
#include "display/input/input_state.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/value_codes.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/armhole/armhole_trim.h"
#include "sleeve/armhole/armhole_zones.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/photo.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/sleeve_measure.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "sleeve/settings/stored_settings.h"
#include "display/draw_attrs.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

// Heap slots bracketing the stage and each action.
constexpr int16_t kStageSlot = 11;
constexpr int16_t kActionSlot = 12;
constexpr int16_t kJoinedSteps = 15;
constexpr int16_t kConstructionColour = 4;
constexpr int16_t kEditColour = 7;
// The lines over the photograph: two pixels, white or blue.
constexpr int16_t kPhotoLineWidth = 2;
constexpr int16_t kPhotoDarkColour = 1;
constexpr float kLayoutFill = 0.8f;
constexpr int16_t kFrameAdjustScreen = 2;  // set each time the screen is shown
// A third notch is let in so that it can be noticed; the act accepts exactly two a side.
constexpr int16_t kNotchPickCount = -3;
constexpr int16_t kPointOrNone = -1;

// ---- the panel ----------------------------------------------------------------

enum ScreenPanel : int16_t {
  // These ids come back from PanelsWait and drive the switch in ArmholeScreen. They must stay
  // below kNumberFirst, from which the number fields count upwards.
  kLabels = 1,
  kTrimChoice = 2,
  kApply = 3,
  kUndoButtons = 4,
  kFileList = 5,
  kFinishList = 6,
  kJpgList = 7,
  kButtons = 8,
  kSettingName = 9,
  kNotchList = 10,
  kMeasureButton = 11,
  kNumberFirst = 20,  // one number field a panel from here
};
enum ScreenButton : int16_t {
  kButtonLength = 1,
  kButtonPoint = 2,
  kButtonTrimPosition = 3,
  kButtonInitialise = 4,
};
constexpr int16_t kPanelCells = 22;
constexpr int16_t kLabelWidth = 9;
constexpr int16_t kValueWidth = 6;
// The value columns sit edge to edge: 9 + 6 = 15 is where the right one starts, and 15 + 6 = 21
// stays within the 22 cells.
constexpr int16_t kLeftColumn = 9;
constexpr int16_t kRightColumn = 15;
constexpr int16_t kRowPixels = 26;
constexpr int16_t kCellPixels = 12;
// Build fills rows 1 to 22. A further row needs this raised, since the panel's height is 23 * 26 =
// 598 pixels.
constexpr int16_t kRows = 23;
constexpr int16_t kListWidth = 10;
constexpr int16_t kNameChars = 30;
// Number fields show three decimals: a value read back within the rounding
// of what was shown is unchanged.
constexpr float kChanged = 0.0006f;

// A number field of the panel and the value it edits.
struct Field {
  int16_t panel;
  // Points into the record, so the SleeveToolState given to Build must stay in place until
  // ValuesRead has run.
  float* value;
  // The value at layout time, and the yardstick for whether the user typed something.
  float shown;
};
// 1 for height, 2 for percent, as last laid out; ValuesRead takes a differing radio choice as a
// change of trim mode.
int16_t g_trimChoiceShown = 0;
// Whether the armhole screen's panel is up (a drag lays it out again).
bool g_screenUp = false;
char g_nameShown[kNameChars + 1] = {};

// Items added under the same panel id gather in one panel. Its kind is set afterwards by a single
// define call for the id, such as Buttons, so the items have to come first.
void Item(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& text,
          int16_t style = 1) {
  display::PanelLayoutSet(row, column, 0, style, 15, 7);
  display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, text.c_str(),
                        static_cast<int16_t>(text.size()));
}
void Label(int16_t row, int16_t column, const std::string& text) {
  if (!text.empty()) Item(kLabels, row, column, static_cast<int16_t>(text.size()), text, 0);
}
// Two decimals in six places: 3.14159 shows as 3.14 with two leading blanks. These texts are for
// reading and are never read back.
std::string Shown(float v) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%6.2f", static_cast<double>(v));
  return text;
}
const char* T(SleeveText t) { return SleeveTextGet(t); }

void Number(int16_t row, int16_t column, float* value, std::vector<Field>& fields) {
  // The id follows from the position in the list: the third field gets 20 + 2 = 22. That keeps ids
  // unique however many rows are editable.
  const auto panel = static_cast<int16_t>(kNumberFirst + fields.size());
  Item(panel, row, column, kValueWidth, " ");
  display::PanelNumbersDefine(panel, -1, kValueWidth, value);
  fields.push_back(Field{panel, value, *value});
}
void Buttons(int16_t panel) {
  int16_t none = 0;
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, &none);
}
// The lines go over as one string of equal widths, so each text is padded or cut to 10 characters
// and line k starts at 10 * k. The first line is the list's heading: the acts number the choices
// from the line after it.
void DropList(int16_t panel, int16_t row, int16_t column, const std::vector<const char*>& lines) {
  std::string list;
  for (const char* line : lines) {
    std::string t = line;
    t.resize(kListWidth, ' ');
    list += t;
  }
  int16_t none = 0;
  display::PanelLayoutSet(row, column, 0, 1, 15, 7);
  display::PanelDropListDefine(panel, display::kDropListReport, static_cast<int16_t>(lines.size()),
                               kListWidth, list.c_str(), &none);
}

// The column of a side: the front right of the back in orientation 1.
int16_t ColumnOf(SleeveToolState& state, int side) {
  // Any orientation but 2 counts as front on the right. In orientation 2 the test turns round for
  // both sides, so front goes to column 9 and back to column 15.
  const bool frontRight = state.bodyOrientation != 2;
  return (side == 0) == frontRight ? kRightColumn : kLeftColumn;
}

// The screen's panels laid out; the number fields and the values they edit are returned.
std::vector<Field> Build(SleeveToolState& state) {
  ItemParameters& item = state.item;
  std::vector<Field> fields;
  display::PanelsReset(display::kPanelsNewDialog);
  const std::string title = T(SleeveText::kArmholeScreenTitle);
  display::PanelPlace(1, 0, 0, kPanelCells * kCellPixels, kRows * kRowPixels, title.c_str(),
                      static_cast<int16_t>(title.size()), 3, 1);
  int16_t row = 1;
  for (int side = 0; side < 2; ++side)
    Label(row, ColumnOf(state, side),
          T(side == 0 ? SleeveText::kFrontColumn : SleeveText::kBackColumn));
  auto sides = [&](SleeveText label, const float values[2]) {
    ++row;
    Label(row, 0, T(label));
    for (int side = 0; side < 2; ++side) Label(row, ColumnOf(state, side), Shown(values[side]));
  };
  auto editable = [&](SleeveText label, float* front, float* back) {
    ++row;
    Label(row, 0, T(label));
    float* values[2] = {front, back};
    // Fields are numbered left to right.
    const int first = ColumnOf(state, 0) == kLeftColumn ? 0 : 1;
    Number(row, kLeftColumn, values[first], fields);
    Number(row, kRightColumn, values[1 - first], fields);
  };
  const float pattern[2] = {state.frontArmholeLength, state.backArmholeLength};
  sides(SleeveText::kRowPattern, pattern);
  editable(SleeveText::kRowSpecified, &item.armholeLengthCopy[0], &item.armholeLengthCopy[1]);
  editable(SleeveText::kRowAdjustment, &item.frontAdjustTotal, &item.backAdjustTotal);
  sides(SleeveText::kRowTarget, item.armholeLengthSet);
  sides(SleeveText::kRowDifference, state.armholeLengthDiff);
  ++row;
  Label(row, 0, T(SleeveText::kRowTotal));
  Label(row, kRightColumn, Shown(state.eyeArmholeTotalLength));
  ++row;
  Label(row, 0, T(SleeveText::kRowBottomSp));
  Number(row, kLeftColumn, &item.bottomToSp[0], fields);
  Number(row, kRightColumn, &item.bottomToSp[1], fields);
  ++row;
  Label(row, 0, T(SleeveText::kRowApexSp));
  // Only the x offset can be typed; y is a label, and it changes when the bottom offsets are
  // edited.
  Number(row, kLeftColumn, &item.provisionalToSp[0], fields);
  Label(row, kRightColumn, Shown(item.provisionalToSp[1]));
  editable(SleeveText::kRowBottomWidth, &item.frontBottomWidth, &item.backBottomWidth);
  editable(SleeveText::kRowBottomHeight, &item.frontBottomHeight, &item.backBottomHeight);
  ++row;
  Label(row, 0, T(SleeveText::kRowTotalWidth));
  Label(row, kRightColumn, Shown(state.armholeWidth));
  // Just the pair belonging to the current mode becomes fields, so the other pair keeps its values
  // and cannot be altered by a read.
  const bool byHeight = item.trimMode == kTrimByHeight;
  if (byHeight)
    editable(SleeveText::kRowTrim, &item.frontTrimHeight, &item.backTrimHeight);
  else
    editable(SleeveText::kRowTrim, &item.frontTrimPercent, &item.backTrimPercent);
  ++row;
  Item(kTrimChoice, row, kLeftColumn, kValueWidth, T(SleeveText::kTrimHeightChoice));
  Item(kTrimChoice, row, kRightColumn, kValueWidth, T(SleeveText::kTrimPercentChoice));
  g_trimChoiceShown = byHeight ? 1 : 2;
  int16_t chosen = g_trimChoiceShown;
  display::PanelChoicesDefine(kTrimChoice, display::kPanelRadio, -1, 0, nullptr, &chosen);
  row = static_cast<int16_t>(row + 1);
  Item(kApply, row, 1, 20, T(SleeveText::kApplyAbove));
  Buttons(kApply);
  ++row;
  Label(row, 0, T(SleeveText::kUndoLabel));
  Item(kUndoButtons, row, 5, 8, T(SleeveText::kUndoBackButton));
  Item(kUndoButtons, row, 14, 8, T(SleeveText::kUndoForwardButton));
  Buttons(kUndoButtons);
  ++row;
  DropList(kFileList, row, 0,
           {T(SleeveText::kFileMenu), T(SleeveText::kFileRegister), T(SleeveText::kFileCallUp)});
  // The order of the choices must match kFinish in ArmholeScreen, which turns the choice number
  // into an act.
  DropList(kFinishList, row, 11,
           {T(SleeveText::kFinishMenu), T(SleeveText::kFinishCreate), T(SleeveText::kFinishEye),
            T(SleeveText::kFinishBottom), T(SleeveText::kFinishCancel)});
  ++row;
  // The loop acts on these by number: place is 1, and the two line colours are 6 and 7 because the
  // separator takes 5. Moving a line means changing the numbers there.
  DropList(kJpgList, row, 0,
           {T(SleeveText::kJpgMenu), T(SleeveText::kJpgPlace), T(SleeveText::kJpgChange),
            T(SleeveText::kJpgOn), T(SleeveText::kJpgOff), T(SleeveText::kJpgSeparator),
            T(SleeveText::kJpgWhite), T(SleeveText::kJpgBlack)});
  // The heading of the list doubles as the display of the current notch mode, with blanks when
  // neither mode is set.
  const char* notchHead =
      item.armholeNotchMode == kNotchesPicked
          ? T(SleeveText::kNotchesPickedLabel)
          : (item.armholeNotchMode == kNotchHeights ? T(SleeveText::kNotchHeightsLabel)
                                                    : "        ");
  DropList(kNotchList, row, 11,
           {notchHead, T(SleeveText::kNotchPick), T(SleeveText::kNotchLineHeights),
            T(SleeveText::kNotchAdjustment)});
  ++row;
  Item(kButtons, row, 0, 10, T(SleeveText::kAdjustLength));
  Item(kButtons, row, 11, 10, T(SleeveText::kMovePoint));
  ++row;
  Item(kButtons, row, 0, 10, T(SleeveText::kTrimPosition));
  Item(kButtons, row, 11, 10, T(SleeveText::kInitialise));
  Buttons(kButtons);
  ++row;
  Label(row, 0, T(SleeveText::kSettingLabel));
  std::memset(g_nameShown, 0, sizeof g_nameShown);
  // The length is bounded because a name that fills its 30 characters need not end in a zero; the
  // cleared buffer, one longer, supplies it.
  std::memcpy(g_nameShown, item.itemName, strnlen(item.itemName, kNameChars));
  std::string name(g_nameShown);
  name.resize(kNameChars, ' ');
  Item(kSettingName, row, 7, 14, name);
  display::PanelTextsDefine(kSettingName, -1, kNameChars, nullptr);
  ++row;
  Item(kMeasureButton, row, 0, 10, T(SleeveText::kMeasure));
  Buttons(kMeasureButton);
  // All labels share one panel, so it is defined once, after the last of them has been added.
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  return fields;
}

// Which groups of values the user changed. More than one can be set by a single read;
// ArmholeScreen decides which act follows.
struct ReadBack {
  bool totals = false, shoulder = false, trim = false;
};

// Takes the typed values into the record and reports which groups changed. Fields that cannot be
// read, are not finite or still hold what was shown are passed over. The dependent offsets are
// renewed on the way.
ReadBack ValuesRead(SleeveToolState& state, const std::vector<Field>& fields) {
  ItemParameters& item = state.item;
  ReadBack r;
  for (const Field& f : fields) {
    float v[2] = {};
    int16_t count = 0, changed = 0;
    // Compared with the value shown, not with the record. A new bottom offset also renews
    // provisionalToSp while its field still displays the old number; measured against the record,
    // that old number would look typed and undo the renewal. A stored 1.234567 read back as 1.235
    // differs by 0.00043 and counts as unchanged.
    if (display::PanelValuesGet(f.panel, v, &count, &changed) != 0 || count < 1 ||
        !std::isfinite(v[0]) || std::fabs(v[0] - f.shown) < kChanged)
      continue;
    *f.value = v[0];
    if (f.value == &item.frontAdjustTotal || f.value == &item.backAdjustTotal ||
        f.value == &item.armholeLengthCopy[0] || f.value == &item.armholeLengthCopy[1])
      r.totals = true;
    else if (f.value == &item.frontTrimHeight || f.value == &item.backTrimHeight ||
             f.value == &item.frontTrimPercent || f.value == &item.backTrimPercent)
      r.trim = true;
    else
      r.shoulder = true;
    // The shoulder offsets move the shoulder point and renew the other one.
    if (f.value == &item.bottomToSp[0] || f.value == &item.bottomToSp[1]) {
      // With the bottom point at (10, 0), offsets of 2 and 20 put the shoulder point at (12, 20).
      // If provisionalSp is (11, 19), provisionalToSp becomes (1, 1).
      state.shoulderPoint[0] = state.armholeBottomPoint[0] + item.bottomToSp[0];
      state.shoulderPoint[1] = state.armholeBottomPoint[1] + item.bottomToSp[1];
      item.provisionalToSp[0] = state.shoulderPoint[0] - state.provisionalSp[0];
      item.provisionalToSp[1] = state.shoulderPoint[1] - state.provisionalSp[1];
    } else if (f.value == &item.provisionalToSp[0]) {
      // The reverse way, for x alone. This field comes after the bottom offsets in the list, so
      // when both were typed its x is the one that stays.
      state.shoulderPoint[0] = state.provisionalSp[0] + item.provisionalToSp[0];
      item.bottomToSp[0] = state.shoulderPoint[0] - state.armholeBottomPoint[0];
    }
  }
  int16_t choice[2] = {};
  int16_t count = 0, changed = 0;
  // A choice outside 1 and 2 is ignored. A mode change alone counts as a trim change, so the
  // curves are trimmed again with the other pair of values.
  if (display::PanelValuesGet(kTrimChoice, choice, &count, &changed) == 0 &&
      (choice[0] == 1 || choice[0] == 2) && choice[0] != g_trimChoiceShown) {
    item.trimMode = choice[0] == 1 ? kTrimByHeight : kTrimByPercent;
    r.trim = true;
  }
  char name[2 * kNameChars + 2] = {};
  if (display::PanelValuesGet(kSettingName, name, &count, &changed) == 0 && count == 1) {
    // Trailing blanks are the padding that Build added and are cut off; a name of blanks alone
    // becomes empty.
    size_t n = strnlen(name, kNameChars);
    while (n > 0 && name[n - 1] == ' ') --n;
    std::memset(item.itemName, 0, sizeof item.itemName);
    std::memcpy(item.itemName, name, n);
  }
  return r;
}

// ---- drawing --------------------------------------------------------------------

CurveSketchItem CurveItem(int16_t colour, const float (*points)[2], int n) {
  CurveSketchItem c;
  c.kind = CurveSketchItem::kCurve;
  c.colour = colour;
  // A count above the slot size is cut to 20, so a wrong count cannot read past the slot.
  for (int i = 0; i < n && i < kCurvePointsMax; ++i)
    c.points.push_back(PointF{points[i][0], points[i][1]});
  return c;
}
CurveSketchItem Segment(int16_t colour, PointF a, PointF b) {
  CurveSketchItem c;
  c.kind = CurveSketchItem::kLine;
  c.colour = colour;
  c.points = {a, b};
  return c;
}
CurveSketchItem Mark(int16_t colour, PointF p) {
  CurveSketchItem c;
  c.kind = CurveSketchItem::kMark;
  c.colour = colour;
  c.points = {p};
  return c;
}
PointF P(const float* xy) { return PointF{xy[0], xy[1]}; }

// Over the photograph: wider lines in the colour chosen for them.
void PhotoLinesApply(const SleeveToolState& state, bool colour,
                     std::vector<CurveSketchItem>& items) {
  // Without colour the items keep colour 0 as given. Over a shown photograph every item takes the
  // same colour, so the distinction between 4 and 7 is given up there.
  if (!colour || state.photoShown != 1) return;
  for (CurveSketchItem& item : items) {
    item.width = kPhotoLineWidth;
    item.colour = state.photoLineColour == 1 ? kPhotoDarkColour : kEditColour;
  }
}

// The construction: the armhole curves, apex guides and trim points in
// colour 4; the edited curves, guides and marks in colour 7.
std::vector<CurveSketchItem> Construction(const SleeveToolState& state, bool colour) {
  // Without colour both become 0, so the same items come out in the same order in either case.
  const int16_t c4 = colour ? kConstructionColour : 0, c7 = colour ? kEditColour : 0;
  std::vector<CurveSketchItem> items;
  items.push_back(CurveItem(c4, state.frontArmholeCurve, state.armholeCurveCount[0]));
  items.push_back(CurveItem(c4, state.backArmholeCurve, state.armholeCurveCount[1]));
  // The six guide points are taken in pairs: 0 and 1, 2 and 3, 4 and 5 are the ends of the three
  // guides.
  for (int k = 0; k < 3; ++k)
    items.push_back(Segment(c4, P(state.apexGuides[2 * k]), P(state.apexGuides[2 * k + 1])));
  items.push_back(Mark(c4, P(state.trimPoints[0])));
  items.push_back(Mark(c4, P(state.trimPoints[1])));
  items.push_back(Mark(c4, P(state.frontArmholeLow)));
  for (int side = 0; side < 2; ++side)
    for (int c = 0; c < 2; ++c)
      items.push_back(
          CurveItem(c7, state.armholeSideCurves[side][c], state.armholeSideCurveCount[side][c]));
  items.push_back(Segment(c7, P(state.bottomVertical), P(state.bottomVertical + 2)));
  for (const float* m :
       {state.shoulderPoint, state.armholeBottomPoint, state.trimEnds[0], state.trimEnds[1]})
    items.push_back(Mark(c7, P(m)));
  PhotoLinesApply(state, colour, items);
  return items;
}

// The marks of the through-points the point move can pick: the ends
// (0 and 5) as kind 10, the inner points as kind 13. A point two curves
// share is marked once: the shoulder point (the upper curves' start) not at
// all here, since the construction marks it, and the trim point on the
// front lower and back upper curves only.
std::vector<CurveSketchItem> PickableMarks(const SleeveToolState& state, bool colour) {
  constexpr int16_t kEndMark = 10, kInnerMark = 13;
  constexpr int kLast = 5;
  const int16_t c7 = colour ? kEditColour : 0;
  std::vector<CurveSketchItem> items;
  for (int side = 0; side < 2; ++side)
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i <= kLast && i < state.armholeSideCurveCount[side][c]; ++i) {
        // With at least six points a curve, the two skips leave points 1 to 4 on the front upper
        // curve, 0 to 5 on the front lower, 1 to 5 on the back upper and 0 to 4 on the back lower.
        if (i == 0 && c == kUpperCurve) continue;
        if (i == kLast && c == (side == 0 ? kUpperCurve : kLowerCurve)) continue;
        CurveSketchItem m = Mark(c7, P(state.armholeSideCurves[side][c][i]));
        m.pen = i == 0 || i == kLast ? kEndMark : kInnerMark;
        items.push_back(m);
      }
  PhotoLinesApply(state, colour, items);
  return items;
}

// Each side's upper and lower curves joined and divided into 15 steps.
ValueHandle SideJoined(const SleeveToolState& state, int side) {
  // Works from the points in the record alone, so it can be called after the heap has been
  // restored. The upper and lower pieces meet at their last points. If the division fails the side
  // is empty.
  const ValueHandle upper =
      CurveOfPoints(state.armholeSideCurves[side][0], state.armholeSideCurveCount[side][0]);
  const ValueHandle lower =
      CurveOfPoints(state.armholeSideCurves[side][1], state.armholeSideCurveCount[side][1]);
  ValueHandle out;
  if (geometry::ChainEqualDivide(store::ValueListCombine(upper, lower), kJoinedSteps, out) != 0)
    return store::ValueEmpty();
  return out;
}

// The joined side curves kept as the sleeve eye's armhole curves.
void SideCurvesKeep(SleeveToolState& state, const ValueHandle joined[2]) {
  float(*slots[2])[2] = {state.frontEyeArmholeCurve, state.backEyeArmholeCurve};
  for (int side = 0; side < 2; ++side) {
    const geometry::ValueGeom g = geometry::ValueGeomGet(joined[side]);
    // A side that could not be joined keeps the eye curve stored before, and its count stays with
    // it.
    if (g.kind != store::kValueCurve) continue;
    const int n = std::min(g.count(), kCurvePointsMax);
    for (int i = 0; i < n; ++i) {
      slots[side][i][0] = g.point(i).x;
      slots[side][i][1] = g.point(i).y;
    }
    state.eyeArmholeCurveCount[side] = static_cast<int16_t>(n);
  }
}

ValueHandle Stored(int16_t colour, ValueHandle list) {
  int16_t saved[6];
  // The colour is switched just for this store; the saved attributes are put back so that later
  // drawing by others is unaffected.
  store::DrawAttrsSave(saved);
  display::DrawColourSet(colour);
  const ValueHandle refs = store::Input().ElementsStore(list);
  store::DrawAttrsRestore(saved);
  int16_t group = 0;
  // What one call stores becomes a group of its own; nothing stored means no group is made.
  if (store::ValueCount(refs) > 0) display::ElementGroupControl(display::kGroupPutNew, group, refs);
  return refs;
}

// Puts the result on the pattern as two groups: first both armhole curves, the three guides and
// three points in colour 4, then the joined side curves in colour 7.
void PatternWrite(SleeveToolState& state) {
  ValueHandle first =
      store::ValueListCombine(CurveOfPoints(state.frontArmholeCurve, state.armholeCurveCount[0]),
                              CurveOfPoints(state.backArmholeCurve, state.armholeCurveCount[1]));
  for (int k = 0; k < 3; ++k) {
    const PointF a = P(state.apexGuides[2 * k]), b = P(state.apexGuides[2 * k + 1]);
    first = store::ValueListAppend(first, geometry::LineValueFromCoords(a.x, a.y, b.x, b.y));
  }
  for (const float* p : {state.trimPoints[0], state.trimPoints[1], state.frontArmholeLow})
    first = store::ValueListAppend(first, geometry::PointValueMake(p[0], p[1]));
  Stored(kConstructionColour, first);
  const ValueHandle joined[2] = {SideJoined(state, 0), SideJoined(state, 1)};
  Stored(kEditColour, store::ValueListCombine(joined[0], joined[1]));
  // The record receives the same joined values that were just written, so the eye's armhole curves
  // and the pattern agree.
  SideCurvesKeep(state, joined);
}

// ---- the loop ---------------------------------------------------------------------

void Step(SleeveToolState& state, SleeveSettingsFiles& files) {
  // Called after an action has finished, so that the recorded state contains its effect and one
  // undo takes back one action.
  SleeveUndo(state, files, kUndoRecord);
}

void NotchBoxShow() {
  store::Input().MessageBoxShow(T(SleeveText::kNotTwoNotches), T(SleeveText::kArmholeNotchTitle),
                                platform::ui::MB_OK);
}

}  // namespace

// kLayoutExit just redraws, kLayoutArmhole fits the view to the armhole, and other modes do
// nothing. The fit reads armholeBox, so ArmholeJoin must have run before.
void SleeveToolLayout(const SleeveToolState& state, int16_t mode) {
  if (mode == kLayoutExit) display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  if (mode != kLayoutArmhole) return;
  float b[4];
  std::copy(state.armholeBox, state.armholeBox + 4, b);
  // Once the armhole is done, the box of the placed eye curves, which ArmholePlace leaves in
  // armholeBasePoints, has to be in view as well.
  if (state.armholeDone != 0) {
    b[0] = std::min(b[0], state.armholeBasePoints[0]);
    b[1] = std::min(b[1], state.armholeBasePoints[1]);
    b[2] = std::max(b[2], state.armholeBasePoints[2]);
    b[3] = std::max(b[3], state.armholeBasePoints[3]);
  }
  // The panel takes the right of the window: the armhole goes left of it.
  const float client = display::ScreenMetricsCurrent().clientWidth;
  const float panel = kPanelCells * kCellPixels + 2 * kCellPixels;
  // The box is widened on the right so that the armhole's share equals the free part of the
  // window. With a client width of 1152 and the panel at 264 + 24 = 288, a box 10 wide grows by 10
  // * 288 / 864 = 3.33, and 10 of 13.33 is the free 75 percent. Windows up to 576 wide are left as
  // they are.
  if (client > panel * 2) b[2] += (b[2] - b[0]) * panel / (client - panel);
  const PointF corners[2] = {PointF{b[0], b[1]}, PointF{b[2], b[3]}};
  ViewFitPoints(corners, 2, kLayoutFill);
}

// kDrawWrite and kDrawSideCurves change the pattern or the record and sketch nothing; the other
// modes sketch and leave both alone.
void ArmholeDraw(SleeveToolState& state, int16_t mode, bool colour) {
  if (mode == kDrawWrite) {
    PatternWrite(state);
    return;
  }
  if (mode == kDrawSideCurves) {
    const ValueHandle joined[2] = {SideJoined(state, 0), SideJoined(state, 1)};
    SideCurvesKeep(state, joined);
    return;
  }
  if (mode == kDrawPickable) {
    CurveSketchDraw(PickableMarks(state, colour));
    return;
  }
  // Painted first so that the construction lines lie on top of the photograph.
  if (mode == kDrawAll) PhotoCommand(state, kPhotoPaint);
  CurveSketchDraw(Construction(state, colour));
}

// Repeats pick and drag until the right button is pressed. Every mouse move edits the record
// directly and renews the frame, trim ends and derived values, so the drawing during the drag is
// the real state. Each drag ended by a left click becomes one undo step.
void ArmholePointMove(SleeveToolState& state, const ArmholeValues& armhole,
                      SleeveSettingsFiles& files) {
  files.loaded = state;
  const SleeveServices& services = SleeveServicesGet();
  constexpr int kPickable = 6;
  for (;;) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    ArmholeDraw(state, kDrawAll, true);
    ArmholeDraw(state, kDrawPickable, true);
    // Up to one point: the right button answers empty instead of giving a
    // point where it was clicked.
    const ValueHandle at = store::Input().Point(T(SleeveText::kMovePointPrompt), kPointOrNone);
    PointF q{};
    if (!geometry::ValuePointGet(store::ValueListItems(at, 1, 1), q)) return;
    // The nearest through-point 0..5 of the four curves.
    int side = -1, curve = 0, index = 0;
    float best = 0;
    for (int sd = 0; sd < 2; ++sd)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kPickable && i < state.armholeSideCurveCount[sd][c]; ++i) {
          const float* p = state.armholeSideCurves[sd][c][i];
          const float d = std::hypot(p[0] - q.x, p[1] - q.y);
          // The strict comparison keeps the first of equally near points, in the order front
          // before back and upper before lower. A click on the shared shoulder point therefore
          // picks the front upper curve, and its partner follows below.
          if (side < 0 || d < best) {
            side = sd;
            curve = c;
            index = i;
            best = d;
          }
        }
    if (side < 0) return;
    if (services.cursorWarp) services.cursorWarp(P(state.armholeSideCurves[side][curve][index]));
    store::PromptTextShow(T(SleeveText::kDragPointPrompt));
    // The partner that moves with the point: a shared start, or the joint.
    const bool start = index == 0;
    // Point 0 is shared with the same curve of the other side, point 5 with the other curve of the
    // same side. Front upper 0 pairs with back upper 0, front upper 5 with front lower 5, and
    // front upper 3 has no partner.
    const int partnerSide = start ? 1 - side : side;
    const int partnerCurve = start ? curve : 1 - curve;
    const int partnerIndex = start ? 0 : kPickable - 1;
    const bool partner = start || index == kPickable - 1;
    // The shoulder point, the start of an upper curve, is held to the kAxisKeepX rule; the other
    // points move freely.
    const auto axis = static_cast<int16_t>(start && curve == kUpperCurve ? kAxisKeepX : kAxisFree);
    bool ended = false;
    for (;;) {
      SleeveDragInput in;
      // The right button, or the end of input, leaves the whole function and not just this drag,
      // and no undo step is recorded for it.
      if (!DragNext(in) || in.kind == SleeveDragInput::kRight) {
        ended = true;
        break;
      }
      if (in.kind == SleeveDragInput::kView) {
        if (services.viewCommand) services.viewCommand(in.event);
      } else if (in.kind == SleeveDragInput::kMove || in.kind == SleeveDragInput::kLeft) {
        // Without the cursor service the target stays at the point first clicked.
        const PointF to = services.cursorWorld ? services.cursorWorld(in.x, in.y) : q;
        const auto move = static_cast<int16_t>(kCurvePointMove + index + 1);
        SideCurveEdit(state, side, curve, move, axis, to);
        if (partner && partnerIndex < state.armholeSideCurveCount[partnerSide][partnerCurve]) {
          // The partner follows the position the edit arrived at and not the cursor, since the
          // axis rule may have held the point back. Taking the cursor would tear the curves apart.
          const PointF moved = P(state.armholeSideCurves[side][curve][index]);
          SideCurveEdit(state, partnerSide, partnerCurve,
                        static_cast<int16_t>(kCurvePointMove + partnerIndex + 1), kAxisFree, moved);
        }
        ArmholeFrameAdjust(state, kFrameAdjust, 0, nullptr);
        // The frame adjustment may have moved the curves, so the trim ends are read again from the
        // last points of the upper curves before the derived values are computed. The minimum of 1
        // keeps the index at 0 when a curve is empty.
        for (int sd = 0; sd < 2; ++sd) {
          const int n = std::max<int>(1, state.armholeSideCurveCount[sd][kUpperCurve]);
          state.trimEnds[sd][0] = state.armholeSideCurves[sd][kUpperCurve][n - 1][0];
          state.trimEnds[sd][1] = state.armholeSideCurves[sd][kUpperCurve][n - 1][1];
        }
        ArmholeTrim(state, kTrimDerivedOnly, armhole);
        int16_t ignored = 0;
        // Refreshes the numbers during the drag without waiting. The flag is down when no armhole
        // screen is running, and then no panel is brought up.
        if (g_screenUp) ArmholeScreen(state, false, ignored);
      }
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      ArmholeDraw(state, kDrawAll, true);
      if (in.kind == SleeveDragInput::kLeft) break;
    }
    store::PromptTextShow(nullptr);
    if (ended) return;
    Step(state, files);
    // The cap was built on the armhole before the move. Clearing this sends a later request for
    // the sleeve bottom through the eye stage first.
    state.capBuilt = 0;
  }
}

// The order matters: the zones need the joined curves, and the layout needs the box that the join
// derives. A failure in the join or the zones returns 1 before the view is touched.
int16_t ArmholeSetup(SleeveToolState& state, ArmholeValues& armhole, ValueHandle front,
                     ValueHandle back, ValueHandle frontNotches, ValueHandle backNotches,
                     ValueHandle origin) {
  if (ArmholeJoin(state, armhole, front, back, origin) != 0) return 1;
  if (ArmholeNotchZones(state, armhole, frontNotches, backNotches) != 0) return 1;
  TrimSettingCheck(state);
  SleeveToolLayout(state, kLayoutArmhole);
  return 0;
}

// Lays the panel out and, with wait, turns the user's answers into one act for ArmholeScreenRun;
// sub carries the number of the item chosen. Answers that lead to no act lay the panel out again,
// so labels and fields then show the record as it is now.
int16_t ArmholeScreen(SleeveToolState& state, bool wait, int16_t& sub) {
  sub = 0;
  for (;;) {
    state.item.frameAdjustOn = kFrameAdjustScreen;
    const std::vector<Field> fields = Build(state);
    if (!wait) {
      // Laid out only, the panels show but wait for nothing: clicks in the
      // drawing must reach the picks and drags that follow, not the panel
      // fields.
      display::PanelInputActiveSet(false);
      return kActNone;
    }
    g_screenUp = true;
    int16_t panel = 0, item = 0;
    const ValueHandle value = display::PanelsWait(1, &panel, &item);
    // A value for which code 4 answers non-zero is dealt with on the spot: it is passed on, the
    // drawing is renewed and the screen waits again, with no act for the caller.
    if (!store::ValueIsEmpty(value) && display::ValueCommandCode(4, value) != 0) {
      display::ValueCommandCode(2, value);
      display::ValueCommandCode(0);
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      ArmholeDraw(state, kDrawAll, true);
      continue;
    }
    display::ValueCommandCode(0);
    if (item < 1) continue;
    sub = item;
    switch (panel) {
      case kApply: {
        const ReadBack r = ValuesRead(state, fields);
        // One act is returned even when several groups changed, trim before shoulder before
        // totals. The typed values are all in the record by then, so the act chosen works with the
        // others too.
        if (r.trim) return kActTrimValues;
        if (r.shoulder) return kActShoulderValues;
        if (r.totals && state.item.armholeNotchMode != kNotchesPicked) return kActLength;
        // With picked notches a changed total has to be spread over the zones, so the zone screen
        // is opened from here and the loop goes on.
        if (r.totals) AdjustmentZoneScreen(state);
        continue;
      }
      case kUndoButtons: return kActUndo;
      case kFileList: return kActFile;
      case kFinishList: {
        static const int16_t kFinish[] = {kActCreate, kActEye, kActSleeveBottom, kActLeave};
        if (item <= 4) return kFinish[item - 1];
        continue;
      }
      case kJpgList: return kActPhoto;
      case kNotchList: return kActNotches;
      case kMeasureButton: return kActMeasure;
      case kButtons: {
        static const int16_t kActs[] = {kActLength, kActPointMove, kActTrimPosition,
                                        kActInitialise};
        if (item <= 4) return kActs[item - 1];
        continue;
      }
      default: continue;
    }
  }
}

// Runs the stage until an act leaves it. Returns the stage to go to next, or 0 when the set-up
// failed, the pattern was written or the user left; a placement from the settings file passes its
// own non-zero result on. In the switch, break leads to the undo step at the end of the loop,
// while continue skips it.
int16_t ArmholeScreenRun(SleeveToolState& state, int16_t mode, ArmholeValues& armhole,
                         ValueHandle front, ValueHandle back, ValueHandle frontNotches,
                         ValueHandle backNotches, ValueHandle origin, StoredCreation& creation,
                         SleeveConstruction& frame, OverlayOutlines& overlay,
                         SleeveSettingsFiles& files) {
  struct Down {
    // Takes the flag down on every return, so a point move from elsewhere does not lay out this
    // panel.
    ~Down() { g_screenUp = false; }
  } down;
  // Read before the loop, because the acts below clear capBuilt; the way to the eye needs to know
  // whether it was set at the start.
  const bool capBuiltOnEntry = state.capBuilt != 0;
  state.toolStage = kStageArmhole;
  // Marks the heap before the stage makes anything. The picks passed in are older than this mark,
  // so Initialise can return to it and build from them again.
  store::ValueHeapSlot(store::kHeapSlotSave, kStageSlot);
  // On a return to the screen nothing is joined or trimmed anew: the record and armhole are taken
  // as they stand.
  bool build = mode != kScreenAgain;
  // A creation from stored settings applies the entry once, to the armhole
  // first built from the picks.
  bool apply = mode == kScreenWithSettings || mode == kScreenSizeExpansion;
  for (;;) {
    if (build) {
      if (ArmholeSetup(state, armhole, front, back, frontNotches, backNotches, origin) != 0)
        return 0;
      ArmholeTrim(state, kTrimFromValues, armhole);
      // The adjustment needs the flag at 1 here; the screen sets it to 2 whenever it is laid out.
      state.item.frameAdjustOn = 1;
      ArmholeFrameAdjust(state, kFrameAdjust, 0, nullptr);
      SleeveToolLayout(state, kLayoutArmhole);
      Step(state, files);
      store::ValueHeapSlot(store::kHeapSlotSave, kActionSlot);
      // Comes after the first undo step, so the armhole as built from the picks remains a state to
      // go back to. apply is then cleared, and a later Initialise rebuilds without the stored
      // entry.
      if (apply)
        StoredSettingsApply(state, kStageArmhole, creation, armhole, frame, overlay, files,
                            frontNotches, backNotches);
      apply = false;
      build = false;
    } else {
      SleeveToolLayout(state, kLayoutArmhole);
    }
    // Saved again because the stored settings are applied after the first save; whatever they
    // leave on the heap must lie before the mark to outlast the restore at the start of each
    // round.
    store::ValueHeapSlot(store::kHeapSlotSave, kActionSlot);
    bool again = false;
    while (!again) {
      store::ValueHeapSlot(store::kHeapSlotRestore, kActionSlot);
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      ArmholeDraw(state, kDrawAll, true);
      int16_t sub = 0;
      const int16_t act = ArmholeScreen(state, true, sub);
      // All acts but these four mark the cap as out of date, even one that is broken off later.
      // The four need the old value: the sleeve bottom tests it, and undo brings its own.
      if (act != kActUndo && act != kActFile && act != kActEye && act != kActSleeveBottom)
        state.capBuilt = 0;
      // Kept from before the act, because the trim acts put them back after trimming.
      const float offsets[4] = {state.item.bottomToSp[0], state.item.bottomToSp[1],
                                state.item.provisionalToSp[0], state.item.provisionalToSp[1]};
      auto forced = [&state](auto&& call) {
        state.item.frameAdjustOn = 1;
        call();
      };
      switch (act) {
        case kActLength:
          forced([&state] { ArmholeFrameAdjust(state, kFrameAdjust, 0, nullptr); });
          break;
        case kActPointMove: ArmholePointMove(state, armhole, files); continue;
        case kActInitialise:
          // The state is recorded before it is thrown away, so that Initialise itself can be
          // undone.
          Step(state, files);
          store::ValueHeapSlot(store::kHeapSlotRestore, kStageSlot);
          build = true;
          again = true;
          continue;
        case kActUndo:
          // A non-zero answer goes straight back to the screen. Otherwise the record may now
          // belong to another stage, which is returned to the caller; within this stage the
          // derived trim values are renewed.
          if (SleeveUndo(state, files, sub == 1 ? kUndoBack : kUndoForward) != 0) continue;
          if (state.toolStage == kStageEye || state.toolStage == kStageSleeve)
            return state.toolStage;
          ArmholeTrim(state, kTrimDerivedOnly, armhole);
          continue;
        case kActTrimPosition:
        case kActTrimValues:
          if (ArmholeTrim(state, act == kActTrimPosition ? kTrimDigitised : kTrimFromValues,
                          armhole) != 0)
            continue;
          // The typed offsets win over whatever the trim left. The frame is then set from them,
          // and the values derived from the trim are computed once more because the frame has
          // moved.
          state.item.bottomToSp[0] = offsets[0];
          state.item.bottomToSp[1] = offsets[1];
          state.item.provisionalToSp[0] = offsets[2];
          state.item.provisionalToSp[1] = offsets[3];
          ArmholeFrameFromValues(state);
          ArmholeTrim(state, kTrimDerivedOnly, armhole);
          break;
        case kActShoulderValues: ArmholeFrameFromValues(state); break;
        case kActFile:
          if (sub == 1) {
            SleeveSettingsFile(state, files, kSettingsRegister, 0);
            continue;
          }
          if (sub == 2) {
            // The placement starts from the heap as it was on entry to the stage. A result of 0
            // means nothing was placed, and the screen goes on.
            store::ValueHeapSlot(store::kHeapSlotRestore, kStageSlot);
            const int16_t placed =
                SleeveSettingsPlace(state, kPlaceFileAtPoint, 1, armhole, overlay, files);
            if (placed != 0) return placed;
          }
          continue;
        case kActPhoto:
          if (sub == 6 || sub == 7) {
            // Choice 6 gives 0 and choice 7 gives 1, the value PhotoLinesApply tests for the dark
            // colour.
            state.photoLineColour = static_cast<int16_t>(sub - 6);
          } else if (sub >= kPhotoPlace && sub <= kPhotoHide) {
            const int16_t status = PhotoCommand(state, sub);
            if ((sub == kPhotoPlace || sub == kPhotoFit) && status == 0 && state.photoShown == 1) {
              // The shoulder point the photograph shows, and the armhole
              // brought onto it.
              state.shoulderPoint[0] = state.photoRefFitted[1][0];
              state.shoulderPoint[1] = state.photoRefFitted[1][1];
              forced([&state] { ArmholeFrameAdjust(state, kFrameAdjust, 0, nullptr); });
            }
          }
          break;
        case kActNotches:
          if (sub == 1) {
            ValueHandle fn = store::Input().Pick(T(SleeveText::kPickFrontNotches), kNotchPickCount);
            ValueHandle bn = store::Input().Pick(T(SleeveText::kPickBackNotches), kNotchPickCount);
            if (store::ValueCount(fn) != 2 || store::ValueCount(bn) != 2) {
              NotchBoxShow();
              // A failed pick falls back to heights, so the mode never claims notches that were
              // not given.
              state.item.armholeNotchMode = kNotchHeights;
              continue;
            }
            state.item.armholeNotchMode = kNotchesPicked;
            // The zones are computed only after the dialog was accepted, since they are to use the
            // amounts set in it.
            if (AdjustmentDistribution(state, kZonesDialog) != 0) continue;
            ArmholeNotchZones(state, armhole, fn, bn);
            continue;
          }
          if (sub == 2) {
            state.item.armholeNotchMode = kNotchHeights;
            continue;
          }
          AdjustmentDistribution(state, kZonesDialog);
          break;
        case kActMeasure: MeasureRun(state, frame, overlay); continue;
        case kActCreate: ArmholeDraw(state, kDrawWrite, true); return 0;
        case kActEye: {
          // The stage's heap values are given up first. The side curves are then joined from the
          // points in the record, so they need none of them.
          store::ValueHeapSlot(store::kHeapSlotRestore, kStageSlot);
          ArmholeDraw(state, kDrawSideCurves, true);
          Step(state, files);
          // A rotated eye left by the sleeve takes its kept offsets back.
          if (capBuiltOnEntry && state.capBuilt == 0 && state.sleeveBuilt == 1 &&
              std::fabs(state.item.eyeRotation) > 0.01f) {
            state.item.frontCapOffsetX = state.item.capOffsetsSaved[0];
            state.item.frontCapOffsetY = state.item.capOffsetsSaved[1];
            state.item.backCapOffsetX = state.item.capOffsetsSaved[2];
            state.item.backCapOffsetY = state.item.capOffsetsSaved[3];
          }
          return kStageEye;
        }
        case kActSleeveBottom:
          // An unchanged armhole still has a valid cap, and the sleeve can follow at once.
          // Otherwise the user is told, the eye's armhole curves are renewed and the eye stage
          // comes first.
          if (state.capBuilt != 0) {
            Step(state, files);
            return kStageSleeve;
          }
          // The eye was changed here: it is fitted again before the sleeve.
          store::Input().MessageBoxShow(T(SleeveText::kEyeRemade), T(SleeveText::kFinishBottom),
                                        platform::ui::MB_OK);
          ArmholeDraw(state, kDrawSideCurves, true);
          return kStageEye;
        case kActLeave: return 0;
        default: break;
      }
      // Reached through break alone, so each act that ran to its end leaves exactly one undo step
      // here.
      Step(state, files);
    }
  }
}

}  // namespace sleeve
