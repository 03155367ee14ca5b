// Small drawings straight into a window's or bitmap's pixels: a grid of
// pattern previews clears each cell and draws thousands of lines a few
// pixels long into it. The general calls (FillRect through the painter,
// PolyPolyline with its checks of the whole batch and a box test and row
// address for every pixel) cost more than the pixels; these two do the same
// work with one fill of each row and a line walk that steps a pixel pointer.
#pragma once

#include "platform/ui/gdi.h"

namespace platform::ui {

// Fills the pixels left <= x < right, top <= y < bottom of the context's
// surface, cut by its clip, in colour: what FillRect with a solid brush of
// that colour fills. false, with nothing drawn, when the context has no
// pixel surface of its own to reach (a printer page, a metafile, a
// recording), its clip is more than one rectangle, or calls are logged.
bool CellFill(Hdc dc, const Rect& rect, ColorRef colour);

// One-pixel polylines one after the other (counts[i] points each) in the
// colour of the context's pen: the pixels PolyPolyline fills with that one-
// pixel solid pen, cut to the cell (left <= x <= right, top <= y <= bottom)
// and the context's clip. A polyline of fewer than two points draws
// nothing. false, with nothing drawn, for any other pen or raster
// operation, an open path, or the cases CellFill refuses.
bool CellPolylines(Hdc dc, const Rect& cell, const Point* points, const int* counts, int polylines);

}  // namespace platform::ui
