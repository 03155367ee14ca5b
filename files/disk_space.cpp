// Drive space of a path, asked of the platform's file system.
#include "files/disk_space.h"

#include <string>

#include "platform/paths.h"

namespace files {

int16_t DiskSpaceQuery(int16_t, const char* path, int64_t* total, int64_t* free) {
  *total = 0;
  *free = 0;
  uint64_t freeBytes = 0;
  uint64_t totalBytes = 0;
  if (path == nullptr || platform::DiskSpaceGet(path, &freeBytes, &totalBytes) != 0) return 1;
  *total = static_cast<int64_t>(totalBytes);
  *free = static_cast<int64_t>(freeBytes);
  return 0;
}

}  // namespace files
