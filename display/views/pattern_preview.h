// Small drawings of saved patterns: one listed file drawn into a screen
// rectangle (opened as the second work file through a view window of its
// own), and the grid of them that the file lists switch to, with a large
// view of one file and its information texts to pick it from.
#pragma once

#include <cstdint>

namespace display {

// Modes of PatternPreviewDraw.
enum PatternPreviewMode : int16_t {
  kPreviewClose = -1,     // close the file kept open by mode 0
  kPreviewOpenKeep = 0,   // open and draw, the file kept open (the large view)
  kPreviewRedraw = 1,     // draw the kept file again (after zooming or scrolling)
  kPreviewOpenClose = 2,  // open, draw and close (a grid cell)
};

// Entry `entry` of the file index (found in folder) drawn into the client
// pixel rectangle. label receives the name cut to labelWidth characters
// (labelWidth + 1 bytes), extension its 4 characters (5 bytes); both may be
// null. All sizes, or only the grading size the file was saved showing
// (size 1 for two-part files). 0 drawn; 1 when the entry, its information
// or its data cannot be read (the rectangle is left as it was).
int16_t PatternPreviewDraw(int16_t mode, int16_t allSizes, int32_t entry, const char* folder,
                           int16_t left, int16_t top, int16_t right, int16_t bottom, char* label,
                           int16_t labelWidth, char* extension);

// The grid from entry *first of the file index (updated as the user pages):
// 0 a file picked (*picked its position on the page: the entry is *first +
// *picked - 1), 1 cancelled, 2 back to the list.
int16_t PatternThumbnailGrid(int32_t* first, int16_t allSizes, const char* folder, int16_t* picked);

}  // namespace display
