// Deleting the elements generated for a seam-allowance record: a whole seam
// allowance (or its elements in one graded size), one mark or width label,
// or one generated element with its graded copies.
#pragma once

#include <cstdint>
#include <vector>

namespace seams {

struct SeamAllowanceRecord;

// Deletes, given one of its generated elements: for a seam or corner line
// of the record's own size, the whole seam allowance in every size (its
// generated elements and the record); for a graded copy of such a line,
// every generated element of the record in that copy's size (the record
// stays); for a mark or width label of the record's own size, it and its
// copies (the record is rewritten without it); for a copy of one, that
// copy. An element whose record is gone is deleted alone. 0; 1 when the
// element is not live.
int16_t SeamGeneratedElementsDelete(int16_t element);

// The masters of every generated element a record lists (seam lines,
// corner lines and marks, notch marks, width labels).
std::vector<int16_t> SeamGeneratedMasters(const SeamAllowanceRecord& record);

// What SeamGeneratedElementsDelete does for a graded copy of one of the
// record's lines in each of the sizes (every generated element of the
// record in those sizes; the record stays), in one walk over the index.
// 0; 1 for no sizes or no record.
int16_t SeamGeneratedSizesDelete(int16_t record, const std::vector<int16_t>& sizes);

// Modes of SeamElementUnlink.
enum SeamUnlinkMode : int16_t {
  kUnlinkElement = 0,     // delete the element and its graded copies
  kUnlinkFromRecord = 1,  // and clear its number from its record
};

// Deletes one generated element with its graded copies (an element whose
// owner record is 0 alone, and only when it is a generated one); with mode
// 1 its number is also cleared from its record, which is rewritten, or
// deleted when it holds no generated element any more. The work record is
// left holding that record. 0; 1 when the element is not live.
int16_t SeamElementUnlink(int16_t mode, int16_t element);

}  // namespace seams
