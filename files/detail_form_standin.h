// Stand-in for the file information form of the file utility ("sys$fdtl"),
// which the pattern-file command shows before it opens or saves a pattern:
// until the form exists the shared information record is taken as it stands.
#pragma once

#include <cstdint>

namespace files {

// The form's answer (1 cancel, 2 accept, 3 choose another file) and its two
// options. The stand-in shows nothing and accepts: answer 2, options 0.
void PatternDetailForm(int16_t* answer, int16_t* option1, int16_t* option2, const char* name,
                       const char* extension);

}  // namespace files
