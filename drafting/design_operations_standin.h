// The design operations of the design page that run their own prompts and
// loops, held here until the dragged dart rotation is built. Each tells
// the user that the command is not available yet and answers 1 (ends,
// nothing changed).
#pragma once

#include <cstdint>

namespace drafting {

int16_t DartDragRotateRun();

}  // namespace drafting
