// Free and total space of the drive that holds a path.
#pragma once

#include <cstdint>

namespace files {

// Mode 0: total and free bytes of the drive of the path. 0, or 1 when the
// space cannot be read (both outs 0).
int16_t DiskSpaceQuery(int16_t mode, const char* path, int64_t* total, int64_t* free);

}  // namespace files
