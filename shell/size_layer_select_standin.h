// The size panel's choice of one grading size (mode 7), held here until the
// size panel of the views page is built: the size is typed on the prompt line.
#pragma once

#include <cstdint>

namespace shell {

// Mode 7: asks for a grading size; the size typed (1..255), or 0 when the
// user gave none or one outside 1..255. Other modes choose nothing (0).
int16_t SizeLayerSelect(int16_t mode);

}  // namespace shell
