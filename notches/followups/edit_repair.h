// Two guards the design and editing commands run on a picked list before
// they change a piece: a pick that holds a pattern edge and its own seam
// line works on the edge alone, and the seam allowances on the edges about
// to be reshaped go only when the pattern maker agrees.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace notches {

// Room of the out array of PickSeamLinesDrop; picks beyond it are not
// looked at (the caller hands larger picks over in parts).
inline constexpr int kPickDropMax = 200;

// Item i of the picks (from 1) goes to out[i - 1], or the empty handle when
// it is a seam line whose own pattern edge is picked too. 0.
int16_t PickSeamLinesDrop(store::ValueHandle picks, store::ValueHandle* out);

// When any picked pattern edge carries a seam line, asks ("numes12")
// whether the seam allowances may go: OK deletes each such seam allowance
// once and gives 0; Cancel redraws the views and gives 1 (the caller ends
// the command). 0 without a question when no picked edge has a seam line.
int16_t PieceSeamLinesAskDelete(store::ValueHandle picks);

}  // namespace notches
