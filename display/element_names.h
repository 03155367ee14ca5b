// Element names: the six-byte names the index entries of work-file 1 keep,
// found by name and grading size, listed, cleared, and shown as labels in the
// current view while the name display is on.
#pragma once

#include <cstdint>

namespace display {

// Names (six bytes, eight apart in names). elementOrList: the element number
// (modes 1, 2, 7) or the list (modes 3, 4, 6). Mode -1 switches the display
// off and resets the label height (a new drawing), 0 switches it on.
int16_t ElementNameQuery(int16_t mode, char* names, int16_t* elementOrList, int16_t size,
                         int16_t* count);
// Shows the element's name as a label in the colour (0 erases it); 1 when
// enable is 0.
int16_t ElementNameAssign(int16_t enable, int16_t number, int16_t colour);
// Whether the name display is on (labels drawn over named elements).
bool ElementNamesShown();

}  // namespace display
