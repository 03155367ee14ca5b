// A box of the drawing put outside the program without plot jobs: drawn
// into an enhanced metafile (onto the clipboard or into a file), or printed
// fitted to the printer page, as the current view shows it, or at real size
// in a page-sized box the user places. Every element is drawn through the
// device drawing, so that it looks as on the screen.
#pragma once

#include <cstdint>

#include "display/draw/dev_draw.h"
#include "store/values/value_heap.h"

namespace plot {

// The modes of DrawingEmfExport.
enum EmfExportMode : int16_t {
  kEmfToClipboard = 1,  // the picture goes onto the clipboard
  kEmfToFile = 2,       // the picture is written to folder\name (any mode but 1)
};

// The box of two corner points in the user's unit (each divided by the
// unit factor when it is not 0), its width and height raised to at least
// 0.1: left, bottom, right, top.
struct AreaBox {
  double left = 0, bottom = 0, right = 0, top = 0;
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
};
// False when the list does not hold exactly two point values.
bool AreaBoxOf(store::ValueHandle corners, AreaBox* box);

// The picture scale of a box: with size >= 1 the longer side becomes size
// picture units; below 1 the current view's pixels (times the unit factor).
double EmfScale(const AreaBox& box, float size);

// Draws the elements inside the box of the two points into an enhanced
// metafile: mode 1 puts it on the clipboard (with a PNG copy), any other
// writes folder\name with the extension ".emf" (under a temporary name,
// renamed when complete; a failure is told). 1 when there is nothing to
// export, else the outside library's result (0 done).
int16_t DrawingEmfExport(int16_t mode, const char* folder, const char* name,
                         store::ValueHandle corners, float size);

// Prints the elements inside the box of the two points, fitted to the page
// and centred. 1 when the list does not hold two points, the box is empty or
// the print dialog is cancelled; otherwise the drawing result.
int16_t PrintBoxArea(store::ValueHandle corners);
// PrintBoxArea of the current view's world box.
int16_t PrintViewArea();
// Prints, at real size, the elements inside a page-sized box placed on a
// point ("print1"), or inside two points ("print2"), after a confirmation
// ("print3"). 1.
int16_t PrintPickedArea();

// The box PrintPickedArea offers around a point: one page of the given
// millimetres at real size in the user's unit (unit factor applied when it
// is not 0), centred on the point.
AreaBox PickedAreaDefault(float x, float y, double pageWidthMm, double pageHeightMm, float unit);

}  // namespace plot
