// Text stamping and shape placing by mouse; see the header.
#include "editing/transform/drag_stamp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/input/pick.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "editing/edit_messages.h"
#include "editing/transform/element_transform.h"
#include "editing/transform/mouse_drag.h"
#include "geometry/element_extent.h"
#include "geometry/line_eq.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "plot/output/plot_spool.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/values/value_lists.h"
#include "display/input/drag_feedback_modes.h"
#include "display/views/window_list_modes.h"
#include "display/draw/draw_pass_modes.h"
#include "geometry/transform_kinds.h"

namespace editing {

namespace {

using geometry::PointF;
using store::ValueHandle;

// Codes that arrive in the event field of a view input. They act on the dragged object only while
// Ctrl is held; without Ctrl the same event goes to the view command.
constexpr int16_t kEventWheelUp = 29001;
constexpr int16_t kEventWheelDown = 29002;
constexpr int16_t kEventMiddle = 29003;
constexpr float kHandlePixels = 100.0f;
// The drag texts stand in category 11.
constexpr int16_t kCategory = messages::kCategorySizeCheck;

std::string Line(const char* key) { return EditMessageLine(kCategory, key, 0); }

// Direction from a to b in degrees, within -180 to 180: from (0, 0) to (0, 5) gives 90. Coinciding
// points give 0.
float AngleDeg(PointF a, PointF b) {
  return static_cast<float>(std::atan2(double(b.y) - a.y, double(b.x) - a.x) * 180.0 / M_PI);
}

// The turn handle: 100 interface pixels from p in the direction deg.
PointF Handle(PointF p, float deg) {
  // The radius is turned from pixels into drawing units, so the handle keeps its distance on the
  // screen at any zoom. With an interface scale of 1.5 and a view scale of 0.2 it is 100 * 1.5 *
  // 0.2 = 30 units.
  const double r =
      kHandlePixels * display::MarkInterfaceScale() * display::ViewTransformCurrent().scale;
  const double a = deg * M_PI / 180.0;
  return PointF{static_cast<float>(p.x + r * std::cos(a)),
                static_cast<float>(p.y + r * std::sin(a))};
}

// The inverted image of a drag, drawn once and removed by drawing it again.
struct Image {
  bool shown = false;
  template <typename Draw>
  void Show(Draw draw) {
    // The old image must go before a new outline is started, because it can only be erased while
    // its own outline is still held.
    Hide();
    display::DragFeedback(display::kDragOutlineStart, nullptr);
    draw();
    display::DragFeedback(display::kDragOutlineClose, nullptr);
    display::DragFeedback(display::kDragOutlineDraw, nullptr);
    shown = true;
  }
  // May be called repeatedly: when nothing is shown it draws nothing and just empties the outline.
  // Drawing without the shown test would put an image on the screen instead of removing one.
  void Hide() {
    if (shown) display::DragFeedback(display::kDragOutlineDraw, nullptr);
    display::DragFeedback(display::kDragOutlineEmpty, nullptr);
    shown = false;
  }
};

// Fonts and colour kept for a drag and given back.
struct StampScope {
  // Read before the constructor body runs, so it is the colour in force when the drag began. The
  // destructor gives it back on whichever return path the run takes.
  int16_t colour = display::DrawAttrsCurrent().colour;
  StampScope() {
    display::DrawModeSet(display::kDrawIntoView);
    display::DrawFontOutlineSuspend();
  }
  ~StampScope() {
    display::DragFeedback(display::kDragOutlineEmpty, nullptr);
    display::DrawFontOutlineResume();
    DragPromptShow(nullptr);
    display::DrawColourSet(colour);
  }
};

// True when nothing beyond n items of v is in use.
template <typename T>
bool FitsIn(const std::vector<T>& v, size_t n) {
  // Trailing zeros count as unused, so a buffer longer than n passes when its surplus is all zero.
  // A buffer shorter than n leaves an empty range and passes too.
  return std::all_of(v.begin() + static_cast<long>(std::min(n, v.size())), v.end(),
                     [](T x) { return x == T{}; });
}

// Changes s in place, so callers hand in a copy of the captured slot. Scaling about c comes first
// and leaves c fixed, so the second step can still turn about c and carry it to target. With scale
// 0.8 and angle 90, a point 10 to the right of c ends 8 away from target, a quarter turn round.
void ShapeTransform(ShapeSlot& s, PointF c, PointF target, float angle, float scale) {
  PointF* g = reinterpret_cast<PointF*>(s.geometry.data());
  geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleByFactor, c,
                                   PointF{scale, 0}, {}, {}, s.kind, g, s.counts[0]);
  geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveByAngle, c,
                                   target, PointF{angle, 0}, {}, s.kind, g, s.counts[0]);
}

}  // namespace

