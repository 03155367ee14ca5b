// The information table of the sleeve tool.
#include "sleeve/settings/info_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/element_add.h"
#include "display/panels/panels.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/sleeve_texts.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/file_io.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using S = SleeveToolState;

// How a row prints its values: one, front and back, or width and height.
enum Cols : int { kOne = 1, kFrontBack = 2, kWidthHeight = -2 };

// One item of the table: get fills v[0], and v[1] as well when cols asks for two values. The same
// rows supply the toggles of the panel and the lines of the printed table, so an item added to a
// section appears in both.
struct Row {
  SleeveText label;
  Cols cols;
  void (*get)(const S&, float v[2]);
};

// The rows of the three sections, in slot order.
const std::vector<Row>& Section(int section) {
  // A row's index is its flag slot in InfoSettings and in the stored file, so inserting or moving
  // a row would make saved choices apply to other items; a new row belongs at the end of its
  // section. No section may have more than kInfoRowSlots rows, the size of the flag arrays. Front
  // and back pairs are given front first, and InfoTableLayout turns them round where needed.
  static const std::vector<Row> rows[kInfoSections] = {
      {
          {SleeveText::kInfoBodyAh, kFrontBack,
           [](const S& s, float v[2]) { v[0] = s.frontArmholeLength, v[1] = s.backArmholeLength; }},
          {SleeveText::kInfoAdjust, kFrontBack,
           [](const S& s, float v[2]) {
             v[0] = s.item.frontAdjustTotal, v[1] = s.item.backAdjustTotal;
           }},
          {SleeveText::kInfoAhLength, kFrontBack,
           [](const S& s, float v[2]) {
             v[0] = s.item.armholeLengthSet[0], v[1] = s.item.armholeLengthSet[1];
           }},
          {SleeveText::kInfoLengthDiff, kFrontBack,
           [](const S& s, float v[2]) {
             v[0] = s.armholeLengthDiff[0], v[1] = s.armholeLengthDiff[1];
           }},
          {SleeveText::kInfoTotalAh, kOne,
           [](const S& s, float v[2]) { v[0] = s.eyeArmholeTotalLength; }},
          {SleeveText::kInfoAhHeight, kOne, [](const S& s, float v[2]) { v[0] = s.armholeHeight; }},
          {SleeveText::kInfoBottomSp, kWidthHeight,
           [](const S& s, float v[2]) {
             v[0] = s.item.bottomToSp[0], v[1] = s.item.bottomToSp[1];
           }},
          {SleeveText::kInfoApexSp, kWidthHeight,
           [](const S& s, float v[2]) {
             v[0] = s.item.provisionalToSp[0], v[1] = s.item.provisionalToSp[1];
           }},
          {SleeveText::kInfoBottomWidth, kFrontBack,
           [](const S& s, float v[2]) {
             v[0] = s.item.frontBottomWidth, v[1] = s.item.backBottomWidth;
           }},
          {SleeveText::kInfoAhWidth, kOne, [](const S& s, float v[2]) { v[0] = s.armholeWidth; }},
      },
      {
          {SleeveText::kInfoCapLength, kOne,
           [](const S& s, float v[2]) { v[0] = s.capTotalLength; }},
          {SleeveText::kInfoTotalEase, kOne, [](const S& s, float v[2]) { v[0] = s.totalEase; }},
          {SleeveText::kInfoCapHeight, kOne, [](const S& s, float v[2]) { v[0] = s.capHeight; }},
          {SleeveText::kInfoCapWidth, kOne, [](const S& s, float v[2]) { v[0] = s.capWidth; }},
          {SleeveText::kInfoSleeveWidth, kOne,
           [](const S& s, float v[2]) { v[0] = s.sleeveWidth; }},
          {SleeveText::kInfoCapTop, kOne,
           [](const S& s, float v[2]) { v[0] = s.item.capTopOffset; }},
          {SleeveText::kInfoBottom, kOne,
           [](const S& s, float v[2]) { v[0] = s.item.sleeveBottomOffset; }},
          {SleeveText::kInfoUpperNotch, kFrontBack,
           [](const S& s, float v[2]) {
             v[0] = s.item.upperNotchLine[0], v[1] = s.item.upperNotchLine[1];
           }},
          {SleeveText::kInfoLowerNotch, kFrontBack,
           [](const S& s, float v[2]) {
             v[0] = s.item.lowerNotchLine[0], v[1] = s.item.lowerNotchLine[1];
           }},
          {SleeveText::kInfoUpperDiff, kOne,
           [](const S& s, float v[2]) { v[0] = s.item.upperLineDiff; }},
          {SleeveText::kInfoLowerDiff, kOne,
           [](const S& s, float v[2]) { v[0] = s.item.lowerLineDiff; }},
          {SleeveText::kInfoUpperEase, kFrontBack,
           [](const S& s, float v[2]) { v[0] = s.actualEase[0][0], v[1] = s.actualEase[1][0]; }},
          {SleeveText::kInfoMiddleEase, kFrontBack,
           [](const S& s, float v[2]) { v[0] = s.actualEase[0][1], v[1] = s.actualEase[1][1]; }},
          {SleeveText::kInfoLowerEase, kFrontBack,
           [](const S& s, float v[2]) { v[0] = s.actualEase[0][2], v[1] = s.actualEase[1][2]; }},
          {SleeveText::kInfoCentreDiff, kOne,
           [](const S& s, float v[2]) { v[0] = s.centreLineDiff; }},
          {SleeveText::kInfoOverlap, kFrontBack,
           [](const S& s,
              float v[2]) { v[0] = s.item.frontCapOffsetX, v[1] = s.item.backCapOffsetX; }},
          {SleeveText::kInfoReturnA, kFrontBack,
           [](const S& s,
              float v[2]) { v[0] = s.item.frontCapOffsetY, v[1] = s.item.backCapOffsetY; }},
          {SleeveText::kInfoReturnSleeve, kFrontBack,
           [](const S& s,
              float v
                  [2]) { v[0] = s.item.frontCapCentreOffsetY, v[1] = s.item.backCapCentreOffsetY; }},
      },
      {
          {SleeveText::kInfoLength, kOne,
           [](const S& s, float v[2]) { v[0] = s.item.sleeveLength; }},
          {SleeveText::kInfoCuffWidth, kOne,
           [](const S& s, float v[2]) { v[0] = s.item.cuffWidth; }},
          {SleeveText::kInfoCuffSwing, kOne,
           [](const S& s, float v[2]) { v[0] = s.item.cuffSwing; }},
          {SleeveText::kInfoElbowDrop, kOne,
           [](const S& s, float v[2]) { v[0] = s.item.elbowDrop; }},
          {SleeveText::kInfoElbowShape, kFrontBack,
           [](const S& s,
              float v[2]) { v[0] = s.item.elbowShape[0], v[1] = s.item.elbowShape[1]; }},
          {SleeveText::kInfoElbowWidth, kOne, [](const S& s, float v[2]) { v[0] = s.elbowWidth; }},
          {SleeveText::kInfoUpperTurn, kFrontBack,
           [](const S& s, float v[2]) { v[0] = s.item.turnBacks[0], v[1] = s.item.turnBacks[2]; }},
          {SleeveText::kInfoLowerTurn, kFrontBack,
           [](const S& s, float v[2]) { v[0] = s.item.turnBacks[1], v[1] = s.item.turnBacks[3]; }},
          {SleeveText::kInfoVent, kOne, [](const S& s, float v[2]) { v[0] = s.item.ventLength; }},
          {SleeveText::kInfoRotation, kOne,
           [](const S& s, float v[2]) { v[0] = s.item.eyeRotation; }},
          {SleeveText::kInfoSeamEase, kFrontBack,
           [](const S& s, float v[2]) { v[0] = s.frontSeamStretch, v[1] = s.backSeamEase; }},
          {SleeveText::kInfoCuffSlope, kOne,
           [](const S& s, float v[2]) { v[0] = s.cuffSlopeAmount; }},
      },
  };
  return rows[section];
}

