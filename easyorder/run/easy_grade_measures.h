// The measurement items of easy-order grading: the easy-order check sheet
// (items with a code and a value in every size, kept as ".tan" data sets)
// and its mirror, the item operations that keep both equal, the code check,
// the pitch computation, the switch of the values between size-number and
// size-list order, and the values a size's rules start from and leave.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "grading/checksheet/check_sheet.h"

namespace easyorder {

// The mirror of the easy-order table (the check sheet's second table,
// grading::CheckSheet(grading::kEasyOrderSheet)). Values of size number s
// (or list position s) stand at index s - 1.
grading::CheckSheetTable& EasyGradeMirror();

// ---- values of a size --------------------------------------------------------

// A size starts: the working tables start afresh from the marked points and
// every item's value of the size at list position `position` becomes its
// rule value and its row in the value table (the difference to the base
// size for an item whose difference flag is set). A position whose size is
// not 1 to 100 loads no value. 0.
int16_t EasyGradeMeasuresLoad(int16_t position);
// The rule values of the items without a difference flag go back into the
// table at the size of list position `position`. 0; 1 for a size outside 1
// to 100 (nothing stored).
int16_t EasyGradeMeasuresStore(int16_t position);
// The same by size number (the interface-file run, whose sizes need not be
// in the size list).
int16_t EasyGradeMeasuresLoadSize(int16_t size);
int16_t EasyGradeMeasuresStoreSize(int16_t size);
// The difference flags from the base size's values: set where that value is
// at least 0.0001 in magnitude.
void EasyGradeDifferencesSet();
// The variable list made again from the items: their names and codes, values
// 0; the run's item count becomes the item count.
void EasyGradeVariablesFromItems();

// The interface-file run's access to the items: the count, item i's
// (0-based) 12-character name, and a value stored at a size number (0; 1
// for an item or size outside the table).
int16_t EasyGradeItemCount();
std::string EasyGradeItemName(int16_t item);
int16_t EasyGradeValueSet(int16_t item, int16_t size, float value);

// ---- items ---------------------------------------------------------------------

// EasyGradeItemOp's operations and answers.
enum EasyGradeItemOpCode : int16_t {
  kItemGet = 1,
  kItemReplace = 2,
  kItemInsert = 3,
  kItemDelete = 4,
};
enum EasyGradeItemStatus : int16_t {
  kItemDone = 0,
  kItemTableFull = 1,
  kItemCodeTaken = 2,
  kItemCodeBlank = 3,
};
// One item (index 1-based) of both tables: kind, mark, 12-byte name, 8-byte
// code and the 736-byte record. Insert puts it after the items of its kind,
// its values 0 in both tables; delete closes the gap in both.
int16_t EasyGradeItemOp(int16_t op, int16_t* kind, int16_t* mark, char* name, char* code,
                        uint8_t* record, int16_t index);
// EasyGradeItemsReorder modes.
enum EasyGradeReorderMode : int16_t {
  kReorderSort = 1,    // by kind, then by the order numbers
  kReorderDelete = 2,  // the rows whose number is not 0
};
// numbers: one short per item. 0; 1 when mode 2 finds no item.
int16_t EasyGradeItemsReorder(int16_t mode, const int16_t* numbers);
// 0 a valid item code (8 bytes, read up to the first byte that is no ASCII
// letter or digit), 1 invalid: empty, not starting with a letter, or "P" or
// "p" and then a non-letter.
int16_t MeasureCodeCheck(const char* code);

// The pitch computation on the items of kind 0 (at the front), in list
// order: each toggled item gets its base value at the current size's list
// position and steps of its pitch over the flagged positions above and below
// it. toggles: one short per item (0 leaves the item out). 0; 1 when the
// current size is not in the size list (nothing computed).
int16_t EasyGradePitchCompute(const int16_t* toggles);
// The size-flag fill of the sheet: from each end of the list up to the
// current position every position after the first flagged one, and the
// current position.
void EasyGradeSizeFlagsFill(int16_t current);

// EasyGradeSizeOrder modes.
enum EasyGradeSizeOrderMode : int16_t {
  kOrderToList = 1,   // size-number order into list order (entering the size list)
  kOrderToSizes = 2,  // back
};
// 0; 1 when a list position has no size (nothing changed).
int16_t EasyGradeSizeOrder(int16_t mode);
// The 6-character centred names of the size list's sizes by list position,
// as a screen shows them from its opening on.
using EasyGradeSizeNames = std::array<std::array<char, 7>, grading::kCheckSizesMax>;
// Fills `names` from the size list. 0; 1 when the list holds fewer than 1
// or more than 100 sizes.
int16_t EasyGradeSizeNamesBuild(EasyGradeSizeNames& names);
// The name of list position p in `names` ("" outside).
std::string EasyGradeSizeName(const EasyGradeSizeNames& names, int16_t position);

// ---- data sets ---------------------------------------------------------------

// EasyGradeDataSetIo operations.
enum EasyGradeDataSetOp : int16_t {
  kDataSetRead = 1,
  kDataSetWrite = 2,
  kDataSetTest = 3,
};
// Reads (into a scratch table first: a short or damaged file leaves the
// tables as they were), writes (under a temporary name, flushed and then
// renamed over the old file) or tests a data set folder\name with the
// extension of kind. 0 done; 1 failed.
int16_t EasyGradeDataSetIo(int16_t op, int16_t kind, const char* folder, const char* name);
// EasyGradeDataSetFile modes: a new table, save, load with the file list.
enum EasyGradeDataSetMode : int16_t {
  kDataSetNew = 0,
  kDataSetSave = 1,
  kDataSetLoad = 2,
};
// 0 done or cancelled; 1 when a file could not be written or read (the user
// is told).
int16_t EasyGradeDataSetFile(int16_t mode, int16_t kind);

}  // namespace easyorder
