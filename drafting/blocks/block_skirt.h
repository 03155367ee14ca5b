// The skirt block: front and back drafted straight from the measurements
// (no templates, no picks), the back mirrored beside the front, and a
// waistband frame above the front.
#pragma once

#include <cstdint>

#include "drafting/blocks/block_kit.h"

namespace drafting {

// Styles (switch s6): 1 straight, 2 widened hem with a rounded corner, 3
// circular. 0 when drafted; 1 (after a message, nothing stored) when a
// circular skirt has no opening angle to divide by.
int16_t SkirtBlockBuild(BlockKit& kit);

// What every side of the skirt and pants blocks ends with: the named area
// around its first n points (the name is line `side` of the message key)
// and, after the front, the waistband frame (half waist a, height b,
// overlap c) at (fx, fy).
void BlockSideFinish(BlockKit& kit, const char* key, int16_t side, int n, float fx, float fy,
                     float a, float b, float c);

}  // namespace drafting
