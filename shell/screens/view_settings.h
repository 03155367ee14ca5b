// Small commands of the view and settings menu: real size and its screen
// calibration, the panel that chooses grading sizes, the drawing colour and
// the form of the settings of new texts.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace shell {

// 0 load the real-size factor ("$$real.par", default 0.0168) and write it
// back; 1 zoom the picked view to `factor` times real size about the picked
// point, or calibrate once when the factor is -1 or less; 2 calibrate,
// asking again until the input is valid (with the "qreal1" notice first); 3
// the status text of view 1's ratio to real size into text (13 bytes);
// other modes write "$$real.par". Always 0.
int16_t RealScaleRun(int16_t mode, float factor, store::ValueHandle screenPick, char* text);

// The factor that a calibration gives: `typed` units on the screen measured
// as `distance` drawing units in a view of that scale.
float RealScaleCalibrated(float typed, float distance, float scale);

// Sets the current drawing colour. 0.
int16_t EditColourSet(int16_t colour);

// The size panel; the kind is |mode|: 1 choose a size (current size), 2 a
// size for picked elements, 3 show one size (and the one 100 higher) and
// make it current, 4 also show one, 5 hide one, 6 show a group of sizes by
// a button, 7 choose and refresh the size bars. *chosen is the size chosen
// last (0 none). 0.
int16_t SizeLayerSelect(int16_t mode, int16_t* chosen);
// What kinds 3 to 6 do with a chosen size (or button, kind 6) in a view (0
// every view); the panel calls it, tests too.
void SizeLayerApply(int16_t kind, int16_t view, int16_t size);

// The digitizer model of "$$digtyp.par" (1 when missing, the first model
// when out of 1..models).
int16_t DigitizerModelRead(int16_t models);

// The form of the settings of new texts ("sys$text"). 0.
int16_t TextSettingsRun();
// What the form's answer does to the settings (the form calls it, tests too):
// choices 0 the font + 1, 1 the two-digit alignment code, 2 the cancel
// switch; numbers the seven reals.
void TextSettingsApply(const int16_t choices[3], const float numbers[7]);

void ViewSettingsReset();

}  // namespace shell
