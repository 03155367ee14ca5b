// The stored snapshots of the tool's state put to use: a settings file's
// first entry placed at a digitised origin or taken over by the current
// stage, a switch to an entry of the working list, the outlines of an entry
// drawn over the current state, and the translation of a whole state record
// (its stored coordinates are absolute drawing coordinates).
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"

namespace sleeve {

// The outlines of one stored entry drawn over the current state, moved onto
// the current armhole bottom.
struct OverlayOutlines {
  float armholeSide[2][2][kCurvePointsMax][2] = {};
  int16_t armholeSideCount[2][2] = {};
  float cap[2][3][kCurvePointsMax][2] = {};
  int16_t capCount[2][3] = {};
  float sleeve[2][kCurvePointsMax][2] = {};
  int16_t sleeveCount[2] = {};
};

// Moves n points (x, y pairs) by to - from; nothing when n <= 0.
void PointsTranslate(geometry::PointF from, geometry::PointF to, float (*points)[2], int n);

// Moves every stored point of the current state record, by what it holds
// (armhole, sleeve eye, sleeve), and the overlay outlines by to - from; the
// levels move by the height difference. The run's armhole curves are made
// again from the moved record.
void SleeveStateTranslate(SleeveToolState& state, ArmholeValues& armhole, OverlayOutlines& overlay,
                          geometry::PointF from, geometry::PointF to);

// Modes of SleeveSettingsPlace.
enum SettingsPlaceMode : int16_t {
  kPlaceFileAtPoint = 1,  // load a file, place its first entry at a digitised origin
  kPlaceFileTake = 2,     // load a file, take its first entry by the current stage
  kPlaceSwitch = 3,       // switch to entry n, kept on the current armhole bottom
  kPlaceOverlay = 4,      // the overlay outlines of entry n
};
// kPlaceFileAtPoint and kPlaceSwitch: the placed entry's stage (0 when the
// load or the origin was abandoned); kPlaceFileTake: 0, 1 when the load
// failed; kPlaceOverlay: 0. A placed entry's armhole curves go into the
// run's `armhole`, the overlay outlines into the run's `overlay`; the
// files, entries and undo steps are the run's working list `files`.
int16_t SleeveSettingsPlace(SleeveToolState& state, int16_t mode, int16_t n, ArmholeValues& armhole,
                            OverlayOutlines& overlay, SleeveSettingsFiles& files);

}  // namespace sleeve
