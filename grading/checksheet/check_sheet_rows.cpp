// The rows of a check sheet.
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/checksheet/check_sheet_items.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/element_names.h"
#include "files/size_settings.h"
#include "grading/grading_input.h"
#include "grading/run/size_element_count.h"
#include "messages/message_text.h"
#include "platform/trace.h"
#include "platform/ui/dialogs.h"
#include "store/files/bytes.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/files/work_file.h"

namespace grading {

namespace {

constexpr int16_t kSheetCategory = 11;
constexpr int kElementName = 6;
constexpr int kNameStride = 8;
constexpr int16_t kNameRead = 1;  // ElementNameQuery: the name of one element
constexpr int16_t kKindNamedLast = 100;

// Rows are 1-based here, so an empty sheet has no valid row.
bool RowIn(const CheckSheetTable& t, int16_t row) { return row >= 1 && row <= t.itemCount; }

// Moves row `from` (0-based) with all its columns and its record to `to`.
void RowMove(CheckSheetTable& t, CheckSheetItems& items, int from, int to) {
  CheckSheetTableRowMove(t, from, to);
  // The records live outside the table and have to move with it, or a row would end up with
  // another row's record. The source row is left as it was.
  std::memcpy(items.records[to], items.records[from], kCheckItemBytes);
}

// What a caller gives of a row: kind, compute flag, name, tag and record.
void RowStore(CheckSheetTable& t, CheckSheetItems& items, int r, int16_t kind, int16_t computeFlag,
              const char* name, const char* tag, const uint8_t* record) {
  // Values and pitches are not touched, so setting a row keeps its figures and an insert has to
  // clear them first. Name, tag and record are copied at full length, so the caller's buffers must
  // have that size.
  t.kinds[r] = kind;
  t.computeFlags[r] = computeFlag;
  std::memcpy(t.names[r], name, kCheckNameBytes);
  std::memcpy(t.tags[r], tag, kCheckTagBytes);
  std::memcpy(items.records[r], record, kCheckItemBytes);
}

void RowClear(CheckSheetTable& t, CheckSheetItems& items, int r) {
  t.kinds[r] = 0;
  t.computeFlags[r] = 0;
  std::memset(t.names[r], 0, kCheckNameBytes);
  std::memset(t.tags[r], 0, kCheckTagBytes);
  std::fill(t.values[r], t.values[r] + kCheckSizesMax, 0.0f);
  t.pitchBases[r] = t.pitchSteps[r] = 0.0f;
  std::memset(items.records[r], 0, kCheckItemBytes);
}

// A text up to its first blank or zero, at most n bytes.
std::string Word(const char* text, int n) {
  if (text == nullptr) return {};
  return std::string(text,
                     static_cast<size_t>(store::TextBlankLength(text, static_cast<int16_t>(n))));
}

// The caller has already turned away empty tags, so a blank message line cannot match here.
bool Reserved(const std::string& tag) {
  char lines[3][40] = {};
  messages::MessageLinesGet(kSheetCategory, "ckvsrc1", lines, 40);
  const int widths[3] = {4, 4, 6};
  for (int k = 0; k < 3; ++k)
    if (tag == Word(lines[k], widths[k])) return true;
  return false;
}

std::string SizeName(int16_t size) {
  // A size outside the table, such as 0, is shown as its plain number and never used as an index.
  if (size < 1 || size > kCheckSizesMax) return std::to_string(size);
  const std::string n = Word(files::SizeCodeTableCurrent().names[size - 1], 6);
  return n.empty() ? std::to_string(size) : n;
}

}  // namespace

// A new per-row column has to be added here, in RowClear and in the sort of CheckSheetRowsArrange,
// which copies the columns itself.
void CheckSheetTableRowMove(CheckSheetTable& t, int from, int to) {
  t.kinds[to] = t.kinds[from];
  t.computeFlags[to] = t.computeFlags[from];
  std::memcpy(t.names[to], t.names[from], kCheckNameBytes);
  std::memcpy(t.tags[to], t.tags[from], kCheckTagBytes);
  std::memcpy(t.values[to], t.values[from], sizeof t.values[to]);
  t.pitchBases[to] = t.pitchBases[from];
  t.pitchSteps[to] = t.pitchSteps[from];
}

// A row out of range returns 0 like a success and leaves the outputs untouched, so callers must
// pass a valid row. Deleting reads only `row`, and the other pointers may then be null.
int16_t CheckSheetRowIo(int16_t mode, int16_t* kind, int16_t* computeFlag, char* name, char* tag,
                        uint8_t* record, int16_t* row, int16_t which) {
  CheckSheetTable& t = CheckSheet(which);
  CheckSheetItems& items = CheckSheetItemRecords();
  switch (mode) {
    case kRowGet: {
      if (!RowIn(t, *row)) return 0;
      const int r = *row - 1;
      *kind = t.kinds[r];
      *computeFlag = t.computeFlags[r];
      std::memcpy(name, t.names[r], kCheckNameBytes);
      std::memcpy(tag, t.tags[r], kCheckTagBytes);
      std::memcpy(record, items.records[r], kCheckItemBytes);
      return 0;
    }
    case kRowSet: {
      if (!RowIn(t, *row)) return 0;
      // A row may keep its own tag. Blank and reserved tags are not found by the lookup, so they
      // pass here. On a refusal the row stays unchanged.
      const int16_t other = CheckSheetRowOfTag(tag, which);
      if (other != 0 && other != *row) {
        CheckSheetError(kErrorTagTaken, 0, nullptr, nullptr, tag);
        return kRowTagTaken;
      }
      RowStore(t, items, *row - 1, *kind, *computeFlag, name, tag, record);
      return 0;
    }
    case kRowInsert: {
      if (t.itemCount >= kCheckItemsMax) {
        char lines[2][42] = {};
        messages::MessageLinesGet(kSheetCategory, "ckvio1", lines, 42);
        store::Input().MessageBoxShow(lines[0], lines[1],
                                      platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
        return kRowTableFull;
      }
      // A blank tag is refused without a message, so the caller has to act on the result.
      if (store::TextBlankLength(tag, kCheckTagBytes) == 0) return kRowTagBlank;
      if (CheckSheetRowOfTag(tag, which) != 0) {
        CheckSheetError(kErrorTagTaken, 0, nullptr, nullptr, tag);
        return kRowTagTaken;
      }
      const int n = std::max<int>(t.itemCount, 0);
      int at = n;
      // The new row goes before the first row of a higher kind, which is behind the rows of its
      // own kind. For kinds 0, 0, 1, 3 a new row of kind 1 gets index 3 and is returned as row 4.
      for (int j = 0; j < n; ++j)
        if (*kind < t.kinds[j]) {
          at = j;
          break;
        }
      // Runs from the end down so that no row is overwritten before it has been moved.
      for (int j = n; j > at; --j) RowMove(t, items, j - 1, j);
      // The slot still holds the columns of the row moved out of it; without this the new item
      // would show that row's values and pitches.
      RowClear(t, items, at);
      ++t.itemCount;
      RowStore(t, items, at, *kind, *computeFlag, name, tag, record);
      *row = static_cast<int16_t>(at + 1);
      return 0;
    }
    case kRowDelete: {
      if (!RowIn(t, *row)) return 0;
      // The 1-based row number is also the 0-based index of the row after it. Deleting row 2 of 4
      // moves index 2 to 1 and 3 to 2.
      for (int j = *row; j < t.itemCount; ++j) RowMove(t, items, j, j - 1);
      --t.itemCount;
      // The count is already lowered, so it is now the index of the slot left over at the end.
      RowClear(t, items, t.itemCount);
      return 0;
    }
    default: return 0;
  }
}

// `marks` is indexed by 0-based table row and needs an entry for each row of the sheet.
int16_t CheckSheetRowsArrange(int16_t mode, const int16_t* marks, int16_t which) {
  CheckSheetTable& t = CheckSheet(which);
  CheckSheetItems& items = CheckSheetItemRecords();
  if (mode == kArrangeSort) {
    // The table and the records are rebuilt from empty, so both the comparison and the copying
    // read from these copies.
    const auto oldTable = std::make_unique<CheckSheetTable>(t);
    const auto oldItems = std::make_unique<CheckSheetItems>(items);
    const int n = std::clamp<int>(t.itemCount, 0, kCheckItemsMax);
    std::vector<int> order(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) order[static_cast<size_t>(r)] = r;
    // By kind, then by order number; equal numbers keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      if (oldTable->kinds[a] != oldTable->kinds[b]) return oldTable->kinds[a] < oldTable->kinds[b];
      // Rows with number 0 come ahead of the numbered ones of their kind: marks 0, 2, 1 on three
      // rows of one kind give the order row 1, row 3, row 2.
      return marks[a] < marks[b];
    });
    t = CheckSheetTable{};
    items = CheckSheetItems{};
    // The table was just reset, so the sheet-wide fields have to be brought over one by one; one
    // not listed here would fall back to its default.
    t.formatFlag = oldTable->formatFlag;
    std::memcpy(t.title, oldTable->title, kCheckTitleBytes);
    t.itemCount = oldTable->itemCount;
    t.sizeCount = oldTable->sizeCount;
    std::memcpy(t.sizeFlags, oldTable->sizeFlags, sizeof t.sizeFlags);
    int to = 0;
    for (int from : order) {
      // Kinds 0 to 7 come back; a row of another kind is left out.
      if (oldTable->kinds[from] < 0 || oldTable->kinds[from] > 7) continue;
      t.kinds[to] = oldTable->kinds[from];
      t.computeFlags[to] = oldTable->computeFlags[from];
      std::memcpy(t.names[to], oldTable->names[from], kCheckNameBytes);
      std::memcpy(t.tags[to], oldTable->tags[from], kCheckTagBytes);
      std::memcpy(t.values[to], oldTable->values[from], sizeof t.values[to]);
      t.pitchBases[to] = oldTable->pitchBases[from];
      t.pitchSteps[to] = oldTable->pitchSteps[from];
      std::memcpy(items.records[to], oldItems->records[from], kCheckItemBytes);
      ++to;
    }
    // Replaces the old count copied above, since rows may have been left out.
    t.itemCount = static_cast<int16_t>(to);
    return 0;
  }
  if (mode < kArrangeDelete || mode > kArrangeComputeOff) return 0;
  if (t.itemCount <= 0) return 1;
  // Goes from the last row to the first because a delete moves the later rows up. With rows 2 and
  // 4 marked, row 4 goes first and mark 2 still points at row 2.
  for (int16_t row = t.itemCount; row >= 1; --row) {
    if (marks[row - 1] == 0) continue;
    if (mode == kArrangeDelete) {
      int16_t r = row, k = 0, c = 0;
      CheckSheetRowIo(kRowDelete, &k, &c, nullptr, nullptr, nullptr, &r, which);
    } else {
      t.computeFlags[row - 1] = mode == kArrangeComputeOn ? 1 : 0;
    }
  }
  return 0;
}

