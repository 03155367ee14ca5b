// The records the work-file environment keeps for the macros, the calculator
// and the dispatcher.
#include "store/environment/environment_records.h"

namespace store {

namespace {

struct EnvironmentRecords {
  MacroStateRecord macro;
  VarTables variables;
  float calculator[8] = {};
  PeriodicSaveState periodicSave;
};

EnvironmentRecords& Records() {
  static EnvironmentRecords records;
  return records;
}

}  // namespace

MacroStateRecord& MacroState() { return Records().macro; }
VarTables& VarTablesGet() { return Records().variables; }
float* CalculatorRegisters() { return Records().calculator; }
PeriodicSaveState& PeriodicSave() { return Records().periodicSave; }

void EnvironmentRecordsReset() { Records() = EnvironmentRecords{}; }

}  // namespace store
