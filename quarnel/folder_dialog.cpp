// The folder dialog; see the header.
#include "quarnel/folder_dialog.h"

#include "platform/paths.h"
#include "platform/ui/dialogs.h"

namespace quarnel {

int DllDlgFolderDlg(platform::ui::Hwnd owner, const char* title, const char* initial,
                    std::string* chosen) {
  if (chosen == nullptr) return 0;
  const std::string start =
      initial != nullptr && initial[0] != 0 ? platform::NativePath(initial) : std::string();
  std::string native;
  // A root "/" survives the trimming below, since at least one character is kept.
  if (platform::ui::FolderDialog(owner, title != nullptr ? title : "", start, &native) != 0)
    return 0;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  // The conversion goes through a local string so that *chosen changes only on success. The
  // trimming afterwards stops at three characters, which keeps the backslash of "C:\".
  std::string text = platform::ProgramPathOf(native);
  if (text.empty()) return 0;
  while (text.size() > 3 && text.back() == '\\') text.pop_back();
  *chosen = text;
  return 1;
}

}  // namespace quarnel
