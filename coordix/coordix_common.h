// Coordix common definitions: the coordinate-frame tag that every plane and
// space value carries, and the angle constants shared by every source file.
#pragma once

// The image frame a value is measured in. Arithmetic hands the tag of its
// left operand on; only whole point sets and estimated matrices are checked.
enum ECoordinateSystem : int {
  ECS_NONE = 0,        // frame not set (every default-built value)
  ECS_DIGITAL = 1,     // pixels of the image
  ECS_CENTERED = 2,    // pixels measured from the principal point
  ECS_NORMALIZED = 3,  // centred pixels divided by the focal length
};

namespace coordix_const {
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kHalfPi = kPi / 2.0;
inline constexpr double k180 = 180.0;
inline constexpr double k90 = 90.0;
inline constexpr double kDegPerRad = 180.0 / kPi;
inline constexpr double kRadPerDeg = kPi / 180.0;
// Two values closer than this per component are equal.
inline constexpr double kEqualTol = 1e-6;
}  // namespace coordix_const

// Component equality within kEqualTol. The tolerance is widened by the
// rounding of the operands themselves, so that 1 and 1 + 1e-6 (which is
// stored a hair above) still compare equal as a user would expect.
bool CoordixNearlyEqual(double a, double b);
