// Stand-in pattern-variable hooks; see the header.
#include "macros/pattern_variables_standin.h"

namespace macros {

int16_t VarProcess(int16_t mode, int16_t) {
  if (mode == 0) VarTablesGet() = VarTables{};
  return 0;
}

void VarMarksDraw(int16_t, int16_t) {}
void MacroPickElementFind(int16_t, int16_t) {}

void PatternVariablesStandinReset() {
  MacroState() = MacroStateRecord{};
  VarTablesGet() = VarTables{};
  VarTablesBackup() = VarTables{};
}

}  // namespace macros
