// The macro state and the pattern-variable lists a drawing keeps live in the
// store (store/environment/environment_records.h), under the macros' names, with the
// variables' hooks that run when an element is changed or deleted.
#pragma once

#include <cstdint>

#include "macros/variables/var_panel.h"
#include "macros/variables/var_tables.h"
#include "store/environment/environment_records.h"

namespace macros {

using store::kVarRecordBytes;
using store::MacroState;
using store::MacroStateRecord;
using store::VarTables;
using store::VarTablesGet;

// The macro state and every variable table back to their start values
// (tests and a new session).
void PatternVariablesReset();

}  // namespace macros
