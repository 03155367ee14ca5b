// The seeded flat scene the plane benchmarks share, so that Eigen's
// Levenberg-Marquardt oracle compiles in a file of its own: with the
// OpenCV mosaic beside it the unit took more than fifteen seconds.
#pragma once

#include <iostream>
#include <sstream>
#include <vector>

#include "rastrum/panorama/marquardt.h"
#include "rastrum/tests/plane_scene.h"

namespace planebench {

constexpr double kF = 900, kCx = 512, kCy = 384;
constexpr int kW = 1024, kH = 768;

// The first n camera poses looking down on the scene.
std::vector<plane_scene::Pose> Poses(int n);

// Four pictures of 100 points each, built once.
const CFeaturePointTable& Table();

// Keeps the optimiser's console trace out of the benchmark's report.
struct QuietCout {
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  ~QuietCout() { std::cout.rdbuf(old); }
};

}  // namespace planebench
