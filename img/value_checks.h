// The range checks that the setters of the small value classes share: a
// setter takes a value inside its range and keeps the old one otherwise.
#pragma once

namespace img {

// Sizes and resolutions: 1 and above.
inline bool SetAtLeastOne(int& field, int value) {
  if (value < 1) return false;
  field = value;
  return true;
}

// Corrections: -limit to limit.
inline bool SetWithin(int& field, int value, int limit) {
  if (value < -limit || value > limit) return false;
  field = value;
  return true;
}

}  // namespace img
