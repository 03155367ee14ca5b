// The seam part of the grading computation's follow-ups: the records whose
// seam lines are made afresh in every graded size, and that making.
#pragma once

#include "grading/run/grading_run.h"

namespace shell {

void GradingRunSeamHooksAdd(grading::GradingFollowUps& followUps);

}  // namespace shell
