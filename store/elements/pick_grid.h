// The 16 x 16 pick grid over work file 1's drawing extent with the cell mask
// of every element, the drawing extents of both work files and the flag that
// asks for them to be recomputed, and the box of an element's geometry as the
// store keeps it with the element.
//
// An element's box comes from the geometry kernel (geometry/element_extent.h),
// which the shell registers at start-up. Without it the store cannot measure
// an element: every element is kept with the box at the origin.
#pragma once

#include <cstdint>
#include <functional>

namespace store {

inline constexpr int16_t kPickGrid = 16;              // cells per axis
inline constexpr float kExtentCoordLimit = 10000.0f;  // boxes beyond this stay out of extents

// The box of one element's geometry by kind into extent (xmin, ymin, xmax,
// ymax); a kind it does not know leaves extent as it is.
using ElementExtentFunction =
    std::function<void(int16_t kind, const float* geometry, const int16_t* counts, float* extent)>;
void ElementExtentFunctionSet(ElementExtentFunction function);
// The registered function's box, or extent unchanged when none is registered.
void ElementExtentOf(int16_t kind, const float* geometry, const int16_t* counts, float* extent);

// Cell mask (columns, rows) of a world box (xmin, ymin, xmax, ymax); mode 1
// grows the grid first when the box reaches outside it (remapping every
// element's mask).
int16_t PickGridCells(int16_t mode, const float box[4], int16_t mask[2]);
// Mode 1 of PickGridCells for boxes in turn (4 floats each) into masks (2
// shorts each), the cell sizes worked out once, for as long as the boxes
// lie inside the grid: returns how many leading boxes got their masks. The
// next box would grow the grid (remapping every element's mask): it is
// left to PickGridCells.
int PickGridCellsInside(const float* boxes, int count, int16_t* masks);

// The cells that lie wholly within a world box (xmin, ymin, xmax, ymax) as a
// mask (columns, rows), the grid's edge cells never among them: an element
// whose stored mask lies within both words lies inside the box, so a pass
// that wants only what lies outside can pass it by unread. Both words are 0
// while a stored mask may belong to an earlier grid (an element beyond the
// coordinate limit keeps its mask when the extent shrinks).
void PickGridCellsWithin(const float box[4], int16_t mask[2]);

// Recomputes the drawing extent of work file 1 or 2 (and for 1 the pick grid
// and every cell mask) when the extent-changed flag is set. Returns 0.
int16_t PieceExtent(int16_t workFile);
void PieceExtentFlagSet();
bool PieceExtentFlag();

// The flag set again (start-up and tests).
void PickGridReset();

}  // namespace store
