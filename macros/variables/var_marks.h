// The variable marks: small dimension figures with the value of a measured
// variable (kinds 1 to 4), drawn over the views in the colour of the kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"

namespace macros {

using geometry::PointF;

// The figure of one mark in world units: its segments (pairs of points),
// where its text sits, the text's angle in degrees and whether it is
// centred on that point.
struct VarMarkFigure {
  std::vector<PointF> segments;  // two points per segment
  PointF textAt;
  PointF textFrom, textTo;  // the line the text runs along
  float angle = 0.0f;
  bool centred = false;
};

// The figure of record (list, index) in the size unit h (world units);
// false when the record has no mark to draw (kind, links, a degenerate
// distance).
bool VarMarkFigureMake(int list, int index, float h, int textLength, VarMarkFigure& figure);
// The angle (0 to 360) of the text along p1 -> p2, turned by -180 when it
// would read upside down (100 to 280, which become -80 to 100).
float VarMarkTextAngle(PointF p1, PointF p2);

// The text element of a mark, as the store hands a text over (see
// display/draw/text_element.h): h high, wide and pitched, left-aligned at p1 for
// kind 1 and centred between p1 and p2 otherwise, at VarMarkTextAngle(p1,
// p2), and moved 0.1 h off its line towards the angle + 90 degrees.
struct VarMarkText {
  float floats[9] = {};
  std::vector<int16_t> shorts;
};
VarMarkText VarMarkTextMake(int16_t kind, PointF p1, PointF p2, float h, const std::string& text);

// Colour codes of VarMarkDraw.
enum VarMarkColour : int16_t {
  kVarMarkErase = 0,
  kVarMarkKindColour = 4,
  kVarMarkHighlight = 9,
};
// Draws the marks of one record (or of all records of the list, record 0)
// into the current view. 2 when nothing was drawn, else 0.
int16_t VarMarkDraw(int16_t force, int16_t list, int16_t record, int16_t colour);

}  // namespace macros
