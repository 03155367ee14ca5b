// What the sleeve tool's drags need of the window.
#include "sleeve/stage/sleeve_drag.h"

#include <algorithm>

#include "display/input/drag_feedback_modes.h"
#include "display/draw/element_draw.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

// Keeps the window callbacks in one function-local static, made on first use, and gives drags
// their helpers over it and the display. An outline goes from world points to pixel segments into
// the display's drag feedback; the caller's `shown` flag ties FigureShow to FigureErase, so one
// drag must pass the same flag to both. The view fit, the input step and the point list keep no
// state of their own.
SleeveServices& Services() {
  static SleeveServices s;
  return s;
}

}  // namespace

void SleeveServicesSet(SleeveServices services) { Services() = std::move(services); }
const SleeveServices& SleeveServicesGet() { return Services(); }

void FigureShow(const Figure& figure, bool& shown) {
  FigureErase(shown);
  display::DragFeedback(display::kDragOutlineStart, nullptr);
  for (const auto& line : figure) {
    for (size_t i = 1; i < line.size(); ++i) {
      PointF a = line[i - 1], b = line[i];
      int16_t segment[4];
      display::ViewWorldToScreen(display::kWorldToPixels, &a, segment);
      display::ViewWorldToScreen(display::kWorldToPixels, &b, segment + 2);
      display::DragFeedback(display::kDragOutlineAdd, segment);
    }
  }
  display::DragFeedback(display::kDragOutlineClose, nullptr);
  display::DragFeedback(display::kDragOutlineDraw, nullptr);
  shown = true;
}

void FigureErase(bool& shown) {
  if (!shown) return;
  // The outline is inverted, so drawing it a second time removes it; its segments must still be
  // held at that moment and are emptied afterwards.
  display::DragFeedback(display::kDragOutlineDraw, nullptr);
  display::DragFeedback(display::kDragOutlineEmpty, nullptr);
  shown = false;
}

void ViewFitPoints(const PointF* points, int n, float fill) {
  if (n < 1) return;
  float box[4] = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < n; ++i) {
    box[0] = std::min(box[0], points[i].x);
    box[1] = std::min(box[1], points[i].y);
    box[2] = std::max(box[2], points[i].x);
    box[3] = std::max(box[3], points[i].y);
  }
  const int16_t window = display::ViewWindowOfCurrentSlot();
  display::ViewRedraw(display::kRedrawToBox, window, box, 0.0f);
  // Dividing by the fill widens the box: a fill of 0.8 scales it by 1.25. The fill must not be
  // zero.
  display::ViewRedraw(display::kRedrawBoxScaled, window, nullptr, 1.0f / fill);
}

bool DragNext(SleeveDragInput& in) {
  const SleeveServices& s = Services();
  return s.dragNext && s.dragNext(in);
}

store::ValueHandle PointsValue(const PointF* points, int n) {
  store::ValueHandle list = store::ValueEmpty();
  for (int i = 0; i < n; ++i)
    list = store::ValueListAppend(list, geometry::PointValueMake(points[i].x, points[i].y));
  return list;
}

}  // namespace sleeve
