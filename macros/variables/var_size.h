// The variable size table: the variables of the current list against the
// grading sizes of the size list, measured size by size, edited (absolute or
// as differences from the base size), spread by a pitch per size step,
// exported as a spreadsheet script ("VAREXCL.PRM", turned into a workbook by
// the converter) and applied to the pattern in every size whose value
// changed.
#pragma once

#include <cstdint>

#include "macros/variables/var_tables.h"

namespace macros {

inline constexpr int kVarSizeRows = kVarRecordsPerList;
inline constexpr int kVarSizeColumns = store::kVarSizeMax;

// 100 variables by 100 size positions (record - 1, position from 0); 9999 =
// no value in that size.
struct VarSizeTable {
  float cell[kVarSizeRows][kVarSizeColumns] = {};
};

// The tables of the screen: measured now, the copy taken right after
// measuring (to see what changed) and the one shown.
struct VarSizeTables {
  VarSizeTable measured;
  VarSizeTable reference;
  VarSizeTable display;
  int16_t rowSelect[kVarSizeRows] = {};
};

// Display modes of the table.
enum VarSizeDisplayMode : int16_t {
  kVarSizeNoDisplay = 0,  // measuring: no display conversion
  kVarSizeAbsolute = 1,
  kVarSizeDifferences = 2,
};

// Operations of VarSizeTableLoad.
enum VarSizeTableOp : int16_t {
  kVarSizeMeasure = 0,
  kVarSizeToDisplay = 1,
  kVarSizeFromDisplay = 2,
};
int16_t VarSizeTableLoad(int16_t op, int16_t mode, VarSizeTable* table, VarSizeTable* display,
                         int16_t basePosition);

// The position (from 0) of the base size in the size list; -1 when there
// is none.
int16_t VarBasePosition();

// Applies the changed values of record `record` (0 every variable of the
// current list) in size `size` (0 every size of the list): 0 when a change
// was handed to the modification, 1 otherwise.
int16_t VarSizeModify(int16_t record, int16_t size, VarSizeTable* table,
                      const VarSizeTable* reference);
// The change of variable (list, index) from the panel (a sum variable in
// every size): VarSizeModify of that record after measuring.
int16_t VarSizeModifyOne(int16_t list, int16_t index);

// Spreads a row from the base position by `pitch` per size step; undefined
// cells stay undefined but count as steps.
void VarPitchSpread(float* row, int sizeCount, int basePosition, float pitch);
// The pitch dialog of the selected measured variables: 0 applied, 1 not.
int16_t VarPitchInput(const int16_t* rowSelection, VarSizeTable* table, int16_t sizeCount,
                      int16_t basePosition);

// Writes "VAREXCL.PRM" of the shown table in the current folder and starts
// the converter: 0; 1 when the script could not be written.
int16_t VarSheetExport(const VarSizeTable& display);

// The size input screen: VarSizeModify's result when closed by applying,
// 1 when closed by its close button or refused, 0 otherwise.
int16_t VarSizeTableEdit();

}  // namespace macros