constexpr SleeveText kSectionTitles[kInfoSections] = {
    SleeveText::kInfoSection1, SleeveText::kInfoSection2, SleeveText::kInfoSection3};

// These sizes and the column widths below are multiples of the text height, so the whole table
// grows with it: at height 2 the item column is 8.2 wide and the value column 13.
constexpr float kLabelSize = 0.55f, kValueSize = 0.45f;
constexpr float kItemColumn = 4.1f, kValueColumn = 6.5f, kDoubleLine = 0.05f;
// Smaller text heights are replaced by 1, since a zero height would fold the table into a single
// line.
constexpr float kSmallest = 0.001f;
constexpr int16_t kCentred = 2;
constexpr int16_t kInfoSlot = 15;
// The shorter form of "$$asoutflg.par": the height, the title switch and
// the first 32 flags.
constexpr int32_t kInfoShortFileBytes = 70;
// A height of 4 bytes, a title switch of 2 and 32 flags of 2 bytes make up the 70 bytes.
constexpr int16_t kInfoShortFileFlags = 32;

std::string InfoPath() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$asoutflg", ".par", path);
  return path;
}

// Three decimals in at least six characters, so 2.5 is padded with one blank before 2.500.
std::string Number(float v) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%6.3f", static_cast<double>(v));
  return text;
}

