// The seeded traced curve the spline benchmarks share, so that Eigen's
// spline module compiles in a file of its own: with it, the benchmark's
// one unit took more than fifteen seconds.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/vectors.h"

namespace shapebench {

constexpr int kPassPoints = 100;
constexpr int kSamples = 1000;

// 100 pass points of a gently turning traced line, the same every run.
C1DArray<C2DCoordinate> TracedCurve();

}  // namespace shapebench
