// Automatic mark points: the numbered reference geometry that came with the
// rules (template elements between numbered template points) matched, piece
// by piece, to the elements registered on the current pattern by end
// distance, length and angle; each matched pattern point takes the number
// of its reference point. Three tolerances and an on/off switch are kept in
// "markautopoint.par" of the work folder (four floats) and edited on the
// form "sys$point".
#pragma once

#include <cstdint>

namespace easyorder {

struct MarkAutoPointSettings {
  int16_t on = 1;
  float endDistance = 20.0f;
  float lengthPercent = 10.0f;
  float angleDegrees = 8.0f;
};

MarkAutoPointSettings& MarkAutoPointSettingsGet();

// Loads the settings (the automatic-numbering switch of the state follows
// the switch); when the file is missing or unreadable the defaults are set
// and written. 0 read, 1 defaults taken.
int16_t MarkAutoPointSettingsLoad();
// Writes the settings. 0, or 1 when the file cannot be written (told).
int16_t MarkAutoPointSettingsSave();
// The settings form (easy-order group 3 item 6). 0.
int16_t MarkAutoPointSettingsForm();

// The match. 0; 1 when there is no reference segment, no reference point or
// no registered element (nothing numbered).
int16_t MarkAutoPointsRun();

}  // namespace easyorder
