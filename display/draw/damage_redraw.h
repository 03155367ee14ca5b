// The windows brought up to date after a few elements of work file 1
// changed, by redrawing only the part of each window the changes touch:
// the old and new boxes of the changed elements. What the windows show is
// what a redraw of every window shows.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"

namespace display {

// World boxes of work file 1, each grown by a margin, with their pick cells
// and a bucket grid for the box test: the elements a partial redraw draws
// are those whose pick cells and box meet one of them.
class DamageArea {
 public:
  DamageArea(const std::vector<geometry::BoundBox>& boxes, float margin);
  // Whether an element with these pick cells (columns, rows) may meet a box.
  bool CellsMeet(const int16_t cells[2]) const;
  // Whether the box (xmin, ymin, xmax, ymax) meets one of the grown boxes.
  bool BoxMeets(const geometry::BoundBox& box) const;
  const std::vector<geometry::BoundBox>& boxes() const { return boxes_; }

 private:
  std::vector<geometry::BoundBox> boxes_;
  uint16_t rowColumns_[16] = {};
  geometry::BoundBox all_;
  double cell_ = 1;
  int nx_ = 0, ny_ = 0;
  std::vector<int> start_, members_;
};

// As ViewDrawElements mode 1 for one window (1 or more), drawing only the
// elements of work file 1 that the area meets.
inline namespace draw {
int16_t ViewDrawElementsMeeting(int16_t window, const DamageArea& area);
}

// Work file 1 changed inside these world boxes (the old and the new box of
// every element stored, rewritten or deleted): every window showing it is
// redrawn within those boxes, grown by the pixels a pen or a mark reaches
// past an element's box, and left as it was elsewhere. Falls back to a
// redraw of every window when end marks or element names are shown (their
// marks and labels reach past the boxes of other elements). Always 0.
int16_t ViewRedrawDamaged(const std::vector<geometry::BoundBox>& boxes);

}  // namespace display
