// The armhole stage of the sleeve tool: the picked armholes turned into one
// trimmed armhole a side, shown with their lengths, widths and heights in a
// panel beside the view, edited until the armhole is what the sleeve is to
// be fitted to, and written into the pattern.
#pragma once

#include <cstdint>

#include "sleeve/armhole/armhole_place.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/settings/stored_settings.h"
#include "store/values/value_heap.h"

namespace sleeve {

struct SleeveToolState;

enum ArmholeScreenMode : int16_t {
  kScreenFresh = 0,          // build from the picks
  kScreenAgain = 1,          // the state exists already (undo, loaded entry)
  kScreenWithSettings = 2,   // built from the picks, then a stored entry applied
  kScreenSizeExpansion = 3,  // built from the picks, then a stored entry expanded
};

// Actions of the armhole screen (ArmholeScreen's answer).
enum ArmholeAction : int16_t {
  kActLeave = -1,
  kActNone = 0,
  kActLength = 1,
  kActPointMove = 2,
  kActInitialise = 3,
  kActUndo = 5,
  kActTrimPosition = 6,
  kActShoulderValues = 7,
  kActTrimValues = 8,
  kActFile = 9,
  kActPhoto = 10,
  kActNotches = 11,
  kActMeasure = 12,
  kActCreate = 21,
  kActEye = 22,
  kActSleeveBottom = 23,
};

enum ArmholeDrawMode : int16_t {
  kDrawAll = 0,
  kDrawWrite = 4,       // into the pattern, as two groups
  kDrawSideCurves = 5,  // the side curves of the sleeve eye
  kDrawPickable = 6,    // marks on the through-points the point move picks
};

// The stage loop: the next stage (0 leaves the tool).
// `armhole` is the tool run's armhole record, filled by the set-up;
// `frame` and `overlay` the run's sleeve construction and overlay outlines.
int16_t ArmholeScreenRun(SleeveToolState& state, int16_t mode, ArmholeValues& armhole,
                         store::ValueHandle front, store::ValueHandle back,
                         store::ValueHandle frontNotches, store::ValueHandle backNotches,
                         store::ValueHandle origin, StoredCreation& creation,
                         SleeveConstruction& frame, OverlayOutlines& overlay,
                         SleeveSettingsFiles& files);

// The set-up from the picks: 1 when a pick list or the origin is empty or
// the notches fail, else 0.
int16_t ArmholeSetup(SleeveToolState& state, ArmholeValues& armhole, store::ValueHandle front,
                     store::ValueHandle back, store::ValueHandle frontNotches,
                     store::ValueHandle backNotches, store::ValueHandle origin);

// Lays out the panel and, with wait, waits for the user: the action, with
// the pull-down entry in sub.
int16_t ArmholeScreen(SleeveToolState& state, bool wait, int16_t& sub);

void ArmholeDraw(SleeveToolState& state, int16_t mode, bool colour);

// Drags the through-points of the four curves with the mouse until the
// right button: the left button ends the move of one point (an undo step
// in the run's `files`, whose loaded entry takes the state the move starts
// from).
void ArmholePointMove(SleeveToolState& state, const ArmholeValues& armhole,
                      SleeveSettingsFiles& files);

// 0 tool entry, -1 tool exit, 1 the armhole stage.
enum ToolLayout : int16_t {
  kLayoutExit = -1,
  kLayoutEnter = 0,
  kLayoutArmhole = 1,
};
void SleeveToolLayout(const SleeveToolState& state, int16_t mode);

}  // namespace sleeve