// Depends on the rows being grouped by kind: only the first unbroken run of entity rows is mapped.
// Without such rows the map stays empty and lookups give 0.
void CheckSheetNameMapBuild(CheckSheetNameMap& map, int16_t which) {
  const CheckSheetTable& t = CheckSheet(which);
  map.elements.clear();
  map.lineOf.clear();
  const int n = std::clamp<int>(t.itemCount, 0, kCheckItemsMax);
  int first = -1;
  for (int r = 0; r < n; ++r)
    if (t.kinds[r] == kItemEntity) {
      first = r;
      break;
    }
  if (first < 0) return;
  int end = first;
  while (end < n && t.kinds[end] == kItemEntity) ++end;
  const int count = end - first;
  map.elements.assign(static_cast<size_t>(count), {});
  // The key is the tag cut to 6 characters, so the different tags SLEEVE1 and SLEEVE2 both become
  // SLEEVE. emplace keeps the first line for a key, and the lookups go to that one.
  for (int l = 0; l < count; ++l) map.lineOf.emplace(Word(t.tags[first + l], kElementName), l);
  // One pass over the pattern: each named element of a size goes to the
  // line of its name (a later element of the same name and size wins).
  const int16_t total = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : 0;
  for (int16_t e = 1; e <= total; ++e) {
    int16_t kind = 0, size = 0, master = 0;
    store::ElementKindOf(e, &kind, &size, &master);
    // The size is used as an index further down, so elements without a size in range must be
    // dropped here.
    if (kind < 1 || kind > kKindNamedLast || size < 1 || size > kCheckSizesMax) continue;
    char name[kNameStride] = {};
    int16_t number = e;
    if (display::ElementNameQuery(kNameRead, name, &number, 0, nullptr) != 0) continue;
    const std::string key = Word(name, kElementName);
    if (key.empty()) continue;
    const auto line = map.lineOf.find(key);
    if (line != map.lineOf.end()) map.elements[static_cast<size_t>(line->second)][size - 1] = e;
  }
  // Rows of a name mapped twice share its elements.
  for (int l = 0; l < count; ++l) {
    // The find cannot fail, because each of these keys was entered above. Only the first line of a
    // key was filled by the pass over the pattern.
    const int at = map.lineOf.find(Word(t.tags[first + l], kElementName))->second;
    if (at != l) map.elements[static_cast<size_t>(l)] = map.elements[static_cast<size_t>(at)];
  }
  // Has to come after the sharing, so that the sign follows each row's own flag and not that of
  // the row copied from. Element 57 becomes -57, and 0 stays 0 for no element.
  for (int r = first; r < end; ++r)
    if (t.computeFlags[r] == 0)
      for (int16_t& e : map.elements[static_cast<size_t>(r - first)]) e = static_cast<int16_t>(-e);
}

