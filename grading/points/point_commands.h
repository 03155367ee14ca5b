// The commands of the grading command that make grading points and give
// them their size amounts: create (codes 10-19), default amounts (21, 22),
// edit a row (31), sum rows (32, 33), spread a control line's amounts over
// several lines (34) and delete a row (84).
#pragma once

#include <cstdint>

#include "grading/points/grading_point.h"
#include "store/values/value_heap.h"

namespace grading {

// The default amounts of "$$grsryo.par": 200 floats (x of sizes 1-100, then
// y), the two fill increments and the 100 size marks of the value screen.
struct GradingDefaults {
  float amounts[200] = {};
  float increments[2] = {};
  int16_t marks[100] = {};
};
GradingDefaults GradingDefaultsLoad();
void GradingDefaultsSave(GradingDefaults& d);

// Amount kinds of the default amounts.
enum AmountKind : int16_t { kAmountNumbers = 0, kAmountFormulas = 1 };
// Targets of GradingAmountsStore for the line class.
enum AmountTarget : int16_t { kTargetEnds = 1, kTargetNearest = 2 };
// Modes of the commands that pick points themselves or are given them.
enum GradingPickMode : int16_t { kPickThemselves = 1, kPointsGiven = 2 };

int16_t GradingPointCreate();
// 0 done, 1 refused (empty formula), -1 cancelled.
int16_t GradingDefaultAmounts(int16_t mode, int16_t amountKind, store::ValueHandle points);
// Inserts the amounts into every listed grading point of the class (area
// class: rows 1 and 2; line class: by target). 0.
int16_t GradingAmountsStore(int16_t target, int16_t cls, store::ValueHandle points,
                            const float* amounts, const char* texts, const int16_t* flags,
                            int16_t pitch);
int16_t GradingAmountsEdit();
// Mode 1 points picked one by one, 2 points inside a box.
int16_t GradingAmountsSum(int16_t mode);
// 0; 1 for an empty list.
int16_t GradingRowDelete(store::ValueHandle points);
int16_t GradingDeviation();

// The amounts, texts and flags of a deviation over n lines: every amount
// divided by n, a formula of 1 to 34 characters wrapped as "(f)/n".
void DeviationSpread(GradingPointRecord& record, int16_t n);

}  // namespace grading
