// A drawing in a rectangle of the screen through a view window of its own.
#include "display/views/rect_view.h"

#include "display/draw_attrs.h"
#include "display/draw/draw_pass_modes.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"

namespace display {

// Copies the whole view table, replaces its views with one window on the rectangle, runs the
// caller's drawing there and puts the copy back.
void RectViewDraw(int16_t left, int16_t top, int16_t right, int16_t bottom, const float box[4],
                  float zoom, const std::function<void()>& draw) {
  ViewTable& t = ViewTableCurrent();
  const ViewTable saved = t;
  int16_t attrs[6] = {};
  DrawAttrsSave(attrs);
  ScreenRectFill(left, top, right, bottom, 0);
  t.viewCount = 0;
  int16_t window = 0, found = 0;
  int16_t rect[4] = {left, top, right, bottom};
  // When this does not return 0, draw is not called, yet the state is still restored below.
  if (ViewWindowManage(kWindowAdd, &window, rect, &found) == 0) {
    ViewSelect(window);
    float corners[4] = {box[0], box[1], box[2], box[3]};
    ViewBoxAccess(kBoxSet, window, corners, nullptr);
    ViewBoxAccess(kBoxZoom, window, nullptr, &zoom);
    DrawModeSet(kDrawIntoView);
    draw();
  }
  // t refers to the shared table, so this assignment brings back the former views.
  t = saved;
  DrawAttrsRestore(attrs);
}

}  // namespace display
