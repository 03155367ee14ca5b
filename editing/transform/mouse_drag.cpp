// The mouse drags of element lists; see the header.
#include "editing/transform/mouse_drag.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/input/input_wait.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/draw/text_element.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "editing/edit_messages.h"
#include "editing/transform/element_transform.h"
#include "editing/group_links.h"
#include "notch_records/notch_groups.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "notches/mark_display.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "plot/output/plot_spool.h"
#include "notches/seam_carry.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/views/world_screen_modes.h"
#include "display/input/drag_feedback_modes.h"
#include "display/views/window_list_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "display/draw/draw_pass_modes.h"
#include "display/group_modes.h"
#include "store/environment/view_file_modes.h"

namespace editing {

namespace {

namespace ui = platform::ui;
using store::ValueHandle;

// Nonzero on purpose: DragListApply reads colour 0 in action 0 as the order to remove the image.
constexpr int16_t kFeedbackColour = 4;
constexpr int kCollectSlots = 1000;
// Must not exceed kCollectSlots, since OwnersAppend indexes the collected arrays up to this bound.
constexpr int kCollectRead = 250;
// Owner numbers past this count are dropped, which bounds the list handed to the seam carry-over.
constexpr int kTouchedMax = 500;
// Points closer together than this give no usable direction, so the length is tested before it is
// divided by or turned into an angle.
constexpr float kDegenerate = 0.00001f;
// The drag texts stand in category 11.
constexpr int16_t kCategory = messages::kCategorySizeCheck;

DragPanel gPanel;

// Entries are counted from 1; the range from i to i picks out a single one.
ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

// The angle starts at 0, so the result is defined even if PointAngleDeg writes nothing. Callers
// that depend on a real direction check the distance between the points first.
float AngleDeg(PointF a, PointF b) {
  float angle = 0.0f;
  geometry::PointAngleDeg(a, b, angle);
  return angle;
}

// Works in double and narrows at the end. From (10, 0) with r 5 and 90 degrees the result is (10,
// 5).
PointF Polar(PointF from, float r, float deg) {
  const double a = deg * M_PI / 180.0;
  return PointF{static_cast<float>(from.x + r * std::cos(a)),
                static_cast<float>(from.y + r * std::sin(a))};
}

// The turn brought into (-180, 180].
float Normalised(float deg) {
  while (deg > 180.0f) deg -= 360.0f;
  while (deg <= -180.0f) deg += 360.0f;
  // Examples: 270 comes back as -90, and -180 as 180, because the lower bound is excluded.
  return deg;
}

std::string Line(const char* key, int line) { return EditMessageLine(kCategory, key, line); }

void Prompt(const std::string& text) { DragPromptShow(text.c_str()); }
void PromptClear() { DragPromptShow(nullptr); }

// The cursor memory of a drag: a mouse move to the point last seen is
// skipped, the first input always counts.
struct CursorMemory {
  int16_t x = -999, y = -999;
  // False for a plain move to the remembered point.
  bool Take(const DragInput& in) {
    // Only moves are filtered. A click usually comes at the point the last move reached, so
    // dropping it here would make the drag impossible to finish.
    if (in.kind == DragInput::kMove && in.x == x && in.y == y) return false;
    // Clicks are remembered too. DragLoop uses this position to draw the image again after a view
    // command, which brings no cursor point of its own.
    x = in.x;
    y = in.y;
    return true;
  }
};

// The view window under the cursor, selected when it changed; false when
// the cursor is outside every window.
bool WindowFollow(const DragInput& in, int16_t& window) {
  int16_t point[2] = {in.x, in.y}, found = 0, at = 0;
  display::ViewWindowManage(display::kWindowAtPoint, &at, point, &found);
  if (found == 0) return false;
  // The caller's window number is updated in place, so the view is selected once per change and
  // not on each mouse move.
  if (at != window) {
    window = at;
    display::ViewSelect(at);
  }
  return true;
}

// What every drag keeps and restores.
struct DragScope {
  // Read by the member initialiser, before the constructor body touches the display, so it is the
  // colour the drag started with.
  int16_t colour = display::DrawAttrsCurrent().colour;
  // The runs create this only after their early checks, so a refused start leaves the display
  // state alone.
  DragScope() {
    display::DrawModeSet(display::kDrawIntoView);
    display::DrawFontOutlineSuspend();
    display::DragFeedback(display::kDragOutlineEmpty, nullptr);
  }
  // Runs on all ways out, applied or cancelled. The runs apply their transformation while the
  // scope is still alive, so the colour is put back after the last drawing they do.
  ~DragScope() {
    display::DragFeedback(display::kDragOutlineEmpty, nullptr);
    display::DrawFontOutlineResume();
    display::InputStateCurrent().eventCode = 0;
    PromptClear();
    display::StatusLineDraw();
    display::DrawColourSet(colour);
  }
};

// The element numbers of a list.
std::vector<std::pair<int16_t, int16_t>> Numbers(ValueHandle list) {
  std::vector<std::pair<int16_t, int16_t>> out;
  for (const ValueHandle& v : store::ValueListHandles(list)) {
    int16_t file = 0, number = 0;
    // Values that name no element are left out, so the result can be shorter than the list.
    // Positions in it must not be used to index the list.
    if (store::ValueElementRef(v, file, number) == 0 && number >= 1) out.emplace_back(file, number);
  }
  return out;
}

// Each handle is itself a list whose first entry names the element; the owner read from that
// element's info is appended. Reading stops at the first empty handle. Duplicates are kept, and an
// entry that is not an element reference is skipped without ending the walk.
void OwnersAppend(const ValueHandle* handles, std::vector<int16_t>& out) {
  for (int i = 0; i < kCollectRead && !store::ValueIsEmpty(handles[i]); ++i) {
    int16_t file = 0, element = 0, owner = 0;
    if (store::ValueElementRef(Item(handles[i], 1), file, element) != 0) continue;
    store::ElementInfoIo(file, store::kInfoRead, element, store::kInfoOwner, &owner);
    if (static_cast<int>(out.size()) < kTouchedMax) out.push_back(owner);
  }
}

// Draws one transformed element as part of the drag image.
void ImageDraw(const store::ElementScratchBuffers& sc, int16_t kind, int16_t colour,
               const int16_t* attrs) {
  display::DrawColourSet(colour == -1 ? attrs[store::kAttrColour] : colour);
  if (kind >= store::kKindPictureBmp && kind <= store::kKindPictureWmf) {
    // A picture is shown as a plain frame. The first two points of its record are read as opposite
    // corners of the box, and its contents are not drawn while dragging.
    const PointF* g = reinterpret_cast<const PointF*>(sc.rec);
    const PointF corners[2] = {g[0], g[1]};
    display::BoxFrameDraw(corners, colour);
    return;
  }
  if (kind == store::kKindText) {
    display::TextElementDraw(sc.rec, sc.aux);
    return;
  }
  display::ElementDraw(kind, sc.rec, sc.aux);
}

int16_t PanelRun(int16_t kind, float* values) {
  const char* key = kind == 1 ? "drginf1" : "drginf2";
  const int count = kind == 1 ? 3 : 2;
  // The frame at (450, 100), its cells from row 5 and column 38 on.
  constexpr int16_t kRow = 5, kColumn = 38;
  display::PanelsReset(display::kPanelsNewDialog);
  const std::string title = Line(key, 0);
  // The last coordinate grows with the number of values: 282 for the three of a move, 256 for the
  // two of a turn.
  display::PanelPlace(1, 450, 100, 760, static_cast<int16_t>(100 + 26 * (count + 4)), title.c_str(),
                      static_cast<int16_t>(title.size()), 0, 0);
  // These numbers identify the parts of the dialog: PanelsWait reports the part that was used, and
  // the answer is compared with kButtons below.
  constexpr int16_t kLabels = 2, kButtons = 3;
  for (int i = 0; i < count; ++i) {
    const std::string label = Line(key, i + 1);
    display::PanelLayoutSet(static_cast<int16_t>(kRow + i), kColumn, 0, 0, 0, 7);
    display::PanelItemAdd(display::kItemAddNew, kLabels, 0, 0, 0,
                          static_cast<int16_t>(label.size()), label.c_str(),
                          static_cast<int16_t>(label.size()));
  }
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  display::PanelLayoutSet(kRow, kColumn + 10, 1, 1, 15, 7);
  display::PanelNumbersDefine(display::kPanelNumbers, static_cast<int16_t>(count), 10, values);
  // One row is left free below the values, so the buttons stand in row 9 for a move and row 8 for
  // a turn.
  display::PanelLayoutSet(static_cast<int16_t>(kRow + count + 1), kColumn + 2, -8, 1, 15, 7);
  for (int i = 0; i < 2; ++i) {
    const std::string text = Line("drginf3", i);
    display::PanelItemAdd(display::kItemAddNew, kButtons, 0, 0, 0, 6, text.c_str(),
                          static_cast<int16_t>(text.size()));
  }
  int16_t none = 0;
  display::PanelChoicesDefine(kButtons, display::kPanelButton, -1, 0, nullptr, &none);
  int16_t panel = 0, item = 0;
  display::PanelsWait(1, &panel, &item);
  display::ValueCommandCode(0);
  // Panel 0 means the wait ended without a choice; it cancels just like the second button.
  if (panel == 0 || (panel == kButtons && item == 2)) return 2;
  // Read into a separate buffer first. If the read fails or the count differs, the caller keeps
  // its old values, and a single entry that is not finite keeps its old value as well.
  float got[3] = {};
  int16_t n = 0, changed = 0;
  if (display::PanelValuesGet(display::kPanelNumbers, got, &n, &changed) == 0 && n == count)
    for (int i = 0; i < count; ++i)
      if (std::isfinite(got[i])) values[i] = got[i];
  return 1;
}

}  // namespace

void DragPromptShow(const char* text) { store::PromptTextShow(text); }

// Setting an empty function brings the built-in panel back, since DragInfoShow tests gPanel before
// calling it.
void DragPanelSet(DragPanel panel) { gPanel = std::move(panel); }

// Each element is read into scratch buffers and transformed there, so the image of action 0 leaves
// the store unchanged. The image is a pair of calls: one with a colour draws it, a later one with
// colour 0 removes it. The preview and the final call take the same op and points, which is why
// the applied result matches the last image.
int16_t DragListApply(int16_t op, int16_t action, ValueHandle list, PointF p1, PointF p2, PointF p3,
                      PointF p4, int16_t colour) {
  // The removal returns before the list or the points are read; it works on the outline kept from
  // the last drawing.
  if (action == 0 && colour == 0) {
    // Removing the image: drawn once more inverted, then forgotten.
    display::DragFeedback(display::kDragOutlineDraw, nullptr);
    display::DragFeedback(display::kDragOutlineEmpty, nullptr);
    return 0;
  }
  if (action != 0 && action != 1 && action != 2) {
    if (op == 4) display::DragFeedback(display::kDragOutlineEmpty, nullptr);
    return 0;
  }
  const int16_t savedColour = display::DrawAttrsCurrent().colour;
  // The outline is opened before the elements are drawn, then closed and drawn once after the
  // loop. Keeping it is what lets a later call remove the image without transforming the elements
  // again.
  if (action == 0) display::DragFeedback(display::kDragOutlineStart, nullptr);

  std::vector<int16_t> touched;
  if (action != 0) {
    // The notch groups are collected before any element is rewritten or copied, so the owners are
    // those of the untransformed list. A plain image skips this work, which keeps mouse moves
    // cheap.
    std::vector<ValueHandle> seamLines(kCollectSlots), marks(kCollectSlots);
    if (notches::ListNotchGroupsCollect(list, seamLines.data(), kCollectSlots, marks.data(),
                                        kCollectSlots) == 0) {
      OwnersAppend(seamLines.data(), touched);
      OwnersAppend(marks.data(), touched);
    }
    if (action == 2) display::ElementGroupRemap(0, list, 0);
  }
  int16_t tk = 0, sub = 1;
  PointF o1 = p1, o2 = p2, o3 = p3, o4 = p4;
  if (op == 1) {
    tk = geometry::kTransformMove;
  } else if (op == 2) {
    tk = geometry::kTransformTurnMove;
    // The two angles travel in the x of p3 and p4 and only their difference counts: 30 and 75 give
    // a turn of 45 degrees.
    o3 = PointF{p4.x - p3.x, 0.0f};
  } else {
    tk = geometry::kTransformTurnMove;
    // Here all four points are used as they came: p1 goes onto p3 and the direction p1 to p2 onto
    // p3 to p4.
    sub = 2;
  }
  const auto numbers = Numbers(list);
  // Both lists run parallel to numbers. An element that is skipped leaves 0 in both, so old and
  // new stay paired by position.
  std::vector<int16_t> oldNumbers(numbers.size(), 0), newNumbers(numbers.size(), 0);
  const bool recording = store::MacroState().mode == 1;
  ValueHandle made = store::ValueEmpty();
  int16_t answer = 0;
  store::ElementScratchBuffers sc;
  for (size_t k = 0; k < numbers.size(); ++k) {
    const auto [file, number] = numbers[k];
    int16_t kind = 0;
    // Elements that cannot be read, and kinds from the notch definitions on, are passed over
    // without failing the whole call.
    if (store::ElementGet(file, number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind < 1 || kind >= store::kKindNotchDef)
      continue;
    geometry::ElementPointsTransform(tk, sub, o1, o2, o3, o4, kind,
                                     reinterpret_cast<PointF*>(sc.rec), sc.aux[0]);
    if (action == 0) {
      int16_t attrs[store::kAttrCount];
      std::memcpy(attrs, sc.attrs, sizeof attrs);
      ImageDraw(sc, kind, colour, attrs);
    } else if (action == 1) {
      int16_t n = number;
      // The element keeps its number; only its geometry is written.
      store::ElementUpdate(store::kUpdateGeometry, file, 1, &n, 0, sc.rec, sc.aux);
    } else {
      const int16_t copy = ElementCopyStore(sc, file, number, kind);
      // A negative answer skips this element alone. Zero ends the loop, yet the steps after it
      // still run, so the copies already stored are recorded and get their seam records.
      if (copy < 0) continue;
      if (copy == 0) {
        answer = 1;
        break;
      }
      oldNumbers[k] = number;
      newNumbers[k] = copy;
      if (recording)
        made = store::ValueListAppend(made, geometry::ElementRefValueMake(1, 0, copy, 0.0f, 0.0f));
    }
  }
  // The new copies go to the macro as one pick, so that later recorded steps can refer to them.
  // Without a stored copy there is nothing to record.
  if (action == 2 && recording && !store::ValueIsEmpty(made) && store::MacroState().runState != -1)
    macros::MacroRecordPick(&made, -2);
  if (action == 2)
    notches::SeamRecordsCarryOver(1, static_cast<int16_t>(numbers.size()),
                                  static_cast<int16_t>(touched.size()), touched.data(),
                                  oldNumbers.data(), newNumbers.data());
  if (action == 0) {
    display::DragFeedback(display::kDragOutlineClose, nullptr);
    display::DragFeedback(display::kDragOutlineDraw, nullptr);
  }
  // A full redraw is needed only when seam marks are displayed and the list had notch groups. In
  // action 0 touched stays empty, so following the cursor does not redraw the view.
  if (!touched.empty() && notches::MarkDisplayMode() >= 1) {
    // Remembered because the window is selected again after the redraw.
    const int16_t current = display::ViewWindowOfCurrentSlot();
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    display::ViewSelect(current);
  }
  display::DrawColourSet(savedColour);
  return answer;
}

int16_t DragInfoShow(int16_t kind, int16_t mode, float* values) {
  const int count = kind == 1 ? 3 : 2;
  const char* key = kind == 1 ? "drgmov2" : "drgrot5";
  for (int i = 0; i < count; ++i) {
    const std::string label = Line(key, i);
    // A long label is cut to fit, and the length passed on is measured from the text that was
    // kept.
    char text[64];
    std::snprintf(text, sizeof text, i == 0 ? "%s %5.2f" : "%s%5.2f", label.c_str(),
                  static_cast<double>(values[i]));
    // The value faces 3, 4 and 5 of the bottom bar.
    display::ScreenButtonFaceDraw(1, 2, static_cast<int16_t>(3 + i), text,
                                  static_cast<int16_t>(std::strlen(text)), 6);
  }
  // The live read-out ends here; only mode 2 goes on to edit the values, in the caller's own
  // array.
  if (mode != 2) return 0;
  return gPanel ? gPanel(kind, values) : PanelRun(kind, values);
}

// Any difference from before counts as an edit. The distance is looked at first, so edits of dx
// and dy are ignored when it was changed too.
bool MovePanelEnd(PointF s, PointF e, const float before[3], const float after[3], PointF& end) {
  end = e;
  if (after[0] != before[0]) {
    const float d = geometry::PointDistanceF(s, e);
    // With start and end on one point there is no direction along which the new distance could be
    // laid off.
    if (d < kDegenerate) return false;
    // From (0, 0) to (3, 4) the distance is 5; entering 10 gives (6, 8), and a negative distance
    // goes the opposite way from the start.
    end = PointF{s.x + (e.x - s.x) / d * after[0], s.y + (e.y - s.y) / d * after[0]};
    return true;
  }
  // The two offsets are independent: both may be edited at once, and an unedited one keeps the
  // coordinate of e.
  if (after[1] != before[1]) end.x = s.x + after[1];
  if (after[2] != before[2]) end.y = s.y + after[2];
  return true;
}

// Intersects the two circles in double precision. beta is written only on success, so after a
// refusal the caller still has its old angle.
bool TurnPanelDistance(PointF b1, float r, PointF b2, float d, PointF movedA2, float& beta) {
  const double dx = b2.x - b1.x, dy = b2.y - b1.y;
  const double c = std::hypot(dx, dy);
  // With b1 and b2 on one point the line between the centres has no direction, and the division by
  // c below would fail.
  if (c < kDegenerate || d < 0.0f || r <= 0.0f) return false;
  // a is the distance from b1, along the line to b2, to the foot of the chord through both
  // crossings. With r 5, d 5 and b2 at (6, 0) from b1 at the origin, a is 3, h is 4 and the
  // crossings are (3, 4) and (3, -4).
  const double a = (r * r - double(d) * d + c * c) / (2.0 * c);
  const double h2 = double(r) * r - a * a;
  // Circles that just touch may give a tiny negative value by rounding. That is accepted and set
  // to zero below; anything lower means they do not meet.
  if (h2 < -1e-9) return false;
  const double h = std::sqrt(std::max(0.0, h2));
  const double mx = b1.x + a * dx / c, my = b1.y + a * dy / c;
  const PointF one{static_cast<float>(mx - h * dy / c), static_cast<float>(my + h * dx / c)};
  const PointF two{static_cast<float>(mx + h * dy / c), static_cast<float>(my - h * dx / c)};
  // Taking the nearer crossing keeps the turn on the side to which the user had already dragged.
  const PointF chosen =
      geometry::PointDistanceF(one, movedA2) <= geometry::PointDistanceF(two, movedA2) ? one : two;
  beta = AngleDeg(b1, chosen);
  return true;
}

namespace {

// kQuit means the input source gave no further input; the callers treat it as a cancel.
enum class LoopEnd { kLeft, kRight, kKey, kQuit };

// Runs the drag loop with the image of `draw` (called with the world point of
// the cursor, false to remove the image). Ends on a click or, with keyEnds,
// any key.
template <typename Draw>
LoopEnd DragLoop(Draw draw, bool keyEnds) {
  CursorMemory memory;
  int16_t window = display::ViewWindowOfCurrentSlot();
  for (;;) {
    DragInput in;
    // The image may still be on the screen at this point, so the callers remove it after the loop
    // returns.
    if (!DragInputNext(in)) return LoopEnd::kQuit;
    if (in.kind == DragInput::kView) {
      // The outline was drawn in the old view, so it has to go before the view changes and is
      // drawn again at the remembered cursor afterwards.
      draw(PointF{}, false);
      DragViewCommand(in.event);
      draw(DragCursorWorld(memory.x, memory.y), true);
      continue;
    }
    if (in.kind == DragInput::kKey) {
      if (keyEnds) return LoopEnd::kKey;
      continue;
    }
    plot::PlotSpoolControl(3);
    if (!memory.Take(in)) continue;
    // A click outside all view windows is dropped here; it neither ends the drag nor moves the
    // image.
    if (!WindowFollow(in, window)) continue;
    draw(PointF{}, false);
    // Drawn for clicks as well. The draw function stores the point in the caller, so the position
    // applied is that of the click and not of the move before it.
    draw(DragCursorWorld(in.x, in.y), true);
    if (in.kind == DragInput::kLeft) return LoopEnd::kLeft;
    if (in.kind == DragInput::kRight) return LoopEnd::kRight;
  }
}

ValueHandle BoxList(ValueHandle box) {
  // Anything but two corners gives an empty list, which DragMoveRun then turns into its answer 1.
  if (store::ValueCount(box) != 2) return store::ValueEmpty();
  return store::Input().BoxPick(store::kBoxInsideOrCrossing, Item(box, 1), Item(box, 2));
}

// When this returns false, a may already have been written; the second point is read only if the
// first succeeded.
bool TwoPointsOf(ValueHandle v, PointF& a, PointF& b) {
  if (store::ValueCount(v) != 2) return false;
  return geometry::ValuePointGet(Item(v, 1), a) && geometry::ValuePointGet(Item(v, 2), b);
}

}  // namespace

// Settles the elements and the start, runs the loop with an image that follows the cursor, and
// applies the last image once. The lambda keeps e and values current, so both the panel and the
// final call work from what was last shown.
int16_t DragMoveRun(int16_t mode, ValueHandle box, ValueHandle list, PointF* out) {
  PointF a{}, b{};
  ValueHandle elements = list;
  if (TwoPointsOf(box, a, b)) {
    if (mode != 3) elements = BoxList(box);
  } else if (mode != 3 && store::ValueCount(box) >= 1 &&
             geometry::ValuePointGet(geometry::ValuePickPoint(Item(box, 1)), a)) {
    // Picked elements instead of a box: the drag starts at the first pick.
    elements = box;
    b = a;
  } else {
    return 1;
  }
  if (store::ValueCount(elements) < 1) return 1;
  // Moving rewrites elements, so the file of the current view is tested before the drag begins.
  // Copying has its own test, on the drawn file, after the drag.
  if (mode == 1 && store::ViewModeFlagIo(store::kCurrentViewFileGet, 0, 0) == 2) return 1;
  // The drag starts in the middle of the two points: corners (0, 0) and (10, 4) give (5, 2). For
  // picked elements both points are the same, so it is the pick itself.
  const PointF s{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
  PointF e = s;
  DragScope scope;
  // Putting the cursor on s makes the first movement start from a shift near zero instead of a
  // jump.
  DragCursorWarp(s);
  Prompt(Line("drgmov1", 0));
  bool shown = false;
  float values[3] = {};
  auto draw = [&](PointF w, bool on) {
    if (!on) {
      // Removal is tied to the flag because it draws the inverted outline again; without an image
      // on the screen it must not run.
      if (shown) DragListApply(1, 0, elements, s, e, s, s, 0);
      shown = false;
      return;
    }
    e = w;
    DragListApply(1, 0, elements, s, e, s, s, kFeedbackColour);
    shown = true;
    values[0] = geometry::PointDistanceF(s, e);
    values[1] = e.x - s.x;
    values[2] = e.y - s.y;
    DragInfoShow(1, 1, values);
  };
  for (;;) {
    const LoopEnd end = DragLoop(draw, false);
    // The image is taken away before the panel opens or the elements are rewritten.
    draw(PointF{}, false);
    if (end == LoopEnd::kQuit) return 1;
    if (end == LoopEnd::kRight) {
      if (mode == 3) return 1;
      // Copied before the call, since the panel edits values in place and the comparison needs the
      // figures as they were.
      const float before[3] = {values[0], values[1], values[2]};
      const int16_t answer = DragInfoShow(1, 2, values);
      if (answer == 2 || answer < 1) return 1;
      // e is passed by value as the old end and by reference as the new one, so the result can
      // overwrite it without disturbing the calculation.
      if (!MovePanelEnd(s, e, before, values, e)) return 1;
    }
    break;
  }
  if (mode == 2 && store::ViewModeFlagIo(store::kDrawnFileGet, 0, 0) == 2) return 1;
  DragListApply(1, mode == 2 ? 2 : 1, elements, s, e, s, s, 0);
  // Written only once the move was applied; after a cancel the caller's points are unchanged.
  if (out != nullptr) {
    out[0] = s;
    out[1] = e;
  }
  return 0;
}

// The reference line a1 to a2 gives the original direction and the target line b1 to b2 the new
// pivot and starting direction. During the drag only beta changes, so image, read-out and final
// call all follow from it.
int16_t DragRotateRun(int16_t mode, ValueHandle picked) {
  ValueHandle elements = picked;
  if (store::ValueIsEmpty(elements))
    elements = store::Input().Pick(Line("drgrot1", 0).c_str(), -8000);
  if (store::ValueCount(elements) < 1) return 1;
  PointF a1{}, a2{}, b1{}, b2{};
  if (!TwoPointsOf(store::Input().Point(Line("drgrot2", 0).c_str(), 2), a1, a2)) return 1;
  const ValueHandle target = store::Input().Point(Line("drgrot3", 0).c_str(), 2);
  if (store::ValueIsEmpty(target)) {
    // With no target given the reference line serves as its own target, so the elements turn in
    // place about a1.
    b1 = a1;
    b2 = a2;
  } else if (!TwoPointsOf(target, b1, b2)) {
    return 1;
  }
  const float r = geometry::PointDistanceF(a1, a2);
  // Both lines must have a length, since an angle is taken from each.
  if (r < kDegenerate || geometry::PointDistanceF(b1, b2) < kDegenerate) return 1;
  const float alpha0 = AngleDeg(a1, a2);
  const float alpha = AngleDeg(b1, b2);
  DragScope scope;
  // The cursor goes to where a2 lands for the starting direction. With a reference length of 5, b1
  // at (10, 0) and b2 straight above it, that is (10, 5).
  DragCursorWarp(Polar(b1, r, alpha));
  Prompt(Line("drgrot4", 0));
  float beta = alpha;
  bool shown = false;
  float values[2] = {};
  auto image = [&](bool on) {
    DragListApply(2, 0, elements, a1, b1, PointF{alpha0, 0.0f}, PointF{beta, 0.0f},
                  on ? kFeedbackColour : int16_t{0});
    shown = on;
  };
  auto draw = [&](PointF w, bool on) {
    if (!on) {
      if (shown) image(false);
      return;
    }
    // With the cursor on the pivot there is no direction, so the last angle is kept.
    if (geometry::PointDistanceF(b1, w) >= kDegenerate) beta = AngleDeg(b1, w);
    image(true);
    // Brought into one turn for display: from -170 to 170 degrees reads as -20, not 340.
    values[0] = Normalised(beta - alpha0);
    values[1] = geometry::PointDistanceF(Polar(b1, r, beta), b2);
    DragInfoShow(2, 1, values);
  };
  for (;;) {
    // In mode 1 a key ends the drag and applies it like a left click; when copying, keys are
    // ignored.
    const LoopEnd end = DragLoop(draw, mode == 1);
    draw(PointF{}, false);
    if (end == LoopEnd::kQuit) return 1;
    if (end != LoopEnd::kRight) break;
    const float before[2] = {values[0], values[1]};
    const int16_t answer = DragInfoShow(2, 2, values);
    if (answer == 2 || answer < 1) return 1;
    if (values[0] != before[0]) {
      // The entered angle counts from the reference line: with alpha0 at 30, an entry of 45 gives
      // a direction of 75. An edited angle takes precedence over an edited distance.
      beta = alpha0 + values[0];
      break;
    }
    if (values[1] != before[1]) {
      float turned = beta;
      if (TurnPanelDistance(b1, r, b2, values[1], Polar(b1, r, beta), turned)) {
        beta = turned;
        break;
      }
      // No crossing: the drag goes on.
      store::Beep(1);
      values[1] = before[1];
      continue;
    }
    break;
  }
  DragListApply(2, mode == 2 ? 2 : 1, elements, a1, b1, PointF{alpha0, 0.0f}, PointF{beta, 0.0f},
                0);
  return 0;
}

namespace {

// The element under a client point and the end of it nearer to w.
bool ElementEndAt(const DragInput& in, PointF w, ValueHandle& element, PointF& nearEnd,
                  PointF& farEnd) {
  int16_t point[2] = {in.x, in.y}, count = 0;
  ValueHandle hits;
  // The pick uses the cursor position, while near and far are measured from w. The two can differ:
  // the turning step passes the target point as w.
  display::ElementPick(display::kPickPoint, display::ViewWindowOfCurrentSlot(), point, &hits,
                       &count);
  if (count < 1) return false;
  element = Item(hits, 1);
  ValueHandle sv, ev;
  PointF s{}, e{};
  // An element without end points cannot be snapped to and counts as not hit.
  if (geometry::ValueEndPoints(element, sv, ev, s, e) != 0) return false;
  const bool first = geometry::PointDistanceF(s, w) <= geometry::PointDistanceF(e, w);
  nearEnd = first ? s : e;
  farEnd = first ? e : s;
  return true;
}

enum class StepEnd { kDone, kRestart, kQuit };

// One step of a group drag: the image follows the inputs (the wheel and the
// middle button page the view) until `input` takes one as done, or a right
// click starts again from the pick.
template <typename Image, typename Input>
StepEnd GroupStep(Image image, Input input) {
  CursorMemory memory;
  int16_t window = display::ViewWindowOfCurrentSlot();
  for (;;) {
    DragInput in;
    // Leaves without asking `image` to remove anything; the scope of the caller empties the
    // outline.
    if (!DragInputNext(in)) return StepEnd::kQuit;
    if (in.kind == DragInput::kView) {
      image(false);
      DragViewCommand(in.event);
      image(true);
      continue;
    }
    if (in.kind == DragInput::kKey) continue;
    plot::PlotSpoolControl(3);
    if (!memory.Take(in) || !WindowFollow(in, window)) continue;
    // The image is removed before the input is judged, because `input` moves the point the image
    // is drawn from. It is drawn again only when the step goes on.
    image(false);
    if (in.kind == DragInput::kRight) return StepEnd::kRestart;
    if (input(in, DragCursorWorld(in.x, in.y))) return StepEnd::kDone;
    image(true);
  }
}

}  // namespace

// Neither step writes to the elements while it runs. The group is transformed in one call at the
// end, so a right click in either step can return to the pick with the pattern as it was.
int16_t DragGroupRun(int16_t steps) {
  char lines[3][80] = {};
  for (int i = 0; i < 3; ++i) std::snprintf(lines[i], 80, "%s", Line("drggroup1", i).c_str());
  for (;;) {
    // The pick, with the group colours shown.
    int16_t none = 0;
    display::ElementGroupControl(display::kGroupColoursShow, none, store::ValueEmpty());
    display::ValueCommandCode(1);
    ValueHandle picked = store::Input().Pick(lines[0], -1);
    display::ValueCommandCode(0);
    // Hidden right after the pick, before any of the checks can leave or start over.
    display::ElementGroupControl(display::kGroupColoursHide, none, store::ValueEmpty());
    if (store::ValueCount(picked) < 1) return 1;
    const ValueHandle at = Item(picked, 1);
    int16_t file = 0, element = 0, group = 0;
    if (store::ValueElementRef(at, file, element) != 0) return 1;
    display::ElementGroupControl(display::kGroupOf, group, at);
    if (group == 0) continue;
    // A copy goes into the call, which takes the number by reference; group itself is needed again
    // for the link record.
    int16_t g = group;
    const ValueHandle members =
        display::ElementGroupControl(display::kGroupMembers, g, store::ValueEmpty());
    if (store::ValueCount(members) < 1) continue;
    ValueHandle sv, ev;
    PointF s{}, e{}, pick{};
    if (geometry::ValueEndPoints(at, sv, ev, s, e) != 0) continue;
    geometry::ValuePointGet(geometry::ValuePickPoint(at), pick);
    const bool startNear = geometry::PointDistanceF(s, pick) <= geometry::PointDistanceF(e, pick);
    // r1 is the end nearer the pick and lands on the target; r2 only gives the direction for the
    // turn.
    const PointF r1 = startNear ? s : e, r2 = startNear ? e : s;
    // Taken before the group moves, with the ends in the element's own order and not in that of r1
    // and r2.
    float segment[4] = {s.x, s.y, e.x, e.y};

    // Lives for one pass of the loop, so starting over restores the display before the next pick.
    DragScope scope;
    // Step 1: the group follows the cursor from R1 until a click lands on
    // an element end (a click on empty space is ignored).
    DragCursorWarp(r1);
    Prompt(lines[1]);
    PointF cursor = r1, t{};
    bool shown = false;
    auto image1 = [&](bool on) {
      if (!on && !shown) return;
      DragListApply(1, 0, members, r1, cursor, r1, r1, on ? kFeedbackColour : int16_t{0});
      shown = on;
    };
    StepEnd end = GroupStep(image1, [&](const DragInput& in, PointF w) {
      // Updated before the test, so the image follows the cursor even when the input does not end
      // the step.
      cursor = w;
      ValueHandle hit;
      PointF nearEnd{}, farEnd{};
      if (in.kind != DragInput::kLeft || !ElementEndAt(in, w, hit, nearEnd, farEnd)) return false;
      t = nearEnd;
      return true;
    });
    if (end == StepEnd::kQuit) return 1;
    if (end == StepEnd::kRestart) continue;
    if (steps == 1) {
      DragListApply(1, 1, members, r1, t, r1, r1, 0);
    } else {
      // Step 2: the group turns about the target until a click lands on an
      // element whose far end gives the direction.
      PointF p4{t.x + (r2.x - r1.x), t.y + (r2.y - r1.y)};
      DragCursorWarp(p4);
      Prompt(lines[2]);
      shown = false;
      auto image2 = [&](bool on) {
        if (!on && !shown) return;
        DragListApply(3, 0, members, r1, r2, t, p4, on ? kFeedbackColour : int16_t{0});
        shown = on;
      };
      end = GroupStep(image2, [&](const DragInput& in, PointF w) {
        if (in.kind != DragInput::kLeft) {
          if (geometry::PointDistanceF(w, t) >= kDegenerate) p4 = w;
          return false;
        }
        ValueHandle hit;
        PointF nearEnd{}, farEnd{};
        // Near and far are taken from the target t, so the direction runs to the end farther from
        // it. A far end on t itself would give none.
        if (!ElementEndAt(in, t, hit, nearEnd, farEnd) ||
            geometry::PointDistanceF(farEnd, t) < 0.001f)
          return false;
        p4 = farEnd;
        return true;
      });
      if (end == StepEnd::kQuit) return 1;
      if (end == StepEnd::kRestart) continue;
      DragListApply(3, 1, members, r1, r2, t, p4, 0);
    }
    GroupFileAccess(3, 0, &group, &element, segment);
    return 0;
  }
}

}  // namespace editing
