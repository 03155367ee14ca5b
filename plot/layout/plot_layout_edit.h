// The layout editing that takes frames off pages: a frame freed, every entry
// of the current page released, and the page list's pages added and removed
// as the layout screen's page buttons do.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace plot {

struct PlotWorkItem;

// Frame item of size becomes free (state 0), is rewritten and outlined.
void PlotFrameUnplace(int16_t size, int16_t item);

// The modes of PlotPageDelete.
enum PlotPageDeleteMode : int16_t {
  kPageDeleteAll = 0,     // every entry of the current page
  kPageDeleteByPick = 1,  // the entries picked one by one
};
// Mode kPageDeleteAll: every entry of the current page is released (its
// frame freed) and removed, from the last to the first. Mode
// kPageDeleteByPick: points are picked until an empty answer; on the page
// view the smallest entry under the point is taken off and its frame freed,
// on the work view the first frame under it is freed (its entries stay).
void PlotPageDelete(int16_t mode);
void PlotPageDeleteByPick();

// The modes of PlotLayoutMove.
enum PlotLayoutMoveMode : int16_t {
  kMovePlace = 1,     // the current page (view 1) and the work view (view 2)
  kMoveTwoPages = 2,  // two pages side by side, with their own tabs
};
// Frames picked and dragged until the user ends the picks: Space and Enter
// turn the dragged frame by +90 and -90 degrees, Backspace and Ctrl+E by +5
// and -5; a left click drops it, the right button puts it back.
void PlotLayoutMove(int16_t mode);

// The page view `view` shows while frames are moved (0: the work view), and
// the pages of views 1 and 2.
int16_t PlotViewPage(int16_t view);
void PlotViewPagesSet(int16_t page1, int16_t page2);

// The modes of PlotDragDraw.
enum PlotDragDrawMode : int16_t {
  kDragErase = 0,  // the image drawn last taken off
  kDragShow = 1,   // the frame's elements drawn inverted
};
// The frame's elements as the drag image in view: moved from centre to the
// cursor and turned by angle degrees. A frame of more than 500 elements is
// shown as its outline; arcs, kind 8 and kinds 32 on are left out.
void PlotDragDraw(int16_t show, int16_t view, geometry::PointF centre, geometry::PointF cursor,
                  int16_t angle, const PlotWorkItem& frame);

// The layout of the pages (every entry of one size) copied to the sizes
// chosen: each size gets new pages after the highest used one, with the
// frame of that size under each entry's frame centre turned and placed as
// the entry is.
void PlotLayoutSameForSizes();
// The size chooser: chosen holds one short per size (1 chosen), edited in
// place. 0 confirmed, 1 cancelled.
int16_t PlotSizeChoose(int16_t* chosen);

// Adds a page (up to 99); false when there are 99 already.
bool PlotPageAdd();
// Removes the current page when there are more than 10: its frames are
// released, the entries of every later page move one page down, the page
// count drops by one and the current page stays within it. False (nothing
// changed) otherwise.
bool PlotPageRemove();

inline constexpr int16_t kPlotPagesMin = 10;
inline constexpr int16_t kPlotPagesMax = 99;

}  // namespace plot
