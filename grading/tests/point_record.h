// The grading-point record the tests' helpers fill, store and read back:
// the working record a command hands from call to call.
#pragma once

#include "grading/points/grading_point.h"

namespace gradingtest {

inline grading::GradingPointRecord& PointRecord() {
  static grading::GradingPointRecord record;
  return record;
}

}  // namespace gradingtest
