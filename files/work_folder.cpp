// The work-folder switch; see the header.
#include "files/work_folder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"

namespace files {

namespace {

namespace ui = platform::ui;

constexpr int kLineWidth = 42;

struct WorkFolderState {
  FolderPair remembered;
  std::string scratch;
};
WorkFolderState g_state;

int DriveOf(const std::string& path) {
  if (path.size() < 2 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':')
    return 0;
  return platform::DriveNumberOfLetter(path[0]);
}

std::string Line(const char (&lines)[2][kLineWidth + 1], int n) {
  return std::string(lines[n], strnlen(lines[n], kLineWidth));
}

// A box from the two lines of a key: line 1 formatted with the path, line 2
// the caption.
int PathBox(const char* key, const std::string& path, unsigned flags) {
  char lines[2][kLineWidth + 1] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, key, &lines[0][0], kLineWidth + 1, 2);
  char text[kFolderPathMax + 2 * kLineWidth] = {};
  messages::MessageFormat(text, sizeof text, Line(lines, 0).c_str(), "s",
                          platform::PathShown(path).c_str());
  return ui::MessageBoxShow(ui::ActiveWindowGet(), text, Line(lines, 1), flags);
}

std::string Bounded(const char* text) {
  return text != nullptr ? std::string(text, strnlen(text, kFolderPathMax)) : std::string();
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
    const size_t n = std::min(current.size(), static_cast<size_t>(kFolderPathMax));
    std::memcpy(folder, current.data(), n);
    folder[n] = 0;
    return 0;
  }
  if (mode != 2) return 0;
  const std::string where = Bounded(path);
  const std::string inside = Bounded(folder);
  if (where.empty() && inside.empty()) return 1;
  const int drive = DriveOf(where);
  std::string target = where;
  if (drive == 0) {
    // A path without a drive letter: a failed change is told like any other,
    // so that the command does not go on in the wrong folder.
    if (where.empty()) target = inside;
  } else if (!inside.empty() && inside[0] == '/') {
    // The folder is a native path that no drive holds (the per-user work
    // folder): it is entered as it stands, whatever drive is current.
    target = inside;
  } else {
    for (;;) {
      const int before = platform::DriveCurrentGet();
      platform::DriveCurrentSet(drive);
      const int after = platform::DriveCurrentGet();
      if (before == drive || after != before) break;
      if (PathBox("ufdisk1", where, ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION) != ui::IDOK) return 1;
    }
    if (where.size() == 2) {
      if (inside.empty()) return 0;
      target = inside;
    }
  }
  if (platform::FolderCurrentSet(target) == 0) return 0;
  PathBox("ufdisk2", target, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return 1;
}

FolderPair& WorkFolderRemembered() { return g_state.remembered; }

int16_t WorkFolderReturn() {
  FolderPair& home = g_state.remembered;
  if (home.drive[0] == 0 && home.folder[0] == 0) return 0;
  return WorkFolderSwitch(2, home.drive, home.folder);
}

std::string& WorkFolder() { return g_state.scratch; }

void WorkFolderReset() { g_state = WorkFolderState{}; }

}  // namespace files
