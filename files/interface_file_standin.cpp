// The interface file of the partner programs (see interface_file_standin.h).
#include "files/interface_file_standin.h"

#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"

namespace files {

namespace {

// Holds one file handle for the whole module; opening and closing both work on it, and the open
// query compares it with the no-file value.
platform::FileHandle g_interfaceFile = platform::kNoFileHandle;

}  // namespace

int16_t InterfaceFileOpenClose(int16_t mode, const char* path) {
  // Done in each mode, so opening a second file does not leak the first handle.
  if (g_interfaceFile != platform::kNoFileHandle) {
    platform::FileCloseHandle(g_interfaceFile);
    g_interfaceFile = platform::kNoFileHandle;
  }
  if (mode != 0) return 0;
  const std::string given = path != nullptr ? path : "";
  const std::string native = platform::NativePath(given);
  // The empty path is ruled out before the open is tried; the handle is then set back because the
  // failed call was given its address.
  if (native.empty() ||
      platform::FileOpenShared(native, platform::FileAccess::Read, platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &g_interfaceFile) != 0) {
    g_interfaceFile = platform::kNoFileHandle;
    platform::ui::MessageBoxShow(0, "The interface file " + given + " cannot be opened.",
                                 "Interface file", platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
    return 1;
  }
  return 0;
}

bool InterfaceFileIsOpen() { return g_interfaceFile != platform::kNoFileHandle; }

void InterfaceFileReset() {
  if (g_interfaceFile != platform::kNoFileHandle) platform::FileCloseHandle(g_interfaceFile);
  g_interfaceFile = platform::kNoFileHandle;
}

}  // namespace files
