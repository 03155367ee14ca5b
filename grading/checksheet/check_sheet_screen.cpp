// The value screen of the grading check sheet.
#include "grading/checksheet/check_sheet_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/input/input_state.h"
#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_item_editor.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_export.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/grading_input.h"
#include "grading/grading_settings.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"

namespace grading {

namespace {

// Each row of a page has its own value panel, numbered from kFirstValues. With 12 rows these take
// 7 to 18, so a larger page would run into the panel numbers from 20 on.
constexpr int kRowsPage = 12;
constexpr int kSizesPage = 9;
constexpr int kPageShorts = 9;
constexpr float kNearZero = 0.0001f;

// Panels of the screen.
enum : int16_t {
  // These numbers tie three places together: Build creates the panels, FieldsRead fetches their
  // contents by number, and the wait loop switches on the number answered.
  kSizeFlags = 1,
  kPaging = 2,
  kRowNames = 3,
  kRowTags = 4,
  kMainButtons = 5,
  kRowMarks = 6,
  kFirstValues = 7,  // one panel a row, 7 to 18
  kLabels = 20,
  kComputeList = 23,
  kTaggingList = 24,
  kPitchList = 25,
  kKindFilter = 26,
  kTitle = 27,
  kFileList = 28,
  kKindName = 29,
  kExport = 30,
  kDisplaySwitch = 31,
};

// Colours of the kinds 0 to 3.
constexpr int16_t kKindColours[4] = {15, 14, 12, 13};

// Columns of the layout.
constexpr int16_t kNumberColumn = 1;
constexpr int16_t kNameColumn = 5;
constexpr int16_t kTagColumn = 17;
constexpr int16_t kValueColumn = 26;
constexpr int16_t kValueStep = 5;
constexpr int16_t kValueWidth = 5;
constexpr int16_t kCellPixels = 12;
constexpr int16_t kRowPixels = 26;
constexpr int16_t kDialogRows = kRowsPage + 9;

// The dialog is 980 wide where the window allows; a narrower window takes
// fewer size columns rather than cutting them off.
int16_t DialogWidth() {
  const int client = display::ScreenMetricsCurrent().clientWidth;
  // An unknown client width (0) gives the full 980; a client width of 800 gives 792.
  return static_cast<int16_t>(client > 0 ? std::min(980, client - 8) : 980);
}

using Range = SheetSizeRange;
Range SizeRange() {
  // Counts the value columns that fit to the right of the names and tags. At 980 pixels this is
  // (81 - 26 - 1) / 5 = 10, which the page limit of 9 then cuts; at 792 pixels it is (66 - 26 - 1)
  // / 5 = 7.
  return SheetSizeRangeGet((DialogWidth() / kCellPixels - kValueColumn - 1) / kValueStep);
}

int Current() { return store::DrawAttrsCurrent().size; }

std::string PagePath() { return GradingParPath("ckpage"); }
std::string DiffPath() { return GradingParPath("$$sasun"); }

// The state of one run of the screen. The panels are rebuilt from it on each pass, so whatever has
// to outlive a pass must be kept here or in the table.
struct Screen {
  // Entries 0 to 3 switch the kinds 0 to 3 on, entry 4 shows them together, and entry 8 is the
  // first row of the page. The array is written to the page file as it stands, so the positions
  // must not change.
  int16_t page[kPageShorts] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
  int16_t displayMode = kShowValues;
  Range range;
  int16_t firstSize = 1;
  int16_t currentKind = 0;
  std::vector<int> shownItems;  // 0-based rows of the table
  std::vector<int16_t> marks;   // by position in shownItems: the mark order, 0 none
  std::vector<float> shown;     // 100 a row of the table
  int16_t computeChoice = 0, taggingChoice = 0, pitchChoice = 0, fileChoice = 0;
};

// A 1-based position in shownItems, not a row of the table.
int FirstRow(const Screen& s) { return std::max<int>(s.page[8], 1); }

void ListBuild(Screen& s) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  auto build = [&] {
    s.shownItems.clear();
    for (int r = 0; r < std::clamp<int>(t.itemCount, 0, kCheckItemsMax); ++r) {
      const int16_t k = t.kinds[r];
      // The kind is used as an index into the page entries below, so rows of other kinds have to
      // be passed over first.
      if (k < kItemInput || k > kItemForm) continue;
      if (s.page[4] != 0 || s.page[k] != 0) s.shownItems.push_back(r);
    }
  };
  build();
  // A filter that leaves nothing of a sheet with rows is replaced by the view of all kinds, so the
  // user is not left with an empty page.
  if (s.shownItems.empty() && t.itemCount > 0) {
    std::fill(s.page, s.page + 5, int16_t{0});
    s.page[0] = 1;
    s.page[4] = 1;
    build();
  }
  // Follows the first row shown and overrides what KindFilter set. New items get this kind, and
  // the pitch list appears only when it is the input kind.
  s.currentKind = s.shownItems.empty() ? int16_t{0} : t.kinds[s.shownItems[0]];
  // Resizing keeps old marks at their positions, which may now belong to other rows; callers that
  // change the list therefore zero the marks afterwards.
  s.marks.resize(s.shownItems.size(), 0);
}

void ShownFromTable(Screen& s) {
  CheckSheetTable& t = CheckSheet(kGradingSheet);
  // The shown figures are worked out afresh from the table on each pass, so an edit survives only
  // if FieldsRead has put it into the table before.
  s.shown.assign(static_cast<size_t>(kCheckItemsMax) * kCheckSizesMax, 0.0f);
  CheckSheetDiffMode(kDiffToShown, s.displayMode, t.itemCount, &t.values[0][0], s.shown.data(),
                     static_cast<int16_t>(Current()));
}

void FirstSizeClamp(Screen& s) {
  // With sizes 1 to 20 and 9 columns the last possible first size is 12, which shows 12 to 20.
  // When the sizes fit on one page, it is the first of the range.
  const int lastFirst = std::max(s.range.first, s.range.last - s.range.page + 1);
  s.firstSize = static_cast<int16_t>(std::clamp<int>(s.firstSize, s.range.first, lastFirst));
}

std::vector<std::string> Cut(const std::vector<std::string>& lines, int from, int count) {
  std::vector<std::string> out;
  // An empty line becomes a single blank, so its button still exists and the ones after it keep
  // their item numbers.
  for (int k = from; k < from + count && k < static_cast<int>(lines.size()); ++k)
    out.push_back(lines[static_cast<size_t>(k)].empty() ? std::string(" ")
                                                        : lines[static_cast<size_t>(k)]);
  return out;
}

// Items are appended to their panels in any order, and PanelChoicesDefine then sets what kind of
// control a panel is. The reset at the start is needed because the items of the previous pass
// would otherwise still be there.
void Build(Screen& s) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  const int columns = std::min(s.range.page, s.range.last - s.range.first + 1);
  const std::string title = SheetLines("ckvinp2")[0];
  display::PanelsReset(kPanelsStart);
  display::PanelPlace(1, 0, 0, DialogWidth(), kDialogRows * kRowPixels, title.c_str(),
                      static_cast<int16_t>(title.size()), 2, 3);
  // Size heads and the sheet's size flags.
  std::vector<std::string> flagTexts;
  std::vector<int16_t> flags;
  for (int c = 0; c < columns; ++c) {
    const int size = s.firstSize + c;
    std::string name = SheetSizeName(size);
    // Half of the space left of 7 characters goes in front, so a one-letter name gets 3 blanks.
    const int pad = std::max(0, 7 - static_cast<int>(name.size())) / 2;
    SheetLabel(kLabels, 1, static_cast<int16_t>(kValueColumn + c * kValueStep),
               std::string(static_cast<size_t>(pad), ' ') + name, size == Current() ? 14 : 7);
    flagTexts.push_back(" ");
    flags.push_back(t.sizeFlags[size - 1] != 0 ? 1 : 0);
  }
  if (columns > 0)
    SheetItems(kSizeFlags, display::kPanelToggle, 2, kValueColumn, -kValueStep, 2, flagTexts,
               flags);
  SheetLabel(kLabels, 3, kNameColumn, SheetLines("ckhelp2")[0]);
  SheetLabel(kLabels, 3, kTagColumn, SheetLines("ckhelp3")[0]);
  // The rows of the page, their texts in their kinds' colours.
  for (int16_t p : {kRowNames, kRowTags, kRowMarks}) display::PanelItemColoursSet(p, true);
  const int first = FirstRow(s);
  for (int i = 0; i < kRowsPage; ++i) {
    // The position counts through the filtered list, and the lookup below turns it into the table
    // row.
    const int pos = first - 1 + i;
    if (pos >= static_cast<int>(s.shownItems.size())) break;
    const int r = s.shownItems[static_cast<size_t>(pos)];
    const int16_t colour = kKindColours[std::clamp<int>(t.kinds[r], 0, 3)];
    const int16_t row = static_cast<int16_t>(4 + i);
    // A row with its compute flag off is drawn in another style and numbered with a star in the
    // same four cells: row 12 reads "* 12" instead of "  12".
    const bool computed = t.computeFlags[r] != 0;
    const std::string name = SheetTrim(t.names[r], kCheckNameBytes);
    const std::string tag = SheetTrim(t.tags[r], kCheckTagBytes);
    // A blank name or tag is still added as one space. The item number answered on a click is
    // taken as the line on the page, so a left-out item would shift the lines below it.
    display::PanelLayoutSet(row, kNameColumn, 0, computed ? 2 : 1, 15, colour);
    display::PanelItemAdd(kItemAppend, kRowNames, 0, 0, 0, kCheckNameBytes,
                          name.empty() ? " " : name.c_str(),
                          static_cast<int16_t>(name.empty() ? 1 : name.size()));
    display::PanelLayoutSet(row, kTagColumn, 0, computed ? 2 : 1, 15, colour);
    display::PanelItemAdd(kItemAppend, kRowTags, 0, 0, 0, kCheckTagBytes,
                          tag.empty() ? " " : tag.c_str(),
                          static_cast<int16_t>(tag.empty() ? 1 : tag.size()));
    char number[16] = {};
    std::snprintf(number, sizeof number, computed ? "%4d" : "*%3d", r + 1);
    display::PanelLayoutSet(row, kNumberColumn, 0, 1, 15, colour);
    display::PanelItemAdd(kItemAppend, kRowMarks, 0, 0, 0, 4, number,
                          static_cast<int16_t>(std::strlen(number)));
    if (columns > 0) {
      std::vector<float> page;
      // Each table row takes 100 floats. Row index 2 with first size 5 and column 1 reads element
      // 205, the value of size 6.
      for (int c = 0; c < columns; ++c)
        page.push_back(s.shown[static_cast<size_t>(r) * kCheckSizesMax + s.firstSize + c - 1]);
      display::PanelLayoutSet(row, kValueColumn, -kValueStep, 1, 15, colour);
      display::PanelItemColoursSet(static_cast<int16_t>(kFirstValues + i), true);
      display::PanelNumbersDefine(static_cast<int16_t>(kFirstValues + i),
                                  static_cast<int16_t>(columns), kValueWidth, page.data());
    }
  }
  display::PanelChoicesDefine(kRowNames, display::kPanelButton, -1, 0, nullptr, nullptr);
  display::PanelChoicesDefine(kRowTags, display::kPanelButton, -1, 0, nullptr, nullptr);
  // The toggles know only on and off; the order in which the rows were marked stays in s.marks.
  std::vector<int16_t> markStates;
  for (int i = 0; i < kRowsPage && first - 1 + i < static_cast<int>(s.shownItems.size()); ++i)
    markStates.push_back(s.marks[static_cast<size_t>(first - 1 + i)] != 0 ? 1 : 0);
  display::PanelChoicesDefine(kRowMarks, display::kPanelToggle, -1, 0, nullptr,
                              markStates.empty() ? nullptr : markStates.data());
  // Paging: sizes in row 1, rows in row 2, the size flags' fill and clear
  // in row 16.
  SheetPagingButtons(kPaging);
  // The actions.
  std::vector<std::string> main = Cut(SheetLines("ckprinp6"), 0, 1);
  // The item numbers the wait loop switches on come from the order of the non-empty lines, so
  // adding or emptying a message line renumbers the buttons after it.
  for (const char* key : {"ckprinp7", "ckhelp6", "ckvinp3"})
    for (const std::string& l : SheetLines(key))
      if (!l.empty()) main.push_back(l);
  SheetItems(kMainButtons, display::kPanelButton, 17, 1, -10, 9, main);
  SheetDropList(kComputeList, 18, 1, SheetLines("ckprinp3"), 2, &s.computeChoice);
  SheetDropList(kTaggingList, 18, 17, SheetLines("cksize2"), 5, &s.taggingChoice);
  if (s.currentKind == kItemInput)
    SheetDropList(kPitchList, 18, 33, SheetLines("ckvinp4"), 2, &s.pitchChoice);
  SheetDropList(kFileList, 18, 49, SheetLines("ckvinp7"), 3, &s.fileChoice);
  // The kind filter, the shown kind, the title.
  const std::vector<std::string> kinds = SheetLines("ckvinp1", 9);
  SheetLabel(kLabels, 19, 1, SheetLines("ckvinp9")[0]);
  for (int k = 0; k < 5; ++k) {
    // The single kinds are highlighted only while the view of all kinds is off, so just one way of
    // filtering appears active.
    const bool on = k < 4 ? s.page[4] == 0 && s.page[k] != 0 : s.page[4] != 0;
    display::PanelLayoutSet(19, static_cast<int16_t>(7 + 9 * k), 0, 1, 15, on ? 14 : 7);
    const std::string& label = kinds[static_cast<size_t>(k)];
    display::PanelItemAdd(kItemAppend, kKindFilter, 0, 0, 0, 8, label.c_str(),
                          static_cast<int16_t>(label.size()));
  }
  display::PanelChoicesDefine(kKindFilter, display::kPanelButton, -1, 0, nullptr, nullptr);
  const std::string shownKind =
      SheetLines("ckvinp10")[0] + " " +
      (s.page[4] != 0 ? kinds[4]
                      : kinds[static_cast<size_t>(std::clamp<int>(s.currentKind, 0, 3))]);
  SheetLabel(kLabels, 16, 32, shownKind);
  const std::string sheetTitle = SheetTrim(t.title, kCheckTitleBytes);
  SheetItems(kTitle, display::kPanelButton, 20, 1, 0, 12,
             {sheetTitle.empty() ? std::string(" ") : sheetTitle});
  SheetItems(kExport, display::kPanelButton, 20, 14, 0, 8, Cut(SheetLines("ckvinp11"), 0, 1));
  const std::vector<std::string> sw = SheetLines("ckvinp12");
  SheetLabel(kLabels, 20, 24, sw[0]);
  // The two buttons answer 1 and 2, which the wait loop compares with the display modes directly.
  SheetItems(kDisplaySwitch, display::kPanelButton, 20, 33, -13, 12, Cut(sw, 1, 2));
  // The switch shows the mode in force in the highlight colour.
  SheetLabel(kLabels, 20, static_cast<int16_t>(s.displayMode == kShowValues ? 32 : 45), ">", 14);
  // Comes last because labels are added to this panel throughout the function.
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Reads the size flags, the marks and the edited values of the page back.
void FieldsRead(Screen& s) {
  // Must run before the first size, the first row or the list changes, since the panel contents
  // are matched to sizes and rows by the positions Build used.
  CheckSheetTable& t = CheckSheet(kGradingSheet);
  const int columns = std::min(s.range.page, s.range.last - s.range.first + 1);
  int16_t count = 0, changed = 0;
  int16_t states[kCheckSizesMax + 1] = {};
  if (columns > 0 && display::PanelValuesGet(kSizeFlags, states, &count, &changed) == 0)
    for (int c = 0; c < std::min<int>(count, columns); ++c)
      t.sizeFlags[s.firstSize + c - 1] = states[c] != 0 ? 1 : 0;
  const int first = FirstRow(s);
  // The last page may hold fewer rows than fit; a first row past the end gives 0.
  const int onPage =
      std::clamp<int>(static_cast<int>(s.shownItems.size()) - (first - 1), 0, kRowsPage);
  int16_t marks[kRowsPage + 1] = {};
  if (onPage > 0 && display::PanelValuesGet(kRowMarks, marks, &count, &changed) == 0) {
    int16_t highest = 0;
    // New marks continue after the highest number given so far: with marks 1 and 3 a new one gets
    // 4. Taking a mark away leaves a gap, which is closed when the screen ends.
    for (int16_t m : s.marks) highest = std::max(highest, m);
    for (int i = 0; i < std::min<int>(count, onPage); ++i) {
      int16_t& m = s.marks[static_cast<size_t>(first - 1 + i)];
      if (marks[i] == 0)
        m = 0;
      else if (m == 0)
        m = ++highest;
    }
  }
  for (int i = 0; i < onPage; ++i) {
    const int r = s.shownItems[static_cast<size_t>(first - 1 + i)];
    // Has room for the largest page, as the size range allows no more than 9 columns.
    float page[kSizesPage + 1] = {};
    if (display::PanelValuesGet(static_cast<int16_t>(kFirstValues + i), page, &count, &changed) !=
        0)
      continue;
    float* shownRow = s.shown.data() + static_cast<size_t>(r) * kCheckSizesMax;
    bool edited = false;
    for (int c = 0; c < std::min<int>(count, columns); ++c) {
      float& v = shownRow[s.firstSize + c - 1];
      // The comparison is with the figure shown, so a field left alone does not count as an edit.
      // Entries that are not finite numbers are dropped.
      if (std::isfinite(page[c]) && page[c] != v) {
        v = page[c];
        edited = true;
      }
    }
    // Only edited rows go back to the table. In difference mode a write rebuilds the whole row by
    // adding up differences, which would flatten very small steps in rows nobody touched. An
    // edited difference also shifts the sizes beyond it, seen from the base size.
    if (edited)
      CheckSheetDiffMode(kDiffToTable, s.displayMode, 1, t.values[r], shownRow,
                         static_cast<int16_t>(Current()));
  }
}

// One row in its editor until the editor ends (see CheckSheetEditedRowStore).
// row: 1-based, 0 for a new item of the current kind.
void ItemEdit(Screen& s, int16_t row) {
  int16_t kind = s.currentKind, compute = 1;
  char name[kCheckNameBytes], tag[kCheckTagBytes];
  std::vector<uint8_t> record(kCheckItemBytes, 0);
  const bool existing = row > 0;
  if (existing)
    CheckSheetRowIo(kRowGet, &kind, &compute, name, tag, record.data(), &row);
  else
    CheckSheetItemTemplate(kTemplateNew, &kind, &compute, name, tag, record.data());
  // The kind the row had before editing; CheckSheetEditedRowStore compares it with the new one to
  // decide whether the row has to move.
  const int16_t storedKind = kind;
  for (;;) {
    const int16_t answer = CheckSheetItemEditScreen(existing ? kEditExisting : kEditNew, &row,
                                                    &kind, name, tag, record.data());
    // The editor starts again on the same buffers, so what was entered so far is kept.
    if (answer == kEditAgain) continue;
    if (answer == kEditDelete && existing) {
      CheckSheetRowIo(kRowDelete, &kind, &compute, name, tag, record.data(), &row);
      return;
    }
    if (answer != kEditOk) return;
    // A tag already in use opens the editor again with the entries intact, so the user can change
    // it. Other results end the editing.
    if (CheckSheetEditedRowStore(row, storedKind, kind, compute, name, tag, record.data()) !=
        kRowTagTaken)
      return;
  }
}

void KindFilter(Screen& s, int16_t item) {
  // Only the kind entries are reset; the first row is set separately below, because the old one
  // belonged to another list.
  std::fill(s.page, s.page + 5, int16_t{0});
  if (item >= 1 && item <= 4) {
    s.page[item - 1] = 1;
    s.currentKind = static_cast<int16_t>(item - 1);
  } else {
    s.page[4] = 1;
  }
  s.page[8] = 1;
  s.marks.assign(s.marks.size(), 0);
}

}  // namespace

