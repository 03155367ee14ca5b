// The modes of ValueRecordIo, the transfers of value records.
#pragma once

#include <cstdint>

namespace store {

enum ValueRecordMode : int16_t {
  kRecordsRead = 1,        // reads n records from record first + i - 1 on
  kRecordsWrite = 2,       // writes them
  kRecordsAppend = 3,      // appends them at the top (first := top + 1)
  kRecordsTopReset = 4,    // top := 0
  kRecordsFirstAtTop = 5,  // first := top
};

}  // namespace store
