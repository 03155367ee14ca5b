// The state of the auxiliary-line mode: while it is on, new elements take
// colour 4 (the auxiliary colour); while colour 4 is hidden, the views and
// the pick pass over elements of that colour. The state lives beside the
// drawing attributes so that the display, the plot output and the pattern
// loads and saves read and park it; the command itself (showing, hiding,
// recolouring and deleting auxiliary lines) is the editing module's.
#pragma once

#include <cstdint>

namespace store {

inline constexpr int16_t kAuxColour = 4;
// The colour leaving the mode gives when the remembered one is unusable.
inline constexpr int16_t kAuxLeaveColour = 7;

struct AuxColourState {
  int16_t on = 0;          // the drawing colour was switched to 4
  int16_t hidden = 0;      // colour-4 elements are not shown
  int16_t remembered = 0;  // the drawing colour before the mode was entered
  int16_t savedOn = 0;     // copies taken while a pattern is saved
  int16_t savedHidden = 0;
  int16_t savedRemembered = 0;
};
AuxColourState& AuxColourMode();

// True while colour-4 elements are hidden.
inline bool AuxColourHidden() { return AuxColourMode().hidden == 1; }

// The state changes that need no element or view: 0 reset (after a load:
// off, shown, the current colour remembered), 1 leave (the remembered
// colour back, or 7 when it is 4 or below 1), 2 enter, -1 park before a
// save (the state kept, then as any other mode), -2 restore after it (the
// drawing colour unchanged); any other mode turns the mode off and shows
// colour 4 again, giving back the remembered colour when it was on. 0.
int16_t AuxColourModeSwitch(int16_t mode);

// The colour leaving the mode gives back now.
int16_t AuxColourLeaveColour();

void AuxColourModeReset();

}  // namespace store
