// Stand-in for the macro and pattern-variable services: the hooks run when an
// element is changed or deleted (which do nothing yet). The macro state and the
// pattern-variable lists a drawing keeps live in the store
// (store/environment_records.h); the macros use them under their own names.
#pragma once

#include <cstdint>

#include "store/environment_records.h"

namespace macros {

using store::kVarLists;
using store::kVarRecordBytes;
using store::kVarRecordsPerList;
using store::MacroState;
using store::MacroStateRecord;
using store::VarTables;
using store::VarTablesBackup;
using store::VarTablesGet;

// Mode 0 empties the variable tables; other modes do nothing yet.
int16_t VarProcess(int16_t mode, int16_t element);
void VarMarksDraw(int16_t mode, int16_t element);

// The macro state and the variable tables back to their start values.
void PatternVariablesStandinReset();

}  // namespace macros
