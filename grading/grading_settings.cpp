// Grading's parameter files, the size colours and the size differences.
#include "grading/grading_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "formula/formula.h"
#include "files/device_settings.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/grading_input.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/par_file.h"

namespace grading {

namespace {

// Keeps grading's mark level, size colours and size-difference settings in one shared object,
// fills it from parameter files, and works out the per-size amounts that are shown or drawn.
// Stored values are checked as they are loaded, and the setters write most changes straight back.
// Until a load has run, the object holds its start values, with every colour 0. The difference
// table and the formula pass both take their base from BaseFor and run over the range of the
// current size table. Formulas also need the grading check sheet, which the table's load modes
// fetch.
constexpr int16_t kLevelDefault = 2;
constexpr float kNoAmount = 9999.0f;
constexpr float kZeroAmount = 0.0001f;
constexpr int kRowFloats = kGradingSizes;
// Value 107 (index 106): 2 draws the elements of sizes 1-100 in their size's colour.
constexpr int kColourDrawValue = 106;
constexpr int16_t kColourDrawBySize = 2;

int16_t ParRead(const char* name, int16_t* shorts, int16_t count) {
  return store::ParFileReadWrite(kParRead, GradingParPath(name).c_str(), nullptr, 0, nullptr, 0, 0,
                                 shorts, count);
}
int16_t ParWrite(const char* name, int16_t* shorts, int16_t count) {
  return store::ParFileReadWrite(kParWrite, GradingParPath(name).c_str(), nullptr, 0, nullptr, 0, 0,
                                 shorts, count);
}

// Default and repair of size-colour value v (1-based) outside 1 to 15.
struct ColourRule {
  int16_t fallback, repair;
};
// Default and repair differ for sizes 1 to 100: without a file they get 13, but a stored value
// outside 1 to 15, say 40, becomes 15. Value 103 has the repair -1, which ColoursRepair takes as
// leave alone, so its default 0 survives.
ColourRule ColourRuleOf(int v) {
  switch (v) {
    case 101: return {14, 14};
    case 102: return {15, 15};
    case 103: return {0, -1};  // kept as it is
    case 104: return {11, 11};
    case 105: return {12, 12};
    default: return {13, 15};
  }
}

void ColoursDefault(int16_t* c) {
  for (int v = 1; v <= 105; ++v) c[v - 1] = ColourRuleOf(v).fallback;
  c[105] = 1;
  c[106] = 1;
}

void ColoursRepair(int16_t* c) {
  for (int v = 1; v <= 105; ++v) {
    const ColourRule rule = ColourRuleOf(v);
    if ((c[v - 1] < 1 || c[v - 1] > 15) && rule.repair >= 0) c[v - 1] = rule.repair;
  }
  if (c[105] != 1 && c[105] != 2) c[105] = 1;
  if (c[106] != 1 && c[106] != 2) c[106] = 1;
}

// Both ends are held inside the columns of the amount arrays. SizeLast may be 0, below SizeFirst,
// and loops from first to last then do nothing.
int SizeFirst() { return std::clamp<int>(files::SizeCodeTableCurrent().first, 1, kGradingSizes); }
int SizeLast() { return std::clamp<int>(files::SizeCodeTableCurrent().last, 0, kGradingSizes); }

void DiffSettingsRead() {
  int16_t v[2] = {1, 1};
  // A failed read puts both values back to 1, whatever it left in v. After a good read each value
  // is checked on its own, so a bad mode does not reset the detail.
  if (ParRead("$$gsasun", v, 2) != 0) v[0] = v[1] = 1;
  GradingSettingsCurrent().diffMode = (v[0] == 1 || v[0] == 2) ? v[0] : int16_t{1};
  GradingSettingsCurrent().detail = (v[1] >= 1 && v[1] <= 3) ? v[1] : int16_t{1};
}

void DiffSettingsWrite() {
  int16_t v[2] = {GradingSettingsCurrent().diffMode, GradingSettingsCurrent().detail};
  ParWrite("$$gsasun", v, 2);
}

// The base size for the conversions: outside the size range the current
// size stands in.
int16_t BaseFor() {
  int16_t b = GradingSettingsCurrent().baseSize;
  if (b < SizeFirst() || b > SizeLast()) b = store::DrawAttrsCurrent().size;
  return b;
}

bool NoAmount(const float* values, int rows, int s) {
  for (int r = 0; r < rows; ++r)
    if (std::fabs(values[r * kRowFloats + s - 1]) >= kZeroAmount) return false;
  return true;
}

}  // namespace

// One instance, built at the first call. A reset assigns over it, so pointers into it, such as the
// one SizeColours returns, stay valid.
GradingSettings& GradingSettingsCurrent() {
  static GradingSettings s;
  return s;
}

std::string GradingParPath(const char* name, const char* extension) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, extension, path);
  return path;
}

