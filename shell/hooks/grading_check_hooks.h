// What the duplicate-point and sewing check of grading reads from the
// modules above it: the notch definitions' blocks, the seam-allowance
// records and the pieces of every size from the plot layout; and what the
// normalising of the seam-allowance records reads and writes.
#pragma once

namespace shell {

void GradingCheckHooksRegister(bool on);

}  // namespace shell
