// The display settings of the pattern variables.
#include "macros/variables/var_params.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/input/input_state.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panels.h"
#include "macros/variables/var_marks.h"
#include "macros/variables/var_messages.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_tables.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace macros {

namespace {

// Holds the display settings of the marks and the panel, loads and saves them as one record, and
// runs the form that edits them. The form works on a copy, which replaces gSettings only once
// VarSettingsClamp finds nothing left to correct; loading clamps too. The row count is also kept
// in VarState, from which the panel reads it, so both places are set together.
VarDisplaySettings gSettings;

std::string ParPath() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$varparam", ".par", path);
  return path;
}

// One field list serves both directions: the writer fills the bytes before the file call, the
// reader takes them apart after it. A failed read leaves s unchanged.
int16_t SettingsFileIo(int16_t mode, VarDisplaySettings& s) {
  uint8_t bytes[kVarParamBytes] = {};
  if (mode != store::kParRead) VarDisplaySettingsFields(store::LeFieldWriter{bytes}, s);
  const int16_t status = store::ParFileReadWrite(mode, ParPath().c_str(), nullptr, 0, bytes, 1,
                                                 kVarParamBytes, nullptr, 0);
  if (mode == store::kParRead && status == 0)
    VarDisplaySettingsFields(store::LeFieldReader{bytes}, s);
  return status;
}

}  // namespace

// Hands out the live record: the panel's hide and restore modes change markDisplay directly
// through it.
VarDisplaySettings& VarSettings() { return gSettings; }

bool VarSettingsClamp(VarDisplaySettings& s, int16_t clientHeight, bool* rowsCut) {
  bool changed = false;
  if (rowsCut) *rowsCut = false;
  // A NaN or out-of-range size from a damaged file comes back into range.
  if (!(s.textSize >= kVarTextSizeMin)) {
    // The negated test above also catches NaN, for which every comparison is false.
    s.textSize = kVarTextSizeMin;
    changed = true;
  } else if (s.textSize > kVarTextSizeMax) {
    s.textSize = kVarTextSizeMax;
    changed = true;
  }
  if (s.rows > kVarRowsMax) {
    s.rows = kVarRowsMax;
    changed = true;
  } else if (s.rows < kVarRowsMin) {
    s.rows = kVarRowsMin;
    changed = true;
  }
  // Runs after the general limits: 25 rows on a client area 700 pixels high become 20, then 6, and
  // only this second cut sets rowsCut.
  if (clientHeight <= kVarSmallScreenHeight && s.rows > kVarRowsSmallScreen) {
    s.rows = kVarRowsSmallScreen;
    changed = true;
    if (rowsCut) *rowsCut = true;
  }
  return changed;
}

int16_t VarParamsEdit(int16_t mode) {
  if (mode == kVarParamsLoad) {
    VarDisplaySettings s;
    // A failed read gives a complete set of defaults, never a partly filled one.
    if (SettingsFileIo(store::kParRead, s) != 0) s = VarDisplaySettings{};
    const int16_t height = display::ScreenMetricsCurrent().clientHeight;
    if (height <= kVarSmallScreenHeight) s.rows = kVarRowsSmallScreen;
    // A file's rows and text size index the panel and size the marks.
    VarSettingsClamp(s, height);
    gSettings = s;
    VarState().rowsPerPage = s.rows;
    // Written back so that the file holds the corrected values; a failed write is ignored.
    SettingsFileIo(store::kParWrite, gSettings);
    return 0;
  }
  return VarParamsDialog();
}

namespace {

// Marks on (flag 1) or off (2) for the selected rows or all rows of the
// current list; only records whose flag field holds a flag are touched.
void MarkFlagsSet(int16_t flag, bool selectedOnly) {
  const VarListControl c = VarControl();
  // Erased before the flags change, while the records still say which marks are on.
  if (flag == 2) VarMarksDraw(kVarMarksEraseAll, 0);
  for (int i = 1; i <= c.count[c.current - 1]; ++i) {
    if (selectedOnly && VarState().selectOrder[i - 1] == 0) continue;
    VarRecord r = VarGet(c.current, i);
    // Text records and mark states from 5 up hold no on/off flag here and must keep their value.
    if (r.HasText() || r.markState >= 5) continue;
    r.markState = flag;
    VarPut(c.current, i, r);
  }
  if (selectedOnly) {
    // The selection is used up by the command, so the next one starts with no rows selected.
    std::fill(std::begin(VarState().selectOrder), std::end(VarState().selectOrder), int16_t{0});
    VarState().selectLast = 0;
  }
}

}  // namespace

