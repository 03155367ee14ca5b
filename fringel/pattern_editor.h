// The decorative-line pattern editor: one pattern drawn with the mouse on a
// magnified canvas with an optional grid (lines, Bezier curves and quarter,
// half and full circles), its elements and points moved by drag or arrows,
// opened from and saved as an "FGL" file.
#pragma once

#include <cstdint>

#include "fringel/fringel.h"
#include "platform/ui/types.h"

namespace fringel {

// Runs the editor over the owner window with the block's folder; 1 when it
// ended with its end button, 0 when cancelled. Opening or saving a file
// sets the block's folder to that file's folder.
int32_t PatternEditorRun(FringelParamBlock* block, platform::ui::Hwnd owner);

}  // namespace fringel