int16_t CheckSheetEditedRowStore(int16_t row, int16_t storedKind, int16_t kind, int16_t compute,
                                 char* name, char* tag, uint8_t* record) {
  // An unchanged kind is stored in place, which keeps the row's values and its position.
  if (row > 0 && kind == storedKind)
    return CheckSheetRowIo(kRowSet, &kind, &compute, name, tag, record, &row);
  if (row <= 0) {
    int16_t added = 0;
    // `added` only takes the new row number, which is not passed back; the caller rebuilds its
    // list instead.
    return CheckSheetRowIo(kRowInsert, &kind, &compute, name, tag, record, &added);
  }
  // The old row goes back when the moved one is refused.
  int16_t oldKind = 0, oldCompute = 0, at = row;
  char oldName[kCheckNameBytes], oldTag[kCheckTagBytes];
  std::vector<uint8_t> oldRecord(kCheckItemBytes, 0);
  CheckSheetRowIo(kRowGet, &oldKind, &oldCompute, oldName, oldTag, oldRecord.data(), &at);
  // A changed kind means a delete and an insert, since only the insert puts a row into the group
  // of its kind. Deleting first also keeps the row's own tag from being refused as taken and makes
  // room in a full table.
  CheckSheetRowIo(kRowDelete, &oldKind, &oldCompute, oldName, oldTag, oldRecord.data(), &at);
  int16_t moved = 0;
  const int16_t stored = CheckSheetRowIo(kRowInsert, &kind, &compute, name, tag, record, &moved);
  // The refusal is still returned after the old row is back, so the caller can reopen the editor.
  if (stored != 0)
    CheckSheetRowIo(kRowInsert, &oldKind, &oldCompute, oldName, oldTag, oldRecord.data(), &at);
  return stored;
}

