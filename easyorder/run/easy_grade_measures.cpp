// The measurement items of easy-order grading.
#include "easyorder/run/easy_grade_measures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "display/draw_attrs.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/windows/easy_grade_table.h"
#include "easyorder/easy_grade_text.h"
#include "easyorder/easy_grade_work.h"
#include "files/file_ops.h"
#include "grading/checksheet/check_sheet_files.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/file_io.h"
#include "store/operation_input.h"

namespace easyorder {

namespace {

using grading::CheckSheetTable;
using grading::kCheckItemsMax;
using grading::kCheckSizesMax;

constexpr float kBaseValueLeast = 0.0001f;
constexpr int kCodeBytes = grading::kCheckTagBytes;
constexpr int kNameBytes = grading::kCheckNameBytes;
// The sort visits kinds 0 to this one. A row of a higher kind would not be carried into the sorted
// table, so a new kind needs this raised.
constexpr int kKindsLast = 7;

int Count(const CheckSheetTable& t) { return std::clamp<int>(t.itemCount, 0, kCheckItemsMax); }

// Sizes are 1-based and the value columns 0-based. This test has to come before any index of size
// - 1.
bool SizeIn(int size) { return size >= 1 && size <= kCheckSizesMax; }

// One row of the mirror moved, stored or cleared as the table's rows are
// (the item records are one set the two tables share).
void MirrorRowMove(CheckSheetTable& t, int from, int to) {
  grading::CheckSheetTableRowMove(t, from, to);
}
// Empties a row with zero bytes, not blanks. The sort uses it on the main table as well, so it
// must not touch anything but the row it is given.
void MirrorRowClear(CheckSheetTable& t, int r) {
  t.kinds[r] = 0;
  t.computeFlags[r] = 0;
  std::memset(t.names[r], 0, kNameBytes);
  std::memset(t.tags[r], 0, kCodeBytes);
  std::fill(std::begin(t.values[r]), std::end(t.values[r]), 0.0f);
  t.pitchBases[r] = t.pitchSteps[r] = 0.0f;
}
// The mirror's row r takes the table's row r (all but the values, which the
// mirror may hold in the other order).
void MirrorRowTake(int r) {
  const CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  CheckSheetTable& m = EasyGradeMirror();
  m.kinds[r] = t.kinds[r];
  m.computeFlags[r] = t.computeFlags[r];
  std::memcpy(m.names[r], t.names[r], kNameBytes);
  std::memcpy(m.tags[r], t.tags[r], kCodeBytes);
  m.pitchBases[r] = t.pitchBases[r];
  m.pitchSteps[r] = t.pitchSteps[r];
}

// Stops at the first blank or zero and leaves the rest zero, so a code padded with blanks becomes
// a plain zero-filled tag. The tag must have room for all the bytes of a code.
void TagCopy(char* tag, const char* code) {
  std::memset(tag, 0, kVariableTagBytes);
  for (int k = 0; k < kCodeBytes && code[k] != ' ' && code[k] != '\0'; ++k) tag[k] = code[k];
}

// Item i's row of the variable list and of the value table: its name, code
// and value.
void VariableRow(int i, float value) {
  // The caller keeps i below both the item count and kVariablesMax. The value is written twice, to
  // the variable list and to ruleValues, and the two must agree because EasyGradeMeasuresStoreSize
  // reads it back from ruleValues.
  const CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  EasyGradeVariable& v = EasyGradeStateGet().variables[static_cast<size_t>(i)];
  std::memcpy(v.name, t.names[i], kNameBytes);
  TagCopy(v.tag, t.tags[i]);
  std::memcpy(v.tag2, v.tag, kVariableTagBytes);
  v.value = value;
  EasyGradeStateGet().ruleValues[static_cast<size_t>(i)] = value;
}

void Tell(const std::string& text, const std::string& title) {
  store::Input().MessageBoxShow(text.c_str(), title.c_str(),
                                platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

}  // namespace

// One table made on first use and kept until the program ends. While the sheet is open it holds
// the values by size as the main table's columns follow the size list, so sizes outside the list
// are not lost.
CheckSheetTable& EasyGradeMirror() {
  static const auto mirror = std::make_unique<CheckSheetTable>();
  return *mirror;
}

// ---- values of a size ----------------------------------------------------------

int16_t EasyGradeMeasuresLoadSize(int16_t size) {
  EasyGradeWorkStart();
  const CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  const int n = Count(t);
  const int16_t base = EasyGradeStateGet().baseSize;
  // A size out of range leaves the variables as they are, but the item count is still brought up
  // to date below.
  if (SizeIn(size)) {
    for (int i = 0; i < n && i < kVariablesMax; ++i) {
      float v = t.values[i][size - 1];
      // An item flagged for differences is loaded as its distance from the base size: 92 against a
      // base of 88 gives 4, and the base size itself gives 0. The flags come from
      // EasyGradeDifferencesSet, which therefore has to run first.
      if (EasyGradeStateGet().run.differences[static_cast<size_t>(i)] != 0 && SizeIn(base))
        v = t.values[i][size - 1] - t.values[i][base - 1];
      VariableRow(i, v);
      EasyGradeTableRowsShow(static_cast<int16_t>(i), 1);
    }
  }
  EasyGradeStateGet().run.itemCount = static_cast<int16_t>(n);
  return 0;
}

int16_t EasyGradeMeasuresStoreSize(int16_t size) {
  if (!SizeIn(size)) return 1;
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  const int n = Count(t);
  for (int i = 0; i < n && i < kVariablesMax; ++i) {
    // For a flagged item ruleValues holds a difference, and storing it would overwrite the full
    // measurement in the table.
    if (EasyGradeStateGet().run.differences[static_cast<size_t>(i)] != 0) continue;
    const float v = EasyGradeStateGet().ruleValues[static_cast<size_t>(i)];
    t.values[i][size - 1] = v;
    EasyGradeStateGet().variables[static_cast<size_t>(i)].value = v;
  }
  return 0;
}

// Turns a position in the size list into the size standing there. An entry outside the valid sizes
// is sorted out by the function called.
int16_t EasyGradeMeasuresLoad(int16_t position) {
  return EasyGradeMeasuresLoadSize(display::SizeListEntry(position));
}

int16_t EasyGradeMeasuresStore(int16_t position) {
  return EasyGradeMeasuresStoreSize(display::SizeListEntry(position));
}

// Compares values by size, so the table must be in size order, not turned for the sheet. An item
// whose base value is below 0.0001 in magnitude is left unflagged and is used with its full
// values.
void EasyGradeDifferencesSet() {
  const CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  const int16_t base = EasyGradeStateGet().baseSize;
  // Cleared before the base size is tested, so without a valid base no flag from an earlier run
  // remains.
  EasyGradeStateGet().run.differences.fill(0);
  if (!SizeIn(base)) return;
  for (int i = 0; i < Count(t); ++i)
    EasyGradeStateGet().run.differences[static_cast<size_t>(i)] =
        std::abs(t.values[i][base - 1]) >= kBaseValueLeast ? 1 : 0;
}

// Both lists are emptied first, so that rows beyond the present items do not keep old entries. The
// values stay 0 until a size is loaded.
void EasyGradeVariablesFromItems() {
  const int n = Count(grading::CheckSheet(grading::kEasyOrderSheet));
  EasyGradeStateGet().variables.fill(EasyGradeVariable{});
  EasyGradeStateGet().ruleValues.fill(0.0f);
  for (int i = 0; i < n && i < kVariablesMax; ++i) VariableRow(i, 0.0f);
  EasyGradeStateGet().run.itemCount = static_cast<int16_t>(n);
  EasyGradeTableRefresh();
}

int16_t EasyGradeItemCount() {
  return static_cast<int16_t>(Count(grading::CheckSheet(grading::kEasyOrderSheet)));
}

std::string EasyGradeItemName(int16_t item) {
  // The item is 0-based. The result has kNameBytes characters in every case: blanks for an item
  // that does not exist, and zero bytes inside a name turned into blanks.
  if (item < 0 || item >= Count(grading::CheckSheet(grading::kEasyOrderSheet)))
    return std::string(kNameBytes, ' ');
  std::string name(grading::CheckSheet(grading::kEasyOrderSheet).names[item], kNameBytes);
  for (char& c : name)
    if (c == '\0') c = ' ';
  return name;
}

int16_t EasyGradeValueSet(int16_t item, int16_t size, float value) {
  if (item < 0 || item >= Count(grading::CheckSheet(grading::kEasyOrderSheet)) || !SizeIn(size))
    return 1;
  // Both tables are written at the same index, so a later copy from the mirror cannot bring the
  // old value back. This suits the time when both are in size order.
  grading::CheckSheet(grading::kEasyOrderSheet).values[item][size - 1] = value;
  EasyGradeMirror().values[item][size - 1] = value;
  return 0;
}

// ---- items ---------------------------------------------------------------------

int16_t EasyGradeItemOp(int16_t op, int16_t* kind, int16_t* mark, char* name, char* code,
                        uint8_t* record, int16_t index) {
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  CheckSheetTable& m = EasyGradeMirror();
  // The row number goes in and comes out through this copy; after an insertion it tells where the
  // item was put.
  int16_t row = index;
  switch (op) {
    case kItemGet: {
      // An index outside the sheet also returns kItemDone and leaves the output buffers unfilled,
      // so the caller has to pass a valid row.
      if (index < 1 || index > Count(t)) return kItemDone;
      grading::CheckSheetRowIo(grading::kRowGet, kind, mark, name, code, record, &row,
                               grading::kEasyOrderSheet);
      *kind = m.kinds[index - 1];
      *mark = m.computeFlags[index - 1];
      std::memcpy(name, m.names[index - 1], kNameBytes);
      std::memcpy(code, m.tags[index - 1], kCodeBytes);
      return kItemDone;
    }
    case kItemReplace: {
      if (index < 1 || index > Count(t)) return kItemDone;
      const int16_t r = grading::CheckSheetRowIo(grading::kRowSet, kind, mark, name, code, record,
                                                 &row, grading::kEasyOrderSheet);
      // The mirror follows only when the table took the change; a refused code leaves both as they
      // were. The row's values in the mirror are not touched.
      if (r == 0) MirrorRowTake(index - 1);
      return r;
    }
    case kItemInsert: {
      // Counted before the insertion, which changes the table's count, because the mirror still
      // has the old number of rows to shift.
      const int before = Count(t);
      const int16_t r = grading::CheckSheetRowIo(grading::kRowInsert, kind, mark, name, code,
                                                 record, &row, grading::kEasyOrderSheet);
      if (r != 0) return r;
      const int at = row - 1;
      // Shifts from the end so that no row is overwritten before it has moved. With 5 items and
      // the new one at index 2, the moves are 4 to 5, 3 to 4 and 2 to 3. The minimum keeps the
      // target inside a full table.
      for (int j = std::min(before, kCheckItemsMax - 1); j > at; --j) MirrorRowMove(m, j - 1, j);
      // MirrorRowTake leaves the values alone, so without this the new item could keep those of
      // the row that stood here.
      MirrorRowClear(m, at);
      MirrorRowTake(at);
      m.itemCount = t.itemCount;
      return kItemDone;
    }
    case kItemDelete: {
      const int n = Count(t);
      if (index < 1 || index > n) return kItemDone;
      grading::CheckSheetRowIo(grading::kRowDelete, kind, mark, name, code, record, &row,
                               grading::kEasyOrderSheet);
      // Closes the gap from the front: with 5 items and item 2 deleted, index 2 moves to 1, 3 to 2
      // and 4 to 3, and index 4 is then cleared.
      for (int j = index; j < n; ++j) MirrorRowMove(m, j, j - 1);
      MirrorRowClear(m, n - 1);
      m.itemCount = t.itemCount;
      return kItemDone;
    }
    default: return kItemDone;
  }
}

int16_t EasyGradeItemsReorder(int16_t mode, const int16_t* numbers) {
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  grading::CheckSheetItems& items = grading::CheckSheetItemRecords();
  if (mode == kReorderDelete) {
    const int n = Count(t);
    if (n == 0) return 1;
    int16_t kind = 0, mark = 0;
    char name[kNameBytes], code[kCodeBytes];
    auto record = std::make_unique<uint8_t[]>(grading::kCheckItemBytes);
    // Runs from the last row up, because a deletion shifts the rows after it. The numbers still to
    // be looked at then keep matching their rows.
    for (int r = n; r >= 1; --r)
      if (numbers[r - 1] != 0)
        EasyGradeItemOp(kItemDelete, &kind, &mark, name, code, record.get(),
                        static_cast<int16_t>(r));
    return 0;
  }
  if (mode != kReorderSort) return 0;
  // The sort copies rows from these snapshots into the emptied table, so no source row can be
  // overwritten before it is read.
  const auto oldTable = std::make_unique<CheckSheetTable>(t);
  const auto oldItems = std::make_unique<grading::CheckSheetItems>(items);
  const int n = Count(t);
  // Header fields stay; every row is taken once, by kind and then by its
  // order number.
  for (int r = 0; r < kCheckItemsMax; ++r) MirrorRowClear(t, r);
  items = grading::CheckSheetItems{};
  // Kind decides first, then order number, then the old row. Kinds 0, 1, 0 with numbers 3, 1, 2
  // give the third item, the first and then the second. A row numbered 0 is never matched, so the
  // caller numbers every item beforehand.
  std::array<bool, kCheckItemsMax> taken{};
  int to = 0;
  for (int kind = 0; kind <= kKindsLast; ++kind)
    for (int order = 1; order <= kCheckItemsMax; ++order)
      for (int from = 0; from < n; ++from) {
        if (taken[static_cast<size_t>(from)] || oldTable->kinds[from] != kind ||
            numbers[from] != order)
          continue;
        taken[static_cast<size_t>(from)] = true;
        t.kinds[to] = oldTable->kinds[from];
        t.computeFlags[to] = oldTable->computeFlags[from];
        std::memcpy(t.names[to], oldTable->names[from], kNameBytes);
        std::memcpy(t.tags[to], oldTable->tags[from], kCodeBytes);
        std::memcpy(t.values[to], oldTable->values[from], sizeof t.values[to]);
        t.pitchBases[to] = oldTable->pitchBases[from];
        t.pitchSteps[to] = oldTable->pitchSteps[from];
        // The records lie outside the table and are found by row number, so they have to move
        // together with their rows.
        std::memcpy(items.records[to], oldItems->records[from], grading::kCheckItemBytes);
        ++to;
      }
  // The count is that of the rows actually carried over.
  t.itemCount = static_cast<int16_t>(to);
  // The mirror becomes a full copy, values included. The records need no second copy, since both
  // tables share them.
  EasyGradeMirror() = t;
  return 0;
}

// Judges only the leading run of ASCII letters and digits, at most kCodeBytes long; what follows
// the first other character is not looked at. A null or empty code ends with n = 0 and is refused.
int16_t MeasureCodeCheck(const char* code) {
  char c[kCodeBytes + 1] = {};
  int n = 0;
  // The test against 0x80 keeps out bytes that isalnum may accept as letters in some locales.
  while (n < kCodeBytes && code != nullptr && std::isalnum(static_cast<unsigned char>(code[n])) &&
         static_cast<unsigned char>(code[n]) < 0x80) {
    c[n] = code[n];
    ++n;
  }
  if (n == 0 || !std::isalpha(static_cast<unsigned char>(c[0]))) return 1;
  // A P followed by a digit is refused: "P1" fails, while "P" alone and "PA1" pass.
  if (n >= 2 && (c[0] == 'P' || c[0] == 'p') && !std::isalpha(static_cast<unsigned char>(c[1])))
    return 1;
  return 0;
}

// Works on list positions, so the table must be turned to the size list's order, as it is while
// the sheet is open. It returns 1 without a change when the current size is not among the
// positions.
int16_t EasyGradePitchCompute(const int16_t* toggles) {
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  const int sizes = std::min<int>(display::SizeListCount(), kCheckSizesMax);
  const int p = display::SizeListFind(store::DrawAttrsCurrent().size);
  if (p < 1 || p > sizes) return 1;
  int kindZero = 0;
  for (int i = 0; i < Count(t); ++i)
    if (t.kinds[i] == 0) ++kindZero;
  bool above = false, below = false;
  for (int q = p + 1; q <= sizes; ++q) above = above || t.sizeFlags[q - 1] != 0;
  for (int q = p - 1; q >= 1; --q) below = below || t.sizeFlags[q - 1] != 0;
  // The first kindZero rows are taken to be the items of kind 0, which holds while these stand
  // first.
  for (int i = 0; i < kindZero; ++i) {
    const float base = t.pitchBases[i], pitch = t.pitchSteps[i];
    // The base goes into the current size even for an item whose toggle is off; the toggle only
    // governs the other sizes.
    t.values[i][p - 1] = base;
    if (toggles[i] == 0) continue;
    float v = base;
    // Only flagged sizes count as a step. With base 50, pitch 2, the current position 3 and flags
    // on 4 and 6, position 4 gets 52 and 6 gets 54, while 5 keeps its value and uses up no pitch.
    for (int q = p + 1; q <= sizes; ++q) {
      if (t.sizeFlags[q - 1] == 0) continue;
      v += pitch;
      if (above) t.values[i][q - 1] = v;
    }
    v = base;
    // The same walk downwards, subtracting: with only position 1 flagged below, it gets 48,
    // although it lies two places away.
    for (int q = p - 1; q >= 1; --q) {
      if (t.sizeFlags[q - 1] == 0) continue;
      v -= pitch;
      if (below) t.values[i][q - 1] = v;
    }
  }
  return 0;
}

// Joins the flagged sizes to the current one without gaps. With the current position 5 and flags
// on 2 and 7, positions 2 to 7 end up flagged. Without flags on either side only the current one
// is set.
void EasyGradeSizeFlagsFill(int16_t current) {
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  const int n = std::min<int>(display::SizeListCount(), kCheckSizesMax);
  if (current < 1 || current > n) return;
  bool on = false;
  for (int q = 1; q <= current; ++q) {
    if (on) t.sizeFlags[q - 1] = 1;
    on = on || t.sizeFlags[q - 1] != 0;
  }
  on = false;
  // The upper side is walked from the end inwards, so filling starts at the outermost flagged size
  // and those beyond it stay off.
  for (int q = n; q >= current; --q) {
    if (on) t.sizeFlags[q - 1] = 1;
    on = on || t.sizeFlags[q - 1] != 0;
  }
  t.sizeFlags[current - 1] = 1;
}

// The two modes are a pair around the use of the sheet, and the mirror must keep the values by
// size in between. Both depend on the size list being the same at each end.
int16_t EasyGradeSizeOrder(int16_t mode) {
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  CheckSheetTable& m = EasyGradeMirror();
  const int n = std::min<int>(display::SizeListCount(), kCheckSizesMax);
  // Every position is checked before a value moves: a list position
  // without a size leaves both tables as they are.
  for (int i = 1; i <= n; ++i)
    if (!SizeIn(display::SizeListEntry(static_cast<int16_t>(i)))) return 1;
  const int items = Count(t);
  if (mode == kOrderToList) {
    // The mirror keeps the full values by size, then the table's columns are refilled by position.
    // With sizes 7, 9 and 11 in the list, position 2 takes size 9, so column index 1 receives
    // index 8.
    m = t;
    for (auto& row : t.values) std::fill(std::begin(row), std::end(row), 0.0f);
    for (int i = 1; i <= n; ++i) {
      const int s = display::SizeListEntry(static_cast<int16_t>(i));
      for (int j = 0; j < items; ++j) t.values[j][i - 1] = m.values[j][s - 1];
    }
    return 0;
  }
  if (mode != kOrderToSizes) return 0;
  // Only the listed sizes are overwritten in the mirror, so the values of other sizes come through
  // unchanged when the whole block is copied back below.
  for (int i = 1; i <= n; ++i) {
    const int s = display::SizeListEntry(static_cast<int16_t>(i));
    for (int j = 0; j < items; ++j) m.values[j][s - 1] = t.values[j][i - 1];
  }
  std::memcpy(t.values, m.values, sizeof t.values);
  return 0;
}

int16_t EasyGradeSizeNamesBuild(EasyGradeSizeNames& names) {
  const int n = display::SizeListCount();
  // An empty list and one with more sizes than there are slots are both refused before a name is
  // written.
  if (n < 1 || n > kCheckSizesMax) return 1;
  for (int p = 1; p <= n; ++p) {
    std::array<char, 7>& slot = names[static_cast<size_t>(p - 1)];
    slot.fill('\0');
    display::SizeListName(2, static_cast<int16_t>(p), slot.data());
    // Each slot holds six characters and a terminator, which is set here whatever length the name
    // had.
    slot[6] = '\0';
  }
  return 0;
}

std::string EasyGradeSizeName(const EasyGradeSizeNames& names, int16_t position) {
  // A position outside the slots gives an empty text, not an index past the array.
  if (position < 1 || position > kCheckSizesMax) return {};
  const std::array<char, 7>& slot = names[static_cast<size_t>(position - 1)];
  return std::string(slot.data(), strnlen(slot.data(), 6));
}

// ---- data sets -------------------------------------------------------------------

int16_t EasyGradeDataSetIo(int16_t op, int16_t kind, const char* folder, const char* name) {
  switch (op) {
    case kDataSetRead:
      // Read into a scratch table: the current size and everything else
      // change only when the whole file was read within bounds.
      if (grading::CheckSheetFileIo(grading::kSheetRead, kind, folder, name,
                                    grading::kEasyOrderSheet) != 0)
        return 1;
      // The mirror follows only after a successful read, so a failed one leaves it as it was.
      EasyGradeMirror() = grading::CheckSheet(grading::kEasyOrderSheet);
      return 0;
    case kDataSetTest:
      return grading::CheckSheetFileIo(grading::kSheetTest, kind, folder, name,
                                       grading::kEasyOrderSheet);
    // Any operation other than read and test ends up here and writes.
    default: {
      // Written whole under a temporary name, pushed to the disk and only
      // then renamed over the old file: a failed write leaves it intact.
      const char* kScratch = "$$egtan";
      const char* ext = grading::CheckSheetExtension(kind);
      // The temporary file lies in the target's folder, so putting it in place is a rename, with
      // no copying between folders.
      const std::string from = files::FilePathMake(folder, kScratch, ext);
      const std::string to = files::FilePathMake(folder, name, ext);
      int16_t status = 0;
      if (grading::CheckSheetFileIo(grading::kSheetWrite, kind, folder, kScratch,
                                    grading::kEasyOrderSheet) != 0) {
        store::FileDelete(from.c_str(), &status);
        return 1;
      }
      platform::FileHandle handle{};
      // Stays false when the file cannot be opened again, so that counts as a failed write and the
      // old file is not replaced.
      bool flushed = false;
      if (platform::FileOpenShared(platform::NativePath(from), platform::FileAccess::ReadWrite,
                                   platform::FileShare::DenyNone,
                                   platform::FileDisposition::OpenExisting, &handle) == 0) {
        flushed = platform::FileFlush(handle) == 0;
        // The handle is closed before the rename, since some platforms refuse to rename a file
        // that is still open.
        platform::FileCloseHandle(handle);
      }
      if (!flushed ||
          platform::FileRename(platform::NativePath(from), platform::NativePath(to), true) != 0) {
        store::FileDelete(from.c_str(), &status);
        return 1;
      }
      const std::string nativeFolder = platform::NativePath(folder);
      // Pushes the renamed folder entry to the disk as well. The result is not checked, because
      // the new file is already in place. An empty folder name stands for the current one.
      platform::FolderFlush(nativeFolder.empty() ? std::string(".") : nativeFolder);
      return 0;
    }
  }
}

int16_t EasyGradeDataSetFile(int16_t mode, int16_t kind) {
  switch (mode) {
    case kDataSetNew:
      grading::CheckSheetFileRun(grading::kSheetNew, kind);
      // The table was changed by the call above, so the mirror is made equal to it.
      EasyGradeMirror() = grading::CheckSheet(grading::kEasyOrderSheet);
      return 0;
    case kDataSetSave:
      // The save as of the check sheet: the file-name list, the overwrite
      // question, the name as the table's title, a write through a
      // temporary, and the user told when it failed.
      return grading::CheckSheetFileRun(grading::kSheetSaveAs, kind) == 0 ? 0 : 1;
    case kDataSetLoad: {
      char name[grading::kSheetFileNameBytes + 1], title[grading::kCheckTitleBytes + 1];
      // The name and title start as blank fields with a terminator behind them; SheetTrim cuts the
      // padding off the chosen name.
      std::memset(name, ' ', grading::kSheetFileNameBytes);
      name[grading::kSheetFileNameBytes] = '\0';
      std::memset(title, ' ', grading::kCheckTitleBytes);
      title[grading::kCheckTitleBytes] = '\0';
      // Leaving the name list, or a name that is not allowed, returns 0 as if nothing had been
      // asked. The result 1 is kept for a chosen data set that could not be read.
      if (grading::CheckSheetFileName(grading::kNameForLoad, kind, name, title) != 0) return 0;
      const std::string chosen = grading::SheetTrim(name, grading::kSheetFileNameBytes);
      if (!grading::CheckSheetNameAllowed(chosen)) return 0;
      const std::string folder = grading::CheckSheetFolder();
      // The test comes first and the read runs only when it succeeds, so a file that fails the
      // test does not reach the table. Either failure gives the same message.
      if (EasyGradeDataSetIo(kDataSetTest, kind, folder.c_str(), chosen.c_str()) != 0 ||
          EasyGradeDataSetIo(kDataSetRead, kind, folder.c_str(), chosen.c_str()) != 0) {
        Tell(EasyGradeLine("egtanrd1", 1) + " " + chosen, EasyGradeLine("egtanrd1", 2));
        return 1;
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace easyorder
