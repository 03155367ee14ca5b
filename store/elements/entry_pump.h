// Reading elements lets waiting window messages through now and then, so
// that long runs over the elements keep the window alive.
#pragma once

namespace store {

// Lets waiting window messages through as reading an entry by
// ElementEntryLocate does, a few milliseconds apart: for the walks that read
// entries in blocks, once for each entry they use, where reading the
// elements one by one would have. True when messages may have been handled,
// which may have changed the entries read before.
bool ElementEntryPump();

}  // namespace store
