// Temporary placement: picked elements are laid against other parts of the
// pattern (moved by two points, laid end on end against a second element,
// or so and flipped) and later put back exactly where they were. The first
// position of every element so moved is kept in "$$pcheck.tmp" of the work
// folder until it is restored or the drawing changes.
#pragma once

#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace editing {

// One record of "$$pcheck.tmp": 32 bytes at offset 32 * n (record 0 unused).
struct PlacementCheckRecord {
  int16_t element = 0;  // 0: a free record
  int16_t flipped = 0;  // 1 while the element lies flipped against its first position
  int16_t attrs[6] = {};
  float pair[4] = {};  // the reference pair: x1, y1, x2, y2
};
inline constexpr int kPlacementRecordBytes = 32;
void PlacementRecordEncode(const PlacementCheckRecord& r, uint8_t out[kPlacementRecordBytes]);
void PlacementRecordDecode(const uint8_t in[kPlacementRecordBytes], PlacementCheckRecord& r);

// The native path of "$$pcheck.tmp" in the work folder.
std::string PlacementFilePath();

// Mode 0 empties the file (start-up, a loaded or new drawing). Mode 1 puts
// the listed elements back. Modes 2 to 4 lay them: 2 moved from the first
// reference point to the second; 3 so that the first reference element's
// picked end and direction (over `distance`, 3 below 0.001) fall onto the
// second's; 4 as 3, flipped. 0, or 1 when there is nothing to do or the file
// cannot be opened.
int16_t TemporaryPlacementRun(int16_t mode, store::ValueHandle list = {},
                              store::ValueHandle first = {}, store::ValueHandle second = {},
                              float distance = 0.0f);

}  // namespace editing
