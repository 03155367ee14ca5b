// The rule language of easy-order grading: one line moves a numbered point
// by measurement values (P4 = P3, 0.5, 0 or P12 = DSH(P12, P7, B2)),
// computes a rule value (B2 = B2 + 2), marks outlines (ONC, ONPL) or is an
// expression worked out and forgotten. Lines run one after another for the
// size being run, on the working point table and the rule values.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace easyorder {

inline constexpr int kRuleLineMax = 255;
inline constexpr int kResultPointsMax = 10;

// What a line gave: nothing (a statement, comment or check line), a number
// (an expression or a rule value assigned) or a point placed.
enum EasyGradeLineResultKind : int16_t {
  kLineResultNone = 0,
  kLineResultNumber = 1,
  kLineResultPoint = 2,
};
struct EasyGradeLineResult {
  int16_t kind = kLineResultNone;
  float value = 0;
  geometry::PointF point;
};

// 0 the line ran, 1 it failed (what it did before the failure stays done).
// text holds length characters (at most 255 are read). result is what the
// line gave (nothing when it failed).
int16_t EasyGradeRuleLineRun(const char* text, int16_t length, EasyGradeLineResult& result);
// The same for a caller that wants no result.
int16_t EasyGradeRuleLineRun(const char* text, int16_t length);

// Non-zero when an 8-byte, blank-padded name cannot be a value name: its
// first character is no letter, or it reads as a point reference (P or p, a
// digit, 2 to 7 characters up to the first character that is neither letter
// nor digit). 0 for a value name.
int16_t EasyGradeTagTest(const char* name);

}  // namespace easyorder
