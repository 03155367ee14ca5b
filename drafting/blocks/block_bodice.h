// The bodice blocks: front (side 1) and back (side 2) drafted from the
// measurements of the block record. Type 1 has a set-in armhole; type 2
// carries the shoulder on into a sleeve cut in one, parted from the body by
// a raglan-style line from a picked neckline point to the underarm; type 3
// does the same from a picked shoulder point and takes the back's curves
// from the front; type 4 is the long bodice with waist, hip and a side dart
// on the front. Block x runs from the centre line to the side, y upward.
#pragma once

#include <cstdint>

#include "drafting/blocks/block_kit.h"
#include "geometry/records.h"

namespace drafting {

// The element numbers one side of a bodice keeps while it is drafted (0 for
// none): neckline and its split-off part, armhole (the body line) and the
// sleeve line, the type-3 curves t6 and t7, the line of every pair (record
// 13 the underarm curve).
struct BodiceSideRecords {
  int16_t neck[2] = {};
  int16_t arm[2] = {};
  int16_t extra[2] = {};
  int16_t lines[15] = {};
};

// The top height: f1, with f4 added when s11 = 2.
float BodiceTopHeight(const BlockTemplateParams& p);
// The construction points of one side of type 1 to 3 and its placement
// (the back of type 1 mirrored at x = 100 when the parts are laid out).
void BodicePointsSet(BlockKit& kit, int16_t type, int16_t side);
// The same for type 4 (every point reset first; the back mirrored at 100).
void BodiceBlock4PointsSet(BlockKit& kit, int16_t side);

// Types 1 to 3: 0 when the block is complete, 1 when the user left a
// placement, the armhole curve or a point (the caller deletes what was
// stored).
int16_t BodiceBlockBuild(BlockKit& kit, int16_t type);
// Type 4, the same answers.
int16_t BodiceBlock4Build(BlockKit& kit, int16_t type);

// Types 2 and 3 after a side's armhole: the type 2 neckline split at P20,
// the armhole folded at the foot of K into the body line and the sleeve
// line (whose end becomes P13), and for the type 3 front the back's copies.
void BlockCurveTrim(BlockKit& kit, int16_t type, int16_t side, geometry::PointF k,
                    BodiceSideRecords* records);
// Types 2 and 3 laid out: the back body mirrored to x = 100, the sleeves
// turned square about P11 and moved to (150, 0) (the back sleeve mirrored
// across the shoulder line first).
void BlockDartRotate(BlockKit& kit, const BodiceSideRecords* records);
// The named areas of the laid-out parts (front, back and for types 2 and 3
// the sleeve), when the parts are laid out.
void BodiceAreasRegister(const BlockTemplateParams& p, int16_t type);

}  // namespace drafting
