// The layout editing that takes frames off pages: a frame freed, every entry
// of the current page released, and the page list's pages added and removed
// as the layout screen's page buttons do.
#pragma once

#include <cstdint>

namespace plot {

// Frame item of size becomes free (state 0), is rewritten and outlined.
void PlotFrameUnplace(int16_t size, int16_t item);

// The modes of PlotPageDelete.
enum PlotPageDeleteMode : int16_t {
  kPageDeleteAll = 0,     // every entry of the current page
  kPageDeleteByPick = 1,  // the entries picked one by one
};
// Mode kPageDeleteAll: every entry of the current page is released (its
// frame freed) and removed, from the last to the first.
void PlotPageDelete(int16_t mode);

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
