// The armhole and sleeve command of the dimensions page: items 1 and 2 open
// the tool's screens, item 3 simulates a sleeve cap from the body armholes,
// item 11 mirrors picked elements across a line or curve, item 12 drags the
// tangent intersection of a smooth curve.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace sleeve {

enum SleeveMenuItem : int16_t {
  kItemToolArmhole = 1,
  kItemToolEye = 2,
  kItemSimulation = 3,
  kItemMirror = 11,
  kItemIntersectionDrag = 12,
};

// values: the command's input values (at least four slots). The called
// operation's result; 0 for items without one.
int16_t ArmholeSleeveCommand(int16_t mode, int16_t item, int16_t subitem,
                             const store::ValueHandle* values);

}  // namespace sleeve
