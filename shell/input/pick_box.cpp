// Box picks over point values: the corners are the screen positions of the
// points in the view of the first one, and the display's ElementPick does
// the test.
// Calls up into display:: (ElementPick, the view table, the shown sizes).
#include "shell/input/pick_box.h"

#include "display/draw_attrs.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/units.h"
#include "geometry/values/value_decode.h"
#include "shell/input/input_state.h"
#include "shell/input/input_step_internal.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "display/views/world_screen_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/draw/draw_pass_modes.h"

namespace shell {

namespace {

// The screen position of a value that decodes to a point, in the selected
// view; false for any other value.
bool PointCorner(store::ValueHandle v, int16_t screen[2]) {
  if (store::ValueIsEmpty(v)) return false;
  int16_t kind = 0;
  int16_t info[store::kValueGeometryInfoShorts] = {};
  float coords[store::kValueGeometryFloats] = {};
  geometry::ValueGeometryGet(v, kind, info, coords);
  if (kind != store::kValuePoint) return false;
  geometry::PointF world{coords[0], coords[1]};
  display::ViewWorldToScreen(display::kWorldToPixels, &world, screen);
  return true;
}

}  // namespace

namespace step {

int16_t CurrentWindow() {
  const int16_t window = display::ViewWindowOfCurrentSlot();
  return window != 0 ? window : 1;
}

}  // namespace step

store::ValueHandle PickListInBox(int16_t mode, store::ValueHandle first,
                                 store::ValueHandle second) {
  if (mode < 0 || mode > 3) return store::ValueEmpty();
  int16_t view = 0;
  int16_t position[2] = {};
  display::ValuePositionGet(first, view, position);
  if (view != 0) display::ViewSelect(view);
  if (view == 0 || display::ViewSlotOf(view) == 0) view = step::CurrentWindow();
  int16_t corners[4] = {};
  if (!PointCorner(first, corners)) return store::ValueEmpty();
  if (mode != 0 && !PointCorner(second, corners + 2)) return store::ValueEmpty();
  store::ValueHandle list;
  int16_t count = 0;
  display::ElementPick(mode, view, corners, &list, &count);
  return list;
}

int16_t PickBoxAtPoint(float x, float y, store::ValueHandle* out) {
  const display::ViewTable& t = display::ViewTableCurrent();
  const float scale =
      t.scale[t.currentSlot >= 1 && t.currentSlot <= display::kViewSlotMax ? t.currentSlot : 1];
  const float h = ScreenMetricsCurrent().interfaceScale * scale * geometry::UnitFactor() * 3.0f;
  const int16_t size = display::DrawAttrsCurrent().size;
  display::ViewSizesShow(display::kSizesShowOnly, 0, size, size);
  const store::ValueHandle a = geometry::PointValueMake(x - h, y - h);
  const store::ValueHandle b = geometry::PointValueMake(x + h, y + h);
  const store::ValueHandle list = PickListInBox(2, a, b);
  display::DrawModeSet(display::kDrawIntoView);
  if (out != nullptr) *out = list;
  return store::ValueCount(list);
}

}  // namespace shell
