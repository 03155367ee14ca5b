// Deleting the elements of the grading sizes the current view shows.
#pragma once

#include <cstdint>

namespace editing {

// Deletes every live element of work file 1 whose grading size is shown,
// rebuilding the reference index after each. 0.
int16_t ElementMarkedDelete();

}  // namespace editing
