// The geometry kernel's handlers in the store.
#include "geometry/handlers_register.h"

#include "geometry/element_extent.h"
#include "store/elements/pick_grid.h"

namespace geometry {

void HandlersRegister() { store::ElementExtentFunctionSet(ElementExtentFloats); }

}  // namespace geometry
