// The element reference index: for every element of the pattern (work file
// 1), which notch definitions (kind 91) and seam-allowance records (kind 92)
// use it. A flat table in memory, never saved: rebuilt from the stored
// records at start-up, after a load, undo and redo and the other wholesale
// changes, and kept in step by every store of a record, which removes the
// record's rows and adds them again. The edit follow-up asks it which
// records use the elements an edit touched.
//
// Removing a record's rows clears them in place; cleared rows stay until the
// next rebuild (no element has the number 0, so lookups pass over them).
// When the rows reach the table's size an add rebuilds the table, which
// drops the cleared rows; a pattern whose live references alone fill it
// gets a larger table. The table follows the drawing: after the drawing in
// work file 1 was replaced (a new drawing, a load) the first use rebuilds it.
#pragma once

#include <cstdint>
#include <vector>

#include "store/values/value_heap.h"

namespace notches {

// Which part of which record holds the element.
enum ElementRefType : int16_t {
  kRefCleared = 0,           // a removed row
  kRefNotchChain = 1,        // kind 91: a seam-chain element of any block
  kRefNotchCrossing = 11,    // kind 91, one block of subtype 4: the reference element
  kRefNotchCorner = 12,      // kind 91, one block of subtype 5: the reference element
  kRefSeamEdge = 2,          // kind 92: the pattern edge of an entry
  kRefSeamLine = 3,          // kind 92: the seam line of an entry
  kRefSeamCornerLine = 4,    // kind 92: a corner line (lists C1, C2, C3) of an entry
  kRefSeamNotchElement = 5,  // kind 92: the element a notch mark (type 4) stands on
};

// One row: 6 bytes in the table's original form.
struct ElementRefEntry {
  int16_t type = kRefCleared;
  int16_t element = 0;  // the used element of work file 1
  int16_t record = 0;   // the using record (kind 91 or 92)
};

// Rows before an add rebuilds the table to drop cleared rows.
inline constexpr int32_t kRefIndexSlots = 32700;

struct ElementRefIndex {
  std::vector<ElementRefEntry> rows;  // rows.size() is the count in use
  int32_t limit = kRefIndexSlots;     // a count reaching it rebuilds the table
};
const ElementRefIndex& RefIndex();

// How a record or element is named to the index operations.
enum RefIndexSelect : int16_t {
  kRefByNumber = 1,  // the number argument
  kRefByValue = 2,   // the element of the value's first item
};

// Adds the rows of one record. 1 when it is not a live record of kind 91
// or 92 (nothing added), else 0.
int16_t RefIndexAdd(int16_t mode, int16_t record, store::ValueHandle value);
// Clears every row of the record. 1 when it is not a live record of kind 91
// or 92 (nothing removed), else 0: remove before the record is deleted.
int16_t RefIndexRemove(int16_t mode, int16_t record, store::ValueHandle value);

// Appends to rows, from `count` on, a copy of every row (in table order)
// whose element is the element and whose record is still a live record of
// kind 91 or 92, and raises `count` for each. No filter by type, no removal
// of duplicates. 0; 2 when `capacity` rows were reached (what fitted stays).
int16_t RefIndexUsersFind(int16_t mode, int16_t element, store::ValueHandle value,
                          ElementRefEntry* rows, int32_t capacity, int32_t& count);

// Clears the table and adds the rows of every record of work file 1.
void RefIndexRebuild();

// How many times the table was rebuilt since the program started.
int RefIndexRebuildCount();
// An empty table that is rebuilt at its first use (tests).
void RefIndexReset();

}  // namespace notches