// The outer loop runs once for each stamp, the inner one follows the mouse until a click ends it.
// Returns 1 only before the drag begins, for an empty text or a value that is not a text;
// afterwards 0, whether the user stops or a store fails.
int16_t DragTextStampRun(ValueHandle text) {
  if (store::ValueIsEmpty(text)) return 1;
  StampScope scope;
  const display::InputState& state = display::InputStateCurrent();
  int16_t window = 0, found = 0, point[2] = {state.mouseX, state.mouseY};
  // The window under the mouse is selected first, so that the cursor position below is converted
  // in that window's view. If none is found the current view stays.
  if (display::ViewWindowManage(display::kWindowAtPoint, &window, point, &found) == 0 && found != 0)
    display::ViewSelect(window);
  const PointF start = DragCursorWorld(point[0], point[1]);
  const ValueHandle made = geometry::TextValueMake(text, geometry::PointValueMake(start.x, start.y),
                                                   store::ValueEmpty());
  geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(made, 1, 1));
  if (g.kind != store::kKindText) return 1;
  // The transforms below write through geom while drawing and storing read g.coords, so both must
  // stay the same buffer for the whole run. Turn and size therefore carry over from one stamp to
  // the next.
  PointF* geom = g.points();
  std::vector<int16_t> stamps;
  Image image;
  auto draw = [&] {
    display::DrawColourSet(scope.colour);
    display::TextElementDraw(g.coords.data(), g.info.data());
  };
  for (;;) {
    display::InputStateCurrent().eventCode = 0;
    DragPromptShow(Line("drgnote1").c_str());
    bool rotating = false;
    PointF handle{};
    PointF cursor = geom[0];
    DragInput end{};
    for (;;) {
      DragInput in;
      // The end of input is treated as a right click, which leaves the run without storing another
      // text.
      if (!DragInputNext(in)) {
        end.kind = DragInput::kRight;
        break;
      }
      float factor = 1.0f;
      bool click = in.kind == DragInput::kLeft || in.kind == DragInput::kRight;
      if (in.kind == DragInput::kKey) continue;
      if (in.kind == DragInput::kView) {
        // A view event ends turning: the cursor goes back to the handle, and the next Ctrl and
        // left click starts a new turn.
        if (rotating) {
          DragCursorWarp(handle);
          rotating = false;
        }
        if (!in.ctrl) {
          // The image is erased by drawing it a second time, so this must happen before the view
          // changes what lies beneath it. It is then built again in the new view.
          image.Hide();
          DragViewCommand(in.event);
          image.Show(draw);
          continue;
        }
        // Each wheel step scales the present size, so one step down and one up give 1.2 * 0.8 =
        // 0.96 of the size, not the old size exactly.
        if (in.event == kEventWheelUp) factor = 0.8f;
        if (in.event == kEventWheelDown) factor = 1.2f;
        // Ctrl and the middle button take back the newest stamp still listed; repeated presses
        // work backwards through the list.
        if (in.event == kEventMiddle && !stamps.empty()) {
          image.Hide();
          store::ElementDelete(1, stamps.back());
          stamps.pop_back();
        }
      } else {
        cursor = DragCursorWorld(in.x, in.y);
      }
      plot::PlotSpoolControl(3);
      image.Hide();
      const PointF anchor = geom[0];
      if (in.ctrl) {
        // The first Ctrl and left click only starts turning, so it is taken out of the clicks. A
        // second one while turning falls to the next branch and places the text.
        if (in.kind == DragInput::kLeft && !rotating) {
          // Seen as points, the floats pair up, so a float with an odd index is the y of pair
          // index / 2; index 5, for example, is the y of pair 2.
          handle = Handle(anchor, geom[geometry::kTextAngleFloat / 2].y);
          DragCursorWarp(handle);
          rotating = true;
          click = false;
        } else if (click) {
          end = in;
          break;
        } else if (in.kind == DragInput::kMove && rotating) {
          // Turns the text by the angle between the old and the new handle direction. The handle
          // then becomes the cursor, so each move adds only its own small turn.
          geometry::ElementPointsTransform(geometry::kTransformTurnMove,
                                           geometry::kTurnMoveOntoSegment, anchor, handle, anchor,
                                           cursor, store::kKindText, geom, 1);
          handle = cursor;
        } else {
          // Also reached by a Ctrl move outside turning and by the middle button. The factor is
          // then 1, so the text keeps its size and place.
          geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleByFactor,
                                           anchor, PointF{factor, 0}, {}, {}, store::kKindText,
                                           geom, 1);
        }
      } else {
        // The click itself does not move the text: it is stored where the last move left it.
        if (click) {
          end = in;
          break;
        }
        // Letting go of Ctrl ends turning at the next move. The cursor returns to the anchor, and
        // this move is not applied, since it would pull the text out to the handle.
        if (in.kind == DragInput::kMove && rotating) {
          DragCursorWarp(anchor);
          rotating = false;
        } else {
          geometry::ElementPointsTransform(geometry::kTransformMove, geometry::kMoveByVector,
                                           anchor, cursor, {}, {}, store::kKindText, geom, 1);
        }
      }
      image.Show(draw);
    }
    image.Hide();
    if (end.kind != DragInput::kLeft) return 0;
    const store::DrawAttrs& attrs = store::DrawAttrsCurrent();
    // Only size and colour come from the user's settings; pen kind and line style are fixed at 1,
    // width and group at 0.
    int16_t record[store::kAttrCount] = {attrs.size, scope.colour, 1, 1, 0, 0};
    // The store works on a copy, so the text being dragged on stays as it is whatever happens to
    // the buffers.
    geometry::ValueGeom copy = g;
    int16_t number = 0;
    if (store::ElementStore(1, store::kKindText, record, copy.coords.data(), copy.info.data(),
                            &number) != 0 ||
        number < 1)
      return 0;
    // The oldest stamp leaves the undo list when it is full.
    if (static_cast<int>(stamps.size()) >= kStampListMax) stamps.erase(stamps.begin());
    stamps.push_back(number);
  }
}

