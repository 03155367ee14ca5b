// See notch_regenerate_standin.h.
#include "notches/notch_regenerate_standin.h"

#include "store/value_lists.h"

namespace notches {

// The list is made on the first call and lasts for the whole run; callers get a reference, so they
// can clear it too.
std::vector<int16_t>& NotchGroupRegenerateCalls() {
  static std::vector<int16_t> calls;
  return calls;
}

int16_t NotchGroupRegenerate(int16_t, store::ValueHandle mark) {
  int16_t file = 0, element = 0;
  store::ValueElementRef(store::ValueListItems(mark, 1, 1), file, element);
  NotchGroupRegenerateCalls().push_back(element);
  return 1;
}

}  // namespace notches
