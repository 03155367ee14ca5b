// The sleeve-eye stage of the sleeve tool: the placed armhole with the
// sleeve eye over it and a panel of controls beside the drawing; the
// drawing and writing of the stage, the highlighted ease zone, the mouse
// moves of the eye's positions and of the cap curves' inner points, and
// the stage's loop.
#pragma once

#include <cstdint>
#include <vector>

#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/settings/stored_settings.h"
#include "sleeve/stage/sleeve_build.h"
#include "store/values/value_heap.h"

namespace sleeve {

struct SleeveToolState;

// What the panel answers (EyeScreen), with an item.
enum EyeResult : int16_t {
  kEyeLeave = -1,
  kEyeStay = 0,
  kEyeSideDrag = 1,      // items 1..4
  kEyePositionDrag = 2,  // items 1..6
  kEyeRecompute = 3,
  kEyeCurvePoint = 4,  // 1 by mouse, 2 by amount
  kEyeReset = 5,
  kEyeFile = 7,  // items 1..7
  kEyeRecomputeToo = 8,
  kEyeUndo = 9,  // 1 back, 2 forward
  kEyeCreate = 10,
  kEyeToArmhole = 11,
  kEyeToSleeve = 12,
  kEyeAdjust = 13,  // 1 free, 2 fixed width
  kEyeLayout = 14,  // 1 eye view, 2 whole view
  kEyeMeasure = 15,
  kEyeNothing = 16,
  kEyeReferencePoint = 17,  // items 1..4
};

enum EyeScreenMode : int16_t { kEyeLayOut = 0, kEyeShow = 1 };
// Mode 0 lays the panel out (0); mode 1 shows it and waits: an EyeResult.
int16_t EyeScreen(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                  SleeveSettingsFiles& files, int16_t mode, int16_t& item);
// The panel taken down when the stage is left.
void EyeScreenDown();

enum EyeDrawMode : int16_t {
  kEyeDrawAll = 0,
  kEyeDrawArmhole = 1,
  kEyeDrawCap = 2,
  kEyeDrawSideLines = 3,
  kEyeWriteArmhole = 4,
  kEyeWriteEye = 5,
  kEyeWriteEaseOnPattern = 6,
  kEyeDrawOverlay = 7,
  kEyeDrawCentreLines = 8,
};
// colour 0 erases; any other draws each part in its own colour.
void EyeScreenDraw(SleeveToolState& state, SleeveConstruction& frame,
                   const OverlayOutlines& overlay, int16_t mode, int16_t colour);

// The items stored as pattern elements, one each, in their colours and line
// styles (a mark as a point); the element references, not grouped.
store::ValueHandle CurveSketchStore(const std::vector<CurveSketchItem>& items);

enum ZoneHighlightKind : int16_t { kHighlightBoth = 0, kHighlightArmhole = 1, kHighlightCap = 2 };
// Zone 1..3 front upper, middle, lower; 4..6 back; 0 none.
void CapZoneHighlight(SleeveToolState& state, int16_t kind, int16_t zone, int16_t colour);
// What the highlight draws: the zone's pieces of the armhole and the cap.
std::vector<CurveSketchItem> CapZoneSketch(const SleeveToolState& state, int16_t kind, int16_t zone,
                                           int16_t colour);

// kind: the side point's drag or the positions' drag. 1.
enum EyeDragKind : int16_t { kEyeDragSide = 1, kEyeDragPositions = 2 };
int16_t EyePositionDrag(SleeveToolState& state, SleeveConstruction& c,
                        const OverlayOutlines& overlay, SleeveSettingsFiles& files, int16_t kind,
                        int16_t item);
enum CurvePointMoveMode : int16_t { kPointByMouse = 1, kPointByAmount = 2 };
// 0.
int16_t CapCurvePointMove(SleeveToolState& state, SleeveConstruction& c,
                          const OverlayOutlines& overlay, SleeveSettingsFiles& files, int16_t mode);

// The SP position screen used while stored settings are applied to the
// armhole: the shoulder point set from the armhole bottom or from the
// provisional SP by typed offsets or by those of the loaded entry, the
// armhole reshaped after each. 0.
int16_t SpPositionRun(SleeveToolState& state, const SleeveToolState& loaded);

enum EyeStageMode : int16_t { kEyeFirstEntry = 0, kEyeReEntry = 1 };
// The next stage, 0 to leave the tool. The tool's stored creation is
// applied on a re-entry and taken up from the file menu's "Settings call";
// a placed entry's armhole curves go into the run's `armhole`.
int16_t EyeStageRun(SleeveToolState& state, int16_t mode, store::ValueHandle front,
                    store::ValueHandle back, store::ValueHandle origin, StoredCreation& creation,
                    ArmholeValues& armhole, SleeveConstruction& frame, OverlayOutlines& overlay,
                    SleeveSettingsFiles& files);

// The view fitted to the eye (2) or to everything (3).
enum EyeLayout : int16_t { kLayoutEye = 2, kLayoutWhole = 3 };
void EyeLayoutSet(const SleeveToolState& state, int16_t layout);

}  // namespace sleeve
