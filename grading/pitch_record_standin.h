// Stand-in for the pitch records of the pitch files, held here until the
// pitch files are built: a default amount given with a pitch number is
// stored in the grading point only, and the user is told that the pitch
// record is not kept.
#pragma once

#include <cstdint>

namespace grading {

inline constexpr int16_t kPitchRecordStore = 1;

// Mode 1 would store the amounts, texts and flags as pitch record `pitch`.
// Stores nothing: tells the user so and answers 0.
int16_t PitchRecordStore(int16_t mode, int16_t pitch, const float* amounts, const char* texts,
                         const int16_t* flags);

}  // namespace grading
