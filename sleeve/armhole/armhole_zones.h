// The three ease zones of each armhole (upper, middle, lower), divided by
// two notches that the user picks on the pattern or gives as notch line
// heights, and the adjustment of the armhole length spread over them.
#pragma once

#include <cstdint>

#include "sleeve/armhole/armhole_place.h"
#include "store/values/value_heap.h"

namespace sleeve {

struct SleeveToolState;

// How the notches are given (ArmholeNotchMode).
enum ArmholeNotchMode : int16_t {
  kNotchesPicked = 1,  // two notches a side picked on the pattern
  kNotchHeights = 2,   // notch line heights typed
};

// The notches into zone lengths, found on the armhole elements picked in
// this run (`armhole.picks`), in notch mode 1; in notch mode 2 the front
// notch line heights copied to the back. 0, or 1 after a box.
int16_t ArmholeNotchZones(SleeveToolState& state, const ArmholeValues& armhole,
                          store::ValueHandle frontNotches, store::ValueHandle backNotches);

enum ZoneMode : int16_t {
  kZonesToNotchHeights = 1,  // zone lengths into notch line heights
  kZonesDialog = 2,          // the dialog spreading the adjustment totals
};

// 0, or 1 when the dialog was cancelled (mode 2).
int16_t AdjustmentDistribution(SleeveToolState& state, int16_t mode);

// The zone dialog of the armhole screen (notch mode 1 only): toggles,
// zone adjustments and totals, the zone lengths and each side's armhole
// length. 0.
int16_t AdjustmentZoneScreen(SleeveToolState& state);

// A side's total spread equally over its toggled zones (the others 0);
// nothing changes while no zone is toggled.
void ZoneTotalSpread(float total, const bool toggled[3], float zones[3]);

}  // namespace sleeve
