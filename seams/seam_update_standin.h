// The seam-allowance records that editing asks for after it copied
// elements, held here until copied pieces carry their seam allowances.
#pragma once

#include <cstdint>
#include <vector>

#include "store/value_heap.h"

namespace seams {

// After elements were copied (old[i] became copies[i], 0 where none was
// made), creates or updates the seam-allowance records of the copies from
// the listed owner records. Makes nothing yet: notes the call.
void SeamRecordsCarryOver(int16_t file, int16_t count, int16_t recordCount, const int16_t* records,
                          const int16_t* old, const int16_t* copies);

// What was asked since the last clear (tests).
struct SeamUpdateCalls {
  struct CarryOver {
    std::vector<int16_t> records, old, copies;
  };
  std::vector<CarryOver> carried;
};
SeamUpdateCalls& SeamUpdateStandinCalls();

}  // namespace seams