// ---- mark level ----

void GradingMarkLevelLoad() {
  int16_t level = kLevelDefault;
  if (ParRead("$$cutdsp", &level, 1) != 0 || level < 0 || level > 2) {
    level = kLevelDefault;
    ParWrite("$$cutdsp", &level, 1);
  }
  GradingSettingsCurrent().level = level;
}

void GradingMarkLevelSet(int16_t level) {
  GradingSettingsCurrent().level = std::clamp<int16_t>(level, 0, 2);
  // Level 0 stays in memory only, so the next GradingMarkLevelLoad brings back the last level
  // written.
  if (GradingSettingsCurrent().level > 0) ParWrite("$$cutdsp", &GradingSettingsCurrent().level, 1);
}

// ---- size colours ----

int16_t* SizeColours() { return GradingSettingsCurrent().colours; }

int16_t SizeColourOf(int16_t size) {
  const int16_t* c = GradingSettingsCurrent().colours;
  if (c[kColourDrawValue] != kColourDrawBySize || size < 1 || size > kGradingSizes) return 0;
  const int16_t colour = c[size - 1];
  return colour >= 1 && colour <= 15 ? colour : int16_t{0};
}

int16_t SizeColoursLoad() {
  int16_t* c = GradingSettingsCurrent().colours;
  // The defaults replace all 107 values, so nothing of a failed read remains, and they pass the
  // repair unchanged.
  if (ParRead("$$scolor", c, kSizeColourValues) != 0) ColoursDefault(c);
  ColoursRepair(c);
  return 0;
}

int16_t SizeColoursSave() {
  return ParWrite("$$scolor", GradingSettingsCurrent().colours, kSizeColourValues);
}

namespace {

constexpr int kColourPage = 9;
constexpr int kColourFirstPageSize = 41;
enum ColourFormAnswer : int16_t {
  kColourEnd = 0,
  kColourLastPage = 1,
  kColourFirstPage = 2,
  kColourBack = 3,
  kColourOn = 4,
  kColourClose = 6,
};

void ColoursEdit() {
  int16_t* c = GradingSettingsCurrent().colours;
  const int first = SizeFirst(), last = std::max(SizeLast(), first);
  int page = c[105] == 2 ? 1 : kColourFirstPageSize;
  // The last page is placed to end on the last size: with sizes 1 to 60 it starts at 52.
  const int lastPage = std::max(first, last - kColourPage + 1);
  for (;;) {
    // Keeps all nine rows inside the 100 sizes, so the highest start is 92.
    page = std::clamp(page, 1, kGradingSizes - kColourPage + 1);
    char texts[kColourPage][80] = {};
    float numbers[kColourPage + 1] = {};
    for (int i = 0; i < kColourPage; ++i) {
      const int s = page + i;
      // Names are copied as six bytes, and the zeroed array ends the text after them. Sizes
      // outside the table get blanks but still carry their colour number.
      std::memset(texts[i], ' ', 6);
      if (s >= first && s <= last)
        std::memcpy(texts[i], files::SizeCodeTableCurrent().names[s - 1], 6);
      numbers[i] = c[s - 1];
    }
    numbers[kColourPage] = c[106];
    int16_t choices[1] = {0};
    const int16_t answer = display::PanelDialogRun("sys$colr", 0, 1, &texts[0][0], 0, numbers, 1,
                                                   choices, {kColourPage, kColourPage + 1, 1});
    // The numbers of such a run are dropped, because the arrays are filled afresh from the stored
    // colours. An answer of -1 goes on: its numbers are stored and the default case leaves the
    // form.
    if (answer < 0 && answer != -1) continue;  // a command ended the form: shown again
    // Clamping comes before the cast, since converting a float beyond the range of int16_t is
    // undefined. The limits leave a wrong entry recognisable: 250 becomes 99, which ColoursRepair
    // turns into 15. NaN and infinity keep the old colour.
    for (int i = 0; i < kColourPage; ++i)
      if (std::isfinite(numbers[i]))
        c[page + i - 1] = static_cast<int16_t>(std::clamp(numbers[i], -1.0f, 99.0f));
    if (std::isfinite(numbers[kColourPage]))
      c[106] = static_cast<int16_t>(std::clamp(numbers[kColourPage], 0.0f, 9.0f));
    ColoursRepair(c);
    switch (answer) {
      case kColourLastPage: page = lastPage; break;
      case kColourFirstPage: page = first; break;
      case kColourBack: page = std::max(first, page - kColourPage); break;
      case kColourOn: page = std::min(lastPage, page + kColourPage); break;
      default: return;
    }
  }
}

}  // namespace

