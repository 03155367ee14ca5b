// The rules of the sleeve stage that stand apart from the drawing of the
// sleeve: what a cuff shape or seam-line choice sets along with it, which
// width path "Apply" takes and the vent against the back lower turn-back,
// the screen's layout width, the rotation a dragged sleeve bottom gives,
// the choice between point and amount moves, which seam through-point a
// click takes, and the rotation fitted to a turn height.
#pragma once

#include <cstdint>
#include <functional>

#include "sleeve/sleeve_state.h"

namespace sleeve {

enum CuffShape : int16_t {
  kCuffFrontSwing = 1,   // the cuff swung to the front
  kCuffCentreEqual = 2,  // the cuff centred on the sleeve
};
enum SeamKind : int16_t { kSeamDesignLine = 1, kSeamLine = 2 };
enum SeamLineMode : int16_t { kSeamLineMove = 1, kSeamLineKeep = 2 };

// The cuff shape chosen, with the settings it brings: the front swing sets
// design-line seams, elbow shapes 1.0, swing 2.0 and the moving seam line;
// the centred cuff line seams, shapes and swing 0 and the kept seam line.
// Either way the cuff slope follows the seam-line mode.
void CuffShapeChoose(ItemParameters& p, int16_t shape);
// The seam-line mode chosen: the cuff slope mode 1 with a moving seam
// line, 2 with a kept one.
void SeamLineModeChoose(ItemParameters& p, int16_t mode);

// Which fields the user edited in one pass of the screen.
struct SleeveEdits {
  bool sleeveWidth = false;
  bool elbowWidth = false;
  bool turnBacks = false;
  bool ventLength = false;
  bool rotation = false;
};

// "Apply" (the width paths of the stage loop).
enum ApplyPath : int16_t {
  kApplyValues = 0,       // only choices or numbers changed
  kApplyRotation = 1,     // the rotation amount changed
  kApplyElbowWidth = 2,   // the elbow width was typed
  kApplySleeveWidth = 3,  // the sleeve width was typed; wins over the others
};
int16_t ApplyPathOf(const SleeveEdits& e);

// The vent and the back lower turn-back exclude each other on the two-piece
// sleeve: when both exceed 0.01 the one edited in this pass is set to 0
// (the vent first) and true is returned, so that the caller tells the user.
bool VentTurnBackConflictResolve(ItemParameters& p, int16_t sleeveKind, const SleeveEdits& e);

// The wide screen layout from this client width in pixels.
inline constexpr int kSleeveScreenWideFrom = 1161;
inline bool SleeveScreenWide(int clientWidth) { return clientWidth >= kSleeveScreenWideFrom; }

// The rotation a sleeve bottom dragged to world x gives: the distance from
// the bottom's base x (to the right for orientation 1, to the left
// otherwise), cut towards zero to a multiple of 0.1.
float BottomDragRotation(float x, float baseX, int16_t orientation);

// The seam point move: a typed amount of at least 0.001 moves by that
// amount, a smaller one lets the mouse place the point.
enum SeamMoveMode : int16_t { kMovePoint = 1, kMoveAmount = 2 };
SeamMoveMode SeamMoveModeFor(float amount);

// The inner through-point of a stored seam curve nearest p (the first and
// the last are not pickable; ties keep the earlier): its number from 1,
// with its position in at; 0 when the curve has fewer than three points.
int16_t SeamThroughPointFind(const float (*points)[2], int count, float px, float py, float at[2]);

// The rotation fitted to a turn height.
inline constexpr float kTurnHeightMargin = 0.05f;
inline constexpr float kTurnHeightClose = 0.0005f;
inline constexpr int kRotationFitPasses = 499;
enum RotationFitResult : int16_t {
  kFitReached = 0,
  kFitOutOfRange = 1,  // the target itself lies outside the limits
  kFitLost = 2,        // the height left the limits, or the passes ran out
};
// The target's limits: 0.05 inside the cap top and the sleeve bottom, both
// measured from the eye's centre level. A target on a limit is allowed.
struct TurnHeightLimits {
  float lower = 0;
  float upper = 0;
};
TurnHeightLimits TurnHeightLimitsOf(float capTopY, float bottomY, float centreLevel);
bool TurnHeightAllowed(float target, const TurnHeightLimits& limits);
// side 1 front, 2 back; height: the side's turn height now. heightAfter
// (rotation) rebuilds the sleeve with that rotation and gives the side's
// new turn height. On kFitReached rotation holds the fitted value;
// otherwise it is as it came in. passes: the rebuilds made.
int16_t RotationFit(int side, float target, float height, const TurnHeightLimits& limits,
                    float& rotation, const std::function<float(float)>& heightAfter,
                    int* passes = nullptr);

}  // namespace sleeve
