// The hatching commands of the drawing page: the hatch table edited (with
// its folder), a picked outline hatched with a pattern chosen from the
// table, and the hatch of stored hatched outlines edited again.
#pragma once

#include <cstdint>

#include "fringel/fringel.h"
#include "plot/decor/hatch_params.h"
#include "store/values/value_heap.h"

namespace plot {

// The hatch-table editor of the hatch folder (another folder can be chosen
// from it, and is remembered). No value.
void HatchFolderChoose();

// The hatched outline (kind 42) of the picked lines, arcs and curves,
// chained and closed, with the hatch chosen in the hatch selection; the
// empty value when they make no outline or the selection is cancelled. The
// fill flag and colour left in the selection are offered the next time,
// whatever its result.
store::ValueHandle HatchApplyCommand(store::ValueHandle elements);

// Opens the hatch editor on the hatch of each picked hatched outline of
// more than one segment, in turn; what the editor confirms is written back
// into the outline. No value.
void HatchTableMakeCommand(store::ValueHandle elements);

// The hatch parameters of a block the selection filled: the fill colour
// (-1 three times without the fill flag), types, widths, real spacings and
// angles, each narrowed to its field.
HatchParams HatchParamsOfBlock(const FringelParamBlock& block);

}  // namespace plot
