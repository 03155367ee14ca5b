// Stand-in for the macro and pattern-variable services the pattern store
// calls: the macro state it reads, the three pattern-variable lists kept with
// a drawing (100 records of 60 bytes each) and their backup copy, and the
// hooks run when an element is changed or deleted (which do nothing yet).
#pragma once

#include <cstdint>

namespace macros {

struct MacroStateRecord {
  int16_t mode = 0;        // 1 while the macro pane records or plays
  int16_t runState = 0;    // 0 recording, 1 and 2 playing, -1 paused
  int16_t windowFlag = 0;  // 1: the macro keeps the first view record
  uint8_t viewRecord[8] = {};
};
MacroStateRecord& MacroState();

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
VarTables& VarTablesBackup();

// Mode 0 empties the variable tables; other modes do nothing yet.
int16_t VarProcess(int16_t mode, int16_t element);
void VarMarksDraw(int16_t mode, int16_t element);
void MacroPickElementFind(int16_t workFile, int16_t element);

void PatternVariablesStandinReset();

}  // namespace macros
