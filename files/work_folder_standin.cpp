// Stand-in work-folder switch; see the header.
#include "files/work_folder_standin.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/paths.h"

namespace files {

namespace {
// Reads the current drive and folder into a pair of texts and changes to such a pair. A pair
// filled by mode 1 can be handed back in mode 2, where DriveOf decides which way the change goes.
// gRemembered keeps one pair until the reset clears it.
FolderPair gRemembered;

int DriveOf(const char* path) {
  // The order matters: path[1] is read only after path[0] proved to be a letter, so an empty text
  // is not overrun.
  if (!path || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':') return 0;
  return platform::DriveNumberOfLetter(path[0]);
}
}  // namespace

int16_t WorkFolderSwitch(int16_t mode, char* path, char* folder) {
  if (mode == 1) {
    const int drive = platform::DriveCurrentGet();
    std::string current;
    platform::FolderCurrentGet(0, &current);
    path[0] = static_cast<char>('a' + drive - 1);
    path[1] = ':';
    path[2] = 0;
    // At most 260 bytes are copied, which leaves the last of the 261 for the terminator.
    const size_t n = std::min(current.size(), static_cast<size_t>(kFolderPathMax));
    std::memcpy(folder, current.data(), n);
    folder[n] = 0;
    return 0;
  }
  if (mode != 2) return 0;
  const std::string where = path ? std::string(path, strnlen(path, kFolderPathMax)) : std::string();
  const std::string inside =
      folder ? std::string(folder, strnlen(folder, kFolderPathMax)) : std::string();
  if (where.empty() && inside.empty()) return 1;
  const int drive = DriveOf(where.c_str());
  if (drive == 0) {
    platform::FolderCurrentSet(where);
    return 0;
  }
  if (drive != platform::DriveCurrentGet() && platform::DriveCurrentSet(drive) != 0) return 1;
  if (where.size() == 2) {
    if (inside.empty()) return 0;
    return platform::FolderCurrentSet(inside) == 0 ? 0 : 1;
  }
  return platform::FolderCurrentSet(where) == 0 ? 0 : 1;
}

FolderPair& WorkFolderRemembered() { return gRemembered; }
void WorkFolderStandinReset() { gRemembered = FolderPair{}; }

}  // namespace files
