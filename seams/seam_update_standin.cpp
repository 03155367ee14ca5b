// See seam_update_standin.h.
#include "seams/seam_update_standin.h"

#include <utility>

#include "store/value_lists.h"

namespace seams {

// One list for the whole run, made on first use; it grows until a caller clears it through the
// reference.
SeamUpdateCalls& SeamUpdateStandinCalls() {
  static SeamUpdateCalls calls;
  return calls;
}

// The arrays are copied, as the caller's pointers need not outlive the call; file is not noted.
void SeamRecordsCarryOver(int16_t, int16_t count, int16_t recordCount, const int16_t* records,
                          const int16_t* old, const int16_t* copies) {
  SeamUpdateCalls::CarryOver c;
  for (int i = 0; i < recordCount; ++i) c.records.push_back(records[i]);
  for (int i = 0; i < count; ++i) {
    c.old.push_back(old[i]);
    c.copies.push_back(copies[i]);
  }
  SeamUpdateStandinCalls().carried.push_back(std::move(c));
}

}  // namespace seams
