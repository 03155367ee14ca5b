// The kinds of ElementPointsTransform: how each mode takes its points O1 to
// O4 (a value's x carries a number where one is needed). Each mode reads the
// kind its own way, so the names say which mode they belong to.
#pragma once

#include <cstdint>

namespace geometry {

enum TransformKind : int16_t {
  // kTransformMove
  kMoveByVector = 1,       // by O1 -> O2
  kMoveByDxDy = 2,         // by O1.x across and O2.x up
  kMoveOffLine = 3,        // O4.x square to the line O1O2, on O3's side
  kMoveUp = 4,             // by O1.x along +y
  kMoveDown = 5,           // by O1.x along -y
  kMoveLeft = 6,           // by O1.x along -x
  kMoveRight = 7,          // by O1.x along +x
  kMoveAlongMainAxis = 8,  // O3.x along the longer axis of O1 -> O2 (so does any other kind)
  // kTransformTurn, about O1
  kTurnByAngle = 1,       // by O2.x degrees
  kTurnToSide = 2,        // by O4.x degrees, its sign by the side of O1O2 that O3 is on
  kTurnPointToPoint = 3,  // by the angle from O2 to O3
  kTurnByChord = 4,       // by the angle whose chord at |O1O2| is O4.x (so does any other kind)
  // kTransformTurnMove
  kTurnMoveByAngle = 1,      // turned by O3.x degrees about O1, then moved by O1 -> O2
  kTurnMoveOntoSegment = 2,  // O1 onto O3, the direction O1O2 onto that of O3O4
  // kTransformMirror
  kMirrorHorizontal = 1,  // across the horizontal line through O1
  kMirrorVertical = 2,    // across the vertical line through O1
  kMirrorAcrossLine = 3,  // across the line O1O2 (so does any other kind)
  // kTransformScale, about O1
  kScaleByFactor = 1,     // by O2.x
  kScaleOntoSegment = 2,  // O1O2 scaled, turned and moved onto O3O4
  kScaleByLengths = 3,    // by |O3O4| / |O1O2| (so does any other kind)
  // kTransformStretch, about O1
  kStretchByFactors = 1,  // by O2.x across and O3.x up
  kStretchOntoBox = 2,    // the box O1O2 stretched onto O3O4 (so does any other kind)
};

}  // namespace geometry
