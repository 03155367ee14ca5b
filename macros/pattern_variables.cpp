// See pattern_variables.h.
#include "macros/pattern_variables.h"

namespace macros {

// Puts the macro state, the variable tables with their backup, the derived values and the panel
// back to defaults.
void PatternVariablesReset() {
  MacroState() = MacroStateRecord{};
  VarTablesGet() = VarTables{};
  VarTablesBackup() = VarTables{};
  VarState() = VarDerived{};
  VarPanel() = VarPanelState{};
}

}  // namespace macros
