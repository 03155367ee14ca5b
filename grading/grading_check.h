// The duplicate-point and sewing check: elements of one graded size lying
// on top of each other over a stretch (type 1) and ends that come close
// without meeting (type 2), listed as findings in the variant block.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/records.h"
#include "grading/grading_correction.h"

namespace grading {

enum FindingType : int16_t {
  kFindingOverlap = 1,
  kFindingOpenJoint = 2,
  kFindingNotch = 3,
  kFindingSeam = 4,
};

// Counts per finding type 1 to 4 (type 1: the overlap groups) and whether
// the last run stopped at the block's capacity.
struct GradingCheckCounts {
  std::array<int16_t, 5> count{};
  bool full = false;
};
const GradingCheckCounts& GradingCheckCountsGet();

// The area filter: while on, entries whose box does not meet the box are
// left out of every test.
struct GradingCheckArea {
  bool on = false;
  geometry::BoundBox box;
};
GradingCheckArea& GradingCheckAreaFilter();
// 1 when the filter is on and the box lies outside its box, else 0.
int16_t GradingCheckAreaExcluded(const geometry::BoundBox& box);

// Runs the check with the tolerance (drawing unit): builds the block for
// the check and lists the findings. 1 when no size is present, else 0.
int16_t GradingCheckRun(float tolerance);

// Finding n (from 1) of the block; false past the findings.
bool GradingFindingGet(int32_t n, GradedVariantEntry& finding);

}  // namespace grading
