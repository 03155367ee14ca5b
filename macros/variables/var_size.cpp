// The variable size table: measuring, the shown table, applying the
// changes size by size, the pitch and the spreadsheet script.
#include "macros/variables/var_size.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panels.h"
#include "files/sheet_script.h"
#include "geometry/values/value_access.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_defs.h"
#include "macros/variables/var_messages.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_screen.h"
#include "macros/variables/var_tables.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"

namespace macros {

namespace {

// Measures the variables of the current list in each size, converts the table to and from
// differences, and changes the pattern until it matches edited values. VarSizeTableLoad fills a
// table; a copy of it serves as the reference, and VarSizeModify applies the cells that differ
// from it, one variable and size at a time. Work in a size means making it current and
// re-evaluating, so the size on screen is shared state that SizeKeeper puts back. Table rows and
// columns count from 0, while records and size list entries count from 1. Pitch input edits the
// same table, and the export writes it as a sheet script.
constexpr float kChangeTolerance = 0.0001f;
constexpr const char* kSheetScript = "VAREXCL.PRM";

bool Changed(float now, float before) { return std::fabs(now - before) >= kChangeTolerance; }

// Limited to the table's columns, so a longer size list cannot lead to an index outside a row.
int16_t SizeCount() {
  return std::clamp<int16_t>(display::core::SizeListCount(), 0, kVarSizeColumns);
}

// The grading size on screen and the difference display, put back however
// the run that changed them ends.
class SizeKeeper {
 public:
  // The initialisers save the old settings before the body switches the difference display off;
  // values read while the object lives are evaluated without it.
  SizeKeeper() : size_(store::DrawAttrsCurrent().size), difference_(VarControl().difference) {
    VarListControl c = VarControl();
    c.difference = 0;
    VarControlPut(c);
  }
  ~SizeKeeper() {
    store::DrawAttrsCurrent().size = size_;
    // The control block is read afresh so that other fields changed during the run survive. The
    // last step re-evaluates in the restored size.
    VarListControl c = VarControl();
    c.difference = difference_;
    VarControlPut(c);
    VarApplyAll(0);
  }
  // A copy would restore the settings a second time when it is destroyed.
  SizeKeeper(const SizeKeeper&) = delete;
  SizeKeeper& operator=(const SizeKeeper&) = delete;

