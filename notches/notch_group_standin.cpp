// Until notch definitions are built, deleting a notch group deletes only the
// mark that was named; the group's other marks stay.
#include "notches/notch_group_standin.h"

#include "store/element_ops.h"

namespace notches {

int16_t NotchGroupDelete(int16_t element) {
  store::ElementDelete(1, element);
  return 0;
}

}  // namespace notches
