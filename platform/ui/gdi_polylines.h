// Several polylines drawn with one call, beside the drawing calls of gdi.h.
#pragma once

#include "platform/ui/gdi.h"

namespace platform::ui {

// The polylines one after the other, counts[i] points each: what a
// Polyline call for each draws.
int PolyPolyline(Hdc dc, const Point* points, const int* counts, int polylines);

}  // namespace platform::ui
