// Stand-in macro state and pattern-variable tables; see the header.
#include "macros/pattern_variables_standin.h"

#include "store/screen_services.h"

namespace macros {

namespace {
MacroStateRecord gState;
VarTables gTables;
VarTables gBackup;
}  // namespace

MacroStateRecord& MacroState() { return gState; }
VarTables& VarTablesGet() { return gTables; }
VarTables& VarTablesBackup() { return gBackup; }

int16_t VarProcess(int16_t mode, int16_t) {
  if (mode == 0) gTables = VarTables{};
  if (mode == 4) store::NotAvailableTell();  // the variable panel of the menu
  return 0;
}

void VarMarksDraw(int16_t, int16_t) {}
void MacroPickElementFind(int16_t, int16_t) {}

void PatternVariablesStandinReset() {
  gState = MacroStateRecord{};
  gTables = VarTables{};
  gBackup = VarTables{};
}

}  // namespace macros
