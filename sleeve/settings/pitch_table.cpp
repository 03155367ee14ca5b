// The pitch table of a size expansion.
#include "sleeve/settings/pitch_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/panels/panels.h"
#include "files/size_settings.h"
#include "files/work_folder.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/sleeve_texts.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace sleeve {
namespace {

// Edits a grid of ten dimensions by nine sizes and hands one chosen size back to the tool's
// settings. PitchTableRun loads the kept table and takes the present dimensions once as the
// origin. Each pass of its loop then has Build draw the whole dialog from the table and ReadBack
// copy the typed fields into it before the pressed button acts. The table is what changes from
// pass to pass; the settings and the file are written at "Done" alone. The ten items are matched
// purely by index in the labels, the table rows, PitchItemsOf and PitchItemsTake, so their order
// must agree in all of them.
constexpr int kHeaderChars = 6;

// Build and ReadBack reach a column's panel as kColumnFirst + k, so nine numbers in a row belong
// to the columns: column 9 is panel 11, and the pitches cannot start before 12.
enum PitchPanel : int16_t {
  kLabels = 1,
  kOrigin = 2,
  kColumnFirst = 3,  // 3..11, one per size column
  kPitches = 12,
  kMasterList = 13,
  kColumnChoice = 14,
  kEndButtons = 15,
};
enum EndButton : int16_t { kCalculate = 1, kClear = 2, kDone = 3 };

// Cells: the labels, the original values, the nine columns, the pitches.
constexpr int16_t kLabelColumn = 1, kLabelWidth = 10;
constexpr int16_t kOriginColumn = 11, kColumnsAt = 17, kField = 5, kPitchField = 4;
// Derived from the fields to its left: 17 + 9 * 5 = 62, which makes the dialog 62 + 4 + 1 = 67
// columns wide.
constexpr int16_t kPitchColumn = kColumnsAt + kPitchColumns * kField;
constexpr int16_t kDialogColumns = kPitchColumn + kPitchField + 1;
constexpr int16_t kFirstItemRow = 2;
// The rows follow from the item count: items in 2..11, master 12, column choice 13, note 14,
// buttons 15, 16 rows in all.
constexpr int16_t kMasterRow = kFirstItemRow + kPitchItems;
constexpr int16_t kChoiceRow = kMasterRow + 1, kNoteRow = kChoiceRow + 1;
constexpr int16_t kButtonRow = kNoteRow + 1, kDialogRows = kButtonRow + 1;

std::string PitchPath() {
  char path[store::kPathMax] = {};
  const std::string& folder = files::WorkFolder();
  store::PathBuild("$aspich", folder.empty() ? " " : folder.c_str(), ".par", path);
  return path;
}

const char* T(SleeveText t) { return SleeveTextGet(t); }

// A range test, not a clamp: 12 gives the fallback, not 9. The fallback is returned unchecked, so
// it must itself be a valid column, because the results are used as row indexes.
int16_t Column(int16_t c, int16_t fallback) { return c >= 1 && c <= kPitchColumns ? c : fallback; }

void Build(const PitchTable& t, const float origin[kPitchItems], int16_t base) {
  PanelDialogPlace(T(SleeveText::kPitchTitle), kDialogColumns, kDialogRows);
  const SleeveText labels[kPitchItems] = {
      SleeveText::kPitchLength,     SleeveText::kPitchCuff,      SleeveText::kPitchSwing,
      SleeveText::kPitchFrontShape, SleeveText::kPitchBackShape, SleeveText::kPitchFrontUpper,
      SleeveText::kPitchFrontLower, SleeveText::kPitchBackUpper, SleeveText::kPitchBackLower,
      SleeveText::kPitchVent};
  PanelCellAdd(kLabels, 1, kOriginColumn, kField + 1, T(SleeveText::kPitchOriginal), 0);
  std::string headers[kPitchColumns];
  for (int k = 0; k < kPitchColumns; ++k) {
    headers[k] = PitchColumnHeader(static_cast<int16_t>(base + k));
    PanelCellAdd(kLabels, 1, static_cast<int16_t>(kColumnsAt + k * kField), kField, headers[k], 0);
  }
  PanelCellAdd(kLabels, 1, kPitchColumn, kPitchField, T(SleeveText::kPitchPitch), 0);
  for (int i = 0; i < kPitchItems; ++i)
    PanelCellAdd(kLabels, static_cast<int16_t>(kFirstItemRow + i), kLabelColumn, kLabelWidth,
                 T(labels[i]), 0);
  PanelCellAdd(kLabels, kMasterRow, kLabelColumn, kLabelWidth, T(SleeveText::kPitchMaster), 0);
  PanelCellAdd(kLabels, kNoteRow, kLabelColumn, kDialogColumns - 2, T(SleeveText::kPitchNote), 0);
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  // One panel per column of fields, the rows down it.
  auto column = [](int16_t panel, int16_t at, int16_t width, const float* values) {
    // The cells go in from item 0 downwards because PanelNumbersDefine then gets the values as a
    // plain array in that same order.
    for (int i = 0; i < kPitchItems; ++i)
      PanelCellAdd(panel, static_cast<int16_t>(kFirstItemRow + i), at, width, " ");
    display::PanelNumbersDefine(panel, -1, width, values);
  };
  // These are number fields like the others, but ReadBack never reads this panel, so the next
  // Build shows the origin values again.
  column(kOrigin, kOriginColumn, kField, origin);
  for (int k = 0; k < kPitchColumns; ++k)
    column(static_cast<int16_t>(kColumnFirst + k), static_cast<int16_t>(kColumnsAt + k * kField),
           kField, t.rows[k]);
  column(kPitches, kPitchColumn, kPitchField, t.rows[kPitchRow]);
  // The master's list: its face, then the nine headers.
  std::string list;
  // The entries carry no separator; each is found by its width, so all must be exactly six
  // characters. The face and nine headers make 60.
  auto slot = [&list](std::string text) {
    text.resize(kHeaderChars, ' ');
    list += text;
  };
  // Needs a master in 1..9; PitchTableRead and ReadBack both pass it through Column to keep it
  // there.
  slot(headers[t.master - 1]);
  for (const std::string& h : headers) slot(h);
  const int16_t master[1] = {t.master};
  display::PanelLayoutSet(kMasterRow, kOriginColumn, 0, 1, 15, 7);
  display::PanelDropListDefine(kMasterList, display::kDropListShow, kPitchColumns + 1, kHeaderChars,
                               list.c_str(), master);
  for (int k = 0; k < kPitchColumns; ++k)
    PanelCellAdd(kColumnChoice, kChoiceRow, static_cast<int16_t>(kColumnsAt + k * kField), kField,
                 headers[k]);
  int16_t selected = t.selected;
  display::PanelChoicesDefine(kColumnChoice, display::kPanelRadio, -1, 0, nullptr, &selected);
  PanelCellAdd(kEndButtons, kButtonRow, kColumnsAt, 12, T(SleeveText::kPitchCalculate));
  PanelCellAdd(kEndButtons, kButtonRow, kColumnsAt + 14, 12, T(SleeveText::kPitchClear));
  PanelCellAdd(kEndButtons, kButtonRow, kColumnsAt + 28, 12, T(SleeveText::kSettingDone));
  PanelButtonsDefine(kEndButtons);
}

// The columns, the pitches, the master and the selected column as typed
// and chosen; the original values are shown only.
void ReadBack(PitchTable& t) {
  for (int k = 0; k < kPitchColumns; ++k)
    PanelNumbersRead(static_cast<int16_t>(kColumnFirst + k), t.rows[k], kPitchItems);
  PanelNumbersRead(kPitches, t.rows[kPitchRow], kPitchItems);
  // Starts at zero so that an answer without a choice falls outside 1..9 and leaves the master as
  // it was.
  int16_t choice[2] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(kMasterList, choice, &count, &changed) == 0)
    t.master = Column(choice[0], t.master);
  // Cleared again, or the master's number could pass for the selected column if the next call
  // filled in nothing.
  choice[0] = 0;
  if (display::PanelValuesGet(kColumnChoice, choice, &count, &changed) == 0)
    t.selected = Column(choice[0], t.selected);
}

}  // namespace

