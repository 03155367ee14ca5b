// What the work-file environment keeps with a drawing for the subsystems that
// use it: the macro state, the three pattern-variable lists with their backup
// copy, the eight registers of the measurement calculator and the periodic-save
// state of the dispatcher. The environment blocks (store/environment/environment_blocks.h)
// pack and unpack them; the macros, the calculator and the dispatcher read and
// write them here.
#pragma once

#include <cstdint>

#include "store/environment/macro_state.h"

namespace store {

inline constexpr int kVarLists = 3;
inline constexpr int kVarRecordsPerList = 100;
inline constexpr int kVarRecordBytes = 60;

// The pattern-variable lists: a 32-byte header (shorts 8, 9, 10 count the
// records of lists 1 to 3), the records, and a block of ten shorts.
struct VarTables {
  uint8_t header[32] = {};
  uint8_t records[kVarLists][kVarRecordsPerList][kVarRecordBytes] = {};
  uint8_t tail[20] = {};
};
VarTables& VarTablesGet();

// The eight registers of the measurement calculator.
float* CalculatorRegisters();

// The dispatcher's periodic save: commands since the last save and its two
// settings.
struct PeriodicSaveState {
  int16_t counter = 0;
  int16_t setting1 = 3;
  int16_t setting2 = 1;
};
PeriodicSaveState& PeriodicSave();

// Everything above back to its start values (tests).
void EnvironmentRecordsReset();

}  // namespace store
