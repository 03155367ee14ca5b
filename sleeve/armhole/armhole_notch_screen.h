// The armhole notch setting screen: each side's armhole length on the
// pattern against its length along the sleeve eye, and the difference
// spread over the side's upper, middle and lower zones, typed or divided
// evenly over the zones chosen. The six amounts place the notch and ease
// marks on the pattern's own armhole.
#pragma once

#include <cstdint>

namespace sleeve {

struct SleeveToolState;

// Differences below this on both sides need no setting.
inline constexpr float kNotchDifferenceShown = 0.01f;

enum NotchScreenResult : int16_t {
  kNotchAmountsSet = 0,       // the amounts written (all 0 when nothing needed setting)
  kNotchScreenCancelled = 1,  // the amounts left as they were
};

// The screen's answers as its loop acts on them.
enum NotchScreenAnswer : int16_t {
  kNotchCalculate = 1,  // "Calculate": each side's difference over its chosen zones
  kNotchDone = 2,       // the amounts as shown go to the caller
  kNotchCancel = 3,
};

// What the screen shows and keeps while it is up; side 0 front, 1 back,
// zone 0 upper, 1 middle, 2 lower.
struct NotchScreenValues {
  float patternLength[2] = {};
  float eyeLength[2] = {};
  float difference[2] = {};  // pattern length - sleeve-eye length
  bool chosen[2][3] = {};    // the zone toggles
  float amounts[2][3] = {};
};

// The values on entry: the pattern's lengths given, the sleeve-eye lengths
// of the record, and as amounts the negated stored zone adjustments.
NotchScreenValues NotchScreenPrepare(const SleeveToolState& state, const float patternLengths[2]);

// True when either side's difference is at least kNotchDifferenceShown.
bool NotchScreenNeeded(const NotchScreenValues& v);

// Acts on one answer of the buttons: Calculate spreads the differences (a
// side without chosen zones keeps its amounts) and returns -1, the screen
// stays; Done copies the six amounts (front upper first) into amounts and
// returns kNotchAmountsSet; Cancel returns kNotchScreenCancelled and writes
// nothing. Any other answer returns -1.
int16_t NotchScreenAnswerApply(NotchScreenValues& v, int16_t answer, float amounts[6]);

// The whole screen. patternLengths: front and back armhole lengths of the
// pattern. A NotchScreenResult; amounts is written only with
// kNotchAmountsSet.
int16_t ArmholeNotchScreen(SleeveToolState& state, const float patternLengths[2], float amounts[6]);

}  // namespace sleeve