// The sign comes from the first row with this key, as lineOf leads to that row. Callers have to
// tell a negative result (row switched off) from 0 (not found).
int16_t CheckSheetNameMapFind(const CheckSheetNameMap& map, const char* name, int16_t size) {
  if (map.elements.empty() || name == nullptr) return 0;
  std::string wanted = Word(name, kElementName);
  if (!wanted.empty() && wanted[0] == '$') {
    // The "$" counts towards the 6 characters, so at most 5 of the name follow it. The size passed
    // in is then ignored.
    wanted = Word(name + 1, kElementName - 1);
    size = store::DrawAttrsCurrent().size;
  }
  if (wanted.empty() || size < 1 || size > kCheckSizesMax) return 0;
  const auto line = map.lineOf.find(wanted);
  return line == map.lineOf.end()
             ? int16_t{0}
             : map.elements[static_cast<size_t>(line->second)][static_cast<size_t>(size - 1)];
}

// Compares up to 8 characters, while the name map uses only 6. The result is 1-based, so 0 is free
// to mean not found.
int16_t CheckSheetRowOfTag(const char* tag, int16_t which) {
  if (tag == nullptr) return 0;
  const CheckSheetTable& t = CheckSheet(which);
  const std::string wanted = Word(tag, kCheckTagBytes);
  if (wanted.empty() || Reserved(wanted)) return 0;
  for (int r = 0; r < std::clamp<int>(t.itemCount, 0, kCheckItemsMax); ++r)
    if (Word(t.tags[r], kCheckTagBytes) == wanted) return static_cast<int16_t>(r + 1);
  return 0;
}

