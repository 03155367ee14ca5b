// Drive space of a path, asked of the platform's file system.
#include "files/disk_space.h"

#include <string>

#include "platform/folders.h"
#include "platform/paths.h"

namespace files {

namespace {

bool HasDrive(const char* path) {
  return path[0] != 0 && path[1] == ':' && platform::DriveNumberOfLetter(path[0]) != 0;
}

// The native folder whose file system a program path lies on: the drive's
// folder for a drive path, the program's folder otherwise.
std::string DriveFolderOf(const char* path) {
  if (HasDrive(path)) return platform::DriveFolderGet(platform::DriveNumberOfLetter(path[0]));
  return platform::ProgramFolder();
}

}  // namespace

int16_t DiskSpaceQuery(int16_t mode, const char* path, int64_t* size, int64_t* result) {
  if (mode == 1) {
    const int64_t bytes = *size;
    *result = 0;
    if (path == nullptr) return 1;
    uint64_t cluster = 0;
    if (platform::ClusterBytesGet(DriveFolderOf(path), &cluster) != 0 || cluster == 0) return 1;
    if (bytes <= 0) return 0;
    const auto unit = static_cast<int64_t>(cluster);
    *result = (bytes / unit + 1) * unit;
    return 0;
  }
  *size = 0;
  *result = 0;
  uint64_t freeBytes = 0;
  uint64_t totalBytes = 0;
  if (path == nullptr) return 1;
  // A drive path is asked of the folder its drive stands for.
  const std::string native = HasDrive(path) ? DriveFolderOf(path) : platform::NativePath(path);
  if (platform::DiskSpaceGet(native, &freeBytes, &totalBytes) != 0) return 1;
  *size = static_cast<int64_t>(totalBytes);
  *result = static_cast<int64_t>(freeBytes);
  return 0;
}

}  // namespace files