// The file is read again first, so colours changed only in memory are lost, even in mode 1.
int16_t SizeColorSet(int16_t mode) {
  SizeColoursLoad();
  if (mode == 1) ColoursEdit();
  SizeColoursSave();
  if (mode == 1) display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return 0;
}

// ---- size differences ----

int16_t SizeDifferenceTable(int16_t mode, int16_t cls, float* values, float* display) {
  // The setting modes return from this switch without touching values or display, so null may be
  // passed with them. Only kDiffToDisplay and kDiffToValues go on to the rows.
  switch (mode) {
    case kDiffLoad:
    case kDiffLoadAgain:
      DiffSettingsRead();
      if (GradingSettingsCurrent().detail > 1) GradingSheetTemp(kSheetTempRead);
      return GradingSettingsCurrent().diffMode;
    case kDiffShowValues:
    case kDiffShowDifferences:
      // The mode number carries the setting: 2 and 3 give diffMode 1 and 2, and further down 6 to
      // 8 give detail 1 to 3. Renumbering the enum would break both sums.
      GradingSettingsCurrent().diffMode = static_cast<int16_t>(mode - 1);
      DiffSettingsWrite();
      return 0;
    case kDiffDetail1:
    case kDiffDetail2:
    case kDiffDetail3:
      GradingSettingsCurrent().detail = static_cast<int16_t>(mode - 5);
      DiffSettingsWrite();
      return 0;
    case kDiffToDisplay:
    case kDiffToValues: break;
    default: return 0;
  }
  const int16_t b = BaseFor();
  // Refused before any row is written, in plain value mode too. A base of 101 to 199 passes
  // although no column holds it: the last size then keeps its own value and the others count from
  // there.
  if (b < 1 || b > 199) return 1;
  const int rows = cls >= 4 ? 2 : 1;
  const int first = SizeFirst(), last = SizeLast();
  for (int r = 0; r < rows; ++r) {
    float* v = values + r * kRowFloats;
    float* d = display + r * kRowFloats;
    if (GradingSettingsCurrent().diffMode != 2) {
      for (int s = first; s <= last; ++s)
        (mode == kDiffToDisplay ? d : v)[s - 1] = (mode == kDiffToDisplay ? v : d)[s - 1];
      continue;
    }
    if (mode == kDiffToDisplay) {
      // Each size is compared with its neighbour on the base's side, and the base keeps its value.
      // With base 38 and values 1, 2, 3, 5 for sizes 36 to 39, the display gets -1, -1, 3, 2.
      for (int s = first; s <= last; ++s) {
        float diff = v[s - 1];
        if (s > b && s - 1 >= first) diff = v[s - 1] - v[s - 2];
        if (s < b && s + 1 <= last) diff = v[s - 1] - v[s];
        // The test takes in both rows, so a size is marked 9999 in x and y together or in neither.
        d[s - 1] = NoAmount(values, rows, s) ? kNoAmount : diff;
      }
    } else {
      auto amount = [&](int s) {
        return std::fabs(d[s - 1] - kNoAmount) < 0.001f ? 0.0f : d[s - 1];
      };
      // The 9999 mark gives 0 whatever the neighbour holds. The next size outwards then adds to
      // that 0, just as the display had subtracted an amount near 0.
      auto valueOf = [&](int s, float neighbour) {
        return std::fabs(d[s - 1] - kNoAmount) < 0.001f ? 0.0f : neighbour + amount(s);
      };
      // Rebuilding runs outwards from the base because each sum needs its neighbour's finished
      // value: -1, -1, 3, 2 with base 38 gives 38 = 3, 39 = 5, 37 = 2 and then 36 = 1.
      if (b >= first && b <= last) v[b - 1] = amount(b);
      for (int s = std::max(b + 1, first); s <= last; ++s)
        v[s - 1] = valueOf(s, s - 1 >= first ? v[s - 2] : 0.0f);
      for (int s = std::min(b - 1, last); s >= first; --s)
        v[s - 1] = valueOf(s, s + 1 <= last ? v[s] : 0.0f);
    }
  }
  return 0;
}

