// The layout part move; see the header.
#include "editing/transform/part_move.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/views/areas.h"
#include "display/views/view.h"
#include "editing/edit_messages.h"
#include "editing/transform/mouse_drag.h"
#include "editing/value_points.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "plot/layout/plot_items.h"
#include "plot/layout/plot_work.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "store/environment/environment_settings.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "display/views/world_screen_modes.h"
#include "display/views/area_table_modes.h"
#include "display/views/window_list_modes.h"
#include "store/environment/view_file_modes.h"

namespace editing {

using geometry::PointF;

namespace {

// Answers a click on a drawn part by working out which frames lie under the mouse and dragging the
// elements within them. PartMoveRun turns the click into a world point, merges the frames holding
// that point into one box, and hands that box to the drag. The displacement the drag gives back
// then goes to PartFramesFollow in the layout view, or to PartAreasFollow after a move elsewhere.
// Both look areas up by the click point, which is the place before the move, and change the shared
// area table.
constexpr int16_t kAreaColour = 8;

// Boxes are stored as x0, y0, x1, y1, so even indexes take d.x and odd ones d.y: (0, 0, 10, 5)
// moved by (3, -1) becomes (3, -1, 13, 4).
void BoxMove(float* box, PointF d) {
  box[0] += d.x;
  box[2] += d.x;
  box[1] += d.y;
  box[3] += d.y;
}

}  // namespace

void PartAreasFollow(PointF p, PointF d) {
  int16_t list[display::kAreaMax] = {};
  // The lookup takes a box, so the point is given as one of zero size.
  float at[4] = {p.x, p.y, p.x, p.y};
  const int16_t n = display::AreaTableAccess(display::kAreaNumbersAt, nullptr, nullptr, list, at);
  store::AreaTable& t = store::AreaTableMain();
  for (int16_t k = 0; k < n && k < display::kAreaMax; ++k) {
    const int16_t area = list[k];
    // AreaFrameDraw is given only the area number, so the call with colour 0 must come while the
    // table still holds the old box, and the coloured one after the change. Area numbers start at
    // 1, table rows at 0.
    display::AreaFrameDraw(0, area, 0);
    BoxMove(t.boxes[area - 1], d);
    display::AreaFrameDraw(0, area, kAreaColour);
  }
}

void PartFramesFollow(PointF p, PointF d) {
  int16_t list[display::kAreaMax] = {};
  float at[4] = {p.x, p.y, p.x, p.y};
  const int16_t n =
      display::AreaTableAccess(display::kAreaNumbersAtSecond, nullptr, nullptr, list, at);
  const store::AreaTable& frames = store::AreaTableSecond();
  for (int16_t k = 0; k < n && k < display::kAreaMax; ++k) {
    // The table's names fill their bytes without a sure terminator; the extra zero byte ends the
    // copy.
    char name[display::kAreaNameBytes + 1] = {};
    std::memcpy(name, frames.names[list[k] - 1], display::kAreaNameBytes);
    float box[4];
    // The layout's own frame stays as it is: only this copy is moved and stored under the part's
    // name.
    std::copy(frames.boxes[list[k] - 1], frames.boxes[list[k] - 1] + 4, box);
    BoxMove(box, d);
    int16_t length = display::kAreaNameBytes;
    float existing[4] = {};
    // A result of 0 means the name was found, and existing then holds that area's box.
    if (display::AreaTableAccess(display::kAreaFindByName, name, &length, nullptr, existing) == 0) {
      // An area of the part's name exists: it takes the moved frame only
      // when the user says so.
      const std::string question = EditMessageLine(messages::kCategoryViews, "qpartsmove1", 0);
      const std::string title = EditMessageLine(messages::kCategoryViews, "qpartsmove1", 1);
      if (platform::ui::MessageBoxShow(store::ScreenWindow(), question, title,
                                       platform::ui::MB_YESNO) != platform::ui::IDYES)
        continue;
      // The lookup by name gives a box but no number, so the number is found through the box's
      // centre, (5, 2) for (0, 0, 10, 4). The old frame is drawn with colour 0 before the new box
      // replaces it.
      float centre[4] = {(existing[0] + existing[2]) / 2, (existing[1] + existing[3]) / 2, 0, 0};
      int16_t area = 0;
      if (display::AreaTableAccess(display::kAreaFindAt, nullptr, &area, nullptr, centre) == 0)
        display::AreaFrameDraw(0, area, 0);
    }
    display::AreaTableAccess(display::kAreaStoreFramed, name, &length, nullptr, box);
  }
}

int16_t PartMoveRun(int16_t mode, int16_t x, int16_t y) {
  int16_t window = 0, found = 0, point[2] = {x, y};
  if (display::ViewWindowManage(display::kWindowAtPoint, &window, point, &found) != 0 || window < 1)
    return 1;
  display::ViewSelect(window);
  const int16_t viewFlag = store::ViewModeFlagIo(store::kRowFileGet, 0, window);
  PointF p{};
  // The conversion is given no window number, so the view under the mouse has to be selected
  // before it.
  display::ViewWorldToScreen(display::kPixelsToWorld, &p, point);

  // The pieces of the work file the window shows, each with a margin of one unit.
  const store::ValueHandle margin = store::ValueNumberMake(store::UnitScale());
  if (plot::PlotItemsRegister(viewFlag == 2 ? plot::kItemsAllSecond : plot::kItemsAll, &margin) !=
      0)
    return 1;
  float box[4] = {};
  bool any = false;
  int16_t group = 0, item = 0;
  plot::PlotWorkItem rec;
  // rec serves both as question and answer: its first two box values carry the point to search
  // for, and a hit overwrites them with the frame found.
  rec.box[0] = p.x;
  rec.box[1] = p.y;
  while (plot::PlotWorkFileAccess(plot::kWorkFindFree, group, item, rec) == 0) {
    if (!any) std::copy(rec.box, rec.box + 4, box);
    // The box grows to the union of all frames hit: (0, 0, 10, 5) and (8, -2, 20, 4) give (0, -2,
    // 20, 5).
    box[0] = std::min(box[0], rec.box[0]);
    box[1] = std::min(box[1], rec.box[1]);
    box[2] = std::max(box[2], rec.box[2]);
    box[3] = std::max(box[3], rec.box[3]);
    any = true;
    // Marking the frame as placed keeps the search for free ones from returning it again; without
    // this the loop would not end.
    rec.state = plot::kFramePlaced;
    plot::PlotWorkFileAccess(plot::kWorkWrite, group, item, rec);
    rec.box[0] = p.x;
    rec.box[1] = p.y;
  }
  // The register is cleared before the test for a hit, so both ways out leave it empty.
  plot::PlotItemsRegister(plot::kItemsClear, nullptr);
  if (!any) return 1;

  store::UndoControl(store::kUndoCommandBegin, 0);
  const store::ValueHandle corners = store::ValueListAppend(
      store::ValueListCombine(PointValue({box[0], box[1]})), PointValue({box[2], box[3]}));
  PointF moved[2] = {};
  // A cancelled drag returns 0 as well, because the undo step is already open, and no area is
  // touched.
  if (DragMoveRun(mode == 1 ? 2 : 1, corners, store::ValueEmpty(), moved) != 0) return 0;
  const PointF d{moved[1].x - moved[0].x, moved[1].y - moved[0].y};
  // The layout view (work file 2) shows the parts' frames.
  if (viewFlag == 2)
    PartFramesFollow(p, d);
  else if (mode == 0)
    PartAreasFollow(p, d);
  return 0;
}

}  // namespace editing