// The third section is printed once the sleeve is built; its toggles can be set in the panel
// before that.
bool Printed(const S& s, int section) { return section < 2 || s.sleeveBuilt == 1; }

// The panel of mode 0.
enum InfoPanel : int16_t {
  kLabels = 1,
  kTogglesFirst = 2,  // one per section
  // The three sections take panels 2, 3 and 4, so a fourth would collide with this number.
  kHeightField = 5,
  kTitleChoice = 6,
  kButtons = 7,
};
// The numbers follow the order of the names in PanelBuild and must change with it.
enum InfoButton : int16_t { kAll = 1, kClearAll = 2, kDone = 3, kCancelPanel = 4 };
constexpr int16_t kSectionWidth = 14, kHeightChars = 5;

const char* T(SleeveText t) { return SleeveTextGet(t); }

// Sets the sections side by side from columns 1, 16 and 31 and the options below the longest. With
// 18 rows as the longest, the options stand on row 21 and the buttons on row 23 of a dialog of 24
// rows.
void PanelBuild(const InfoSettings& st) {
  int longest = 0;
  for (int sec = 0; sec < kInfoSections; ++sec) longest = std::max(longest, InfoRowCount(sec));
  const auto optionsRow = static_cast<int16_t>(longest + 3);
  PanelDialogPlace(T(SleeveText::kInfoTitle), kSectionWidth * kInfoSections + 4,
                   static_cast<int16_t>(optionsRow + 3));
  for (int sec = 0; sec < kInfoSections; ++sec) {
    const auto column = static_cast<int16_t>(1 + sec * (kSectionWidth + 1));
    PanelCellAdd(kLabels, 1, column, kSectionWidth, T(kSectionTitles[sec]), 0);
    const auto panel = static_cast<int16_t>(kTogglesFirst + sec);
    int16_t on[kInfoRowSlots] = {};
    const std::vector<Row>& rows = Section(sec);
    for (size_t r = 0; r < rows.size(); ++r) {
      PanelCellAdd(panel, static_cast<int16_t>(2 + r), column, kSectionWidth, T(rows[r].label));
      on[r] = st.flags[sec][r] == 1 ? 1 : 0;
    }
    display::PanelChoicesDefine(panel, display::kPanelToggle, -1, 0, nullptr, on);
  }
  PanelCellAdd(kLabels, optionsRow, 1, 12, T(SleeveText::kInfoTextHeight), 0);
  PanelCellAdd(kLabels, optionsRow, 21, 8, T(SleeveText::kInfoTitles), 0);
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  PanelNumberRow(kHeightField, optionsRow, {13}, kHeightChars, &st.height);
  PanelCellAdd(kTitleChoice, optionsRow, 29, 5, T(SleeveText::kInfoYes));
  PanelCellAdd(kTitleChoice, optionsRow, 35, 5, T(SleeveText::kInfoNo));
  int16_t chosen = st.titles == 2 ? 2 : 1;
  display::PanelChoicesDefine(kTitleChoice, display::kPanelRadio, -1, 0, nullptr, &chosen);
  const auto buttons = static_cast<int16_t>(optionsRow + 2);
  const SleeveText names[4] = {SleeveText::kInfoAll, SleeveText::kInfoClear,
                               SleeveText::kSettingDone, SleeveText::kCancel};
  for (int16_t k = 0; k < 4; ++k)
    PanelCellAdd(kButtons, buttons, static_cast<int16_t>(1 + 11 * k), 10, T(names[k]));
  PanelButtonsDefine(kButtons);
}

