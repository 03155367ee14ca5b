// The macro state and the pattern-variable lists a drawing keeps live in the store
// (store/environment/environment_records.h), under the macros' names, with the variables' hooks that run when
// an element is changed or deleted.
#include "macros/variables/pattern_variables.h"

namespace macros {

void PatternVariablesReset() {
  MacroState() = MacroStateRecord{};
  VarTablesGet() = VarTables{};
  VarState() = VarDerived{};
  VarPanel() = VarPanelState{};
}

}  // namespace macros
