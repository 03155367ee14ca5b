// A stored settings entry applied to a new body: "Create with settings"
// takes the entry's armhole values, eye settings and sleeve settings onto
// the armhole picked now; " Size expansion " takes its shapes onto the
// current body and the graded sleeve dimensions from the pitch table.
// Each stage of the tool applies its own part when it is entered, and the
// sleeve stage ends the application.
#pragma once

#include <cstdint>

#include "sleeve/armhole/armhole_place.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/stage/sleeve_build.h"
#include "store/values/value_heap.h"

namespace sleeve {

enum CreationModeKind : int16_t {
  kCreationOrdinary = 0,
  kCreationWithSettings = 1,
  kCreationSizeExpansion = 2,
};
// The application of a stored entry under way in one run of the sleeve
// tool: the tool's run makes it and hands it to each stage it enters.
struct StoredCreation {
  // CreationModeKind: set by the creation choice or the file menu's
  // "Settings call", cleared when the sleeve stage has taken its part.
  int16_t mode = kCreationOrdinary;
  // The sleeve kind and eye rotation of the entry, kept while the eye stage
  // of a size expansion builds an unturned two-piece sleeve, for the sleeve
  // stage to put back.
  int16_t keptKind = 0;
  float keptRotation = 0;
};

// Applies the run's loaded entry (`files.loaded`) to the running record for the stage entered: 0 when
// no application is under way; otherwise 1 (the armhole stage, done or
// refused), 2 (the eye stage) or 3 (the sleeve stage, which ends the
// application). `armhole`, `frame` and `overlay` are the tool run's
// armhole record, sleeve construction and overlay outlines; the notch picks
// are those the armhole stage was given.
int16_t StoredSettingsApply(SleeveToolState& state, int16_t stage, StoredCreation& creation,
                            ArmholeValues& armhole, SleeveConstruction& frame,
                            OverlayOutlines& overlay, SleeveSettingsFiles& files,
                            store::ValueHandle frontNotches = store::ValueEmpty(),
                            store::ValueHandle backNotches = store::ValueEmpty());

// The larger rotation below which a stored eye counts as unturned.
inline constexpr float kStoredRotationMin = 0.01f;

// The four cap offsets an entry hands on (front x, front y, back x, back y):
// the kept copies when its eye was turned, its own fields otherwise.
void StoredCapOffsets(const struct SleeveToolState& entry, float out[4]);

}  // namespace sleeve