// Takes over what the panel holds; where a read fails or the title choice is out of range, the
// former setting stays.
void PanelRead(InfoSettings& st) {
  for (int sec = 0; sec < kInfoSections; ++sec) {
    int16_t on[kInfoRowSlots] = {};
    int16_t count = 0, changed = 0;
    if (display::PanelValuesGet(static_cast<int16_t>(kTogglesFirst + sec), on, &count, &changed) !=
        0)
      continue;
    // Bounded by the rows of the section as well as by the count returned, so flags in slots
    // without a row keep their stored value.
    for (int r = 0; r < std::min<int>(count, InfoRowCount(sec)); ++r)
      st.flags[sec][r] = on[r] != 0 ? 1 : 0;
  }
  PanelNumbersRead(kHeightField, &st.height, 1);
  int16_t choice[2] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(kTitleChoice, choice, &count, &changed) == 0 &&
      (choice[0] == 1 || choice[0] == 2))
    st.titles = choice[0];
}

void FlagsSet(InfoSettings& st, int16_t value) {
  for (int sec = 0; sec < kInfoSections; ++sec)
    for (int r = 0; r < InfoRowCount(sec); ++r) st.flags[sec][r] = value;
}

// Looks at all three sections, including one that Printed would leave out of the table.
bool AnyChosen(const InfoSettings& st) {
  for (int sec = 0; sec < kInfoSections; ++sec)
    for (int r = 0; r < InfoRowCount(sec); ++r)
      if (st.flags[sec][r] == 1) return true;
  return false;
}

// The settings stay in st while the panel is rebuilt, so a typed height outlives the buttons that
// set or clear the flags. The file is written on Done alone; Cancel returns 1 and leaves it
// unchanged.
int16_t PanelRun() {
  InfoSettings st = InfoSettingsRead();
  for (;;) {
    PanelBuild(st);
    int16_t panel = 0, item = 0;
    if (!PanelAnswerWait(panel, item)) continue;
    PanelRead(st);
    if (!AnyChosen(st)) continue;
    if (panel != kButtons) return 0;
    switch (item) {
      case kAll: FlagsSet(st, 1); continue;
      case kClearAll: FlagsSet(st, 0); continue;
      case kDone:
        // Negative heights are caught here too and stored as 1.
        if (st.height < kSmallest) st.height = 1.0f;
        InfoSettingsWrite(st);
        return 0;
      case kCancelPanel: return 1;
      default: continue;
    }
  }
}

