// The seam-allowance updates that editing asks for after it changed or
// copied elements, held here until the seam allowances follow edits.
#pragma once

#include <cstdint>
#include <vector>

#include "store/value_heap.h"

namespace seams {

// Recomputes the seam allowance of the record that owns the seam line of
// the one-item list. Recomputes nothing yet: notes the call and answers 1.
int16_t SeamAllowanceUpdate(int16_t mode, store::ValueHandle seamLine);

// After elements were copied (old[i] became copies[i], 0 where none was
// made), creates or updates the seam-allowance records of the copies from
// the listed owner records. Makes nothing yet: notes the call.
void SeamRecordsCarryOver(int16_t file, int16_t count, int16_t recordCount, const int16_t* records,
                          const int16_t* old, const int16_t* copies);

// What was asked since the last clear (tests).
struct SeamUpdateCalls {
  std::vector<int16_t> updated;  // seam lines given to SeamAllowanceUpdate
  struct CarryOver {
    std::vector<int16_t> records, old, copies;
  };
  std::vector<CarryOver> carried;
};
SeamUpdateCalls& SeamUpdateStandinCalls();

}  // namespace seams