// Turns any angle of 0.01 degrees or more, either way, back to 0, and anything smaller to 90: 37
// becomes 0, then 90, then 0 again.
float ShapeAngleToggle(float angle) { return std::fabs(angle) >= 0.01f ? 0.0f : 90.0f; }

// Mode -1 captures the list into shape and sets target to its centre, 0 erases the image, 1 draws
// it, 2 stores the result. Capture must come first, and mode 1 expects the old image to be erased
// already. Capture returns 1 when nothing usable is in the list and 2 when there are too many
// elements or one does not fit a slot; the other modes return 0.
int16_t DragShapeImage(ShapeTable& shape, int16_t mode, ValueHandle list, PointF& target,
                       float angle, float scale) {
  const int16_t savedColour = store::DrawAttrsCurrent().colour;
  if (mode == -1) {
    shape.slots.clear();
    const std::vector<ValueHandle> items = store::ValueListHandles(list);
    if (items.empty()) return 1;
    if (items.size() > static_cast<size_t>(kShapeElementsMax)) return 2;
    geometry::BoundBox all;
    bool any = false;
    std::vector<ShapeSlot> slots;
    for (const ValueHandle& item : items) {
      ShapeSlot s;
      int16_t file = 0, number = 0;
      geometry::ValueGeom g;
      if (item.kind == store::kValueElementRef && store::ValueElementRef(item, file, number) == 0 &&
          file == 1) {
        // A fresh buffer per element: the read fills only what the element
        // holds, and what an earlier, larger element left behind must not
        // count against the slot.
        store::ElementScratchBuffers sc;
        int16_t kind = 0;
        // Elements that cannot be read or whose kind is out of range are passed over; the capture
        // fails only if no slot remains.
        if (store::ElementGet(1, number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
            kind < 1 || kind >= store::kKindNotchDef)
          continue;
        g.kind = kind;
        std::copy(sc.rec, sc.rec + std::min<size_t>(store::kElementRecFloats, g.coords.size()),
                  g.coords.begin());
        std::copy(sc.aux, sc.aux + std::min<size_t>(store::kElementAuxShorts, g.info.size()),
                  g.info.begin());
        // Set only for elements of file 1. In mode 2 it decides that the element itself is moved,
        // while other values are stored as new elements.
        s.number = number;
      } else {
        g = geometry::ValueGeomGet(item);
        if (g.kind < 1 || g.kind >= store::kKindNotchDef) continue;
      }
      // Each slot holds an element whole, or the shape is refused.
      if (!FitsIn(g.coords, kShapeGeometryFloats) || !FitsIn(g.info, kShapeCountShorts)) return 2;
      s.kind = g.kind;
      // A decoded value's buffers may be shorter than a slot (sized to it).
      std::copy_n(g.coords.begin(), std::min<size_t>(g.coords.size(), kShapeGeometryFloats),
                  s.geometry.begin());
      std::copy_n(g.info.begin(), std::min<size_t>(g.info.size(), kShapeCountShorts),
                  s.counts.begin());
      geometry::BoundBox box;
      // An element without an extent still joins the shape but has no say in its centre.
      if (geometry::ElementExtent(s.kind, s.geometry.data(), s.counts.data(), &box) == 0) {
        if (!any) all = box;
        all.xmin = std::min(all.xmin, box.xmin);
        all.ymin = std::min(all.ymin, box.ymin);
        all.xmax = std::max(all.xmax, box.xmax);
        all.ymax = std::max(all.ymax, box.ymax);
        any = true;
      }
      slots.push_back(s);
    }
    if (slots.empty()) return 1;
    // Handed over only after the whole list has passed, so a refused capture leaves the shape
    // empty rather than half filled.
    shape.slots = std::move(slots);
    shape.centre = PointF{(all.xmin + all.xmax) / 2.0f, (all.ymin + all.ymax) / 2.0f};
    target = shape.centre;
    return 0;
  }
  if (mode == 0 || mode == 1) {
    if (mode == 0) {
      display::DragFeedback(display::kDragOutlineDraw, nullptr);
      display::DragFeedback(display::kDragOutlineEmpty, nullptr);
      return 0;
    }
    display::DragFeedback(display::kDragOutlineEmpty, nullptr);
    display::DragFeedback(display::kDragOutlineStart, nullptr);
    display::DrawColourSet(7);
    // Each slot is copied and transformed from its captured state, so angle and scale are totals
    // since the capture and rounding does not build up from move to move.
    for (ShapeSlot s : shape.slots) {
      ShapeTransform(s, shape.centre, target, angle, scale);
      if (s.kind == store::kKindText)
        display::TextElementDraw(s.geometry.data(), s.counts.data());
      else
        display::ElementDraw(s.kind, s.geometry.data(), s.counts.data());
    }
    display::DragFeedback(display::kDragOutlineClose, nullptr);
    display::DragFeedback(display::kDragOutlineDraw, nullptr);
    // The colour must be back before mode 2 runs, which takes the colour of new elements from the
    // current attributes.
    display::DrawColourSet(savedColour);
    return 0;
  }
  if (mode != 2) return 0;
  const store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t record[store::kAttrCount] = {attrs.size,      attrs.colour, attrs.penKind,
                                             attrs.lineStyle, attrs.width,  attrs.group};
  ValueHandle made = store::ValueEmpty();
  store::ElementScratchBuffers sc;
  for (ShapeSlot s : shape.slots) {
    ShapeTransform(s, shape.centre, target, angle, scale);
    // The buffers serve all slots in turn; clearing them leaves zeros beyond the slot, which is
    // what the capture required of the element there.
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    std::copy(s.geometry.begin(), s.geometry.end(), sc.rec);
    std::copy(s.counts.begin(), s.counts.end(), sc.aux);
    int16_t kind = 0, number = s.number;
    uint8_t entry[32] = {};
    // The entry is read again before the update. If the element is gone or has another kind by
    // now, the shape is stored as a new element instead.
    if (number > 0 && store::ElementEntryIo(1, store::kEntryRead, number, &kind, entry) == 0 &&
        kind == s.kind) {
      store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
      continue;
    }
    int16_t stored = 0;
    // Only newly stored elements enter the list for the macro; those updated in place have already
    // left the loop.
    if (store::ElementStore(1, s.kind, record, sc.rec, sc.aux, &stored) == 0 && stored > 0)
      made = store::ValueListAppend(made, geometry::ElementRefValueMake(1, 0, stored, 0, 0));
  }
  // No placement of the program's own puts shapes down for a macro, so a
  // recording macro always takes the made elements as a pick.
  if (store::MacroState().mode == 1 && store::MacroState().runState != -1)
    macros::MacroRecordPick(&made, -2);
  display::DrawColourSet(savedColour);
  return 0;
}

// Captures the shape, lets the mouse change target, angle and scale, and stores only on a left
// click. Returns 0 when placed and 1 when the capture fails or the user ends otherwise; until the
// click no element is altered.
int16_t DragShapePlaceRun(ValueHandle list) {
  PointF target{};
  float angle = 0.0f, scale = 1.0f;
  // The lifted shape belongs to this placing alone.
  ShapeTable shape;
  const int16_t captured = DragShapeImage(shape, -1, list, target, angle, scale);
  if (captured == 2) EditMessageBox(kCategory, "drggeom2", 0, 1);
  if (captured != 0) return 1;
  StampScope scope;
  int16_t window = 0, found = 0;
  const display::InputState& state = display::InputStateCurrent();
  int16_t point[2] = {state.mouseX, state.mouseY};
  if (display::ViewWindowManage(display::kWindowAtPoint, &window, point, &found) == 0 && found != 0)
    display::ViewSelect(window);
  // The cursor starts on the shape's centre, so the first move does not make the shape jump.
  DragCursorWarp(target);
  DragPromptShow(Line("drggeom1").c_str());
  bool rotating = false, shown = false;
  PointF handle{};
  auto hide = [&] {
    if (shown) DragShapeImage(shape, 0, list, target, angle, scale);
    shown = false;
  };
  auto show = [&] {
    hide();
    DragShapeImage(shape, 1, list, target, angle, scale);
    shown = true;
  };
  show();
  DragInput end{};
  for (;;) {
    DragInput in;
    if (!DragInputNext(in)) {
      end.kind = DragInput::kRight;
      break;
    }
    if (in.kind == DragInput::kKey) continue;
    if (in.kind == DragInput::kView) {
      if (rotating) {
        DragCursorWarp(handle);
        rotating = false;
      }
      if (!in.ctrl) {
        hide();
        DragViewCommand(in.event);
        show();
        continue;
      }
      if (in.event == kEventWheelUp) scale *= 0.8f;
      if (in.event == kEventWheelDown) scale *= 1.2f;
      if (in.event == kEventMiddle) {
        angle = ShapeAngleToggle(angle);
        DragCursorWarp(target);
      }
      show();
      continue;
    }
    plot::PlotSpoolControl(3);
    int16_t p[2] = {in.x, in.y};
    // Input outside any window is dropped, clicks included, so the shape keeps its place and the
    // drag goes on.
    if (display::ViewWindowManage(display::kWindowAtPoint, &window, p, &found) != 0 || found == 0)
      continue;
    display::ViewSelect(window);
    hide();
    const PointF c = DragCursorWorld(in.x, in.y);
    const bool click = in.kind == DragInput::kLeft || in.kind == DragInput::kRight;
    if (in.ctrl) {
      if (in.kind == DragInput::kLeft && !rotating) {
        handle = Handle(target, angle);
        DragCursorWarp(handle);
        rotating = true;
      } else if (click) {
        end = in;
        break;
      } else if (in.kind == DragInput::kMove && rotating) {
        // Adds the change of direction since the last move. Crossing the half turn from 179 to
        // -179 adds -358, which is the same turn as +2, so angle may run outside 0 to 360.
        angle += AngleDeg(target, c) - AngleDeg(target, handle);
        handle = c;
      }
    } else {
      if (click) {
        end = in;
        break;
      }
      if (in.kind == DragInput::kMove && rotating) {
        DragCursorWarp(target);
        rotating = false;
      }
    }
    // During a turn the target is the pivot and must stay put; otherwise the centre follows the
    // cursor, with or without Ctrl.
    if (!rotating) target = c;
    show();
  }
  // The image goes before the elements are stored, since erasing it relies on the screen it was
  // drawn over.
  hide();
  if (end.kind != DragInput::kLeft) return 1;
  DragShapeImage(shape, 2, list, target, angle, scale);
  display::ViewSelect(window);
  return 0;
}

}  // namespace editing
