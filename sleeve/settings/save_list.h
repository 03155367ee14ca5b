// The save list of the sleeve tool: snapshots of the state registered in
// the working list under notes, overlaid on the drawing, their notes
// changed or their shapes replaced, deleted, and switched to. The page's
// first entry is kept in "assavedlg.par" of the work folder.
#pragma once

#include <cstdint>

#include "sleeve/armhole/armhole_place.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/stage/sleeve_build.h"

namespace sleeve {

struct SleeveToolState;

inline constexpr int16_t kSaveListPageRows = 10;

// 0 when the dialog was closed, or the stage of the entry switched to (its
// armhole curves then in the run's `armhole`). The run's sleeve
// construction and overlay outlines are redrawn and laid over as entries
// are shown; its working list `files` holds the entries and their notes.
int16_t SleeveSaveListDialog(SleeveToolState& state, ArmholeValues& armhole,
                             SleeveConstruction& frame, OverlayOutlines& overlay,
                             SleeveSettingsFiles& files);

}  // namespace sleeve
