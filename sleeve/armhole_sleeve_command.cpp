// The armhole and sleeve command of the dimensions page.
#include "sleeve/armhole_sleeve_command.h"

#include "sleeve/sleeve_tool.h"
#include "sleeve/stage/sleeve_mirror.h"
#include "sleeve/stage/sleeve_simulation.h"

namespace sleeve {

// Routes a menu item to its operation and returns that operation's result; the tool items pass on
// only the item number, the others two or three slots of v, and an unlisted item gives 0.
int16_t ArmholeSleeveCommand(int16_t, int16_t item, int16_t, const store::ValueHandle* v) {
  switch (item) {
    case kItemToolArmhole:
    case kItemToolEye: return SleeveToolRun(item);
    case kItemSimulation: return SleeveSimulationRun(v[0], v[1], v[2]);
    case kItemMirror: return ElementsMirrorAcross(v[0], v[1]);
    case kItemIntersectionDrag: return IntersectionCurveDrag(kDragFitView, v[0], v[1], v[2]);
    default: return 0;
  }
}

}  // namespace sleeve
