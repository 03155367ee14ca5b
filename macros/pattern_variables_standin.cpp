// Stand-in pattern-variable hooks; see the header.
#include "macros/pattern_variables_standin.h"

#include "store/screen_services.h"

namespace macros {

int16_t VarProcess(int16_t mode, int16_t) {
  if (mode == 0) VarTablesGet() = VarTables{};
  if (mode == 4) store::NotAvailableTell();  // the variable panel of the menu
  return 0;
}

void VarMarksDraw(int16_t, int16_t) {}

void PatternVariablesStandinReset() {
  MacroState() = MacroStateRecord{};
  VarTablesGet() = VarTables{};
  VarTablesBackup() = VarTables{};
}

}  // namespace macros