int16_t VarParamsDialog() {
  VarPanelDraw(kVarPanelErase);
  const VarListControl before = VarControl();
  const int16_t calculator = VarPanel().calculatorShown;
  VarListControl c = before;
  c.panelShown = 0;
  VarControlPut(c);
  VarPanel().calculatorShown = 0;
  const VarDisplaySettings kept = gSettings;
  VarDisplaySettings edit = gSettings;
  const int16_t height = display::ScreenMetricsCurrent().clientHeight;
  bool write = false;
  // Each pass shows the form again from edit, so colour choices, mark commands, defaults and
  // corrected values all appear in it.
  for (;;) {
    int16_t choices[6] = {};
    choices[1] = edit.markDisplay == kVarMarksHidden ? 2 : 1;
    for (int k = 0; k < kVarMarkKinds; ++k) choices[2 + k] = edit.kindShown[k] == 1 ? 1 : 0;
    float numbers[2] = {edit.textSize, static_cast<float>(edit.rows)};
    const int16_t answer =
        display::PanelDialogRun("sys$mvar", 0, 1, nullptr, 0, numbers, 2, choices, {0, 2, 6, 0});
    // Taken over before the answer is looked at, so that typed values survive when a button only
    // reopens the form.
    edit.markDisplay = choices[1] == 2 ? kVarMarksHidden : kVarMarksShown;
    for (int k = 0; k < kVarMarkKinds; ++k) edit.kindShown[k] = choices[2 + k] == 1 ? 1 : 0;
    edit.textSize = numbers[0];
    // A typed row count is truncated; out of any range it is clamped below.
    const float rows = std::isfinite(numbers[1]) ? std::trunc(numbers[1]) : 0.0f;
    // Limited before the conversion, since a float outside the int16_t range has no defined
    // result: 7.9 gives 7, a million gives 1000 and is later cut to 20.
    edit.rows = static_cast<int16_t>(std::clamp(rows, -1000.0f, 1000.0f));
    if (answer >= 1 && answer <= kVarMarkKinds) {
      edit.colour[answer - 1] = static_cast<int32_t>(
          display::ColourChoose(static_cast<platform::ui::ColorRef>(edit.colour[answer - 1])));
      continue;
    }
    if (answer >= 5 && answer <= 8) {
      // 5 and 6 switch marks on, 7 and 8 off; the odd answers take the selected rows, the even
      // ones all rows. The records change at once, whatever ends the form.
      MarkFlagsSet(answer <= 6 ? 1 : 2, answer == 5 || answer == 7);
      continue;
    }
    if (answer == 9) {
      edit = VarDisplaySettings{};
      continue;
    }
    if (answer == 10) {
      bool rowsCut = false;
      // Any correction shows the form again with the corrected values, so nothing is saved until
      // it is accepted unchanged.
      if (VarSettingsClamp(edit, height, &rowsCut)) {
        if (rowsCut) VarMessageShow("mvaparam1");
        continue;
      }
      write = true;
      break;
    }
    if (answer == 11) gSettings = kept;
    break;
  }
  if (write) {
    // Must run before gSettings changes, because the marks on the screen were drawn with the old
    // settings.
    for (int16_t l = 1; l <= kVarLists; ++l) VarMarkDraw(0, l, 0, kVarMarkErase);
    gSettings = edit;
    VarState().rowsPerPage = edit.rows;
    SettingsFileIo(store::kParWrite, gSettings);
  }
  // Read again, so that changes made to the control block while the form was open are kept.
  c = VarControl();
  c.panelShown = 1;
  VarControlPut(c);
  for (int16_t l = 1; l <= kVarLists; ++l) VarMarkDraw(0, l, 0, kVarMarkKindColour);
  // Set before the placement, as the panel's height depends on it.
  VarPanel().calculatorShown = calculator;
  VarPanelDraw(kVarPanelPlace);
  return 0;
}

}  // namespace macros