int16_t TableWrite(SleeveToolState& state) {
  store::ValueHeapSlot(store::kHeapSlotSave, kInfoSlot);
  const store::ValueHandle at = store::Input().Point(T(SleeveText::kInfoPositionPrompt), 1);
  geometry::PointF p;
  // Without a position nothing is added to the drawing and the result is 1.
  if (!geometry::ValuePointGet(store::ValueListItems(at, 1, 1), p)) return 1;
  // The settings are read from the file again, so the table follows the choices last saved by the
  // panel.
  const InfoTable table = InfoTableLayout(state, InfoSettingsRead(), p.x, p.y);
  for (const InfoLine& l : table.lines) display::LineElementAdd(l.x1, l.y1, l.x2, l.y2);
  // Centred both ways, so the position of an InfoText is the middle of its text; InfoTableLayout
  // places the texts on that understanding.
  for (const InfoText& t : table.texts)
    display::TextElementAdd(t.x, t.y, t.size, kCentred, kCentred, t.text.data(),
                            static_cast<int16_t>(t.text.size()));
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 0;
}

}  // namespace

// With all rows switched on, a run without a settings file prints every item, and flags missing
// from a short file count as on.
InfoSettings::InfoSettings() {
  for (auto& section : flags) std::fill(section, section + kInfoRowSlots, int16_t{1});
}

InfoSettings InfoSettingsRead() {
  InfoSettings st;
  int16_t titles = 0;
  int16_t flags[kInfoSections * kInfoRowSlots] = {};
  float height = 0;
  // The file as written here holds all 60 flags (126 bytes); one of 70
  // bytes holds the first 32 of them, and the flags it lacks keep their
  // default.
  const std::string path = InfoPath();
  // The file size tells the two forms apart, so that a short file is not asked for more flags than
  // it holds.
  const int16_t stored = store::FileSizeGet(path.c_str()) == kInfoShortFileBytes
                             ? kInfoShortFileFlags
                             : int16_t{kInfoSections * kInfoRowSlots};
  // The file is read into locals, so a failure returns plain defaults and no half filled settings.
  if (store::ParFileReadWrite(store::kParRead, path.c_str(), &height, 1, &titles, 1, 2, flags,
                              stored) != 0)
    return InfoSettings{};
  st.height = std::isfinite(height) ? height : 1.0f;
  st.titles = titles == 2 ? 2 : 1;
  // From the flat number to section and slot, at 20 slots a section: flag 31, the last of the
  // short form, goes to section 31 / 20 = 1, slot 31 % 20 = 11. A stored value other than 1
  // switches the row off.
  for (int k = 0; k < stored; ++k)
    st.flags[k / kInfoRowSlots][k % kInfoRowSlots] = flags[k] == 1 ? 1 : 0;
  return st;
}

int16_t InfoSettingsWrite(const InfoSettings& st) {
  float height = st.height;
  int16_t titles = st.titles;
  // The sections one after another, spare slots included, the order that InfoSettingsRead splits
  // up again. All 60 flags are written, so a short file becomes a full one when it is saved.
  int16_t flags[kInfoSections * kInfoRowSlots];
  std::memcpy(flags, st.flags, sizeof flags);
  return store::ParFileReadWrite(store::kParWrite, InfoPath().c_str(), &height, 1, &titles, 1, 2,
                                 flags, kInfoSections * kInfoRowSlots) == 0
             ? 0
             : 1;
}

int InfoRowCount(int section) { return static_cast<int>(Section(section).size()); }

