// The panels' entry box through the shell's registered calls.
#include "display/input/entry_box.h"

#include <utility>

namespace display {

namespace {

// A function-local static is built on first use, so a registration made during static
// initialisation still finds a constructed object.
EntryBoxHandlers& Handlers() {
  static EntryBoxHandlers handlers;
  return handlers;
}

}  // namespace

void EntryBoxHandlersSet(EntryBoxHandlers handlers) { Handlers() = std::move(handlers); }

int16_t EntryBoxRun(int16_t mode, char* text, int16_t* length) {
  return Handlers().run ? Handlers().run(mode, text, length) : int16_t{1};
}

int16_t EntryBoxMode() { return Handlers().mode ? Handlers().mode() : int16_t{0}; }

const char* EntryBoxText(int16_t* length) {
  if (Handlers().text) return Handlers().text(length);
  // The length is zeroed as well, so the caller does not keep a stale count.
  if (length) *length = 0;
  return "";
}

}  // namespace display