// `values` and `shown` are blocks of 100 floats a row, so a single row can be passed with a count
// of 1. The read and write modes use neither, and both may then be null.
int16_t CheckSheetDiffMode(int16_t mode, int16_t displayMode, int16_t itemCount, float* values,
                           float* shown, int16_t baseSize) {
  if (mode == kDiffModeRead) {
    int16_t v = kShowValues;
    // When the file cannot be read, plain values are shown.
    if (store::ParFileReadWrite(kParRead, DiffPath().c_str(), nullptr, 0, nullptr, 0, 0, &v, 1) !=
        0)
      return kShowValues;
    return v;
  }
  if (mode == kDiffModeWrite) {
    int16_t v = displayMode;
    store::ParFileReadWrite(kParWrite, DiffPath().c_str(), nullptr, 0, nullptr, 0, 0, &v, 1);
    return 0;
  }
  if ((mode != kDiffToShown && mode != kDiffToTable) || itemCount <= 0) return 0;
  const Range range = SizeRange();
  const int n = std::min<int>(itemCount, kCheckItemsMax);
  int base = baseSize;
  if (base < range.first || base > range.last) base = Current();
  for (int i = 0; i < n; ++i) {
    float* v = values + static_cast<size_t>(i) * kCheckSizesMax;
    float* d = shown + static_cast<size_t>(i) * kCheckSizesMax;
    // Sizes outside the range are not filled below and would otherwise keep old figures.
    if (mode == kDiffToShown) std::fill(d, d + kCheckSizesMax, 0.0f);
    // In value mode the figures are copied unchanged in either direction; an unusable base size is
    // handled the same way, as there is nothing to take differences from.
    if (displayMode == kShowValues || base < 1 || base > kCheckSizesMax) {
      for (int s = range.first; s <= range.last; ++s)
        if (mode == kDiffToShown)
          d[s - 1] = v[s - 1];
        else
          v[s - 1] = d[s - 1];
      continue;
    }
    if (mode == kDiffToShown) {
      // The base size keeps its value, and each other size shows the step from its neighbour on
      // the base side. With base size 2, the values 10, 12, 15, 15 are shown as -2, 12, 3 and
      // kNoDifference.
      d[base - 1] = v[base - 1];
      for (int s = base + 1; s <= range.last; ++s) {
        const float diff = v[s - 1] - v[s - 2];
        d[s - 1] = std::fabs(diff) < kNearZero ? kNoDifference : diff;
      }
      for (int s = base - 1; s >= range.first; --s) {
        const float diff = v[s - 1] - v[s];
        d[s - 1] = std::fabs(diff) < kNearZero ? kNoDifference : diff;
      }
    } else {
      v[base - 1] = d[base - 1];
      // Turns the mark for no difference back into a step of 0; without this the mark itself would
      // be added to the value.
      auto step = [](float shownDiff) {
        return std::fabs(shownDiff - kNoDifference) < kNearZero ? 0.0f : shownDiff;
      };
      // Works outwards from the base because each value builds on the one just written. Changing
      // the 3 of the row -2, 12, 3, kNoDifference to 4 gives 10, 12, 16, 16.
      for (int s = base + 1; s <= range.last; ++s) v[s - 1] = v[s - 2] + step(d[s - 1]);
      for (int s = base - 1; s >= range.first; --s) v[s - 1] = v[s] + step(d[s - 1]);
    }
  }
  return 0;
}

