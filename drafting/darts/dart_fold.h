// Dart folding: a seam that crosses darts only runs smoothly when the darts
// are closed. The darts are closed on screen by turning the stretches of the
// seam between them onto each other, the user fits a smooth curve through
// the closed seam, and the darts are opened again: the seam elements and
// the dart legs receive the trued geometry and keep their numbers.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace drafting {

// The stretches of seam between darts that one fold holds; more darts than
// that are refused.
inline constexpr int kFoldStretchesMax = 200;

// seam: the seam elements across the darts; legs: the dart legs, two a dart
// in order; reference: its first item a point on the darts' apex side.
// flag 1 (graded folding) offers "end" with the question. *count: a count of
// 3 to 15 given is used without asking; on return it holds the count used,
// or stays as given when none was chosen. 1 when the seam or the legs are
// missing or there are more darts than the stretches allow, 2 when the user
// answered "end", else 0.
int16_t DartFoldRun(int16_t flag, store::ValueHandle seam, store::ValueHandle legs,
                    store::ValueHandle reference, int16_t* count);

// A seam drawn straight across a dart's opening: when p1 and p2 (the legs'
// seam ends) both lie inside the seam, part1 is the seam from its end on
// p1's side to p1 and part2 from p2 to its end on p2's side (the piece
// across the opening is left out); true then, false (parts untouched) when
// a point lies off the seam or at one of its ends.
bool DartOpeningCut(store::ValueHandle seam, store::ValueHandle p1, store::ValueHandle p2,
                    store::ValueHandle& part1, store::ValueHandle& part2);

}  // namespace drafting
