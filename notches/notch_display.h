// What a notch group shows while it is being defined: the direction arrow
// of each seam-chain element, drawn on top of the view and gone with the
// next redraw.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/value_heap.h"

namespace notches {

// The arrow of chain element `position` (1 for the first): two strokes
// 15 pixels long at 20 degrees from the tip, the tip at the element's last
// point for direction +1, at its first otherwise; the first element also
// gets a point mark at its tail. points: the element's points in order. 0.
int16_t NotchChainArrowDraw(int16_t position, int16_t direction, int16_t kind,
                            const geometry::PointF* points, int count);

// The arrows of a picked chain (each element's direction from its pick
// point: +1 when picked nearer its start), then the first two points of
// every item of `strokes` as a stroke. 0.
int16_t ChainPickArrowsShow(store::ValueHandle chain, store::ValueHandle strokes);

}  // namespace notches
