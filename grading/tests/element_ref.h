// An element reference value (kind 54) of work file 1 picked at the
// origin, as a pick hands it to a command.
#pragma once

#include <cstdint>
#include <vector>

#include "store/values/value_heap.h"

namespace gradingtest {

inline store::ValueHandle ElementRef(int16_t n) {
  const store::ValueRecord a = store::ValueRecordFromShorts(store::kValueElementRef, 0, 0, n);
  const store::ValueRecord b = store::ValueRecordFromPoint(0, 0);
  std::vector<uint8_t> recs(a.begin(), a.end());
  recs.insert(recs.end(), b.begin(), b.end());
  return store::ValueAppend(store::kValueElementRef, 1, 0, recs.data(), 2);
}

}  // namespace gradingtest
