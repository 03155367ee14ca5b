// The rows of a check sheet: inserted, set, read and deleted one at a time
// with their item records, kept grouped by kind with unique tags; rearranged
// and changed by marks; the element-name map through which an item finds the
// element of its name in each size; the check of the sheet's sizes and the
// numbered check-sheet errors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "grading/checksheet/check_sheet.h"
#include "grading/run/size_element_count.h"

namespace grading {

// CheckSheetRowIo modes.
enum CheckSheetRowMode : int16_t {
  kRowGet = 1,
  kRowSet = 2,
  kRowInsert = 3,
  kRowDelete = 4,
};

// CheckSheetRowsArrange modes.
enum CheckSheetArrangeMode : int16_t {
  kArrangeSort = 1,
  kArrangeDelete = 2,
  kArrangeComputeOn = 3,
  kArrangeComputeOff = 4,
};

// The element-name map of a sheet, built for one run from the pattern as it
// stands: one line of the sizes' elements per "entity" row, and the first
// line of each name (its first 6 characters up to a blank).
struct CheckSheetNameMap {
  std::vector<std::array<int16_t, kCheckSizesMax>> elements;
  std::unordered_map<std::string, int> lineOf;
};

// Moves the table's row `from` (0-based) with all its columns to `to`; the
// item records are the caller's (a sheet and its mirror share one set).
void CheckSheetTableRowMove(CheckSheetTable& t, int from, int to);

// Results of CheckSheetRowIo beyond 0.
inline constexpr int16_t kRowTableFull = 1;
inline constexpr int16_t kRowTagTaken = 2;
inline constexpr int16_t kRowTagBlank = 3;

// The numbered check-sheet errors.
enum CheckSheetErrorNumber : int16_t {
  kErrorNameMissing = 1,
  kErrorSizeEmpty = 3,
  kErrorTagTaken = 4,
  kErrorNameOff = 10,
};

// One row: kind, compute flag, 12-byte name, 8-byte tag, 736-byte record;
// *row in and out (1-based). See the modes above; 0 done, or 1 a full table
// (the "ckvio1" box), 2 a tag another row carries (error 4), 3 a blank tag.
int16_t CheckSheetRowIo(int16_t mode, int16_t* kind, int16_t* computeFlag, char* name, char* tag,
                        uint8_t* record, int16_t* row, int16_t which = kGradingSheet);

// Sort (marks: order numbers per row) or delete / compute on / compute off
// the marked rows (mark non-zero). 1 for a table without rows (modes 2 to
// 4), otherwise 0.
int16_t CheckSheetRowsArrange(int16_t mode, const int16_t* marks, int16_t which = kGradingSheet);

// Builds the element-name map of the sheet's entity rows.
void CheckSheetNameMapBuild(CheckSheetNameMap& map, int16_t which = kGradingSheet);
// The element of a name (up to 6 characters, "$" first: the current size)
// in `size`, negated when its row's compute flag is 0, 0 when none.
int16_t CheckSheetNameMapFind(const CheckSheetNameMap& map, const char* name, int16_t size);
// The row carrying an 8-byte tag, 0 when none or a reserved word.
int16_t CheckSheetRowOfTag(const char* tag, int16_t which = kGradingSheet);

// The number of sheet sizes (the flagged sizes, or only `size` when not 0)
// that hold elements by the counts given, showing error 3 for each that
// holds none; 0 at once for a sheet without rows. The element-name map is
// built on the way.
int16_t CheckSheetSizesCheck(int16_t size, const SizeElementCounts& counts, CheckSheetNameMap& map);

// Shows check-sheet error 1 to 10 (nothing while a macro runs: 0); the
// texts are used up to their first blank. The button pressed.
int16_t CheckSheetError(int16_t number, int16_t size, const char* name, const char* tag,
                        const char* text);

}  // namespace grading
