// Small dialogs of the image tracing: a modeless progress window with one
// bar, a file dialog that gives a folder and several names in fixed slots,
// and the colour choice. One of each at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/types.h"

namespace digitize {

// Each returns 1. When the window cannot be made the other two do nothing.
int16_t ProgressDialogOpen(platform::ui::Hwnd owner, const std::string& caption, int16_t low,
                           int16_t high);
int16_t ProgressDialogSet(int16_t position);
int16_t ProgressDialogClose();
// Whether the progress window is open (tests).
bool ProgressDialogIsOpen();

// The chosen files of the open dialog: the folder (program form, without a
// trailing separator) goes into `folder` (folderBytes, always terminated) and
// up to maxCount names into slots slotWidth bytes apart. The number of
// names, 0 when cancelled (the outputs untouched). filterIndex is 1-based.
int FileOpenDialogMulti(const std::vector<platform::ui::FileFilter>& filters, int filterIndex,
                        const std::string& initialFolder, const std::string& defaultExtension,
                        char* folder, size_t folderBytes, char* names, size_t slotWidth,
                        int maxCount);

// The colour chosen, or the initial colour when cancelled.
platform::ui::ColorRef ColourChooseDialog(platform::ui::Hwnd owner, platform::ui::ColorRef initial);

}  // namespace digitize
