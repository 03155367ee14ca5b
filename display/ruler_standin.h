// Stand-in for the curve ruler: its mouse handling and its active flag.
#pragma once

#include <cstdint>

namespace display {

// Mode 1 press, 2 move, 3 release, 5 wheel (delta); point in client pixels.
// 0 when the ruler took the event; the stand-in never takes one (1).
int16_t RulerMouseEvent(int16_t mode, const int16_t point[2], int16_t delta = 0);
// 1 while the curve-ruler command runs (the right button then opens the
// "RULER" popup); no command sets it yet.
int16_t RulerActive();
void RulerActiveSet(int16_t active);

void RulerStandinReset();

}  // namespace display