// `selection` must have room for kCheckItemsMax entries and is filled on each return; the two
// other outputs may be null.
int16_t CheckSheetValueScreen(int16_t* selection, int16_t* firstRow, int16_t* markedCount) {
  Screen s;
  // Read into a separate array, so a failed read leaves the defaults in the state.
  int16_t page[kPageShorts] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
  if (store::ParFileReadWrite(kParRead, PagePath().c_str(), nullptr, 0, nullptr, 0, 0, page,
                              kPageShorts) == 0)
    std::copy(page, page + kPageShorts, s.page);
  if (s.page[8] < 1) s.page[8] = 1;
  s.displayMode = CheckSheetDiffMode(kDiffModeRead, 0, 0, nullptr, nullptr, 0);
  s.range = SizeRange();
  // Outlives the call, so the screen opens at the size column it was left at. The size range may
  // have changed in between, which the clamp at the top of the loop covers.
  static int16_t keptFirstSize = 1;
  s.firstSize = keptFirstSize;
  ListBuild(s);
  int16_t answer = 0;
  bool closing = true;
  while (answer == 0) {
    // The cases below move the first size and row without checking every bound; both are brought
    // back into range here before anything is drawn.
    FirstSizeClamp(s);
    const int maxFirst = std::max<int>(1, static_cast<int>(s.shownItems.size()));
    s.page[8] = static_cast<int16_t>(std::clamp<int>(s.page[8], 1, maxFirst));
    ShownFromTable(s);
    Build(s);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    if (!store::ValueIsEmpty(value)) {
      display::ValueCommandCode(0);
      continue;
    }
    display::ValueCommandCode(0);
    // Runs before the answer is acted on, so that edits on the page are in the table before
    // paging, editing or leaving.
    FieldsRead(s);
    const int16_t step = static_cast<int16_t>(s.range.page);
    switch (panel) {
      case 0:
        if (item == 0 || display::PanelsWaitEscaped(panel, item)) answer = kAnswerEnd;
        break;
      case kViewsRedraw: display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); break;
      case kWheelBack: s.page[8] = static_cast<int16_t>(std::max(1, s.page[8] - kRowsPage)); break;
      case kWheelOn:
        // Pages on only when the next page has a row. With 30 rows, 13 goes to 25, and from there
        // 37 is past the end and nothing changes.
        if (s.page[8] + kRowsPage <= static_cast<int>(s.shownItems.size()))
          s.page[8] = static_cast<int16_t>(s.page[8] + kRowsPage);
        break;
      case kPaging:
        switch (item) {
          case 1: --s.firstSize; break;
          case 2: ++s.firstSize; break;
          case 3: s.firstSize = static_cast<int16_t>(s.firstSize - step); break;
          case 4: s.firstSize = static_cast<int16_t>(s.firstSize + step); break;
          case 5: s.page[8] = static_cast<int16_t>(std::max(1, s.page[8] - kRowsPage)); break;
          case 6:
            if (s.page[8] + kRowsPage <= static_cast<int>(s.shownItems.size()))
              s.page[8] = static_cast<int16_t>(s.page[8] + kRowsPage);
            break;
          case 7: SheetSizesFill(s.range); break;
          case 8:
            // Clears the flags of all sizes the sheet can hold, including those outside the
            // current range.
            std::fill(CheckSheet(kGradingSheet).sizeFlags,
                      CheckSheet(kGradingSheet).sizeFlags + kCheckSizesMax, int16_t{0});
            break;
          default: break;
        }
        break;
      case kRowNames:
      case kRowTags:
      case kTitle:
        if (panel == kTitle) {
          answer = kAnswerOpenTitle;
          break;
        }
        {
          // Item 2 on a page starting at 13 gives position 13, the fourteenth row of the list.
          const int pos = FirstRow(s) - 1 + item - 1;
          if (item < 1 || pos >= static_cast<int>(s.shownItems.size())) break;
          ItemEdit(s, static_cast<int16_t>(s.shownItems[static_cast<size_t>(pos)] + 1));
          ListBuild(s);
          // Marks belong to positions, and an added, deleted or moved row shifts these, so they
          // are dropped.
          s.marks.assign(s.shownItems.size(), 0);
        }
        break;
      case kMainButtons:
        switch (item) {
          case 1: answer = kAnswerEnd; break;
          case 2: answer = kAnswerCancelSheet; break;
          case 3: answer = kAnswerSort; break;
          case 4: answer = kAnswerDeleteMarked; break;
          case 5:
            ItemEdit(s, 0);
            ListBuild(s);
            s.marks.assign(s.shownItems.size(), 0);
            break;
          case 6: answer = kAnswerComputeAll; break;
          default:
            // Items from 7 on give the answers from 11 on, the same ones the tagging list gives
            // for its entries from 1 on.
            if (item >= 7) answer = static_cast<int16_t>(item + 4);
            break;
        }
        break;
      case kComputeList:
        if (item >= 1) answer = item == 1 ? kAnswerComputeOn : kAnswerComputeOff;
        break;
      case kTaggingList:
        if (item >= 1 && item <= 5) answer = static_cast<int16_t>(item + 10);
        break;
      case kPitchList:
        if (item >= 1 && item <= 2) answer = static_cast<int16_t>(item + 16);
        break;
      case kFileList:
        if (item >= 1 && item <= 3) {
          answer = static_cast<int16_t>(item + 18);
          // The file actions leave by the early return below, so the size count and the page state
          // are not stored and the views are not redrawn.
          closing = false;
        }
        break;
      case kKindFilter:
        if (item >= 1 && item <= 5) {
          KindFilter(s, item);
          ListBuild(s);
          s.marks.assign(s.shownItems.size(), 0);
        }
        break;
      case kExport:
        CheckSheetExportRun(s.page[4] != 0 ? kExportListed : s.currentKind,
                            static_cast<int16_t>(s.shownItems.size()));
        break;
      case kDisplaySwitch:
        if (item == kShowValues || item == kShowDifferences) {
          s.displayMode = item;
          // The mode is saved at once, while the table stays as it is; the next pass works out the
          // shown figures in the new mode.
          CheckSheetDiffMode(kDiffModeWrite, item, 0, nullptr, nullptr, 0);
        }
        break;
      default: break;
    }
  }
  // The marks numbered 1, 2, ... in the order they were given, by item.
  CheckSheetTable& t = CheckSheet(kGradingSheet);
  // The result is indexed by 0-based table row and has the form CheckSheetRowsArrange expects as
  // its marks.
  std::fill(selection, selection + kCheckItemsMax, int16_t{0});
  std::vector<std::pair<int16_t, int>> marked;
  for (size_t p = 0; p < s.marks.size(); ++p)
    if (s.marks[p] != 0) marked.emplace_back(s.marks[p], s.shownItems[p]);
  // Sorting by mark and numbering afresh closes the gaps: marks 2 on row 5 and 4 on row 1 give row
  // 5 the number 1 and row 1 the number 2.
  std::sort(marked.begin(), marked.end());
  for (size_t k = 0; k < marked.size(); ++k)
    selection[marked[k].second] = static_cast<int16_t>(k + 1);
  if (markedCount != nullptr) *markedCount = static_cast<int16_t>(marked.size());
  keptFirstSize = s.firstSize;
  if (firstRow != nullptr) *firstRow = s.page[8];
  if (!closing) return answer;
  // CheckSheetSizesCheck runs only up to this count, so flagged sizes up to the end of the range
  // are included.
  t.sizeCount = static_cast<int16_t>(s.range.last);
  // No panel reset here: it would give the panels the window's clicks again,
  // and the tagging picks that follow would never get them.
  if (answer != kAnswerOpenTitle) display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  store::ParFileReadWrite(kParWrite, PagePath().c_str(), nullptr, 0, nullptr, 0, 0, s.page,
                          kPageShorts);
  return answer;
}

}  // namespace grading
