// Small services of the tool's screens: the measuring rubber line with its
// labels, the layout moved by one of its reference points, the truncation
// of entered values to a fixed number of decimals, and the offer to run the
// tool's closing macro.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/stage/sleeve_build.h"

namespace sleeve {

struct SleeveToolState;

// Replaces value by the integer part of value x step, divided by step
// (towards zero): step 100 keeps two decimals, 10 one.
void ValueTruncateStep(float& value, float step);

// The labels of a measuring line from a to b with text height h (drawing
// units): mode kMeasureThreeLabels gives the distance, the width and the
// height, any other mode the distance alone. Empty when a and b are closer
// than 0.0001.
enum MeasureLabelMode : int16_t { kMeasureOneLabel = 0, kMeasureThreeLabels = 1 };
struct MeasureLabel {
  geometry::PointF at;  // base point of the text
  std::string text;
};
std::vector<MeasureLabel> MeasureLabelsLayout(int16_t mode, geometry::PointF a, geometry::PointF b,
                                              float h);

// Draws the measuring line from a to b with its labels, 15 screen pixels
// high in the current view.
void MeasureLabelDraw(int16_t mode, geometry::PointF a, geometry::PointF b);

// The measuring command: start points asked, a rubber line with three
// labels followed until the left button, again until the right button or
// an empty answer; the stage's screen (the run's sleeve construction and
// overlay outlines on the eye stage) drawn again between lines. 1.
int16_t MeasureRun(SleeveToolState& state, SleeveConstruction& frame,
                   const OverlayOutlines& overlay);

// The layout moved so that the kind's reference point lies on a point the
// user gives: the whole state record and the run's overlay outlines are
// moved by the difference, and the run's armhole curves made again from
// it. 0.
enum ReferencePointKind : int16_t {
  kReferenceDisplay = 1,
  kReferenceCapTop = 2,
  kReferenceSleeveBottom = 3,
  kReferenceArmholeBottom = 4,
};
int16_t ReferencePointMove(SleeveToolState& state, int16_t kind, ArmholeValues& armhole,
                           OverlayOutlines& overlay);

// When "asvmc.mac" lies in the macro folder, asks whether to play it and
// plays it on OK; a missing file is not reported. 0.
int16_t SleeveMacroOffer();

}  // namespace sleeve
