// The view commands' zoom (see zoom.h).
// Calls into display/ for the views, the status line and the named areas.
#include "shell/screens/zoom.h"

#include <algorithm>
#include <cstring>

#include "display/views/areas.h"
#include "display/input/input_wait.h"
#include "store/environment/drawing_attributes.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "shell/commands/command_table.h"
#include "store/values/value_lists.h"
#include "display/views/area_table_modes.h"

namespace shell {

namespace {

// Turns a command's zoom mode into a redraw mode and a four-number box, then leaves the change
// itself to display::ViewRedraw. The box holds two corners, or for mode 15 just a point in its
// first two places. A point or area that can't be found ends the run with 1 before anything is
// redrawn.
constexpr int kZoomNameWidth = 7;

bool WorldPointOf(store::ValueHandle v, float out[2]) {
  geometry::PointF p;
  if (!geometry::ValuePointGet(v, p)) return false;
  out[0] = p.x;
  out[1] = p.y;
  return true;
}

// The box of the area at the point.
bool AreaAt(const float point[2], float box[4]) {
  // The box carries the point in and the found area out, so after a failed lookup it is no area.
  box[0] = point[0];
  box[1] = point[1];
  return display::AreaTableAccess(display::kAreaFindAt, nullptr, nullptr, nullptr, box) == 0;
}

}  // namespace

int16_t ZoomCommandRun(int16_t mode, store::ValueHandle screenPick, store::ValueHandle a,
                       store::ValueHandle b, float factor) {
  int16_t view = 0;
  int16_t position[2] = {0, 0};
  display::ValuePositionGet(screenPick, view, position);
  // Mode 0 skips the shared ending: no status line is drawn, and its 1 is no sign of failure.
  if (mode == 0) {
    display::ViewWindowRedraw(view);
    return 1;
  }
  float box[4] = {0, 0, 0, 0};
  int16_t redraw = mode;
  if (mode == 2 || mode == 7) {
    float first[2], second[2];
    if (!WorldPointOf(a, first)) return 1;
    if (WorldPointOf(b, second)) {
      box[0] = first[0], box[1] = first[1], box[2] = second[0], box[3] = second[1];
    } else if (mode == 7 || !AreaAt(first, box)) {
      return 1;
    }
    // Mode 7 differs from 2 only in refusing a single point.
    redraw = 2;
  } else if (mode == 15) {
    if (!WorldPointOf(screenPick, box)) return 1;
    // Command modes 12 to 14 mean named areas, so 15 and 16 map to redraw modes 12 and 13.
    redraw = 12;
  } else if (mode >= 12 && mode <= 14) {
    char lines[3][kZoomNameWidth] = {};
    MessageLinesGet(messages::kCategoryViews, "qzoom1", lines, kZoomNameWidth);
    // One byte longer than a line, so a name filling all seven still ends in a zero. Mode 13 takes
    // lines[1].
    char name[kZoomNameWidth + 1] = {};
    std::memcpy(name, lines[mode - 12], kZoomNameWidth);
    // Trailing blanks become zeros, so "full   " is looked up as "full".
    for (int k = kZoomNameWidth - 1; k >= 0 && (name[k] == ' ' || name[k] == 0); --k) name[k] = 0;
    if (display::AreaTableAccess(display::kAreaFindByName, name, nullptr, nullptr, box) != 0)
      return 1;
    redraw = 2;
  } else if (mode == 16) {
    redraw = 13;
  }
  display::ViewRedraw(redraw, view, box, factor);
  display::StatusLineDraw();
  return 0;
}

}  // namespace shell
