// The result stage of commands: the mode in which HighlightListDraw draws,
// stores, passes or drops a list of values, the drawing of a list in one
// colour, the deletion of the elements a list refers to and the overwriting
// of a point value.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/elements/result_stage.h"
#include "store/values/value_heap.h"

namespace shell {

// The stage's mode is kept by the store (store/elements/result_stage.h), so that every
// module can set it; this module registers the stage itself there.
using store::HighlightModeGet;
using store::HighlightModeSet;
using store::kHighlightDraw;
using store::kHighlightDrop;
using store::kHighlightPass;
using store::kHighlightStore;
// Items one stored result holds at most (the shared work array of the list
// operations).
inline constexpr int kHighlightItemsMax = 16000;

store::ValueHandle HighlightListDraw(store::ValueHandle value);
// HighlightListDraw for a command that records its stored result in the
// macro itself: the made elements take no symbol here.
store::ValueHandle HighlightListDrawSelfRecorded(store::ValueHandle value);
// 1 for an empty list, else 0.
int16_t HighlightColourDraw(store::ValueHandle list, int16_t colour);
// Deletes the stored elements items from..to refer to (to 0: all) and empties
// those items. Returns the empty value.
store::ValueHandle ListElementsDelete(store::ValueHandle list, int16_t from, int16_t to);
// Overwrites the coordinates of a point value; other values stay. Returns 0.
int16_t ValuePointRead(store::ValueHandle value, geometry::PointF point);

// The list made by the last store (mode 1), or the list a drawing command
// committed last (the result "delete last made" and the macro refer to).
store::ValueHandle LastStoredList();
void LastStoredListSet(store::ValueHandle list);
// Mode 0, no stored list, recording on (tests).
void HighlightReset();

}  // namespace shell
