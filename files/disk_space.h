// Free and total space of the drive that holds a path, and the room a file
// takes on it.
#pragma once

#include <cstdint>

namespace files {

// Mode 1: *size is a file size; *result receives the room the file takes on
// the drive of the path (the program's folder when the path names no drive):
// (size div cluster + 1) whole clusters, 0 for a size of 0. Any other mode:
// *size receives the total and *result the free bytes of the drive of the
// path. 0, or 1 when the drive cannot be asked (both outs 0).
int16_t DiskSpaceQuery(int16_t mode, const char* path, int64_t* size, int64_t* result);

}  // namespace files
