// The data folders of the device settings, held here until "$$device.par" is
// read: folder 19 (the system folder) is the data folder the pattern files
// already use, the others are plain texts their users set.
#pragma once

#include <string>

namespace files {

inline constexpr int kDeviceFolderCount = 20;
inline constexpr int kSystemFolder = 19;

// Folder n (1..20), native path without a trailing separator; empty when
// unset or n is out of range.
std::string DeviceFolder(int n);
void DeviceFolderSet(int n, const std::string& path);
void DeviceSettingsReset();

}  // namespace files
