// The notes a piece cut or separation leaves for the seam allowances: the
// records of the running cut, which the regeneration in other grading sizes
// works on. The cut hands them back in its notes; a graded cut keeps them
// from its reference size to the other sizes.
#pragma once

#include <cstdint>

namespace notches {

// The old record of the running cut and the new record made for its other
// part; both 0 when exactly one record is concerned.
struct CutResultSeamRecordPair {
  int16_t oldRecord = 0;
  int16_t newRecord = 0;
};

}  // namespace notches
