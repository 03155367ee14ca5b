// The curve-ruler commands, held here until the curve ruler is built: they
// tell the user that they are not available yet and answer 1.
#pragma once

#include <cstdint>

namespace display {

// Mode 1 and 2 the two ruler commands, 3 the ruler settings.
int16_t RulerCommand(int16_t mode);

}  // namespace display
