// Tests point a device entry at a folder of their own, whose native path is
// longer than the 29 bytes an entry holds, through a drive letter mapped to
// that folder: the entry then reads "x:\".
#pragma once

#include <string>

#include "files/device_settings.h"
#include "platform/paths.h"

namespace filestest {

inline void DeviceFolderPoint(int n, const std::string& nativeFolder) {
  if (nativeFolder.empty()) {
    files::DeviceFolderSet(n, "");
    return;
  }
  const char letter = n == files::kSystemFolder ? 's' : n == 1 ? 'p' : 'q';
  platform::DriveFolderSet(platform::DriveNumberOfLetter(letter), nativeFolder);
  files::DeviceFolderSet(n, std::string(1, letter) + ":\\");
}

}  // namespace filestest
