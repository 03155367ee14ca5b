// The geometry kernel's handlers in the store: the box of an element's
// geometry, which the pick grid and the extents keep.
#pragma once

namespace geometry {

void HandlersRegister();

}  // namespace geometry
