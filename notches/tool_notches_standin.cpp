// See tool_notches_standin.h.
#include "notches/tool_notches_standin.h"

#include "store/screen_services.h"

namespace notches {

// The values go unread, so the answer is the same for a null pointer.
int16_t CornerCutRun(const store::ValueHandle*) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace notches
