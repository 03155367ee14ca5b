// The tests of this program measure elements with the geometry kernel's
// extents, as the program registers them (the store's own tests use a
// stand-in, store/tests/work_store_fixture.h).
#include "geometry/element_extent.h"
#include "store/tests/work_store_fixture.h"

namespace {

[[maybe_unused]] const bool kKernelExtentsRegistered =
    (storetest::TestExtentFunction() = geometry::ElementExtentFloats, true);

}  // namespace
