// Buttons and buttonholes: rows of buttons (a circle with a cross) placed
// evenly along digitised paths, each optionally with a buttonhole (a slit
// with bar tacks) reaching towards a side point. The settings are edited in
// the form "sys$botn" and kept in "$$botan.par": three little-endian floats
// (diameter, buttonhole extension, count) then five shorts (button switch,
// buttonhole switch, direction 1 across / 2 along the path, bar tacks 2 or
// 3, spacing mode), 22 bytes.
#pragma once

#include <cstdint>
#include <functional>

#include "store/values/value_heap.h"

namespace editing {

inline constexpr int16_t kOwnerButton = 10;
inline constexpr int16_t kOwnerButtonhole = 11;
// At most this many buttons on a path when the spacing is asked each time.
inline constexpr int kButtonsAskedMax = 100;

struct ButtonParams {
  float diameter = 2.0f;
  float extension = 0.3f;
  float count = 5.0f;
  int16_t buttons = 1;
  int16_t buttonholes = 0;
  int16_t direction = 1;
  int16_t barTacks = 1;
  int16_t spacingMode = 0;
};

// Reads "$$botan.par"; the defaults when it cannot be read or holds a value
// that is not a finite number. 0 read, 1 defaults.
int16_t ButtonParamsRead(ButtonParams& p);
// 0 written, 1 when it failed.
int16_t ButtonParamsWrite(const ButtonParams& p);

// The buttons of one path (a list of points) with these settings: the side
// point D for the buttonholes, `spacing` asked after each button in spacing
// mode (a number below 0.001 ends the row). What was stored, in order.
store::ValueHandle ButtonRowPlace(const ButtonParams& p, store::ValueHandle points,
                                  store::ValueHandle side,
                                  const std::function<float()>& nextSpacing);

// The button command: the form, then rows on further paths until the form
// is cancelled. 0.
int16_t ButtonRun();

}  // namespace editing
