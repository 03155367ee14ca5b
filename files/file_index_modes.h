// The modes of FileIndexAccess, the index of listed files.
#pragma once

#include <cstdint>

namespace files {

enum FileIndexMode : int16_t {
  kIndexFree = -1,       // frees the index
  kIndexNew = 0,         // a new empty index
  kIndexEntryRead = 1,   // entry n out
  kIndexEntryWrite = 2,  // writes the entry as entry n
  kIndexCount = 3,       // the count into *n
  kIndexMarkRead = 4,    // only the mark of entry n
  kIndexMarkSet = 5,     // sets the mark of entry n
};

}  // namespace files
