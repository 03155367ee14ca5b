// The menu sheet: a strip of four boxes on the tablet (zoom box, whole
// target, next sheet, grain lines). A point digitized in a box is a command
// to the point input instead of a point. Its rectangle is kept in
// "$$digmenu.par" (four floats: xmin, ymin, xmax, ymax in tablet drawing
// units).
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace digitize {

// The rectangle as a digitizing run loaded it.
struct DigitizerMenuSheetRect {
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

enum MenuSheetOp : int16_t {
  kSheetLoad = 0,   // read the file (the default when it cannot be read)
  kSheetBox = 1,    // the box 1..4 of a point, 0 outside
  kSheetStore = 2,  // the rectangle of two points: 0, or 1 when too small
};
// points: one point for kSheetBox, two for kSheetStore; unused for loading.
// Loading and storing set the rectangle, the box op reads it.
int16_t DigitizerMenuSheet(DigitizerMenuSheetRect& rect, int16_t op,
                           const geometry::PointF* points);

// Command type 6: the user digitizes two corners of the sheet on a tablet
// of the model. 0 after a set-up, 1 when it was broken off.
int16_t DigitizerMenuSheetSetup(int16_t model, int port);

}  // namespace digitize
