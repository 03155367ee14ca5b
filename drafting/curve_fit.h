// The fitted curve that dart folding and corner shaping share: a chain laid
// out on screen is divided into points that the user drags into a smooth
// curve, which is shown and confirmed with the standard yes/no question.
// The question and the drawing go through the operations' input
// (store/operation_input.h), the points through the registered drag editor
// (display/input/points_drag.h); without them nothing is shown, the points stay
// as divided and the answer is no.
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace drafting {

inline constexpr int16_t kFitPointsMin = 3;
inline constexpr int16_t kFitPointsMax = 15;
inline constexpr int16_t kFitAnswerEnd = 3;

// The number of points of the fitted curve: `given` when it is not 0,
// otherwise asked with the prompt of the key (category 10) until a number
// comes. 0 when none came or its whole part lies outside 3 to 15.
int16_t FitPointCount(int16_t given, const char* key);

// Divides the chain into n points, lets the user fit them and asks the
// question of the name (again while the answer is 99). The answer (1 yes);
// on yes the curve value in *curve.
int16_t CurveFitAsk(store::ValueHandle chain, int16_t n, const char* question,
                    store::ValueHandle* curve);

// Records the changed elements for the macro recorder (a pick of code -2)
// when it is recording.
void FitChangesRecord(store::ValueHandle list);

}  // namespace drafting