// Only works out the lines and texts; TableWrite draws them. It runs from the top edge down, with
// y at the lower edge of what is already laid out, and x0 is the left edge.
InfoTable InfoTableLayout(const SleeveToolState& s, const InfoSettings& st, float x0, float y0) {
  InfoTable out;
  const float h = std::fabs(st.height) < kSmallest ? 1.0f : st.height;
  // At height 1 and x0 0 the columns meet at 4.1 and the table ends at 10.6; the middle of the
  // value column, where pairs are divided, is 7.35.
  const float xL = x0, xM = x0 + kItemColumn * h, xR = xM + kValueColumn * h;
  const float xC = (xM + xR) / 2;
  auto text = [&out](float x, float y, float size, std::string t) {
    out.texts.push_back(InfoText{x, y, size, std::move(t)});
  };
  auto line = [&out](float x1, float y1, float x2, float y2) {
    out.lines.push_back(InfoLine{x1, y1, x2, y2});
  };
  // The number of chosen rows in the fullest section that will be printed.
  int most = 0;
  for (int sec = 0; sec < kInfoSections; ++sec) {
    if (!Printed(s, sec)) continue;
    int n = 0;
    for (int r = 0; r < InfoRowCount(sec); ++r) n += st.flags[sec][r] == 1;
    most = std::max(most, n);
  }
  // The fullest section alone sets the top edge: 18 chosen rows at height 1 put it 21 above the
  // given point. From there the table runs down as far as its sections need.
  const float yT = y0 + static_cast<float>(most + 3) * h;
  // With the front on the right the back's value comes first.
  const bool backFirst = s.bodyOrientation == 1;
  char values[96] = {};
  // The header text is itself the format, so it must take three strings: the word for the values
  // and the two sides in the order printed.
  std::snprintf(values, sizeof values, T(SleeveText::kInfoValueHeader), T(SleeveText::kInfoValue),
                T(backFirst ? SleeveText::kInfoBack : SleeveText::kInfoFront),
                T(backFirst ? SleeveText::kInfoFront : SleeveText::kInfoBack));
  float y = yT - h;
  text((xL + xM) / 2, y + h / 2, kLabelSize * h, T(SleeveText::kInfoItemHeader));
  text((xM + xR) / 2, y + h / 2, kLabelSize * h, values);
  line(xM, yT, xM, y);
  line(xL, yT, xR, yT);
  for (int sec = 0; sec < kInfoSections; ++sec) {
    if (!Printed(s, sec)) continue;
    line(xL, y, xR, y);
    line(xL, y + kDoubleLine * h, xR, y + kDoubleLine * h);
    if (st.titles == 1) {
      text((xL + xR) / 2, y - h / 2, kLabelSize * h, T(kSectionTitles[sec]));
      y -= h;
      line(xL, y, xR, y);
      line(xL, y + kDoubleLine * h, xR, y + kDoubleLine * h);
    }
    // The line between the columns starts here, below the title, because the title runs across
    // both columns.
    const float top = y;
    const std::vector<Row>& rows = Section(sec);
    for (size_t r = 0; r < rows.size(); ++r) {
      if (st.flags[sec][r] != 1) continue;
      const Row& row = rows[r];
      float v[2] = {};
      row.get(s, v);
      // Front and back pairs are turned round to match the header; width and height keep their
      // order.
      if (row.cols == kFrontBack && backFirst) std::swap(v[0], v[1]);
      const float mid = y - h / 2;
      text((xL + xM) / 2, mid, kLabelSize * h, T(row.label));
      // A single value is centred in the whole value column; a pair gets half of it each, with a
      // dividing line one row high.
      if (row.cols == kOne) {
        text((xM + xR) / 2, mid, kValueSize * h, Number(v[0]));
      } else {
        text((xM + xC) / 2, mid, kValueSize * h, Number(v[0]));
        text((xC + xR) / 2, mid, kValueSize * h, Number(v[1]));
        line(xC, y, xC, y - h);
      }
      y -= h;
      line(xL, y, xR, y);
    }
    // With no row chosen in the section y is still at top, and there is nothing to divide.
    if (y < top) line(xM, top, xM, y);
  }
  // The outer edges come last, when y has reached the bottom of the table.
  line(xL, yT, xL, y);
  line(xR, yT, xR, y);
  return out;
}

// kEyeInfoShow edits the stored settings and does not touch the state; other modes print the table
// with the settings as stored, so the panel need not have run before.
int16_t EyeInfoOutput(SleeveToolState& state, int16_t mode) {
  return mode == kEyeInfoShow ? PanelRun() : TableWrite(state);
}

}  // namespace sleeve
