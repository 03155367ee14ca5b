// Until seam-allowance records are built, unlinking deletes the element
// alone; the seam record that owns it is not rewritten.
#include "seams/seam_unlink_standin.h"

#include "store/element_ops.h"

namespace seams {

int16_t SeamElementUnlink(int16_t mode, int16_t element) {
  if (mode == 1) store::ElementDelete(1, element);
  return 0;
}

}  // namespace seams
