// The macro facility's part in the store's announcements
// (store/elements/element_events.h): the pattern-variable marks and links of an
// element that changes or goes, and the macro's pick list while a macro
// records or plays. The shell registers it at start-up.
#pragma once

#include "store/elements/element_events.h"

namespace macros {

void StoreEventHandle(const store::ElementEvent& event);

}  // namespace macros
