// The screens of the easy-order check sheet: the sheet itself (measurement
// items with a value in every size of the size list, paged twelve items and
// nine sizes at a time), the item dialog with its code check, the pitch
// screen and the workbook export. The items and their operations are
// easy_grade_measures.h; the dialogs and records are the grading check
// sheet's.
#pragma once

#include <cstdint>
#include <vector>

#include "easyorder/run/easy_grade_measures.h"

namespace easyorder {

// The sheet, its sizes headed by `names`; 0 when it was left with OK, 1
// with Cancel.
int16_t EasyGradeCheckSheetScreen(const EasyGradeSizeNames& names);
// The measurement list: the size names built, the values turned into the
// size list's order, the sheet, the values turned back and the variable
// list made again from the items. 1 (nothing changed) when the sheet was
// cancelled.
int16_t EasyGradeSizeSheetRun();

// EasyGradeItemDialog's purposes (as the grading item editor's).
enum EasyGradeItemDialogPurpose : int16_t {
  kItemDialogExisting = 1,
  kItemDialogNew = 2,
};
// The item dialog on copies of one item (kind, 12-byte name, 8-byte code,
// 736-byte record): a code rules cannot read ("egsizeinp") keeps it open.
// 1 confirmed, 0 cancelled.
int16_t EasyGradeItemDialog(int16_t purpose, int16_t* kind, char* name, char* code,
                            uint8_t* record);

// EasyGradePitchScreen's modes.
enum EasyGradePitchMode : int16_t {
  kPitchScreen = 0,
  kPitchComputeOnly = 1,
};
// The base values and pitches of the items of kind 0 from `firstRow`
// (1-based), computed into the sizes when asked. toggles: the sheet's
// pitch toggles, one per item (0 leaves the item out), kept while it is open. 0.
int16_t EasyGradePitchScreen(std::vector<int16_t>& toggles, int16_t mode, int16_t firstRow);

// Every item to the spreadsheet converter through "ZOR2EXCL.PRM": a column
// per size-list position that holds a value (and the current size's). 0
// started; 1 when the script could not be written. The columns are headed
// by `names`.
int16_t EasyGradeSheetExport(const EasyGradeSizeNames& names);

}  // namespace easyorder
