// The box of an element's geometry by kind, and the extension of a box by
// points. The store takes an element's box from here when it stores it (the
// shell registers ElementExtent with the store at start-up), the display for
// its extents and picking.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace geometry {

// Mode 0 empties the box; 2 empties it and extends it by n points; any other
// mode extends it by n points (x, y pairs). Returns 0.
enum BoxExtendMode : int16_t {
  kBoxEmpty = 0,
  kBoxExtend = 1,
  kBoxRestart = 2,
};
int16_t BoxExtend(int16_t mode, const float* points, int16_t n, BoundBox* box);

// Box of one element's geometry by kind; kinds it does not know leave *box.
// Marks and notch marks are widened by half the unit factor.
int16_t ElementExtent(int16_t kind, const float* geometry, const int16_t* counts, BoundBox* box);
// The same on the four floats (xmin, ymin, xmax, ymax) the store keeps with an
// element: the function the store measures its elements with.
void ElementExtentFloats(int16_t kind, const float* geometry, const int16_t* counts, float* extent);

// The lines of a text element's text (its shorts) and the characters of the
// longest, as the text is drawn: the display registers its own measure at
// start-up (the size name put in for "&", a double-byte character counted
// once). Without one the bytes are split at line breaks, each byte one
// character.
using TextLinesMeasurer = void (*)(const int16_t* counts, int* lines, int* longest);
void TextLinesMeasurerSet(TextLinesMeasurer measurer);
void TextLinesMeasure(const int16_t* counts, int* lines, int* longest);

}  // namespace geometry
