// Deleting the elements generated for a seam-allowance record: a whole seam
// allowance (or its elements in one graded size), one mark or width label,
// or one generated element with its graded copies.
#pragma once

#include <cstdint>

namespace seams {

// Deletes, given one of its generated elements: for a seam or corner line
// of the record's own size, the whole seam allowance in every size (its
// generated elements and the record); for a graded copy of such a line,
// every generated element of the record in that copy's size (the record
// stays); for a mark or width label of the record's own size, it and its
// copies (the record is rewritten without it); for a copy of one, that
// copy. An element whose record is gone is deleted alone. 0; 1 when the
// element is not live.
int16_t SeamGeneratedElementsDelete(int16_t element);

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
