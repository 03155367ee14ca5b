// The folder dialog of Quarnel: the platform's folder dialog, with the chosen
// folder handed back as a program path (a drive path "x:\..." where a drive's
// folder holds it, else the native path; Shift-JIS).
#pragma once

#include <string>

#include "platform/ui/types.h"

namespace quarnel {

// owner: the window the dialog belongs to; title: Shift-JIS; initial: a
// program path or "" (no initial folder). Non-zero with the chosen folder in
// *chosen (without a trailing separator, however long: the caller checks it
// fits its buffer); 0 when the user cancelled or the folder cannot be named
// in Shift-JIS (*chosen unchanged).
int DllDlgFolderDlg(platform::ui::Hwnd owner, const char* title, const char* initial,
                    std::string* chosen);

}  // namespace quarnel
