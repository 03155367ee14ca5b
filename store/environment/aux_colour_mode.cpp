/*
 * Holds one shared auxiliary-mode record and moves the current drawing colour in step with it.
 * AuxColourModeSwitch changes both the record and the colour in DrawAttrsCurrent, while
 * LeaveColour picks the colour for mode 1 and for AuxColourLeaveColour. Parking with -1 has to
 * come before restoring with -2, because the restore copies whatever the saved fields hold.
 */
#include "store/environment/aux_colour_mode.h"

#include "store/environment/drawing_attributes.h"

namespace store {

AuxColourState& AuxColourMode() {
  static AuxColourState state;
  return state;
}

void AuxColourModeReset() { AuxColourMode() = AuxColourState{}; }

namespace {

// Leaving never leaves the auxiliary colour in force.
int16_t LeaveColour(int16_t remembered) {
  // A remembered 5 stays 5, while 4, 0 or -1 gives 7; a fresh record remembers 0, so it gives 7
  // too.
  return remembered == kAuxColour || remembered < 1 ? kAuxLeaveColour : remembered;
}

}  // namespace

int16_t AuxColourLeaveColour() { return LeaveColour(AuxColourMode().remembered); }

int16_t AuxColourModeSwitch(int16_t mode) {
  AuxColourState& s = AuxColourMode();
  DrawAttrs& attrs = DrawAttrsCurrent();
  switch (mode) {
    case 0:
      s.on = 0;
      s.hidden = 0;
      s.remembered = attrs.colour;
      return 0;
    case 1:
      s.on = 0;
      attrs.colour = LeaveColour(s.remembered);
      return 0;
    case 2:
      // Entering twice keeps the colour remembered the first time.
      if (attrs.colour != kAuxColour) s.remembered = attrs.colour;
      s.on = 1;
      s.hidden = 0;
      attrs.colour = kAuxColour;
      return 0;
    case -2:
      s.on = s.savedOn;
      s.hidden = s.savedHidden;
      s.remembered = s.savedRemembered;
      return 0;
    case -1:
      s.savedOn = s.on;
      s.savedHidden = s.hidden;
      s.savedRemembered = s.remembered;
      [[fallthrough]];
    default:
      if (s.on == 1) attrs.colour = s.remembered;
      s.on = 0;
      s.hidden = 0;
      return 0;
  }
}

}  // namespace store
