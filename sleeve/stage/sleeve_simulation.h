// The quick sleeve cap simulation of the armhole and sleeve command: the
// lower part of each armhole flipped outwards about a vertical cut line,
// both armholes brought together at the chosen cap top, the cut lines
// dragged with the mouse (or the offset typed) while the figure follows,
// and the figure written into the pattern when the user accepts it.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace sleeve {

// One armhole as the simulation uses it: its top (the upper end) and its
// bottom (the other end).
struct SimArmhole {
  store::ValueHandle curve;
  geometry::PointF top{}, bottom{};
};

// The armhole of one or two picked elements: a second element is moved so
// that its upper end meets the lower end of the first, and the pair is
// divided into 15 equal steps. An empty curve when nothing usable was
// picked.
SimArmhole SimArmholeMake(store::ValueHandle picked);

// The half offset of the cut lines for the mouse offset v: v / 2, negated
// when the front bottom lies left of its top, kept 0.001 inside the smaller
// half width.
float SimCutShift(float v, const SimArmhole& front, const SimArmhole& back);

// The figure for offset v: the two upper parts and the two mirrored lower
// parts moved onto P, the guides down to the base level and the centre
// line, as a list of values.
store::ValueHandle SimFigure(float v, const SimArmhole& front, const SimArmhole& back,
                             geometry::PointF p);

// front, back: the picked armholes; p the cap top. 1 when an input is empty
// or the user abandons, 0 when the figure was stored.
int16_t SleeveSimulationRun(store::ValueHandle front, store::ValueHandle back,
                            store::ValueHandle p);

}  // namespace sleeve
