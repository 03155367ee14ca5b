// Grain lines turned to point downwards: every grain-line shaft of the
// pattern that runs upwards is reversed, and a head sitting at its upper
// end pointing up is turned over to the lower end.
#pragma once

#include <cstdint>
#include <vector>

namespace editing {

// The grain-line parts of work file 1 in element order: shafts (owner code
// 4, record 0) and heads (code 4, any other record).
struct GrainParts {
  std::vector<int16_t> shafts, heads;
};
GrainParts GrainPartsGather();

// 1 when the pattern has no grain-line shaft, else 0.
int16_t ToolOwnerMarksRun();

}  // namespace editing
