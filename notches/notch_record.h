// Notch groups: the definition record (element kind 91, one block per seam
// chain, notch_records/notch_def_block.h), its marks (kind 20, owner code 33, the
// record as owner record), the layout of the per-size ease table and the
// angle carry tables a placing hands on; storing, compacting and deleting records and
// detaching marks from them.
//
// A record is defined on the master elements of one size; the marks of the
// other sizes are graded copies of the master marks (master field = the
// master mark, size byte = their size).
#pragma once

#include <array>
#include <cstdint>

#include "notch_records/notch_def_block.h"
#include "store/elements/element_records.h"

namespace notches {

class NotchCopyIndex;

// A record as read from work file 1.
struct NotchRecord {
  int16_t blockCount = 0;
  NotchDefBlock blocks[kNotchBlocksMax];
  int16_t attrs[store::kAttrCount] = {};
};

// Reads a notch definition. false for anything but a live kind-91 element,
// and for a damaged one: a block count other than 1, 2 or 4, or a block
// whose chain, forward or backward count is negative or larger than its
// list. A damaged record is never walked.
bool NotchRecordRead(int16_t record, NotchRecord& out);
// The same test on blocks already in memory.
bool NotchBlocksSound(int16_t blockCount, const NotchDefBlock* blocks);

// The ease of every mark in every size: [size s][block b][slot k] at
// (s - 1) * 20 + (b - 1) * 5 + (k - 1). Forward mark i uses slot i, backward
// mark i slot 6 - i. One size's 20 floats are its placement row. A notch
// command makes its own table, all 0 to begin with.
inline constexpr int kEaseSizes = 100;
inline constexpr int kEaseRow = 20;
using NotchEaseTableType = std::array<float, kEaseSizes * kEaseRow>;
// The row of size s (1..100) of the table; size 1's row for a size outside.
float* NotchEaseRow(NotchEaseTableType& table, int16_t size);
const float* NotchEaseRow(const NotchEaseTableType& table, int16_t size);

// The rotation angles of the forward and backward marks of a block (slot i:
// mark i + 1), which the copies placed in a size take from their masters.
struct NotchAngleCarryTables {
  float forward[5] = {};
  float backward[5] = {};
};

inline constexpr int16_t kNotchStoreCreate = 1;

// Mode 1 stores a new record of blockCount blocks with the current drawing
// attributes (group 0) and marks its chain elements, reference elements
// and marks; any other mode rewrites record `record` keeping its attribute
// block and block count. Returns the record number: the given number when
// the block count is not 1, 2 or 4 or the blocks are damaged (nothing
// changed), 0 when the store refused a new record (nothing marked). The
// links marked are noted in `copies`, the running operation's copy index.
int16_t NotchDefStore(int16_t mode, int16_t blockCount, int16_t record, const NotchDefBlock* blocks,
                      NotchCopyIndex* copies = nullptr);

// Removes deleted (no longer live) element numbers from each block in
// place: results[k] -1 (no seam element or no mark left: the block is left
// as it was), 0 unchanged, 1 numbers removed. 0.
int16_t NotchDefBlocksCompact(int16_t blockCount, NotchDefBlock* blocks, int16_t* results);

// Deletes the notch group a mark (a master or a graded copy) belongs to:
// every mark, all their graded copies and the record. A mark of no group
// is deleted alone. 0 when done, 1 for an element that is no live element.
int16_t NotchGroupDelete(int16_t element);

// Clears the mark from the record's mark lists (the zero stays until a
// compaction); a record left without marks is deleted. 0 when the mark was
// found, 1 otherwise or when the record is no notch definition. copies: as
// for NotchDefStore.
int16_t NotchMarkDetach(int16_t record, int16_t mark, NotchCopyIndex* copies = nullptr);

// The record of a notch mark: its own owner record, or its master's; 0
// when neither is a live notch definition.
int16_t NotchRecordOfMark(int16_t mark);

}  // namespace notches
