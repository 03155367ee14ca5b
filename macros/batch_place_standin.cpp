// Stand-in batch placement flag; see the header.
#include "macros/batch_place_standin.h"

namespace macros {

int16_t& BatchPlaceFlag() {
  static int16_t flag = 0;
  return flag;
}

}  // namespace macros
