// The pants block: front and back drafted straight from the measurements,
// the back mirrored beside the front, and a waistband frame above the
// front.
#pragma once

#include <cstdint>

#include "drafting/blocks/block_kit.h"

namespace drafting {

// Always drafts; 0.
int16_t PantsBlockBuild(BlockKit& kit);

}  // namespace drafting
