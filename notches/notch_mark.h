// The 40-byte body of a notch mark (element kind 20; as a value, kind 20
// with five records):
//
//   offset  width   field
//        0  PointF  stroke end A
//        8  PointF  stroke end B
//       16  PointF  seam point, where the stroke crosses the seam
//       24  float   rotation angle the mark alignment added (degrees)
//       28  short   head shape code: 0 plain stroke, 1..4 decorated heads
//       30  short   head size code 1..3 (other values: the plain stroke)
//       32  short   mark code of the block
//       34  short   block number of the block that placed the mark
//       36  float   ease of this mark in its size
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace notches {

inline constexpr int16_t kNotchMarkKind = 20;
inline constexpr int kNotchMarkBytes = 40;

struct NotchMarkBody {
  geometry::PointF endA, endB, seam;
  float angle = 0;
  int16_t headShape = 0;
  int16_t headSize = 0;
  int16_t markCode = 0;
  int16_t block = 0;
  float ease = 0;
};

void NotchMarkEncode(const NotchMarkBody& body, uint8_t* bytes);
NotchMarkBody NotchMarkDecode(const uint8_t* bytes);

// A kind-20 value of the body.
store::ValueHandle NotchMarkValueMake(const NotchMarkBody& body);
// The body of a stored mark; false when the element is no live notch mark.
bool NotchMarkRead(int16_t element, NotchMarkBody& out);
// Stores a new mark with the current drawing attributes; its number, 0
// when the store refused it.
int16_t NotchMarkStore(const NotchMarkBody& body);
// Rewrites the body of a stored mark. 0, 1 when it failed.
int16_t NotchMarkRewrite(int16_t element, const NotchMarkBody& body);
// True when both bodies store the same bytes: a mark placed again where it
// already lies is left as it is (no rewrite, no undo image, no redraw).
bool NotchMarkSame(const NotchMarkBody& a, const NotchMarkBody& b);

// A count that grows with every mark or record of a notch group stored or
// rewritten: a placement that leaves it as it was changed nothing drawn.
uint64_t NotchWriteCount();
void NotchWriteCounted();

}  // namespace notches
