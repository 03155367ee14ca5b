// Darts cut into a seam: the seam element is split where the dart's centre
// line meets it and opened by half the width on each side; the two legs run
// from the opening to the far end of the centre line, which they replace.
// And darts finished: legs made equally long with the seam bent to meet
// them, the folded dart's cap, or the dart turned into a tuck.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// The dart of `width` at the crossing of the seam and the centre line
// nearest the seam's pick point: the seam's two parts (opened), the legs to
// the centre line's far end, stored in that order with the current drawing
// attributes; the seam and the centre line are deleted. 0 inserted, 1 when
// the seam cannot be split there or a part is shorter than half the width
// (nothing changed).
int16_t JointDartInsert(store::ValueHandle seam, store::ValueHandle centre, float width,
                        store::ValueHandle pick);

// How a dart is finished.
enum DartFinishVariant : int16_t {
  kDartEqualLegs = 1,  // equal legs, the seam bent at each lengthened leg
  kDartWithCap = 2,    // equal legs and the cap of the folded dart
  kDartTuck = 3,       // legs cut to the stitching length, fold lines across
  kDartTuckWithCap = 4,
};

// Finishes the dart of the two legs, each with the seam element next to it
// (each leg and its seam picked near the leg's seam end). length and spacing
// are the tuck's stitching length and the spacing of its fold lines
// (variants 3 and 4). What cannot be done (an opening below 0.5, a dart
// angle outside 0.01 to 80 degrees, seams that are not both lines) is only
// left out. One seam element picked for both legs and running across the
// opening is first cut at the legs (drafting::DartOpeningCut): the element keeps the
// part at leg 1, the part at leg 2 is stored as a new element. 0.
int16_t DartFinishMake(int16_t variant, store::ValueHandle leg1, store::ValueHandle seam1,
                       store::ValueHandle leg2, store::ValueHandle seam2, float length,
                       float spacing);

}  // namespace editing
