// The layout editing that takes frames off pages.
#include "plot/layout/plot_layout_edit.h"

#include "plot/layout/plot_work.h"

namespace plot {

// Keeps two records in step: the frame's own state, and the page entry that names the frame by
// size and item. Freeing a frame leaves its entry in place, so clearing a page frees each frame
// first and then removes the entry. Removing a page clears it and shifts the later pages down.
void PlotFrameUnplace(int16_t size, int16_t item) {
  PlotWorkItem frame;
  if (PlotWorkFileAccess(kWorkRead, size, item, frame) != 0) return;
  frame.state = kFrameFree;
  PlotWorkFileAccess(kWorkWrite, size, item, frame);
  PlotWorkDraw(size, item, 1);
}

void PlotPageDelete(int16_t mode) {
  if (mode == kPageDeleteByPick) {
    PlotPageDeleteByPick();
    return;
  }
  if (mode != kPageDeleteAll) return;
  const int16_t page = PlotPages().currentPage;
  int16_t count = 0;
  PlotPageEntry entry;
  if (PlotPageListAccess(kPageCount, page, count, entry) != 0) return;
  // Counting down means that a removal cannot renumber the entries still to be visited.
  for (int16_t i = count; i >= 1; --i) {
    int16_t item = i;
    if (PlotPageListAccess(kPageRead, page, item, entry) != 0) continue;
    PlotFrameUnplace(entry.size, entry.item);
    PlotPageListAccess(kPageRemove, page, item, entry);
  }
}

bool PlotPageAdd() {
  PlotPageState& pages = PlotPages();
  if (pages.pageCount >= kPlotPagesMax) return false;
  ++pages.pageCount;
  return true;
}

bool PlotPageRemove() {
  PlotPageState& pages = PlotPages();
  if (pages.pageCount <= kPlotPagesMin) return false;
  // The current page must be empty before the next one is copied onto it. With 12 pages and page 5
  // current, 6 moves to 5 and so on up to 12 to 11, each page being emptied before the next
  // arrives.
  PlotPageDelete(kPageDeleteAll);
  const int16_t last = static_cast<int16_t>(pages.pageCount);
  for (int16_t page = static_cast<int16_t>(pages.currentPage + 1); page <= last; ++page) {
    int16_t count = 0;
    PlotPageEntry entry;
    PlotPageListAccess(kPageCount, page, count, entry);
    for (int16_t i = 1; i <= count; ++i) {
      int16_t item = i, at = 0;
      if (PlotPageListAccess(kPageRead, page, item, entry) == 0)
        PlotPageListAccess(kPageAppend, static_cast<int16_t>(page - 1), at, entry);
    }
    for (int16_t i = count; i >= 1; --i) {
      int16_t item = i;
      PlotPageListAccess(kPageRemove, page, item, entry);
    }
  }
  --pages.pageCount;
  if (pages.currentPage > pages.pageCount)
    pages.currentPage = static_cast<int16_t>(pages.pageCount);
  return true;
}

}  // namespace plot
