// The pattern variables: named measures of the pattern kept in three lists
// of up to 100 records each (store/environment/var_records.h, saved with the pattern),
// with the tables rebuilt from them for the grading size on screen: the
// linked elements of that size, the values, the panel's selection order.
// A variable is named by its list and index (both from 1); the formula
// language and the panel use the id 1000 x list + index.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/environment/var_records.h"

namespace macros {

using geometry::PointF;
using store::kVarLinks;
using store::kVarLists;
using store::kVarRecordsPerList;
using store::kVarUnmeasured;
using store::VarListControl;
using store::VarRecord;

inline constexpr int kVarNameSignificant = 8;
inline constexpr int kVarIdListStep = 1000;

// What the tables derived from the records hold.
struct VarDerived {
  // The linked elements in the size on screen (0 = not found there).
  int16_t links[kVarLists][kVarRecordsPerList][kVarLinks] = {};
  // The values in the size on screen (9999 = cannot be measured).
  float values[kVarLists][kVarRecordsPerList] = {};
  // The panel's selection of the current list: 0 or the order picked in.
  int16_t selectOrder[kVarRecordsPerList] = {};
  // The last selection order given (the next one is this + 1).
  int16_t selectLast = 0;
  // Marks of all pieces shown.
  int16_t marksOn = 0;
  // The panel's rows per page (from the display settings).
  int16_t rowsPerPage = 10;
  // The panel-shown flag remembered by VarProcess 6.
  int16_t panelShownSaved = 0;
};
VarDerived& VarState();

// The records and the control block of the live tables.
inline VarRecord VarGet(int list, int index) { return store::VarRecordRead(list, index); }
inline void VarPut(int list, int index, const VarRecord& r) {
  store::VarRecordWrite(list, index, r);
}
inline VarListControl VarControl() { return store::VarControlGet(); }
inline void VarControlPut(const VarListControl& c) { store::VarControlSet(c); }

// What one measured variable gives: its value, the measured points of each
// link (first and second) and where its mark sits.
struct VarMeasured {
  float value = kVarUnmeasured;
  PointF first[kVarLinks] = {};
  PointF second[kVarLinks] = {};
  // Kind 1: the point half way along the element and the point the label
  // leans towards; kinds 2 to 4: the middle of the two measured points and
  // the point beside it the label sits towards.
  PointF anchor = {};
  PointF toward = {};
};

// Clears the control block (current list 1), the selection, every record
// and the derived tables, and reloads the display settings.
void VarTablesReset();
// Removes the deleted records (kind 0) of each list, closing the gaps.
void VarListsCompact();
// 0 when the names are the same: up to the first blank or NUL, at most 8
// bytes cut back to whole double-byte characters, ASCII letters as capitals.
int16_t VarNameCompare(const char* a, const char* b);
// The significant length of a name (as VarNameCompare measures it).
int VarNameLength(const char* name, int limit);
// The id of the variable of that name (lists 1, 2, 3, each from its first
// record) with its value on screen; -1 when the name begins with a digit,
// 0 when there is none.
int16_t VarNameFind(const char* name, float* value);
// 0 with the list, index and the record when found; 1 when absent.
int16_t VarRecordFindByName(const char* name, int16_t* list, int16_t* index, VarRecord* record);
// Kind 1 to 7: the first free default name into the 10-byte buffer (blank-
// padded) with its length. Kind 0: checks a typed name: -1 (a leading
// digit, "mvavname1" shown), 1 (the name is taken, "mvavname2"), 0.
int16_t VarNameMake(int16_t kind, char name[10], int16_t* length);
// The names a formula text uses, in 10-byte zero-filled slots; the count,
// negative on a syntax error.
int16_t VarFormulaNames(const char* text, int16_t length, char (*names)[10], int16_t capacity);
// Works out the formula text (30 characters, cut at the first blank) with
// the variables' names. 0 with the value; 1 when it does not work out.
int16_t VarFormulaEvaluate(const char* text, float* value);
// Measures a variable of kind 1 to 6 from its links (element numbers of work
// file 1) and point choices. 0; 1 when a link cannot be read.
int16_t VarMeasure(int16_t kind, const int16_t links[kVarLinks], const int16_t choices[kVarLinks],
                   VarMeasured& out);

// Modes of VarLinksResolve.
enum VarResolveMode : int16_t {
  kVarResolveScreen = 0,  // the linked elements of the size on screen
  kVarResolveGroups = 1,  // stored links replaced by their grading-group elements
};
// Index 0 = every record of the three lists (mode 0), else record `index`
// of the current list.
void VarLinksResolve(int16_t mode, int16_t index);
// Re-evaluates every record (0) or record n of the current list.
int16_t VarApplyAll(int16_t index);
// Calls of VarApplyAll since the last reset (tests of its callers).
int VarApplyAllCount();
void VarApplyAllReset();

// The operations the panel, the menus and the store act through (see the
// codes in var_process.cpp).
enum VarProcessCode : int16_t {
  kVarReset = 0,
  kVarMoveToList = 1,
  kVarDeleteSelected = 2,
  kVarReorder = 3,
  kVarPanelToggle = 4,
  kVarPanelFlagSave = 6,
  kVarPanelFlagRestore = 7,
  kVarClearAsk = 8,
  kVarElementDeleted = 9,
  kVarElementChanged = 10,
  kVarScroll = 11,
  kVarShow = 12,
  kVarMarksOn = 13,
};
int16_t VarProcess(int16_t code, int16_t argument);

// Registers VarNameFind as the formula language's variable lookup (empty
// when off).
void VarFormulaLookupRegister(bool on);

}  // namespace macros
