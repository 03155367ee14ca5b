// The sleeve stage of the sleeve tool: the sleeve creation screen beside
// the built sleeve, its loop (every change rebuilds the sleeve), the body
// pieces drawn beside it, and the edits made in the drawing: the sleeve
// bottom dragged to turn the eye, a side's seam curve replaced or moved
// point by point, the rotation fitted to a turn height, and the width
// services that apply typed sleeve and elbow widths.
#pragma once

#include <cstdint>

#include "sleeve/cap/cap_points.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/settings/stored_settings.h"
#include "sleeve/stage/sleeve_build.h"
#include "store/values/value_heap.h"

namespace sleeve {

struct SleeveToolState;

// What the screen answers (SleeveScreen), with an item.
enum SleeveResult : int16_t {
  kSleeveNothing = 0,
  kSleeveKindChosen = 1,  // 1 two-piece; 2 + dart layout for the one-piece
  kSleeveApply = 2,       // an ApplyPath
  kSleeveTurn = 3,        // 1 drag the bottom, 2 the rotation panel
  kSleeveSeamEdit = 4,    // a SeamEditItem
  kSleeveUndo = 5,        // 1 back, 2 forward
  kSleeveFile = 6,        // the file menu's entry
  kSleeveFinish = 7,      // a FinishItem
  kSleeveView = 8,        // 0 a display toggle, 1 eye view, 2 sleeve view
  kSleeveMeasure = 9,
};
enum SeamEditItem : int16_t {
  kReplaceFront = 1,
  kReplaceBack = 2,
  kResetCurves = 3,
  kFrontPointMove = 4,
  kFrontAmountMove = 5,
  kBackPointMove = 6,
  kBackAmountMove = 7,
};
enum FinishItem : int16_t {
  kFinishCreateSleeve = 1,
  kFinishToArmholeStage = 2,
  kFinishCancelTool = 3,
  kFinishToEye = 4,
};

// The next stage (1 armhole, 2 eye, a restored stage after an undo), 0
// after " Create ", -1 after " Cancel ". A placed entry's armhole curves go
// into the run's `armhole`.
int16_t SleeveStageRun(SleeveToolState& state, int16_t mode, StoredCreation& creation,
                       ArmholeValues& armhole, SleeveConstruction& c, OverlayOutlines& overlay,
                       SleeveSettingsFiles& files);

enum SleeveScreenMode : int16_t { kSleeveLayOut = 0, kSleeveShow = 1 };
// Mode 1 shows the screen and waits: a SleeveResult. Any other mode lays
// it out and returns 0.
int16_t SleeveScreen(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                     int16_t mode, int16_t& item);
// The screen's layout width (wide from 1,161 pixels of client area).
bool SleeveScreenWideNow();

enum BodyDrawMode : int16_t { kBodyErase = 0, kBodyDraw = 1, kBodyWrite = 2 };
void SleeveBodyDraw(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                    int16_t mode);

// The view fitted to the eye (4) or to the sleeve (5).
enum SleeveView : int16_t { kViewEyeStage = 4, kViewSleeveStage = 5 };
void SleeveViewSet(const SleeveToolState& state, int16_t view);

// The seam-curve service. side 1 front, 2 back. index and point carry the
// through-point (mode 2 finds, mode 3 sets). The found index in mode 2 (0
// when none), otherwise 0; mode 6 answers 1 when the width was not reached.
enum SeamCurveMode : int16_t {
  kSeamDrawOverlay = 0,
  kSeamDrawPoints = 1,
  kSeamFind = 2,
  kSeamSetPoint = 3,
  kSeamRotationChanged = 4,
  kSeamElbowWidth = 5,
  kSeamSleeveWidth = 6,
  kSeamOverlayOnly = 7,
};
int16_t SleeveSeamCurveEdit(SleeveToolState& state, SleeveConstruction& c,
                            const OverlayOutlines& overlay, int side, int16_t mode, int16_t& index,
                            PointF& point);
// The passes the sleeve-width fit takes at most.
inline constexpr int kWidthFitPasses = 50;
inline constexpr float kWidthClose = 0.0005f;

// 1 when a button ended the drag.
int16_t SleeveBottomDrag(SleeveToolState& state, SleeveConstruction& c,
                         const OverlayOutlines& overlay, SleeveSettingsFiles& files);
// mode 1 front, 2 back, 3 reset both. 0, or 1 when the pick was abandoned.
int16_t SideCurveReplace(SleeveToolState& state, SleeveConstruction& c,
                         const OverlayOutlines& overlay, int16_t mode);
// The picks taken as side's (1 front, 2 back) seam curve: one curve as it
// is, anything else as one chain through nine even points. 0, or 1 when
// nothing usable was picked.
int16_t SideCurveTake(SleeveToolState& state, int side, store::ValueHandle picks);
// mode 1 point move, 2 amount move; side 1 front, 2 back. 1 when ended.
int16_t SeamPointMove(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                      SleeveSettingsFiles& files, int16_t mode, int side);
// 0 when the height was reached or the panel closed, 1 on cancel or failure.
int16_t SleeveEyeRotate(SleeveToolState& state, SleeveConstruction& c,
                        const OverlayOutlines& overlay);
// The side's (1 front, 2 back) turn height: where the built sleeve's cap
// folds, over the eye's centre level.
float TurnHeight(SleeveToolState& state, const SleeveConstruction& c, int side);
// The rotation fitted so that the side's turn height meets target: a
// RotationFitResult, the rotation as it was unless reached, the sleeve
// rebuilt. passes: the rebuilds of the fit.
int16_t TurnHeightFit(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                      int side, float target, int* passes = nullptr);

}  // namespace sleeve
