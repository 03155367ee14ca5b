// The save list of the sleeve tool: snapshots of the state registered in
// the working list under notes, overlaid on the drawing, their notes
// changed or their shapes replaced, deleted, and switched to. The page's
// first entry is kept in "assavedlg.par" of the work folder.
#pragma once

#include <cstdint>

namespace sleeve {

inline constexpr int16_t kSaveListPageRows = 10;

// 0 when the dialog was closed, or the stage of the entry switched to.
int16_t SleeveSaveListDialog();

}  // namespace sleeve
