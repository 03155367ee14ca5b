// The device settings' folder table. Folder 19 is kept in the data folder of
// folders_standin so that pictures copied there travel with a saved pattern.
#include "files/device_settings_standin.h"

#include "files/folders_standin.h"

namespace files {

namespace {
std::string folders[kDeviceFolderCount];
}  // namespace

std::string DeviceFolder(int n) {
  if (n < 1 || n > kDeviceFolderCount) return {};
  if (n == kSystemFolder) return DataFolder();
  return folders[n - 1];
}

void DeviceFolderSet(int n, const std::string& path) {
  if (n < 1 || n > kDeviceFolderCount) return;
  if (n == kSystemFolder)
    DataFolder() = path;
  else
    folders[n - 1] = path;
}

void DeviceSettingsReset() {
  for (std::string& f : folders) f.clear();
}

}  // namespace files
