// Stream digitizing (command types 3 and 4): the tablet sends records
// continuously; curves are sampled while button 0 is held, polyline corners
// taken with button 4, and the last stored element taken back with button 1.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace digitize {

// The stream input from a tablet of the model. 0.
int16_t DigitizerStreamInput(int16_t model, int port, int16_t mode, store::ValueHandle value);

// The samples s[0..n-1] (n >= 2) of a curve reduced to 3 to 15 through
// points: a tolerance of 0.05 x UnitScale, raised by 0.02 x UnitScale until
// the points fit. out has room for 16 (the slot after the last is zeroed).
int16_t DigitizedCurveReduce(const geometry::PointF* s, int n, geometry::PointF* out,
                             int16_t* count);

// Reads stream records until one has a button other than the given one. 1;
// kReadFailed or kReadBroken when the reading ended first (a negative
// number, so that the caller can tell).
int16_t DigitizerButtonWait(int16_t model, int port, int16_t button);

}  // namespace digitize
