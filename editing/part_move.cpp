// The layout part move; see the header.
#include "editing/part_move.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/areas.h"
#include "display/view.h"
#include "editing/mouse_drag.h"
#include "editing/value_points.h"
#include "plot/plot_items_standin.h"
#include "store/environment_settings.h"
#include "store/undo_journal.h"
#include "store/value_lists.h"

namespace editing {

using geometry::PointF;

namespace {

constexpr int16_t kAreaColour = 8;
constexpr int kAreasAtPoint = 120;

// The named areas at the point follow the parts moved by d: each found at
// the point is erased, moved and drawn again (a moved area no longer
// counts as found there).
void AreasFollow(PointF p, PointF d) {
  // Names already handled. An area shifted so little that it still covers p could be found again;
  // meeting a known name ends the loop before that area is shifted twice.
  std::vector<std::string> moved;
  for (int k = 0; k < kAreasAtPoint; ++k) {
    char name[13] = {};
    int16_t number = 0;
    float box[4] = {p.x, p.y, 0, 0};
    if (display::AreaTableAccess(6, name, &number, nullptr, box) != 0) return;
    const std::string key(name, strnlen(name, 12));
    if (std::find(moved.begin(), moved.end(), key) != moved.end()) return;
    moved.push_back(key);
    // Drawn with colour 0 before the table gets the new box: the call passes just the area's
    // number, so afterwards the old place could no longer be erased.
    display::AreaFrameDraw(0, number, 0);
    box[0] += d.x;
    box[2] += d.x;
    box[1] += d.y;
    box[3] += d.y;
    int16_t length = static_cast<int16_t>(key.size());
    display::AreaTableAccess(2, name, &length, nullptr, box);
    display::AreaFrameDraw(0, number, kAreaColour);
  }
}

}  // namespace

int16_t PartMoveRun(int16_t mode, int16_t x, int16_t y) {
  int16_t window = 0, found = 0, point[2] = {x, y};
  if (display::ViewWindowManage(5, &window, point, &found) != 0 || window < 1) return 1;
  display::ViewSelect(window);
  PointF p{};
  display::ViewWorldToScreen(2, &p, point);

  const float distance = store::UnitScale();
  if (plot::PlotItemsRegister(10, &distance) != 0) return 1;
  float box[4] = {};
  bool any = false;
  int16_t group = 0, item = 0;
  plot::PlotWorkItem rec;
  // Each part found at p is marked done and written back, so that the next search goes on to
  // another one; without the write the loop would not end.
  while (plot::PlotWorkItemAccess(6, group, item, rec, p) == 0) {
    // The first part's frame starts the union, as the zero box would stretch it to the origin.
    // Frames 5 to 10 and 8 to 20 give 5 to 20.
    if (!any) std::copy(rec.box, rec.box + 4, box);
    box[0] = std::min(box[0], rec.box[0]);
    box[1] = std::min(box[1], rec.box[1]);
    box[2] = std::max(box[2], rec.box[2]);
    box[3] = std::max(box[3], rec.box[3]);
    any = true;
    rec.done = 1;
    plot::PlotWorkItemAccess(2, group, item, rec, p);
  }
  plot::PlotItemsRegister(4, nullptr);
  if (!any) return 1;

  store::UndoControl(store::kUndoCommandBegin, 0);
  const store::ValueHandle corners = store::ValueListAppend(
      store::ValueListCombine(PointValue({box[0], box[1]})), PointValue({box[2], box[3]}));
  PointF moved[2] = {};
  if (DragMoveRun(mode == 1 ? 2 : 1, corners, store::ValueEmpty(), moved) != 0) return 0;
  // The shift is the drag's second point less its first. After a copy the originals are still in
  // place, so the areas stay too.
  if (mode == 0) AreasFollow(p, PointF{moved[1].x - moved[0].x, moved[1].y - moved[0].y});
  return 0;
}

}  // namespace editing
