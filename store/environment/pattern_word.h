// The transform of the data-offset field of element entries in saved pattern
// files of format version 10008 and later (see docs/pattern-files.md). Every
// reader and writer of those entries goes through this one function.
#pragma once

#include <cstdint>

namespace store {

// Mode 1 encodes, 2 decodes; any other mode returns the value unchanged.
// Decoding an encoded value gives it back for every 16-bit value.
int16_t PatternWordTransform(int16_t mode, int16_t value);

}  // namespace store
