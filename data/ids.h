// The ID conventions every manager of the data model shares. IDs are 32-bit
// integers; -1 stands for no object where an ID is stored and asks the
// manager to choose one where an ID is passed to an operation that stores
// an object. A chosen ID is the largest ID of the map plus 1, or 1 in an
// empty map, so an ID comes back only after it was the largest and was
// deleted.
#pragma once

#include <cstdint>
#include <limits>

namespace data {

inline constexpr int32_t kNoID = -1;

// The ID a manager chooses for a new entry of `map` (ascending by ID), or
// kNoID when the largest ID leaves none above it that is not -1.
template <class Map>
int32_t ChooseID(const Map& map) {
  if (map.empty()) return 1;
  const int32_t largest = map.rbegin()->first;
  if (largest == std::numeric_limits<int32_t>::max() || largest + 1 == kNoID) return kNoID;
  return largest + 1;
}

}  // namespace data
