// The display's handlers in the modules below it.
#include "display/handlers_register.h"

#include "display/input/joint_neighbours.h"
#include "display/views/store_listener.h"
#include "display/draw/text_element.h"
#include "display/views/view_state.h"
#include "geometry/element_extent.h"
#include "geometry/values/value_joints.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"

namespace display {

// Installs the display's functions as callbacks in the store and the geometry kernel, so those
// lower modules can reach window state, text measuring and joint picking without including display
// headers. Nothing is computed here; the registered functions do the work when called.
void HandlersRegister() {
  store::ElementEventHandlerSet(store::ElementListener::Display, StoreEventHandle);
  store::ViewWorkFileAccessorSet(ViewWorkFile);
  store::ViewStateCodecSet({ViewStatePack, ViewStateUnpack});
  geometry::TextLinesMeasurerSet(TextLinesMeasured);
  geometry::JointNeighboursFinderSet(JointNeighboursFind);
}

}  // namespace display