// A non-zero `size` counts only if the sheet flags it; otherwise the result is 0 and no error is
// shown. For a sheet without rows the map is left as the caller passed it.
int16_t CheckSheetSizesCheck(int16_t size, const SizeElementCounts& counts,
                             CheckSheetNameMap& map) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  if (t.itemCount <= 0) return 0;
  CheckSheetNameMapBuild(map);
  int16_t found = 0;
  for (int16_t s = 1; s <= std::min<int16_t>(t.sizeCount, kCheckSizesMax); ++s) {
    if (t.sizeFlags[s - 1] == 0 || (size != 0 && s != size)) continue;
    if (counts.In(s) != 0)
      ++found;
    else
      CheckSheetError(kErrorSizeEmpty, s, nullptr, nullptr, nullptr);
  }
  return found;
}

int16_t CheckSheetError(int16_t number, int16_t size, const char* name, const char* tag,
                        const char* text) {
  if (store::MacroState().mode != 0 || number < 1 || number > 10) return 0;
  // Indexed by number - 1. Number 10 uses "ckerr11" because "ckerr10" holds the title of the box.
  static const char* const kKeys[] = {"ckerr1", "ckerr2", "ckerr3", "ckerr4", "ckerr5",
                                      "ckerr6", "ckerr7", "ckerr8", "ckerr9", "ckerr11"};
  const std::string n = Word(name, kCheckNameBytes), g = Word(tag, kCheckTagBytes),
                    x = Word(text, kCheckTagBytes), z = SizeName(size);
  const char* format = messages::MessageTextGet(kSheetCategory, kKeys[number - 1]);
  char body[256] = {};
  // The type string must match the arguments passed after it in count and order, so a changed
  // message text may need a change here too.
  switch (number) {
    case 1:
    case 2:
    case 10:
      messages::MessageFormat(body, sizeof body, format, "ssss", n.c_str(), g.c_str(), z.c_str(),
                              x.c_str());
      break;
    case 3: messages::MessageFormat(body, sizeof body, format, "s", z.c_str()); break;
    case 6:
    case 7:
    case 8: messages::MessageFormat(body, sizeof body, format, "ss", n.c_str(), z.c_str()); break;
    default: messages::MessageFormat(body, sizeof body, format, "s", x.c_str()); break;
  }
  char title[42] = {};
  messages::MessageLinesGet(kSheetCategory, "ckerr10", title, 42);
  platform::Beep();
  // Only error 5 asks a question; its caller needs the button returned, while the other errors
  // offer just OK.
  const unsigned buttons = number == 5 ? platform::ui::MB_YESNOCANCEL : platform::ui::MB_OK;
  return static_cast<int16_t>(
      store::Input().MessageBoxShow(body, title, buttons | platform::ui::MB_ICONEXCLAMATION));
}

}  // namespace grading
