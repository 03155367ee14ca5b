// The grading check sheet sent to the spreadsheet program.
#include "grading/checksheet/check_sheet_export.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "files/sheet_script.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"

namespace grading {

namespace {

// ScriptFileOpen's modes: the script made anew, and closed.
constexpr int16_t kScriptCreate = 1;
constexpr int16_t kScriptClose = -1;

// Script codes of the layout.
constexpr int16_t kCenter = 2;
constexpr int16_t kBoldOn = 1;
constexpr int16_t kStyleLeaveOut = -1;  // italic and underline are not written
constexpr int16_t kLineContinuous = 1;
constexpr int16_t kLineDashed = 2;
constexpr int16_t kLineWeight = 2;
constexpr int16_t kHeadFill = 7;
constexpr int16_t kIntegerDigits = 1;
constexpr int16_t kDecimals = 3;
// A value counts as filled only above this amount, whatever its sign.
constexpr float kNearZero = 0.0001f;
constexpr int kSizeNameBytes = 6;

constexpr int16_t kFirstRow = 3;  // the first row of the table's body
constexpr int16_t kHeadRow = 2;

// A stored text of n bytes as the script takes it: zeros become blanks.
std::string Stored(const char* text, int n) {
  // Takes all n bytes, past a first zero too, so the text has exactly the length given to the
  // script call: "AB" and two zeros become "AB" and two blanks.
  std::string s(text, static_cast<size_t>(n));
  std::replace(s.begin(), s.end(), '\0', ' ');
  return s;
}

// Where the first refused line stopped the writing (0 while all went well).
struct Writer {
  // Keeps the first non-zero status. Callers still test it before each write, because the
  // argument, which does the writing, is evaluated before this operator is entered.
  int16_t status = 0;
  void operator()(int16_t written) {
    if (status == 0) status = written;
  }
};

}  // namespace

// Chooses the rows and size columns, then hands them to CheckSheetScriptExport. Returns 1 for a
// selector out of range, otherwise the result of that call.
int16_t CheckSheetExport(int16_t selector, int16_t listed, bool* converterFailed) {
  if (converterFailed != nullptr) *converterFailed = false;
  if (selector < 0 || selector > kExportSelectorMax) return 1;
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  const int n = std::clamp<int>(t.itemCount, 0, kCheckItemsMax);
  const int rows = std::clamp<int>(listed, 0, kCheckItemsMax);
  // Row indexes into the sheet, in sheet order, not copies of the rows.
  std::vector<int> exported;
  // kExportListed takes the first listed rows; any other selector takes all rows whose kind equals
  // it, wherever they stand.
  for (int r = 0; r < n; ++r)
    if (selector == kExportListed ? r < rows : t.kinds[r] == selector) exported.push_back(r);
  const int current = store::DrawAttrsCurrent().size;
  std::vector<SheetExportColumn> columns;
  for (int s = 1; s <= kCheckSizesMax; ++s) {
    // The current size always gets a column, even with no values. Another size needs at least one
    // exported row above the limit: 0.00005 in every row leaves it out, a single 0.5 brings it in.
    bool out = s == current;
    for (int r : exported) out = out || std::fabs(t.values[r][s - 1]) > kNearZero;
    if (out)
      columns.push_back(
          {s - 1, Stored(files::SizeCodeTableCurrent().names[s - 1], kSizeNameBytes)});
  }
  return CheckSheetScriptExport(t, exported, rows, columns, converterFailed);
}

// Writes the script column by column, then the layout, and starts the converter only if every step
// succeeded. After the first refused line the remaining writes are skipped.
int16_t CheckSheetScriptExport(const CheckSheetTable& t, const std::vector<int>& exported,
                               int listed, const std::vector<SheetExportColumn>& columns,
                               bool* converterFailed) {
  if (converterFailed != nullptr) *converterFailed = false;
  const int rows = std::clamp<int>(listed, 0, kCheckItemsMax);
  if (files::ScriptFileOpen(kScriptCreate, kCheckSheetScript) != 0) return 1;
  using namespace files;
  Writer w;
  // Three columns for number, name and tag stand before the sizes, so four sizes make column 7 the
  // last.
  const int16_t last = static_cast<int16_t>(columns.size() + 3);
  // The body starts in row 3, so ten listed rows end in row 12. The row numbers and the borders go
  // by the listed count, the names, tags and values by the exported rows.
  const int16_t bottom = static_cast<int16_t>(rows + 2);
  w(ScriptColumnWidth(1, 5.0f));
  for (int16_t k = 1; k <= rows && w.status == 0; ++k)
    w(ScriptCellInt(1, static_cast<int16_t>(k + 2), k));
  if (w.status == 0) w(ScriptEchalign(1, kCenter));
  const std::string nameHead = SheetLines("ckhelp2")[0], tagHead = SheetLines("ckhelp3")[0];
  if (w.status == 0)
    w(ScriptCellText(2, kHeadRow, nameHead.c_str(), static_cast<int32_t>(nameHead.size())));
  if (w.status == 0) w(ScriptColumnWidth(2, 15.0f));
  for (size_t i = 0; i < exported.size() && w.status == 0; ++i) {
    const std::string name = Stored(t.names[exported[i]], kCheckNameBytes);
    w(ScriptCellText(2, static_cast<int16_t>(kFirstRow + i), name.c_str(), kCheckNameBytes));
  }
  if (w.status == 0)
    w(ScriptCellText(3, kHeadRow, tagHead.c_str(), static_cast<int32_t>(tagHead.size())));
  if (w.status == 0) w(ScriptColumnWidth(3, 10.0f));
  for (size_t i = 0; i < exported.size() && w.status == 0; ++i) {
    const std::string tag = Stored(t.tags[exported[i]], kCheckTagBytes);
    w(ScriptCellText(3, static_cast<int16_t>(kFirstRow + i), tag.c_str(), kCheckTagBytes));
  }
  // Raised before each use, so the first size lands in column 4, where the number format below
  // also begins.
  int16_t column = 3;
  for (const SheetExportColumn& c : columns) {
    if (w.status != 0) break;
    // An index outside the value table is passed over before the column is raised, so it leaves no
    // gap.
    if (c.index < 0 || c.index >= kCheckSizesMax) continue;
    ++column;
    std::string name = c.heading;
    // The call is given a fixed length, so a shorter heading is padded to six bytes and a longer
    // one cut.
    name.resize(kSizeNameBytes, ' ');
    w(ScriptCellText(column, kHeadRow, name.c_str(), kSizeNameBytes));
    for (size_t i = 0; i < exported.size() && w.status == 0; ++i)
      w(ScriptCellReal(column, static_cast<int16_t>(kFirstRow + i), t.values[exported[i]][c.index],
                       "%f"));
  }
  if (w.status == 0) w(ScriptNumberFormat(4, kFirstRow, last, bottom, kIntegerDigits, kDecimals));
  if (w.status == 0)
    w(ScriptFontStyle(2, kHeadRow, last, kHeadRow, kBoldOn, kStyleLeaveOut, kStyleLeaveOut));
  if (w.status == 0) w(ScriptHAlign(2, kHeadRow, last, kHeadRow, kCenter));
  if (w.status == 0) w(ScriptBorderBottom(1, kFirstRow, last, bottom, kLineDashed, kLineWeight));
  if (w.status == 0) w(ScriptBorderTop(1, kHeadRow, last, kHeadRow, kLineContinuous, kLineWeight));
  if (w.status == 0)
    w(ScriptBorderBottom(1, kHeadRow, last, kHeadRow, kLineContinuous, kLineWeight));
  // Comes after the dashed lines, which cover the bottom row too, to close the table with a
  // continuous one.
  if (w.status == 0) w(ScriptBorderBottom(1, bottom, last, bottom, kLineContinuous, kLineWeight));
  if (w.status == 0) w(ScriptBorderLeft(1, kHeadRow, last, bottom, kLineContinuous, kLineWeight));
  if (w.status == 0)
    w(ScriptBorderRight(last, kHeadRow, last, bottom, kLineContinuous, kLineWeight));
  if (w.status == 0) w(ScriptPatternRgb(1, kHeadRow, last, kHeadRow, kHeadFill));
  // Closed even after a refused write, so the script is not left open. A failure to close returns
  // 1 ahead of any status the writer kept.
  if (files::ScriptFileOpen(kScriptClose, kCheckSheetScript) != 0) return 1;
  if (w.status != 0) return w.status;
  const int16_t started = files::SheetConverterStart(kCheckSheetScript);
  // Lets the caller tell a converter that did not start from a script that was not written, as
  // both return a non-zero status.
  if (started != 0 && converterFailed != nullptr) *converterFailed = true;
  return started;
}

void CheckSheetExportRun(int16_t selector, int16_t listed) {
  bool converterFailed = false;
  const int16_t status = CheckSheetExport(selector, listed, &converterFailed);
  CheckSheetExportTell(status, converterFailed);
}

void CheckSheetExportTell(int16_t status, bool converterFailed) {
  if (status == 0) return;
  // A converter that cannot be started tells the user itself; a script
  // that could not be written whole is told here.
  if (!converterFailed) {
    const std::vector<std::string> box = SheetLines("ckexp1", 42);
    store::Input().MessageBoxShow(box[0].c_str(), box[1].c_str(),
                                  platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
  }
}

}  // namespace grading
