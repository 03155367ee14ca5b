// The device list and the choice of devices for file commands. Every file
// command works on a device: a named folder chosen from a short list the user
// keeps in "$$device.par" (17 labels of 20 characters, 20 folder entries of 30
// characters): entry 18 is the folder of pictures and automatic saves, entry
// 19 the data folder (size tables, search settings, history lists, the
// default folder of most commands). A folder entry ends at its first blank;
// taken as a command's folder it ends at its first comma (the rest is a
// comment).
#pragma once

#include <cstdint>
#include <string>

namespace files {

inline constexpr int kDeviceFolderCount = 20;
inline constexpr int kDeviceLabelCount = 17;
inline constexpr int kDeviceEntryBytes = 30;
inline constexpr int kDeviceLabelBytes = 20;
inline constexpr int kAskedFolder = 18;
inline constexpr int kSystemFolder = 19;
inline constexpr int kDeviceOutBytes = 81;  // out-folders: 80 characters and a terminator

// The record as "$$device.par" holds it (940 bytes: block 1 the labels,
// block 2 the entries).
struct DeviceSettingsRecord {
  char labels[kDeviceLabelCount][kDeviceLabelBytes] = {};
  char entries[kDeviceFolderCount][kDeviceEntryBytes] = {};
};

// Entry n (1..20) taken as a folder: up to its end, cut at the first comma;
// empty when unset or n is out of range.
std::string DeviceFolder(int n);
// Sets entry n: 0; 1 when n is out of range or the folder does not fit the
// 30-byte entry with its terminator (the entry is unchanged).
int16_t DeviceFolderSet(int n, const std::string& path);
// Entry 19, the data folder.
std::string DataFolder();
// A folder on a drive that keeps its per-user default ("c:\klov3" and the
// spool folder "a:\" of the defaults) lies in the program's own data and is
// made when missing, as the work folder is: a new user starts without being
// asked for folders. Other folders are left as they are.
void OwnFolderMake(const std::string& folder);

// Types: 0 start-up (the data folder and entry 18 checked, no form); 1 choose
// one device ("sys$dev1"); 2 a source and a target ("sys$dev2"); 3 edit the
// list ("sys$dev3"); 4 one device for deleting data files. first and second
// (kDeviceOutBytes each, may be null) receive the chosen folders. Every type
// begins by reading "$$device.par" (defaults when it cannot be read) and ends
// by writing it, except the list editor's answer 1. 0 done, 1 cancelled.
int16_t DeviceSettingsRun(int16_t type, char* first, char* second);

// Makes sure entry 18 names an existing folder: asks once (modes 1, 2),
// never (3) or until one is chosen (0). Without a folder modes 0 and 1
// return -1, modes 2 and 3 take the remembered work folder. save 1 writes the
// file. 0 or -1.
int16_t DeviceFolderAsk(int16_t mode, int16_t save);

// The defaults of a missing file, in memory (tests and the first start).
void DeviceSettingsDefaults();
void DeviceSettingsReset();

}  // namespace files
