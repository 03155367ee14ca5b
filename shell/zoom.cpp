// The view commands' zoom (see zoom.h).
// Calls into display/ for the views, the status line and the named areas.
#include "shell/zoom.h"

#include <algorithm>
#include <cstring>

#include "display/input_wait.h"
#include "store/drawing_attributes.h"
#include "display/view.h"
#include "geometry/value_access.h"
#include "shell/command_table.h"
#include "store/value_lists.h"

namespace shell {

namespace {

// Turns a zoom command into one redraw of the view that the screen pick names. The mode decides
// where the box comes from: two points, a named area or the pick itself. When a needed box cannot
// be had, the command ends with 1 before the redraw; otherwise the view is drawn, then the status
// line, and the result is 0.
constexpr int kAreaMax = 120;
constexpr int kAreaNameBytes = 12;
constexpr int kZoomNameWidth = 7;

bool WorldPointOf(store::ValueHandle v, float out[2]) {
  geometry::PointF p;
  if (!geometry::ValuePointGet(v, p)) return false;
  out[0] = p.x;
  out[1] = p.y;
  return true;
}

void BoxOf(int i, float box[4]) {
  const store::AreaTable& t = store::AreaTableMain();
  std::copy(t.boxes[i], t.boxes[i] + 4, box);
}

// The named area of that name (blank-padded to 12 bytes); false when none.
bool AreaByName(const char* name, float box[4]) {
  const store::AreaTable& t = store::AreaTableMain();
  char key[kAreaNameBytes];
  std::memset(key, ' ', sizeof key);
  // A name longer than 12 bytes is cut here; a shorter one keeps its blanks behind it.
  std::memcpy(key, name, std::min<size_t>(std::strlen(name), sizeof key));
  const int count = std::clamp<int>(t.count, 0, kAreaMax);
  for (int i = 0; i < count; ++i) {
    if (std::memcmp(t.names[i], key, sizeof key) != 0) continue;
    BoxOf(i, box);
    return true;
  }
  return false;
}

// The first named area that holds the point.
bool AreaAt(const float point[2], float box[4]) {
  const store::AreaTable& t = store::AreaTableMain();
  const int count = std::clamp<int>(t.count, 0, kAreaMax);
  for (int i = 0; i < count; ++i) {
    float b[4];
    BoxOf(i, b);
    // Points on an edge count as inside, and a box whose corners are swapped holds no point.
    if (point[0] >= b[0] && point[0] <= b[2] && point[1] >= b[1] && point[1] <= b[3]) {
      std::copy(b, b + 4, box);
      return true;
    }
  }
  return false;
}

}  // namespace

int16_t ZoomCommandRun(int16_t mode, store::ValueHandle screenPick, store::ValueHandle a,
                       store::ValueHandle b, float factor) {
  int16_t view = 0;
  int16_t position[2] = {0, 0};
  display::ValuePositionGet(screenPick, view, position);
  if (mode == 0) {
    display::ViewWindowRedraw(view);
    return 1;
  }
  float box[4] = {0, 0, 0, 0};
  int16_t redraw = mode;
  if (mode == 2 || mode == 7) {
    float first[2], second[2];
    if (!WorldPointOf(a, first)) return 1;
    // Two points become the corners in the order given, unsorted. Without the second, mode 2 looks
    // for a named area under the first point, while mode 7 gives up.
    if (WorldPointOf(b, second)) {
      box[0] = first[0], box[1] = first[1], box[2] = second[0], box[3] = second[1];
    } else if (mode == 7 || !AreaAt(first, box)) {
      return 1;
    }
    redraw = 2;
  } else if (mode == 15) {
    // Only the first two numbers of the box are set; the others stay 0.
    if (!WorldPointOf(screenPick, box)) return 1;
    redraw = 12;
  } else if (mode >= 12 && mode <= 14) {
    char lines[3][kZoomNameWidth] = {};
    MessageLinesGet(messages::kCategoryViews, "qzoom1", lines, kZoomNameWidth);
    char name[kZoomNameWidth + 1] = {};
    std::memcpy(name, lines[mode - 12], kZoomNameWidth);
    // Strips the padding, because AreaByName measures the name with strlen and pads it again
    // itself. Mode 13, for example, takes the second line, index 1.
    for (int k = kZoomNameWidth - 1; k >= 0 && (name[k] == ' ' || name[k] == 0); --k) name[k] = 0;
    if (!AreaByName(name, box)) return 1;
    redraw = 2;
  } else if (mode == 16) {
    redraw = 13;
  }
  display::ViewRedraw(redraw, view, box, factor);
  display::StatusLineDraw();
  return 0;
}

}  // namespace shell
