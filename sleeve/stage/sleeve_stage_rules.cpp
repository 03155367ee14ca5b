// The rules of the sleeve stage that stand apart from the drawing of the sleeve.
#include "sleeve/stage/sleeve_stage_rules.h"

#include <cmath>

namespace sleeve {
namespace {

constexpr float kTurnBackNone = 0.01f;  // turn-backs and vents up to this count as none
constexpr float kRotationStep = 0.1f;
// A drag that lands on a step within float noise keeps that step.
constexpr float kStepNoise = 1e-4f;
constexpr float kAmountMoveFrom = 0.001f;
// Heights typed exactly on a limit pass despite float rounding.
constexpr float kLimitNoise = 1e-5f;
// Share of the remaining height error added to the rotation in each pass of RotationFit: an error
// of 0.5 changes it by 0.1.
constexpr float kFitGain = 0.2f;

}  // namespace

void SeamLineModeChoose(ItemParameters& p, int16_t mode) {
  p.seamLineMode = mode;
  p.cuffSlopeMode = mode == kSeamLineMove ? 1 : 2;
}

// Any shape other than kCuffFrontSwing takes the centred settings. Seam kinds, elbow shapes, swing
// and seam-line mode are all overwritten, so values set before this call are lost.
void CuffShapeChoose(ItemParameters& p, int16_t shape) {
  p.cuffShape = shape;
  const bool swung = shape == kCuffFrontSwing;
  p.frontSeamKind = p.backSeamKind = swung ? kSeamDesignLine : kSeamLine;
  p.elbowShape[0] = p.elbowShape[1] = swung ? 1.0f : 0.0f;
  p.cuffSwing = swung ? 2.0f : 0.0f;
  SeamLineModeChoose(p, swung ? kSeamLineMove : kSeamLineKeep);
}

// Later tests overwrite earlier ones, so their order is the priority: sleeve width, then elbow
// width, then rotation.
int16_t ApplyPathOf(const SleeveEdits& e) {
  int16_t path = kApplyValues;
  if (e.rotation) path = kApplyRotation;
  if (e.elbowWidth) path = kApplyElbowWidth;
  if (e.sleeveWidth) path = kApplySleeveWidth;
  return path;
}

bool VentTurnBackConflictResolve(ItemParameters& p, int16_t sleeveKind, const SleeveEdits& e) {
  constexpr int kBackLower = 3;
  if (sleeveKind != 1 || std::fabs(p.ventLength) <= kTurnBackNone ||
      std::fabs(p.turnBacks[kBackLower]) <= kTurnBackNone)
    return false;
  // When both were edited in the same pass, only the vent is cleared and the turn-back stays.
  if (e.ventLength)
    p.ventLength = 0;
  else if (e.turnBacks)
    p.turnBacks[kBackLower] = 0;
  return true;
}

float BottomDragRotation(float x, float baseX, int16_t orientation) {
  const float d = orientation == 1 ? x - baseX : baseX - x;
  // The noise pushes the quotient away from zero before the cut, so 2.99995 steps count as 3,
  // while a distance of 0.29 still gives 0.2 and -0.25 gives -0.2.
  const float steps = std::trunc(d / kRotationStep + (d >= 0 ? kStepNoise : -kStepNoise));
  return steps * kRotationStep;
}

SeamMoveMode SeamMoveModeFor(float amount) {
  return std::fabs(amount) >= kAmountMoveFrom ? kMoveAmount : kMovePoint;
}

int16_t SeamThroughPointFind(const float (*points)[2], int count, float px, float py, float at[2]) {
  int16_t found = 0;
  float best = 0;
  for (int i = 1; i + 1 < count; ++i) {
    const float d = std::hypot(points[i][0] - px, points[i][1] - py);
    // best means nothing until a point is found, hence the test on found first.
    if (found != 0 && d >= best) continue;
    found = static_cast<int16_t>(i + 1);
    best = d;
    at[0] = points[i][0];
    at[1] = points[i][1];
  }
  return found;
}

TurnHeightLimits TurnHeightLimitsOf(float capTopY, float bottomY, float centreLevel) {
  TurnHeightLimits l;
  l.upper = capTopY - centreLevel - kTurnHeightMargin;
  l.lower = bottomY - centreLevel + kTurnHeightMargin;
  return l;
}

bool TurnHeightAllowed(float target, const TurnHeightLimits& limits) {
  return target >= limits.lower - kLimitNoise && target <= limits.upper + kLimitNoise;
}

int16_t RotationFit(int side, float target, float height, const TurnHeightLimits& limits,
                    float& rotation, const std::function<float(float)>& heightAfter, int* passes) {
  if (passes != nullptr) *passes = 0;
  if (!TurnHeightAllowed(target, limits)) return kFitOutOfRange;
  // heightAfter rebuilds the sleeve at each tried rotation, so after kFitLost the sleeve still
  // stands at the last try although rotation is back at this value.
  const float kept = rotation;
  float tried = rotation;
  float h = height;
  for (int pass = 0; pass < kRotationFitPasses; ++pass) {
    if (!TurnHeightAllowed(h, limits)) break;
    if (std::fabs(h - target) < kTurnHeightClose) {
      rotation = tried;
      return kFitReached;
    }
    // The sides turn opposite ways: with the height at 2.0 and a target of 1.5, the front gains
    // 0.1 and the back loses 0.1.
    tried += (side == 1 ? kFitGain : -kFitGain) * (h - target);
    h = heightAfter(tried);
    if (passes != nullptr) ++*passes;
  }
  rotation = kept;
  return kFitLost;
}

}  // namespace sleeve
