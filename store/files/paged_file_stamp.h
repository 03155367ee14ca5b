// The write count of the paged files, kept apart from the page cache's own
// header so that what reads it does not sit under every user of work files.
#pragma once

#include <cstdint>

namespace store {

// A count that grows with every write or append to any paged file and every
// file attached: what a reader keeps beside something it worked out from the
// files, to know it still holds (an equal count means nothing was written).
uint64_t PagedFileWriteStamp();

struct PagedFile;

// ElementRecordWriteStamp (element_records.h) for many entries of one slot, the slot looked up
// once: for walks that check a record at every entry. Latest is the count
// of the latest write to any of the slot's data pages (or its attaching):
// a value kept at a count no lower holds whatever its record. Valid while
// nothing is written and no work file is opened or closed.
class RecordWriteStamps {
 public:
  explicit RecordWriteStamps(int16_t slot);
  uint64_t Of(const uint8_t* entry) const;
  uint64_t Latest() const { return latest_; }

 private:
  const PagedFile* data_ = nullptr;
  uint64_t latest_ = ~uint64_t{0};
};

}  // namespace store
