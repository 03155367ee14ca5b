// The area check: for every named area (or the areas pointed at) the piece
// outline in its box is found, size by size with only that size shown. An
// area whose elements do not close is highlighted with a beep; the outlines
// found can be given line style 3 or 7, or deleted one by one on a key.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace shell {

inline constexpr int kCheckSizes = 100;
inline constexpr int kCheckedBoxesMax = 120;

// type 1 all areas, 2 the areas at the points of the value; kind 0 report,
// 3 or 7 restyle the outlines found, -1 ask to delete each. 1, or 0 when
// type 1 finds the table still empty after the automatic build.
int16_t AreaCheckRun(int16_t type, int16_t kind, store::ValueHandle points);

// 1 when the area's box repeats a checked box (its centre strictly inside
// it, or the checked box's centre strictly inside the area); else 0 after
// appending the area's normalised box while count < capacity.
int16_t AreaBoxDuplicateTest(float (*checked)[4], int16_t* count, int16_t capacity,
                             const float* corners);

// Every element the list refers to gets the line style (0 does nothing);
// the work file is marked modified. 0.
int16_t ElementsLineStyleSet(store::ValueHandle list, int16_t style);

// The size chooser (title line mode of "rysize1"): toggles for a page of
// sizes, read back into flags[0..99]. 0 when left with answer 0, else the
// final button: 1 the sizes the elements carry, 2 the marked sizes, 3 cancel.
int16_t AreaCheckSizesChoose(int16_t mode, int16_t flags[kCheckSizes]);

// A page of the size chooser: the first size shown (the wanted one moved
// into first..last), how many (at most 9, at most the group width when
// sizes are grouped) and the step of a page move (9 or the group width).
struct AreaSizePage {
  int16_t first = 1;
  int16_t count = 0;
  int16_t step = 0;
};
AreaSizePage AreaCheckSizesPage(int16_t firstSize, int16_t lastSize, int16_t groupWidth,
                                int16_t wanted);

// The fill of the size chooser: every size after the first marked one up to
// current - 1, every size before the last marked one down to current + 1,
// and current (1..100; above 100 marks nothing past the flags).
void AreaCheckSizesFill(int16_t flags[kCheckSizes], int16_t first, int16_t last, int16_t current);

}  // namespace shell
