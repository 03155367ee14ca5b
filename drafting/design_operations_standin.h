// The design operations of the design page that run their own prompts and
// loops, held here until the tucks and the dragged dart rotation are built. Each tells
// the user that the command is not available yet and answers 1 (ends,
// nothing changed).
#pragma once

#include <cstdint>

namespace drafting {

int16_t TuckRun(int16_t item);
int16_t DartDragRotateRun();

}  // namespace drafting
