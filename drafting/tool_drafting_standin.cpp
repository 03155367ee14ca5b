// See tool_drafting_standin.h.
#include "drafting/tool_drafting_standin.h"

#include "store/screen_services.h"

namespace drafting {

namespace {
using V = store::ValueHandle;
// Both entry points return through here without reading their arguments, so even a null pointer
// gives the message and 1.
int16_t Cancelled() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

int16_t CollarDraftRun(V, V, V, V) { return Cancelled(); }
int16_t SleeveDraftRun(const V*) { return Cancelled(); }

}  // namespace drafting
