// The registered ask hooks; see the header.
#include "editing/edit_asks.h"

#include <utility>

namespace editing {

namespace {
EditAskHooks& Slot() {
  static EditAskHooks hooks;
  return hooks;
}
}  // namespace

void EditAskHooksSet(EditAskHooks hooks) { Slot() = std::move(hooks); }
const EditAskHooks& EditAsk() { return Slot(); }

}  // namespace editing