int16_t PitchBaseSize(int16_t currentSize) {
  // The integer division drops the last digit: 38 gives 31, and PitchColumnOf then puts 38 in
  // column 8. Size 40 gives 41, hence column 0, which becomes 1.
  return static_cast<int16_t>(currentSize / 10 * 10 + 1);
}

int16_t PitchColumnOf(int16_t size, int16_t base) {
  return Column(static_cast<int16_t>(size - base + 1), 1);
}

std::string PitchColumnHeader(int16_t size) {
  std::string out(kHeaderChars, ' ');
  const files::SizeCodeTable& table = files::SizeCodeTableCurrent();
  // Checked before the lookup because names is indexed by size - 1; a base near the end of the
  // table yields columns past it.
  if (size < table.first || size > table.last || size < 1 || size > files::kSizeCount) return out;
  const char* name = table.names[size - 1];
  // The length is bounded because a name filling all six characters need not end in a null.
  int n = static_cast<int>(strnlen(name, kHeaderChars));
  while (n > 0 && name[n - 1] == ' ') --n;
  int start = 0;
  while (start < n && name[start] == ' ') ++start;
  std::string shown(name + start, static_cast<size_t>(n - start));
  // A size without a name is shown by its number, so the columns can be
  // told apart.
  if (shown.empty()) shown = std::to_string(size);
  const int length = static_cast<int>(shown.size());
  // Half the free space goes to the left, rounded down: "38" starts at position 2, a name of three
  // characters at 1, with the odd blank on the right.
  out.replace(static_cast<size_t>((kHeaderChars - length) / 2), static_cast<size_t>(length), shown);
  return out;
}

