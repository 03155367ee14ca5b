// The pieces that editing, regenerating and moving a notch group share: a
// block's seam chain in its base size, the stored and the measured spacings
// of its marks, the reference point of its strokes, the ease its copies
// carry, and the placement of a whole group in its base size and in every
// graded size. Those that ask for copies take the running operation's copy
// index (`copies`), or none and make their own.
#pragma once

#include <cstdint>
#include <vector>

#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "store/values/value_heap.h"

namespace notches {

class NotchCopyIndex;

// The block's chain elements as element references picked at the end their
// direction flags name (+1 the start, -1 the end); empty without elements.
store::ValueHandle NotchBlockChain(const NotchDefBlock& b);

// The block's marks, forward then backward.
std::vector<int16_t> NotchBlockMarks(const NotchDefBlock& b);

// The first mark of the block (forward, else backward) and its body; false
// when it has none that reads.
bool NotchBlockFirstMark(const NotchDefBlock& b, int16_t& mark, NotchMarkBody& body,
                         bool& backward);

// The stored spacings as five placement values: forward mark k at k,
// backward mark k at 4 - k, each spacing plus (withExtra) its extra spacing,
// a first value below 0.0011 raised to 0.001 (a mark at the chain end).
void NotchStoredSpacings(const NotchDefBlock& b, bool withExtra, float spacings[5]);

// The spacings measured from where the marks cross the chain (oriented from
// its first pick): each mark's length along the chain (backward marks from
// the chain end) less the spacings before it. A mark that no longer meets
// its chain keeps its stored spacing.
void NotchMeasuredSpacings(const NotchDefBlock& b, store::ValueHandle chain, float spacings[5]);

// The point on the line from end B through end A at `reach` from end B.
store::ValueHandle NotchStrokePoint(const NotchMarkBody& body, double reach);

// The ease every mark copy carries into the ease table: [size][block][slot]
// from body offset 36 of the master and each of its copies.
void NotchEaseCollect(const NotchRecord& r, NotchEaseTableType& ease,
                      NotchCopyIndex* copies = nullptr);

// The sizes, other than the base size, that hold a copy of the mark.
std::vector<int16_t> NotchCopySizes(int16_t mark, int16_t base,
                                    const NotchCopyIndex* copies = nullptr);

// The copies of the group's marks placed again in every graded size other
// than the base size (each with its row of the ease table): mode 0 moves
// the existing copies, mode 1 makes new ones (sizes found through the
// copies of the first chain element).
void NotchGroupSizesPlace(int16_t mode, int16_t record, int16_t base,
                          const NotchEaseTableType& ease, NotchCopyIndex* copies = nullptr);

// Every mark of the record, every copy of them and the record itself.
void NotchGroupMarksDelete(int16_t record, NotchCopyIndex* copies = nullptr);

}  // namespace notches
