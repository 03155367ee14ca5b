// Several polylines drawn with one call, beside the drawing calls of gdi.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/gdi.h"

namespace platform::ui {

// The polylines one after the other, counts[i] points each: what a
// Polyline call for each draws.
int PolyPolyline(Hdc dc, const Point* points, const int* counts, int polylines);

// The polylines one after the other, each with its own pen: what selecting
// pens[i] and calling Polyline for each polyline in turn draws, with the
// same calls logged; the last pen stays selected. For a caller that hands
// over the short strokes of many elements of different colours at once.
int PolylinesWithPens(Hdc dc, const Point* points, const int* counts, const Hgdi* pens,
                      int polylines);

// One row's run of pixels, left to right inclusive.
struct PixelSpan {
  int16_t y = 0;
  int16_t left = 0;
  int16_t right = 0;
};

// The pixels PolyPolyline would fill for these polylines with the context's
// pen (two pixels or round), as row spans within the surface, whatever the
// clip, appended to spans: to be filled again with PolySpansFill while the
// surface and the points stay. false, with nothing appended, for any other
// pen, raster operation or target, and while calls are logged.
bool PolyPolylineSpans(Hdc dc, const Point* points, const int* counts, int polylines,
                       std::vector<PixelSpan>& spans);
// The same, and for a one-pixel solid pen all the pixels of its lines,
// whatever the surface's size: for a caller that draws the same short
// strokes again and again.
bool PolyPolylinePixelSpans(Hdc dc, const Point* points, const int* counts, int polylines,
                            std::vector<PixelSpan>& spans);
// Fills the spans in the context's pen colour within its clip: the pixels
// of the PolyPolyline they were taken from. false, with nothing drawn, when
// the pen, raster operation, clip or target needs the painter, and while
// calls are logged.
bool PolySpansFill(Hdc dc, const PixelSpan* spans, size_t count);

}  // namespace platform::ui