PitchTable PitchTableRead(int16_t currentSize) {
  PitchTable t;
  const int16_t own = PitchColumnOf(currentSize, PitchBaseSize(currentSize));
  int16_t shorts[2] = {};
  // The nine columns and the pitch row lie together in memory as 10 * 10 floats and are read in
  // one go; the shorts come as selected, then master, the order PitchTableWrite uses.
  if (store::ParFileReadWrite(store::kParRead, PitchPath().c_str(), &t.rows[0][0],
                              kPitchItems * kPitchItems, nullptr, 0, 0, shorts, 2) != 0) {
    // Starts afresh, since a failed read may already have filled part of the rows.
    t = PitchTable{};
    t.selected = t.master = own;
    return t;
  }
  // A single NaN or infinite pitch would otherwise spread through PitchCalculate into the other
  // columns and on to the settings.
  for (auto& row : t.rows)
    for (float& v : row)
      if (!std::isfinite(v)) v = 0;
  t.selected = Column(shorts[0], own);
  t.master = shorts[1] == 0 ? own : Column(shorts[1], own);
  return t;
}

int16_t PitchTableWrite(const PitchTable& t) {
  // The same call reads and writes through a non-const pointer, so it gets a copy instead of the
  // const table.
  PitchTable copy = t;
  int16_t shorts[2] = {t.selected, t.master};
  return store::ParFileReadWrite(store::kParWrite, PitchPath().c_str(), &copy.rows[0][0],
                                 kPitchItems * kPitchItems, nullptr, 0, 0, shorts, 2) == 0
             ? 0
             : 1;
}

void PitchItemsOf(const ItemParameters& p, float items[kPitchItems]) {
  const float v[kPitchItems] = {p.sleeveLength,  p.cuffWidth,    p.cuffSwing,    p.elbowShape[0],
                                p.elbowShape[1], p.turnBacks[0], p.turnBacks[1], p.turnBacks[2],
                                p.turnBacks[3],  p.ventLength};
  std::copy(v, v + kPitchItems, items);
}

void PitchItemsTake(const float items[kPitchItems], ItemParameters& p) {
  p.sleeveLength = items[0];
  p.cuffWidth = items[1];
  p.cuffSwing = items[2];
  p.elbowShape[0] = items[3];
  p.elbowShape[1] = items[4];
  for (int k = 0; k < 4; ++k) p.turnBacks[k] = items[5 + k];
  p.ventLength = items[9];
}

// Works outwards from the master in both directions, overwriting whatever was typed in the
// columns. With origin 58, pitch 1.5 and master 3, columns 1 to 5 become 55, 56.5, 58, 59.5 and
// 61. The pitch row itself is left alone.
void PitchCalculate(PitchTable& t, const float origin[kPitchItems]) {
  const int m = Column(t.master, 1);
  for (int i = 0; i < kPitchItems; ++i) {
    const float pitch = t.rows[kPitchRow][i];
    t.rows[m - 1][i] = origin[i];
    float v = origin[i];
    for (int k = m + 1; k <= kPitchColumns; ++k) t.rows[k - 1][i] = v += pitch;
    v = origin[i];
    for (int k = m - 1; k >= 1; --k) t.rows[k - 1][i] = v -= pitch;
  }
}

int16_t PitchTableRun(SleeveToolState& state) {
  const int16_t current = store::DrawAttrsCurrent().size;
  const int16_t base = PitchBaseSize(current);
  PitchTable t = PitchTableRead(current);
  ItemParameters& it = state.item;
  float origin[kPitchItems];
  // Taken once, before the loop, so repeated calculations start from the same values and do not
  // build on each other.
  PitchItemsOf(it, origin);
  for (;;) {
    Build(t, origin, base);
    int16_t panel = 0, item = 0;
    if (!PanelAnswerWait(panel, item)) continue;
    // Comes before the button is looked at, so that a calculation uses the pitches and master just
    // entered, and so that other clicks keep the typed values through the next Build.
    ReadBack(t);
    if (panel != kEndButtons) continue;
    if (item == kCalculate) {
      PitchCalculate(t, origin);
    } else if (item == kClear) {
      const PitchTable cleared;
      // Only the numbers go to zero, the pitches included; the selected and master columns stay as
      // chosen.
      std::memcpy(t.rows, cleared.rows, sizeof t.rows);
    } else if (item == kDone) {
      // The column is taken as it stands in the fields, typed or calculated; no calculation is run
      // here.
      PitchItemsTake(t.rows[t.selected - 1], it);
      PitchTableWrite(t);
      return 0;
    }
  }
}

}  // namespace sleeve
