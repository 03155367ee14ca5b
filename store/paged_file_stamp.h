// The write count of the paged files, kept apart from the page cache's own
// header so that what reads it does not sit under every user of work files.
#pragma once

#include <cstdint>

namespace store {

// A count that grows with every write or append to any paged file and every
// file attached: what a reader keeps beside something it worked out from the
// files, to know it still holds (an equal count means nothing was written).
uint64_t PagedFileWriteStamp();

}  // namespace store
