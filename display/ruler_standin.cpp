// Stand-in curve ruler; see the header.
#include "display/ruler_standin.h"

namespace display {

namespace {
int16_t rulerActive = 0;
}  // namespace

int16_t RulerMouseEvent(int16_t, const int16_t*, int16_t) { return 1; }
int16_t RulerActive() { return rulerActive; }
void RulerActiveSet(int16_t active) { rulerActive = active; }
void RulerStandinReset() { rulerActive = 0; }

}  // namespace display
