// The modes of ElementGroupControl. A negative mode acts as its positive
// (mode -1 lists the group's members of the other work file as well).
#pragma once

#include <cstdint>

namespace display {

enum ElementGroupMode : int16_t {
  kGroupMembers = 1,      // the list of the group's elements
  kGroupPut = 2,          // puts the listed elements into the group
  kGroupPutNew = 3,       // puts them into a new group
  kGroupTakeOut = 4,      // takes them out of every group
  kGroupOf = 5,           // the group of the element into `group`
  kGroupColoursShow = 6,  // draws every element in its group's colour
  kGroupColoursHide = 7,  // draws them in their own colours again
  kGroupNextFree = 8,     // the next free group number into `group`
};

}  // namespace display
