// The table screen of coordinate grading: one row a size, an x and a y
// field a selected point; see coord_grade.h.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/draw/redraw_modes.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/points/coord_grade.h"

namespace grading {

namespace {

// Panels of the screen; the rows shown take two panels each from kRowFirst
// on (x, then y).
enum : int16_t {
  kRowsField = 1,
  kConfirm = 2,
  kPaging = 3,
  kSizeNames = 4,
  kPointNumbers = 5,
  kModeList = 6,
  kRowFirst = 7,
  kLabels = 60,
};

constexpr int16_t kCell = 12, kRow = 26;
constexpr int16_t kPointColumns = 13;  // columns a selected point takes
constexpr int16_t kFieldWidth = 6;
constexpr int16_t kValuesColumn = 8;
constexpr int16_t kTableTop = 3;
constexpr int16_t kCallerEdit = kCoordCallerPointEdit;
// The per-size point edit's second column pair (the copies' lengths) is
// shown for information: what is typed there is not taken back.
constexpr int kCallerEditInfo = 1;
constexpr int kHeads = 5;
constexpr int kMinColumns = 45;

// The sizes shown as rows, in size order.
std::vector<int16_t> RowSizes(const std::array<bool, kCoordSizes>& used) {
  std::vector<int16_t> out;
  for (int16_t s = 1; s <= kCoordSizes; ++s)
    if (used[static_cast<size_t>(s - 1)]) out.push_back(s);
  return out;
}

// A size outside the size range shows blank; a size without a name shows
// its number.
std::string RowName(int16_t size) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  if (t.first >= 1 && t.last >= t.first && (size < t.first || size > t.last)) return "";
  return SheetSizeName(size);
}

int16_t PanelOfRow(int row, bool y) {
  return static_cast<int16_t>(kRowFirst + 2 * row + (y ? 1 : 0));
}

struct Screen {
  int16_t caller = 1;
  int count = 0;
  const int16_t* numbers = nullptr;
  std::vector<int16_t> sizes;  // the rows
  int16_t first = 1;           // first shown row, 1-based
  CoordTableSettings settings;
  int shown = 0;  // rows on the screen now
};

void Build(Screen& s, const CoordOffsets& values) {
  const std::vector<std::string> texts = SheetLines("cdgamn1");
  // At least 42 columns, and room for the four paging buttons.
  const int columns = std::max<int>(kMinColumns, kPointColumns * s.count + kValuesColumn);
  s.shown = std::clamp<int>(static_cast<int>(s.sizes.size()) - (s.first - 1), 0, s.settings.rows);
  const int height = kTableTop + s.shown + 3;
  display::PanelsReset(display::kPanelsNewDialog);
  display::PanelPlace(1, 0, 0, static_cast<int16_t>(columns * kCell),
                      static_cast<int16_t>(height * kRow), texts[7].c_str(),
                      static_cast<int16_t>(texts[7].size()), 1, 1);

  // Rows shown and the table mode.
  SheetLabel(kLabels, 1, 1, texts[5]);
  display::PanelLayoutSet(1, 12, 0, 1, 15, 7);
  const float rows = s.settings.rows;
  display::PanelNumbersDefine(kRowsField, 1, 3, &rows);
  const std::vector<std::string> modes = SheetLines("cdgamn3");
  int16_t none = 0;
  SheetDropList(kModeList, 1, 18,
                {modes[static_cast<size_t>(s.settings.mode == kCoordModeDifference ? 1 : 0)],
                 modes[0], modes[1]},
                2, &none);

  // The point numbers of the selection, or the edit's column heads.
  if (s.caller == kCallerEdit) {
    // Over each value column its head (x and y of the offset, the copy's
    // length and its change), and the last head over the size names.
    const std::vector<std::string> heads = SheetLines("cdgamn2");
    const int valueHeads = std::min(2 * s.count, kHeads - 1);
    for (int k = 0; k < valueHeads; ++k)
      SheetLabel(
          kLabels, 2,
          static_cast<int16_t>(kValuesColumn + kPointColumns * (k / 2) + kFieldWidth * (k % 2)),
          heads[static_cast<size_t>(k)]);
    SheetLabel(kLabels, 2, 1, heads[static_cast<size_t>(kHeads - 1)]);
  } else if (s.count > 0) {
    SheetLabel(kLabels, 2, 1, texts[6]);
    std::vector<float> numbers;
    for (int i = 0; i < s.count; ++i) numbers.push_back(s.numbers[i]);
    display::PanelLayoutSet(2, kValuesColumn, -kPointColumns, 1, 15, 7);
    display::PanelNumbersDefine(kPointNumbers, static_cast<int16_t>(s.count), 5, numbers.data());
  }

  // The rows: the size's name, then x and y of every selected point.
  for (int r = 0; r < s.shown; ++r) {
    const int16_t size = s.sizes[static_cast<size_t>(s.first - 1 + r)];
    const int16_t row = static_cast<int16_t>(kTableTop + r);
    SheetLabel(kSizeNames, row, 1, RowName(size));
    for (int axis = 0; axis < 2; ++axis) {
      std::vector<float> v;
      for (int i = 0; i < s.count; ++i)
        v.push_back(values[static_cast<size_t>(i)][static_cast<size_t>(2 * (size - 1) + axis)]);
      display::PanelLayoutSet(row, static_cast<int16_t>(kValuesColumn + axis * kFieldWidth),
                              -kPointColumns, 1, 15, 7);
      if (s.count > 0)
        display::PanelNumbersDefine(PanelOfRow(r, axis == 1), static_cast<int16_t>(s.count),
                                    kFieldWidth, v.data());
    }
  }
  display::PanelChoicesDefine(kSizeNames, display::kPanelStatic, -1, 0, nullptr, nullptr);

  // Paging, then the confirm button.
  const int16_t below = static_cast<int16_t>(kTableTop + s.shown);
  SheetItems(kPaging, display::kPanelButton, below, 1, -11, 10,
             {texts[1], texts[2], texts[3], texts[4]});
  SheetItems(kConfirm, display::kPanelButton, static_cast<int16_t>(below + 1), 1, 0, 10,
             {texts[0]});
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Reads every number panel back into the values shown and the rows shown.
void FieldsRead(Screen& s, CoordOffsets& values) {
  int16_t count = 0, changed = 0;
  for (int r = 0; r < s.shown; ++r) {
    const int16_t size = s.sizes[static_cast<size_t>(s.first - 1 + r)];
    for (int axis = 0; axis < 2; ++axis) {
      float v[kCoordSelectMax + 1] = {};
      if (s.count == 0 ||
          display::PanelValuesGet(PanelOfRow(r, axis == 1), v, &count, &changed) != 0 ||
          count != s.count)
        continue;
      for (int i = 0; i < s.count; ++i)
        if (!(s.caller == kCallerEdit && i == kCallerEditInfo) && std::isfinite(v[i]) &&
            std::fabs(v[i]) <= kCoordValueMax)
          values[static_cast<size_t>(i)][static_cast<size_t>(2 * (size - 1) + axis)] = v[i];
    }
  }
  float rows[2] = {};
  if (display::PanelValuesGet(kRowsField, rows, &count, &changed) == 0 && count == 1 &&
      std::isfinite(rows[0]))
    s.settings.rows = static_cast<int16_t>(std::clamp(rows[0], 1.0f, 20.0f));
}

}  // namespace

int16_t CoordTablePage(int16_t action, int16_t first, int16_t shown, int16_t rows) {
  switch (action) {
    case kCoordPageFirst: first = 1; break;
    case kCoordPageLast: first = static_cast<int16_t>(rows - shown + 1); break;
    case kCoordPageBack: first = static_cast<int16_t>(first - shown); break;
    case kCoordPageOn: first = static_cast<int16_t>(first + shown); break;
    default: break;
  }
  first = std::max<int16_t>(first, 1);
  if (first > rows) first = static_cast<int16_t>(std::max(1, first - shown));
  return first;
}

int16_t CoordTableShow(int16_t caller, CoordOffsets& edit, int16_t& first, int count,
                       const int16_t* numbers, const std::array<bool, kCoordSizes>& used,
                       int16_t current) {
  Screen s;
  s.caller = caller;
  s.count = std::clamp(count, 0, kCoordSelectMax);
  s.numbers = numbers;
  s.sizes = RowSizes(used);
  s.settings = CoordTableSettingsRead();
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t lo = std::clamp<int16_t>(t.first, 1, kCoordSizes);
  const int16_t hi = std::clamp<int16_t>(t.last, lo, kCoordSizes);
  int16_t kept[2] = {};
  display::PanelOrigin(display::kOriginGet, kept);
  const auto end = [&](int16_t result) {
    display::PanelOrigin(display::kOriginSet, kept);
    return result;
  };
  const int16_t rowCount = static_cast<int16_t>(s.sizes.size());
  for (;;) {
    s.first = std::clamp<int16_t>(first, 1, std::max<int16_t>(rowCount, 1));
    CoordOffsets shown{};
    CoordTableConvert(kCoordToDisplay, caller, s.settings.mode, s.count, edit, shown, current, used,
                      lo, hi);
    Build(s, shown);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    const bool wheel = panel == kWheelBack || panel == kWheelOn;
    if (!wheel && !store::ValueIsEmpty(value) && display::ValueCommandCode(4, value) != 0) {
      // A command chosen over the screen is carried out; coordinate grading
      // shows the screen again unread, the per-size point edit ends with it
      // (the view may have changed: it gathers and shows again).
      display::ValueCommandCode(2, value);
      display::ValueCommandCode(0);
      if (caller == kCallerEdit) return end(panel);
      continue;
    }
    display::ValueCommandCode(0);
    FieldsRead(s, shown);
    CoordTableConvert(kCoordFromDisplay, caller, s.settings.mode, s.count, edit, shown, current,
                      used, lo, hi);
    CoordTableSettingsWrite(s.settings);
    s.settings = CoordTableSettingsRead();
    if (wheel || panel == kPaging) {
      const int16_t action =
          wheel ? int16_t{panel == kWheelBack ? kCoordPageBack : kCoordPageOn} : item;
      first = CoordTablePage(action, s.first, s.settings.rows, rowCount);
      continue;
    }
    if (panel == kModeList) {
      if (item == 1 || item == 2) {
        s.settings.mode = item == 2 ? kCoordModeDifference : kCoordModeAbsolute;
        CoordTableSettingsWrite(s.settings);
      }
      continue;
    }
    if (panel == kViewsRedraw) {
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      continue;
    }
    if (panel < 0) continue;
    if (panel == kRowsField || panel == kPointNumbers || panel >= kRowFirst) continue;
    first = s.first;
    return end(panel == kConfirm ? 1 : 0);
  }
}

}  // namespace grading