int16_t GradingFormulaValuesCompute(GradingPointRecord& record) {
  if (GradingSettingsCurrent().detail <= 1) return 1;
  // "$" names read the base size.
  const int16_t base = BaseFor();
  const CheckSheetTable& sheet = CheckSheet(kGradingSheet);
  const int first = SizeFirst(), last = SizeLast();
  bool failed = false;
  for (int r = 0; r < std::clamp<int>(record.rowCount, 0, kGradingRowsMax) && !failed; ++r) {
    // Rows without a formula keep the amounts stored in the record.
    if (record.rowFlag[r] == 0 || record.rowTextLength[r] <= 0) continue;
    std::fill(record.values[r], record.values[r] + kGradingSizes, 0.0f);
    for (int s = first; s <= last; ++s) {
      // The count is tested first, so no flag beyond the sheet's sizes is read. Skipped sizes keep
      // the 0 filled in above.
      if (s > sheet.sizeCount || sheet.sizeFlags[s - 1] == 0) continue;
      float v = 0.0f;
      if (formula::FormulaEvaluate(
              record.rowText[r], record.rowTextLength[r], &v,
              {formula::kFormulaNamesCheckSheet, static_cast<int16_t>(s), base}) != 0) {
        record.values[r][s - 1] = 0.0f;
        // Ends the whole pass: sizes already worked out stay, the rest of this row stays 0 and
        // later rows keep their stored amounts. With the detail at 1, further points return at the
        // top until it is loaded or set again.
        GradingSettingsCurrent().detail = 1;
        failed = true;
        break;
      }
      record.values[r][s - 1] = v;
    }
  }
  // Drawn rows carry the amounts of every size the table shows.
  record.valuesPerRow = std::max<int16_t>(record.valuesPerRow, static_cast<int16_t>(last));
  return 0;
}

std::string GradingSheetFolder() { return files::DataFolder(); }

int16_t GradingSheetTemp(int16_t mode) {
  const std::string folder = GradingSheetFolder();
  if (mode == kSheetTempRead) {
    const int16_t r = CheckSheetFileIo(kSheetRead, kSheetGrading, folder.c_str(), "$$temp");
    // Without this, formulas would go on reading whatever sheet was loaded before.
    if (r != 0) CheckSheetClear(kGradingSheet);
    return r;
  }
  if (mode == kSheetTempWrite) {
    CheckSheetFileIo(kSheetWrite, kSheetGrading, folder.c_str(), "$$temp");
    return 0;
  }
  return 0;
}

// Only the memory is reset; the parameter files stay, so the next load brings their values back.
void GradingSettingsReset() { GradingSettingsCurrent() = GradingSettings{}; }

}  // namespace grading