 private:
  int16_t size_;
  int16_t difference_;
};

// Takes a column from 0 and asks the size list from 1. The re-evaluation refreshes the values and
// links in VarState, which the callers read next.
void SizeMakeCurrent(int position) {
  store::DrawAttrsCurrent().size = display::core::SizeListEntry(static_cast<int16_t>(position + 1));
  VarApplyAll(0);
}

void Measure(VarSizeTable& table) {
  SizeKeeper keep;
  const VarListControl c = VarControl();
  const int list = c.current;
  const int n = std::clamp<int>(c.count[list - 1], 0, kVarSizeRows);
  // Presetting the whole table makes rows past the last variable and columns past the last size
  // read as having no value.
  for (auto& row : table.cell) std::fill(std::begin(row), std::end(row), kVarUnmeasured);
  const int16_t sizes = SizeCount();
  // Sizes form the outer loop because one evaluation yields the values of the whole list; the
  // other order would re-evaluate for each cell.
  for (int j = 0; j < sizes; ++j) {
    SizeMakeCurrent(j);
    for (int i = 0; i < n; ++i) table.cell[i][j] = VarState().values[list - 1][i];
  }
}

// The direction point of a measured variable in the size on screen: the
// far point on the record's axis (lengths) or its measured point (the
// others). False when the variable cannot be changed.
bool ReferenceOf(const VarRecord& r, int list, int index, PointF& reference) {
  VarMeasured m;
  VarMeasure(r.kind, VarState().links[list - 1][index - 1], r.choices, m);
  if (r.kind == store::kVarLength) {
    reference = VarAxisPoint(m.anchor, r.side);
    return true;
  }
  // Lengths have returned above, so this setting matters just for the other kinds: 3 refuses the
  // change, 2 takes the second measured point and other values the first.
  if (r.fixedPoint == 3) return false;
  reference = r.fixedPoint == 2 ? m.first[1] : m.first[0];
  return true;
}

std::string NameOf(const VarRecord& r) {
  std::string s(r.name, strnlen(r.name, kVarNameSignificant));
  return s.substr(0, s.find(' '));
}

// Asked once for each variable changed by hand: the variable shown in the
// pattern, then its name in a small dialog with, for lengths and distances,
// the direction its moving end takes. 1 to go on with *move, anything else
// skips the variable.
int16_t ApplyChoiceAsk(const VarRecord& r, int index, int16_t* move) {
  VarProcess(kVarShow, static_cast<int16_t>(index));
  constexpr int kSlot = 80;
  char texts[2][kSlot];
  std::memset(texts, ' ', sizeof texts);
  std::memcpy(texts[0], r.name, std::min<size_t>(sizeof r.name, kSlot));
  const bool direction = r.kind == store::kVarLength || r.kind == store::kVarDistance;
  // Preloaded with the present direction, so the dialog starts from it.
  int16_t choices[2] = {0, *move};
  const int16_t answer = direction ? display::PanelDialogRun("sys$mvap", 0, 1, &texts[0][0], 2,
                                                             nullptr, 0, choices, {1, 0, 2, 2})
                                   : display::PanelDialogRun("sys$mvaq", 0, 1, &texts[0][0], 2,
                                                             nullptr, 0, choices, {1, 0, 1, 2});
  if (answer != 1) return answer;
  // An answer outside the known directions leaves the caller's one in place. The test relies on
  // their codes running without a gap from horizontal to along the element.
  if (direction && choices[1] >= store::kVarMoveHorizontal &&
      choices[1] <= store::kVarMoveAlongElement)
    *move = choices[1];
  return 1;
}

// The per-point changes of a sum variable in one size: each definition
// point's element is made shorter by its value, its end on the side of the
// point's axis moving.
int16_t SumPointsApply(const VarDefinition& d, const VarRecord& r, int list, int index,
                       int position) {
  // Stays 1 until at least one element has been matched, then becomes 0; a later failure does not
  // turn it back.
  int16_t result = 1;
  int point = 0;
  for (int k = 0; k < kVarLinks && point < d.pointCount; ++k) {
    if (r.links[k] == 0 || r.choices[k] != store::kVarSumAdd) continue;
    const float change = d.pointValue[point][position];
    const int16_t axis = d.choice1[point];
    // Advanced before the tests that may skip the element, which keeps the definition's points in
    // step with the links. If the first and third links are additive and the second is not, they
    // use points 0 and 1.
    ++point;
    if (std::fabs(change) < kChangeTolerance || VarUndefined(change)) continue;
    const int16_t element = VarState().links[list - 1][index - 1][k];
    if (element == 0) continue;
    // Treats the single element as a length variable of its own, so the ordinary measuring and
    // matching can be used on it.
    const int16_t links[kVarLinks] = {element, 0, 0, 0, 0, 0};
    const int16_t choices[kVarLinks] = {store::kVarPointStart, 0, 0, 0, 0, 0};
    VarMeasured m;
    if (VarMeasure(store::kVarLength, links, choices, m) != 0) continue;
    const PointF reference = VarAxisPoint(m.anchor, axis);
    // A positive change shortens: an element measured at 20 with a change of 0.5 is matched to
    // 19.5, and a change of -0.5 makes it 20.5.
    if (VarGeometryMatch(store::kVarLength, links, choices, store::kVarMoveAlongElement, reference,
                         m.value - change) == 0)
      result = 0;
  }
  return result;
}

}  // namespace

// Gives the base size as a table column from 0, or -1 when it is not in the size list.
// VarSizeTableLoad then copies plain values, and VarPitchInput refuses to run.
int16_t VarBasePosition() {
  const int16_t found = display::core::SizeListFind(VarControl().baseSize);
  return found >= 1 ? static_cast<int16_t>(found - 1) : int16_t{-1};
}

int16_t VarSizeTableLoad(int16_t op, int16_t mode, VarSizeTable* table, VarSizeTable* shown,
                         int16_t base) {
  if (table == nullptr) return 1;
  if (op == kVarSizeMeasure) {
    Measure(*table);
    return 0;
  }
  if (shown == nullptr) return 1;
  const bool baseOk = base >= 0 && base < kVarSizeColumns;
  for (int i = 0; i < kVarSizeRows; ++i) {
    float* t = table->cell[i];
    float* d = shown->cell[i];
    if (op == kVarSizeToDisplay) {
      if (mode != kVarSizeDifferences || !baseOk) {
        std::copy(t, t + kVarSizeColumns, d);
        continue;
      }
      // With the base in column 1, the row 10, 12, 15 is shown as -2, 0, 3. If the base cell has
      // no value, the plain values are shown instead.
      const bool baseDefined = !VarUndefined(t[base]);
      for (int j = 0; j < kVarSizeColumns; ++j)
        d[j] = VarUndefined(t[j]) ? kVarUnmeasured : baseDefined ? t[j] - t[base] : t[j];
    } else if (op == kVarSizeFromDisplay) {
      if (mode != kVarSizeDifferences || !baseOk) {
        std::copy(d, d + kVarSizeColumns, t);
        continue;
      }
      // Without a base value the differences have nothing to count from:
      // the row stays as it was.
      if (VarUndefined(t[base])) continue;
      // The base cell is shown as 0, so a number entered there is a shift of the base and must be
      // added before the others are counted from it. With 10, 12, 15 stored and -2, 1, 3 shown,
      // the base becomes 13 and the row 11, 13, 16.
      if (!VarUndefined(d[base])) t[base] += d[base];
      for (int j = 0; j < kVarSizeColumns; ++j) {
        if (j == base) continue;
        t[j] = VarUndefined(d[j]) ? kVarUnmeasured : t[base] + d[j];
      }
    }
  }
  return 0;
}

// A record of 0 means the whole current list and a size of 0 all sizes. Both tables have to hold
// plain values, not differences, since the new cell is used as the target measure. Returns 0 once
// at least one change was matched, otherwise 1.
int16_t VarSizeModify(int16_t record, int16_t size, VarSizeTable* table,
                      const VarSizeTable* reference) {
  if (table == nullptr || reference == nullptr) return 1;
  int16_t result = 1;
  SizeKeeper keep;
  const VarListControl c = VarControl();
  const int list = c.current;
  const int n = std::clamp<int>(c.count[list - 1], 0, kVarSizeRows);
  const int16_t sizes = SizeCount();
  // A column from 0, with -1 standing for no filter.
  const int16_t filter =
      size == 0 ? int16_t{-1} : static_cast<int16_t>(display::core::SizeListFind(size) - 1);
  // A sum variable's definition screen fills it; its points then take the
  // changes it shares out.
  VarDefinitionWork definition;
  for (int index = 1; index <= n; ++index) {
    if (record != 0 && index != record) continue;
    VarRecord r = VarGet(list, index);
    const float* now = table->cell[index - 1];
    const float* before = reference->cell[index - 1];
    if (r.kind == store::kVarCorner) {
      // Corner cells are not applied as numbers; matching runs just when the whole list is
      // processed.
      if (record == 0) {
        // The table changes every size, so the corner is matched in all of them.
        VarCornerMatch(0, static_cast<int16_t>(list), static_cast<int16_t>(index));
        VarApplyAll(0);
      }
      continue;
    }
    if (r.kind == store::kVarSum) {
      int16_t changed = 0;
      for (int j = 0; j < sizes; ++j)
        changed = static_cast<int16_t>(changed + Changed(now[j], before[j]));
      // In a run over the whole list an unchanged sum is passed over without a screen. A sum asked
      // for by its number opens its definition even with no changed cell.
      if (record == 0 && changed == 0) continue;
      const int16_t answer = VarDefinitionEdit(definition, changed, size, r,
                                               static_cast<int16_t>(index), *table, *reference);
      if (answer == 1) continue;
      // The edit works on the local copy r, so an answer of 2 has to store it. Answer 1 skips the
      // variable, and others go on without storing.
      if (answer == 2) VarPut(list, index, r);
    }
    if (r.kind < store::kVarLength || r.kind > store::kVarSum) continue;
    bool asked = false;
    PointF askedPoint;
    int16_t move =
        r.direction >= 1 && r.direction <= 3 ? r.direction : int16_t{store::kVarMoveAlongElement};
    for (int j = 0; j < sizes; ++j) {
      if (filter >= 0 && j != filter) continue;
      // Sums do not compare cells here: the change for each size comes from the points of the
      // definition filled above.
      if (r.kind == store::kVarSum) {
        SizeMakeCurrent(j);
        if (SumPointsApply(definition.block, r, list, index, j) == 0) result = 0;
        continue;
      }
      // An emptied cell holds the 9999 marker and would otherwise be taken as a target measure.
      if (!Changed(now[j], before[j]) || VarUndefined(now[j])) continue;
      if (r.kind != store::kVarLength && r.fixedPoint == 3) {
        VarMessageShow("mvamod4", NameOf(r).c_str());
        break;
      }
      // Has to come before the reference point and the match, which both use the links of the size
      // on screen.
      SizeMakeCurrent(j);
      PointF point;
      // With automatic changing the point is worked out anew in each size. Otherwise the point
      // picked for the first changed size is used again for the rest.
      if (r.autoModify == 1) {
        if (!ReferenceOf(r, list, index, point)) break;
      } else {
        // Asked once for the variable: the point the moving end lies towards.
        if (!asked) {
          // Leaving the question ends the loop over sizes, so the whole variable is skipped and
          // the next one follows.
          if (ApplyChoiceAsk(r, index, &move) != 1) break;
          const store::ValueHandle p = store::Input().Point(VarText("mvamod3", 1, 60).c_str(), 1);
          if (!geometry::ValuePointGet(p, askedPoint)) break;
          asked = true;
        }
        point = askedPoint;
      }
      if (VarGeometryMatch(r.kind, VarState().links[list - 1][index - 1], r.choices, move, point,
                           now[j]) == 0)
        result = 0;
    }
  }
  store::Input().PromptShow(nullptr, 0, 0);
  return result;
}

// Makes the given list current for the call, since measuring and changing work on the current one.
// Both tables start equal, so no cell counts as changed at first; a sum still opens its definition
// because it is asked for by number.
int16_t VarSizeModifyOne(int16_t list, int16_t index) {
  VarListControl c = VarControl();
  const int16_t current = c.current;
  c.current = list;
  VarControlPut(c);
  const auto tables = std::make_unique<VarSizeTables>();
  VarSizeTableLoad(kVarSizeMeasure, kVarSizeNoDisplay, &tables->measured, nullptr, 0);
  tables->reference = tables->measured;
  const int16_t result = VarSizeModify(index, 0, &tables->measured, &tables->reference);
  // Read again rather than reusing the early copy, so that just the current list is put back and
  // other changes stay.
  c = VarControl();
  c.current = current;
  VarControlPut(c);
  VarApplyAll(0);
  return result;
}

// Grades a row evenly from its base. With base column 2, value 50 and pitch 4, four sizes become
// 42, 46, 50, 54. A missing row, a base outside the sizes or a base without a value leaves things
// as they are.
void VarPitchSpread(float* row, int sizeCount, int base, float pitch) {
  if (row == nullptr || base < 0 || base >= sizeCount || VarUndefined(row[base])) return;
  const float b = row[base];
  // An empty cell stays empty but still counts as a step, so the sizes beyond it keep their
  // distance from the base.
  for (int k = 1; base - k >= 0; ++k)
    if (!VarUndefined(row[base - k])) row[base - k] = b - static_cast<float>(k) * pitch;
  for (int k = 1; base + k < sizeCount; ++k)
    if (!VarUndefined(row[base + k])) row[base + k] = b + static_cast<float>(k) * pitch;
}

namespace {

// Number panels take one id for each shown row, counting up from 4, so a page has to stay below 56
// rows to keep clear of the label panel at 60.
enum PitchPanel : int16_t {
  kPitchRows = 1,
  kPitchPage = 2,
  kPitchButtons = 3,
  kPitchNumbers = 4,
  kPitchLabels = 60,
};

}  // namespace

// Returns 0 after the pitches were spread and 1 when there is no base, no usable row or the dialog
// is left. The table is not touched in the latter cases.
int16_t VarPitchInput(const int16_t* rowSelection, VarSizeTable* table, int16_t sizeCount,
                      int16_t base) {
  if (base < 0) {
    VarMessageShow("mvasizepich1");
    return 1;
  }
  const VarListControl c = VarControl();
  const int list = c.current;
  std::vector<int> rows;
  for (int i = 1; i <= std::clamp<int>(c.count[list - 1], 0, kVarSizeRows); ++i)
    if (rowSelection[i - 1] != 0 && VarGet(list, i).kind >= store::kVarLength &&
        VarGet(list, i).kind < store::kVarCorner)
      rows.push_back(i);
  if (rows.empty()) {
    VarMessageShow("mvasizepich2");
    return 1;
  }
  // A pitch left empty leaves its variable as it is.
  std::vector<float> pitch(rows.size(), kVarUnmeasured);
  const int page = std::max<int>(VarState().rowsPerPage, 3);
  size_t first = 0;
  const std::vector<std::string> kinds = VarTexts("mvaexcel1", 4);
  const std::vector<std::string> buttons = VarTexts("mvasizepich4", 12);
  const std::vector<std::string> pages = VarLines(messages::kCategorySizeCheck, "ckfname4", 40);
  int16_t result = 1;
  for (;;) {
    // The last page may be shorter: with eight rows and three to a page, the page starting at 6
    // shows two.
    const size_t shown = std::min(rows.size() - first, static_cast<size_t>(page));
    VarScreenStart(static_cast<int16_t>(page + 5), 30, VarText("mvasizepich3", 1), 2, 2);
    std::vector<std::string> numbers, labels;
    for (size_t k = 0; k < shown; ++k) {
      const VarRecord r = VarGet(list, rows[first + k]);
      const int16_t row = static_cast<int16_t>(2 + k);
      VarScreenLabel(kPitchLabels, row, 2, std::to_string(rows[first + k]));
      VarScreenLabel(kPitchLabels, row, 6, kinds[std::clamp<int>(r.kind, 1, 8) - 1]);
      VarScreenLabel(kPitchLabels, row, 11, NameOf(r));
    }
    // Each row gets its own panel with a single field, so its value can be read back on its own.
    for (size_t k = 0; k < shown; ++k)
      VarScreenNumbers(kPitchNumbers + static_cast<int16_t>(k), static_cast<int16_t>(2 + k), 21, 0,
                       6, {pitch[first + k]});
    VarScreenItems(kPitchPage, display::kPanelButton, 1, 2, -5, 4, {pages[1], pages[2]});
    VarScreenItems(kPitchButtons, display::kPanelButton, static_cast<int16_t>(page + 3), 2, -11, 10,
                   {buttons[0], buttons[1]});
    VarScreenLabelsEnd(kPitchLabels);
    int16_t panel = 0, item = 0;
    if (!VarScreenWait(&panel, &item)) continue;
    // Read before the answer is looked at, because turning the page or redrawing starts a new
    // dialog and would lose the typed numbers.
    for (size_t k = 0; k < shown; ++k)
      pitch[first + k] =
          VarScreenNumbersRead(kPitchNumbers + static_cast<int16_t>(k), {pitch[first + k]})[0];
    if (panel == kPitchPage || panel == kVarWheelBack || panel == kVarWheelOn) {
      const bool back = (panel == kPitchPage && item == 1) || panel == kVarWheelBack;
      // Going back stops at 0, and going on needs a row to start from: with eight rows and three
      // to a page the start moves 0, 3, 6 and stays there.
      if (back)
        first = first >= static_cast<size_t>(page) ? first - static_cast<size_t>(page) : 0;
      else if (first + static_cast<size_t>(page) < rows.size())
        first += static_cast<size_t>(page);
      continue;
    }
    if (panel == kPitchButtons && item == 1) {
      // Runs over the rows of every page, not just the one shown; pitches are kept by row number
      // within the selection.
      for (size_t k = 0; k < rows.size(); ++k)
        if (!VarUndefined(pitch[k]))
          VarPitchSpread(table->cell[rows[k] - 1], sizeCount, base, pitch[k]);
      result = 0;
      break;
    }
    if (panel >= kPitchNumbers && panel < kPitchNumbers + page) continue;
    if (panel == kVarAnswerNumbers || panel == kVarViewsRedraw) continue;
    // Other answers end the dialog with the result still 1 and the entered pitches unused.
    break;
  }
  VarScreenEnd();
  return result;
}

namespace {

// Where the first refused line stopped the writing (0 while all went well).
struct Writer {
  int16_t status = 0;
  // The script call has already run when its status arrives here, so this cannot hold back later
  // lines; the loops and formatting steps test the status themselves.
  void operator()(int16_t written) {
    if (status == 0) status = written;
  }
};

constexpr int16_t kScriptCreate = 1;
constexpr int16_t kScriptClose = -1;
constexpr int16_t kLeft = 1, kCentre = 2;
constexpr int16_t kHeadRow = 3;
constexpr int16_t kLineContinuous = 1;
constexpr int16_t kWeightMedium = 2, kWeightThick = 3;
constexpr int16_t kHeadFill = 7;
constexpr int16_t kLeaveOut = -1;

// The limit n allows a field without a terminator. Blanks go at both ends, and a text of blanks
// gives an empty string.
std::string Trimmed(const char* text, int n) {
  std::string s(text, strnlen(text, static_cast<size_t>(n)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  const size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

}  // namespace

int16_t VarSheetExport(const VarSizeTable& shown) {
  using namespace files;
  const VarListControl c = VarControl();
  const int list = c.current;
  const int n = std::clamp<int>(c.count[list - 1], 0, kVarSizeRows);
  const int s = SizeCount();
  // The heading stands in row 3 and record i in row 3 + i; columns 2 to 4 hold number, kind and
  // name, and sizes start at 5. Five variables in four sizes therefore end at row 8, column 8.
  const int16_t lastRow = static_cast<int16_t>(n + 3);
  const int16_t lastColumn = static_cast<int16_t>(s + 4);
  if (ScriptFileOpen(kScriptCreate, kSheetScript) != 0) return 1;
  Writer w;
  const std::vector<std::string> kinds = VarTexts("mvaexcel1", 40);
  const std::vector<std::string> heads = VarTexts("mvaexcel2", 40);
  w(ScriptColumnWidth(2, 4.0f));
  w(ScriptColumnWidth(3, 8.0f));
  w(ScriptColumnWidth(4, 12.0f));
  w(ScriptEchalign(2, kCentre));
  w(ScriptEchalign(3, kCentre));
  w(ScriptEchalign(4, kLeft));
  w(ScriptCellText(3, kHeadRow, heads[0].c_str(), 0));
  w(ScriptCellText(4, kHeadRow, heads[1].c_str(), 0));
  for (int i = 1; i <= n && w.status == 0; ++i) {
    const VarRecord r = VarGet(list, i);
    const int16_t row = static_cast<int16_t>(3 + i);
    w(ScriptCellInt(2, row, static_cast<int16_t>(i)));
    const std::string kind = kinds[std::clamp<int>(r.kind, 1, 8) - 1].substr(0, 4);
    w(ScriptCellText(3, row, kind.c_str(), 0));
    const std::string name(r.name, strnlen(r.name, kVarNameSignificant));
    w(ScriptCellText(4, row, name.c_str(), 0));
  }
  for (int j = 0; j < s && w.status == 0; ++j) {
    const int16_t column = static_cast<int16_t>(5 + j);
    w(ScriptColumnWidth(column, 10.0f));
    char name[8] = {};
    display::core::SizeListName(1, static_cast<int16_t>(j + 1), name);
    w(ScriptCellText(column, kHeadRow, name, 0));
  }
  for (int i = 1; i <= n && w.status == 0; ++i) {
    const VarRecord r = VarGet(list, i);
    const int16_t row = static_cast<int16_t>(3 + i);
    // Kinds beyond formulas have no row of numbers, so their text goes into the first size column;
    // an empty text writes nothing.
    if (r.kind > store::kVarFormula) {
      const std::string text = Trimmed(r.text, store::kVarTextBytes);
      if (!text.empty()) w(ScriptCellText(5, row, text.c_str(), 0));
      continue;
    }
    // A size without a value stays an empty cell.
    for (int j = 0; j < s && w.status == 0; ++j)
      if (!VarUndefined(shown.cell[i - 1][j]))
        w(ScriptCellReal(static_cast<int16_t>(5 + j), row, shown.cell[i - 1][j], "%6.2f"));
  }
  const std::string listLabel = VarText("mautoinp2", std::clamp(list, 1, 3));
  char title[120] = {};
  // If the list's name cannot be put into the heading, the raw heading is used, so the sheet still
  // gets a title.
  if (messages::MessageFormat(title, sizeof title, heads[2].c_str(), "s", listLabel.c_str()) != 0)
    std::snprintf(title, sizeof title, "%s", heads[2].c_str());
  if (w.status == 0) w(ScriptCellText(static_cast<int16_t>(s + 2), 2, title, 0));
  if (w.status == 0) w(ScriptFontStyle(2, kHeadRow, lastColumn, kHeadRow, 1, kLeaveOut, kLeaveOut));
  if (w.status == 0) w(ScriptHAlign(2, kHeadRow, lastColumn, kHeadRow, kCentre));
  if (w.status == 0) w(ScriptPatternRgb(2, kHeadRow, lastColumn, kHeadRow, kHeadFill));
  // The medium grid is written first and the thick frame after it, because they share the outer
  // edges.
  for (int16_t col = 2; col <= lastColumn && w.status == 0; ++col)
    w(ScriptBorderRight(col, kHeadRow, col, lastRow, kLineContinuous, kWeightMedium));
  for (int16_t row = kHeadRow; row <= lastRow && w.status == 0; ++row)
    w(ScriptBorderBottom(2, row, lastColumn, row, kLineContinuous, kWeightMedium));
  if (w.status == 0)
    w(ScriptBorderTop(2, kHeadRow, lastColumn, kHeadRow, kLineContinuous, kWeightThick));
  if (w.status == 0)
    w(ScriptBorderBottom(2, lastRow, lastColumn, lastRow, kLineContinuous, kWeightThick));
  if (w.status == 0) w(ScriptBorderLeft(2, kHeadRow, 2, lastRow, kLineContinuous, kWeightThick));
  // Thick lines close the right edge of the table and set off the number column and the name
  // column from what follows.
  for (const int16_t col : {lastColumn, int16_t{2}, int16_t{4}})
    if (w.status == 0)
      w(ScriptBorderRight(col, kHeadRow, col, lastRow, kLineContinuous, kWeightThick));
  // The script is closed before the status is tested, so a refused line does not leave it open. A
  // script with a refused line is not handed to the converter.
  if (ScriptFileOpen(kScriptClose, kSheetScript) != 0) return 1;
  if (w.status != 0) return 1;
  // A converter that cannot be started tells the user itself; the script
  // is written.
  SheetConverterStart(kSheetScript);
  return 0;
}

}  // namespace macros
