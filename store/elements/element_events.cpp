// The registered listeners of the store's change announcements.
#include "store/elements/element_events.h"

#include <array>
#include <utility>

namespace store {

namespace {

// Keeps one handler slot per listener in a function-local table, built on first use, and runs the
// filled slots in enum order.
std::array<ElementEventHandler, static_cast<size_t>(ElementListener::Count)>& Handlers() {
  static std::array<ElementEventHandler, static_cast<size_t>(ElementListener::Count)> handlers;
  return handlers;
}

}  // namespace

ElementEventHandler ElementEventHandlerSet(ElementListener listener, ElementEventHandler handler) {
  const auto at = static_cast<size_t>(listener);
  // A negative listener casts to a huge index, so it is refused like Count; nullptr also means the
  // slot was empty.
  if (at >= Handlers().size()) return nullptr;
  return std::exchange(Handlers()[at], std::move(handler));
}

void ElementEventAnnounce(const ElementEvent& event) {
  for (const ElementEventHandler& handler : Handlers())
    if (handler) handler(event);
}

void ElementEventHandlersReset() {
  for (ElementEventHandler& handler : Handlers()) handler = nullptr;
}

}  // namespace store
