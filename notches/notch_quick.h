// Notch groups from marks already lying on their seams: digitised or traced
// notch lines, marks of another group, marks made by hand. The spacings are
// measured from where the marks lie, the new record takes the marks over,
// and the group then goes through the notch form.
#pragma once

#include <cstdint>
#include <vector>

#include "store/values/value_heap.h"

namespace notches {

// The quick defaults of one, two or four seams ("ctaij1st.par",
// "ctaijnst.par", "ctaij3st.par"): strokes [0] end B half, [1] end A half;
// shorts head shape, head size, follow mode, mark code, side codes 1 and
// 2, seam-allowance option. A missing file gets the defaults, written back.
struct NotchQuickDefaults {
  float floats[2] = {1.0f, 0.3f};
  int16_t shorts[7] = {1, 4, 1, 1, 1, 1, 1};
};
NotchQuickDefaults NotchQuickDefaultsRead(int16_t blockCount);

// The interactive front: the form "sys$ajgn " chooses one, two or four
// seams, then series of picks (each seam's chain, the marks counted from
// its start, those counted from its end) make groups until a series is
// left empty. 0 after a creation the user left, else the status of the
// last step (1 when the form was closed).
int16_t NotchFromMarksRun(int16_t mode);

// Makes a group of blockCount (1, 2 or 4) blocks: per block its picked seam
// chain, the pick point of its first element (where the run starts), the
// marks counted from the start and those counted from the end. Mode 1
// turns the picked lines (and marks) into new marks first. 0 when the
// group was made; 1 otherwise (nothing of the attempt remains; a chain of
// more than ten elements is refused with "aijchk16").
int16_t NotchQuickCreate(int16_t mode, int16_t blockCount, const store::ValueHandle* chains,
                         const store::ValueHandle* starts, const store::ValueHandle* forward,
                         const store::ValueHandle* backward);

// Turns the lines and notch marks of the list (their masters for graded
// copies) into new master notch marks across the middle of each, with the
// strokes [0] (end B half) and [1] (end A half) and the quick defaults'
// codes; every graded copy of a source gets its own copy mark. sources:
// the picked elements turned; made: every new mark, copies included. The
// list of new master marks.
store::ValueHandle NotchMarksFromLines(store::ValueHandle items, std::vector<int16_t>& sources,
                                       std::vector<int16_t>& made, const float strokes[2],
                                       const int16_t quick[7]);

}  // namespace notches
