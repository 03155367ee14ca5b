// The view table, the world <-> screen transform, fitting and zooming, the
// window list with its layouts, redraws and the wheel zoom.
// The size bars and the second work file go through display/views/view_bridge.h
// until they are built. The previous view is the named area "before" of the
// store's area table (store/environment/drawing_attributes.h).
#include "display/views/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "display/views/areas.h"
#include "display/grading_overlay.h"
#include "display/draw/element_draw.h"
#include "display/input/operation_services.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "store/environment/drawing_attributes.h"
#include "display/views/view_bridge.h"
#include "display/views/view_state.h"
#include "platform/ui/window.h"
#include "display/input/input_state.h"
#include "display/views/real_size.h"
#include "store/elements/element_ops.h"
#include "store/environment/macro_state.h"
#include "display/panels/panels.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "display/views/world_screen_modes.h"
#include "display/views/window_list_modes.h"
#include "store/environment/view_file_modes.h"

namespace display {
// The namespace is inline, so what it declares is still found as a member of display, without
// naming core.
inline namespace core {

namespace {

// A factor above 1 zooms in, because ViewBoxAccess divides the box by it: at 1.3 a box 130 units
// wide becomes 100. Zooming out uses the reciprocal, so one turn each way restores the scale,
// within rounding and the scale limits.
constexpr float kWheelFactor = 1.3f;
constexpr float kWheelFactorCtrl = 2.0f;
constexpr int16_t kMiddleFitBand = 73;  // pixels above the client bottom where a middle click fits

// Two numberings meet here. A slot is the place in the arrays that holds a window's rectangle, box
// and settings; a window number is a position in table.windowSlot, which names the slot. Slots
// count from 1, hence the extra array element, and slot 0 stands for no window.
struct ViewState {
  ViewTable table;
  bool scrollEnabled = true;
  bool scrollBusy = false;
  ViewSurroundRedraw surround = nullptr;
  // Per slot: the box the window was asked to show, and the box shown for it
  // (the fit of that box into the window's rectangle).
  geometry::BoundBox wanted[kViewSlotMax + 1];
  // While this equals the table's box, that box came from SlotFit and `wanted` still applies.
  // WantedBox depends on the two being written together.
  geometry::BoundBox shown[kViewSlotMax + 1];
};

// Sets every bit of the size masks, so all sizes are shown, and assigns work file 1 to each slot.
void TableClear(ViewTable& t) {
  t = ViewTable{};
  for (int s = 0; s <= kViewSlotMax; ++s) {
    t.gridStep[s] = {5.0f, 5.0f};
    t.displayMode[s] = 1;
    std::fill(t.sizesShown[s], t.sizesShown[s] + kSizeWords, uint16_t{0xFFFF});
  }
}

// No box asked for yet: every slot shows what its table entry holds.
void WantedForget(ViewState& v) {
  // NaN compares unequal even to itself, so SameBox fails for every slot until SlotFit has filled
  // it, and WantedBox falls back to the table's box.
  const float none = std::numeric_limits<float>::quiet_NaN();
  for (int s = 0; s <= kViewSlotMax; ++s) v.shown[s] = v.wanted[s] = {none, none, none, none};
}

// The table starts cleared with every size shown, before any start-up code
// has arranged the windows.
ViewState& Views() {
  // Built once, on first use, and afterwards changed in place, so references taken from it keep
  // pointing at the live state.
  static ViewState state = [] {
    ViewState v;
    TableClear(v.table);
    WantedForget(v);
    return v;
  }();
  return state;
}

// Cuts toward zero: 4.9 gives 4 and -4.9 gives -4.
int16_t Trunc16(double v) { return static_cast<int16_t>(std::trunc(v)); }

// Exact comparison is enough, since SlotFit stores the same values in both places. One differing
// coordinate means that the table's box was written by other code.
bool SameBox(const geometry::BoundBox& a, const geometry::BoundBox& b) {
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}

// The box a window was asked to show. A new rectangle (another layout, a
// changed window size) fits this box anew, so that going to another
// rectangle and back shows the same view; a box that a refit of the shown
// one would give grows or shrinks with every change. A box set from outside
// (a restored view state) is taken as it stands.
geometry::BoundBox WantedBox(int16_t slot) {
  // For example, a wanted box of 100 x 100 in a 200 x 100 pixel window is shown as 200 x 100. If
  // the window becomes 100 x 200 pixels, fitting the wanted box gives 100 x 200, while fitting the
  // shown one would give 200 x 400.
  const ViewState& v = Views();
  return SameBox(v.shown[slot], v.table.world[slot]) ? v.wanted[slot] : v.table.world[slot];
}

// The window's box and scale become the fit of `box` into its rectangle.
void SlotFit(int16_t slot, const geometry::BoundBox& box) {
  ViewState& v = Views();
  ViewTable& t = v.table;
  geometry::BoundBox out;
  float scale = 0;
  // An empty rectangle cannot be fitted; the slot then keeps its former box, scale and wanted box.
  if (ViewBoxFit(t.rect[slot], box, &out, &scale) == 0) {
    v.wanted[slot] = box;
    t.world[slot] = out;
    v.shown[slot] = out;
    t.scale[slot] = scale;
  }
}

// The previous view is the named area "before", so it is saved with the
// work file like every other area.
constexpr char kPreviousName[12] = {'b', 'e', 'f', 'o', 'r', 'e', ' ', ' ', ' ', ' ', ' ', ' '};
// Bounds both the search and the adding of entries to the area table.
constexpr int kAreaMax = 120;

int PreviousIndex() {
  AreaTable& areas = AreaTableMain();
  // The count comes from a table shared with other code, so it is clamped before it limits the
  // loop. A name matches only if all twelve bytes do, padding blanks included.
  const int count = std::clamp<int>(areas.count, 0, kAreaMax);
  for (int i = 0; i < count; ++i)
    if (std::memcmp(areas.names[i], kPreviousName, sizeof kPreviousName) == 0) return i;
  return -1;
}

// Leaves *box untouched when no previous view is stored.
bool PreviousGet(geometry::BoundBox* box) {
  const int i = PreviousIndex();
  if (i < 0) return false;
  const AreaTable& areas = AreaTableMain();
  *box = {areas.boxes[i][0], areas.boxes[i][1], areas.boxes[i][2], areas.boxes[i][3]};
  return true;
}

// Window 1's box before any box change is kept as the previous view.
void PreviousRemember() {
  // The box kept is that of window 1, even if another window is about to change.
  const int16_t slot = ViewSlotOf(1);
  if (slot == 0) return;
  const geometry::BoundBox& box = Views().table.world[slot];
  AreaTable& areas = AreaTableMain();
  int i = PreviousIndex();
  if (i < 0) {
    if (areas.count < 0) areas.count = 0;
    if (areas.count >= kAreaMax) return;  // a full area table keeps no previous view
    // An entry is appended only when the name is not there yet. Later calls overwrite its box, so
    // repeated zooming does not fill the table.
    i = areas.count++;
    std::memcpy(areas.names[i], kPreviousName, sizeof kPreviousName);
  }
  areas.boxes[i][0] = box.xmin;
  areas.boxes[i][1] = box.ymin;
  areas.boxes[i][2] = box.xmax;
  areas.boxes[i][3] = box.ymax;
}

// The order matters: fitting first would store the new box as the previous view. Layout changes
// and swaps call SlotFit directly and so leave the previous view alone.
void SlotBoxSet(int16_t slot, const geometry::BoundBox& box) {
  PreviousRemember();
  SlotFit(slot, box);
}

// Renumbers the windows by size and makes *window follow the slot it named. With slot 1 at 300 x
// 200 and slot 2 at 400 x 300, the keys are 500 and 700, so slot 2 becomes window 1, and a caller
// that held window 2 for it gets 1 back.
void Resort(int16_t* window) {
  ViewTable& t = Views().table;
  // The slot is looked up before the list is rewritten, as the old number means nothing
  // afterwards. If it named no slot, the caller gets window 1.
  const int16_t handled =
      (window && *window >= 1 && *window <= t.viewCount) ? t.windowSlot[*window] : 0;
  // Sorting starts from plain slot order, so the result does not depend on the former numbering.
  // Entries past the count become 0, which ViewSlotOf reports as no window.
  for (int16_t n = 1; n <= kViewSlotMax; ++n) t.windowSlot[n] = n <= t.viewCount ? n : 0;
  auto key = [&](int16_t slot) {
    const ViewRect& r = t.rect[slot];
    return (r.right - r.left) + (r.bottom - r.top);
  };
  // Largest first; windows of equal size keep their slot order.
  std::stable_sort(t.windowSlot + 1, t.windowSlot + 1 + t.viewCount,
                   [&](int16_t a, int16_t b) { return key(a) > key(b); });
  if (window) {
    *window = 1;
    for (int16_t n = 1; n <= t.viewCount; ++n)
      if (handled != 0 && t.windowSlot[n] == handled) *window = n;
  }
}

// The wanted and shown boxes travel with the table's box; without them WantedBox would compare
// against the slot's former contents. The window list and the current slot are left to the caller.
void SlotCopy(int16_t to, int16_t from) {
  ViewState& v = Views();
  ViewTable& t = v.table;
  v.wanted[to] = v.wanted[from];
  v.shown[to] = v.shown[from];
  t.rect[to] = t.rect[from];
  t.world[to] = t.world[from];
  t.scale[to] = t.scale[from];
  t.gridMode[to] = t.gridMode[from];
  t.gridOrigin[to] = t.gridOrigin[from];
  t.gridStep[to] = t.gridStep[from];
  std::memcpy(t.sizesShown[to], t.sizesShown[from], sizeof t.sizesShown[to]);
  t.displayMode[to] = t.displayMode[from];
}

// Accepts two opposite corners in either order, as a dragged rectangle may start at any of them.
ViewRect Normalised(const int16_t* r) {
  return ViewRect{std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]),
                  std::max(r[1], r[3])};
}

// All four edges belong to the rectangle.
bool Contains(const ViewRect& r, int16_t x, int16_t y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Moves the window's box by (dx, dy) through a box change (mode 2).
void Pan(int16_t window, float dx, float dy) {
  float box[4];
  float scale = 0;
  if (ViewBoxAccess(kBoxRead, window, box, &scale) != 0) return;
  float moved[4] = {box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy};
  // Going through ViewBoxAccess also records the previous view. The size is unchanged, so the
  // refit keeps the scale apart from rounding.
  ViewBoxAccess(kBoxSet, window, moved, &scale);
}

// The order of the calls is the order of painting: the grid goes before the elements, the area and
// plot frames after them, and the image tracing is given the window both first and last.
void DrawWindow(int16_t window) {
  // The macro's marks come with the feature that draws them.
  bridge::ImageTracePaint(window);
  GridDraw(window, 4);
  ViewDrawElements(display::kDrawEverything, window, 0, -1);
  if (AreaTableMain().second == 1) AreaFrameDraw(window, 0, 8);
  PlotFramesDraw(window);
  bridge::ViewDrawn(window);
  bridge::ImageTraceFinish(window);
}

}  // namespace

// Hands out the live table, not a copy. A box written through it takes effect without SlotFit, and
// WantedBox then treats it as the wanted one.
ViewTable& ViewTableCurrent() { return Views().table; }

void ViewPreviousForget() {
  AreaTable& areas = AreaTableMain();
  const int i = PreviousIndex();
  if (i < 0) return;
  // Later entries move down by one to close the gap and keep their order, so an index into the
  // area table held from before may name another area.
  for (int j = i; j + 1 < areas.count; ++j) {
    std::memcpy(areas.names[j], areas.names[j + 1], sizeof areas.names[j]);
    std::memcpy(areas.boxes[j], areas.boxes[j + 1], sizeof areas.boxes[j]);
  }
  --areas.count;
}

// Returns 0 for a window that does not exist, including a list entry outside the slot range, so
// callers must test the result before indexing with it.
int16_t ViewSlotOf(int16_t window) {
  const ViewTable& t = Views().table;
  if (window < 1 || window > t.viewCount || window > kViewSlotMax) return 0;
  const int16_t slot = t.windowSlot[window];
  return (slot >= 1 && slot <= kViewSlotMax) ? slot : 0;
}

// Pairs the lower left corner of the current slot's rectangle with the lower left corner of its
// box. A slot out of range is clamped, and a scale not above 0 is replaced by 1, so a transform is
// returned even before a window has been selected.
ViewTransform ViewTransformCurrent() {
  const ViewTable& t = Views().table;
  const int16_t slot = std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax);
  const ViewRect& r = t.rect[slot];
  const geometry::BoundBox& w = t.world[slot];
  return ViewTransform{double(r.left), double(r.bottom), double(w.xmin), double(w.ymin),
                       t.scale[slot] > 0 ? double(t.scale[slot]) : 1.0};
}

// Mode 1 converts world to pixels; other modes convert pixels to world. Both work on the current
// slot, so the window concerned must have been selected first.
void ViewWorldToScreen(int16_t mode, geometry::PointF* world, int16_t screen[2]) {
  if (mode == 1) {
    ViewTransformApply(ViewTransformCurrent(), world->x, world->y, screen);
  } else {
    const ViewTable& t = Views().table;
    const int16_t slot = std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax);
    const ViewRect& r = t.rect[slot];
    const geometry::BoundBox& w = t.world[slot];
    const double s = t.scale[slot] > 0 ? t.scale[slot] : 1.0;
    // Scale is world units per pixel, and screen y grows downward, hence the subtraction for y.
    // With left 10, bottom 510, scale 0.5 and a box starting at (100, 200), pixel (30, 490) gives
    // x = 20 * 0.5 + 100 = 110 and y = 200 + 20 * 0.5 = 210.
    world->x = static_cast<float>((double(screen[0]) - r.left) * s + w.xmin);
    world->y = static_cast<float>(w.ymin - (double(screen[1]) - r.bottom) * s);
  }
}

int16_t ViewBoxFit(const ViewRect& rect, const geometry::BoundBox& in, geometry::BoundBox* out,
                   float* scale) {
  const double w = rect.right - rect.left;
  const double h = rect.bottom - rect.top;
  // Returns before writing the outputs, so the caller's values survive a failed fit.
  if (w <= 0 || h <= 0) return 1;
  const double sx = (double(in.xmax) - in.xmin) / w;
  const double sy = (double(in.ymax) - in.ymin) / h;
  // The larger scale makes the whole box visible, and the other direction is widened about the
  // centre. A box of 0..100 both ways in 200 x 100 pixels has scales 0.5 and 1; 1 is taken, and
  // the result is -50..150 by 0..100.
  double s = sx >= sy ? sx : sy;
  // The limits apply after the choice: a box without extent gets the smallest scale instead of
  // zero, and a box too large for kScaleMax is shown only in part, around its centre.
  if (s <= kScaleMin) s = kScaleMin;
  if (s >= kScaleMax) s = kScaleMax;
  const double cx = (double(in.xmin) + in.xmax) / 2;
  const double cy = (double(in.ymin) + in.ymax) / 2;
  out->xmin = static_cast<float>(cx - w * s / 2);
  out->xmax = static_cast<float>(cx + w * s / 2);
  out->ymin = static_cast<float>(cy - h * s / 2);
  out->ymax = static_cast<float>(cy + h * s / 2);
  *scale = static_cast<float>(s);
  return 0;
}

// Returns 1 for an unknown window, an unknown mode or a zoom factor out of range, with nothing
// changed. The modes that change the box go through SlotBoxSet, so they record the previous view
// and fit the box to the window.
int16_t ViewBoxAccess(int16_t mode, int16_t window, float* boxOrPoint, float* value) {
  const int16_t slot = ViewSlotOf(window);
  if (slot == 0) return 1;
  ViewTable& t = Views().table;
  const geometry::BoundBox cur = t.world[slot];
  switch (mode) {
    case kBoxRead:
      boxOrPoint[0] = cur.xmin;
      boxOrPoint[1] = cur.ymin;
      boxOrPoint[2] = cur.xmax;
      boxOrPoint[3] = cur.ymax;
      *value = t.scale[slot];
      return 0;
    case kBoxSet: {
      geometry::BoundBox box;
      BoxExtend(2, boxOrPoint, 2, &box);
      SlotBoxSet(slot, box);
      return 0;
    }
    case kBoxExtent: {
      // The extent comes from the work file this window shows, and is only read; the caller sets
      // it in a second call.
      const float* e = store::DrawingExtent(t.displayMode[slot] == 1 ? 1 : 2);
      std::copy(e, e + 4, boxOrPoint);
      return 0;
    }
    // A scale of almost zero is reported as 1, so that the caller can divide by it.
    case kBoxScale: *value = t.scale[slot] <= 0.00001f ? 1.0f : t.scale[slot]; return 0;
    case kBoxZoom:
    case kBoxRealSize:
    case kBoxZoomAt: {
      const double f = *value;
      // Written as a negated range test so that NaN is refused too.
      if (!(f >= kZoomFactorMin && f <= kZoomFactorMax)) return 1;
      double cx = (double(cur.xmin) + cur.xmax) / 2, cy = (double(cur.ymin) + cur.ymax) / 2;
      double hw = (double(cur.xmax) - cur.xmin) / 2, hh = (double(cur.ymax) - cur.ymin) / 2;
      // Plain zoom keeps the box's centre and ignores the point; the other two modes centre on the
      // point given.
      if (mode != kBoxZoom) {
        cx = boxOrPoint[0];
        cy = boxOrPoint[1];
      }
      // The extent comes from the window's pixel size instead of its present box, so the outcome
      // does not depend on the zoom before it.
      if (mode == kBoxRealSize) {
        const ViewRect& r = t.rect[slot];
        hw = double(r.right - r.left) * RealSizeScale();
        hh = double(r.bottom - r.top) * RealSizeScale();
      }
      // Dividing by the factor zooms in above 1: at 2, a box 100 wide becomes 50 wide about the
      // centre.
      const geometry::BoundBox box{static_cast<float>(cx - hw / f), static_cast<float>(cy - hh / f),
                                   static_cast<float>(cx + hw / f),
                                   static_cast<float>(cy + hh / f)};
      SlotBoxSet(slot, box);
      return 0;
    }
    default: return 1;
  }
}

// Redraws one window, or all of them for window 0, after the box change the mode asks for. The
// sign of the mode is ignored, and a mode without a case redraws the box as it is. Modes 2, 7 and
// 12 read boxOrPoints, so it must not be null for them.
int16_t ViewRedraw(int16_t mode, int16_t window, float* boxOrPoints, float factor) {
  ViewTable& t = Views().table;
  const int16_t m = static_cast<int16_t>(mode < 0 ? -mode : mode);
  int16_t first = window, last = window;
  if (window == 0) {
    first = 1;
    last = t.viewCount;
    ScreenCellsClear(0, 0, 0, 0);
  }
  for (int16_t n = first; n <= last; ++n) {
    if (ViewSlotOf(n) == 0) continue;
    // A redraw starts from the background: what the window showed before
    // (another box, the start picture) must not stay under the new picture,
    // unless the image tracing's picture covers the window.
    if ((m != 13 || PreviousIndex() >= 0) && bridge::ImageTraceEraseCheck(n) != 0)
      ViewWindowRedraw(n);
    float box[4] = {0, 0, 0, 0};
    float scale = 0;
    switch (m) {
      case 2: ViewBoxAccess(kBoxSet, n, boxOrPoints, &scale); break;
      // Fits the drawing: the extent is read into the local box and then set, each window using
      // its own work file.
      case 3:
        ViewBoxAccess(kBoxExtent, n, box, &scale);
        ViewBoxAccess(kBoxSet, n, box, &scale);
        break;
      case 4:
        scale = 2.0f;
        ViewBoxAccess(kBoxZoom, n, box, &scale);
        break;
      case 5:
        scale = 0.5f;
        ViewBoxAccess(kBoxZoom, n, box, &scale);
        break;
      case 6:
        scale = factor;
        ViewBoxAccess(kBoxZoom, n, box, &scale);
        break;
      // The box moves against the drag so that the picture follows it: from x = 10 to x = 30 the
      // box shifts by -20, and the contents appear 20 units further right.
      case 7: Pan(n, -(boxOrPoints[2] - boxOrPoints[0]), -(boxOrPoints[3] - boxOrPoints[1])); break;
      case 8:
      case 9:
      case 10:
      case 11: {
        ViewBoxAccess(kBoxRead, n, box, &scale);
        // Steps of half a window: 8 toward smaller y, 9 toward larger x, 10 toward smaller x, 11
        // toward larger y. A box of 0..100 in y becomes -50..50 in mode 8.
        const float hw = (box[2] - box[0]) / 2, hh = (box[3] - box[1]) / 2;
        if (m == 8) Pan(n, 0, -hh);
        if (m == 9) Pan(n, hw, 0);
        if (m == 10) Pan(n, -hw, 0);
        if (m == 11) Pan(n, 0, hh);
        break;
      }
      case 12:
        scale = factor;
        ViewBoxAccess(kBoxRealSize, n, boxOrPoints, &scale);
        break;
      case 13: {
        geometry::BoundBox previous;
        // Without a previous view the window's drawing step is skipped as well.
        if (!PreviousGet(&previous)) continue;
        // The stored box is copied out before it is set, because setting it stores window 1's
        // present box in its place. For window 1, calling the mode twice therefore returns to the
        // view it started from.
        const float corners[4] = {previous.xmin, previous.ymin, previous.xmax, previous.ymax};
        if (boxOrPoints) std::copy(corners, corners + 4, boxOrPoints);
        float copy[4] = {corners[0], corners[1], corners[2], corners[3]};
        ViewBoxAccess(kBoxSet, n, copy, &scale);
        break;
      }
      default: break;
    }
    DrawWindow(n);
  }
  return 0;
}

// The handler is called near the end of each ViewWindowRedraw; a null pointer switches it off.
void ViewSurroundRedrawSet(ViewSurroundRedraw handler) { Views().surround = handler; }

int16_t ViewSelect(int16_t window) {
  ViewTable& t = Views().table;
  const int16_t slot = ViewSlotOf(window);
  // Selecting also tells the store which work file is drawn, so that it matches the window.
  if (slot != 0) {
    t.currentSlot = t.drawSlot = slot;
    store::ViewModeFlagIo(store::kDrawnFileSet, t.displayMode[slot], 0);
  } else {
    // An unknown window keeps the current slot, or picks window 1's if none was set. The result is
    // 0 in this case too, so it does not tell whether the window exists.
    if (t.currentSlot == 0) t.currentSlot = ViewSlotOf(1) != 0 ? ViewSlotOf(1) : 1;
    t.drawSlot = t.currentSlot;
  }
  return 0;
}

int16_t ViewWindowManage(int16_t mode, int16_t* window, int16_t* rectOrPoint, int16_t* found) {
  ViewTable& t = Views().table;
  // Modes 1, 2 and 4 need an existing window. Mode 3 creates one, and 5 and 6 only write the
  // number or the count, so they accept whatever *window holds.
  if (mode < 3 || mode == 4) {
    if (ViewSlotOf(*window) == 0) return 1;
  }
  switch (mode) {
    case 1: {
      const ViewRect& r = t.rect[ViewSlotOf(*window)];
      rectOrPoint[0] = r.left;
      rectOrPoint[1] = r.top;
      rectOrPoint[2] = r.right;
      rectOrPoint[3] = r.bottom;
      return 0;
    }
    case 2: {
      const int16_t slot = ViewSlotOf(*window);
      const ViewRect old = t.rect[slot];
      // The old frame is painted over in the background colour while its rectangle is still known.
      ScreenRectFrame(old.left, old.top, old.right, old.bottom, 0);
      const geometry::BoundBox wanted = WantedBox(slot);
      t.rect[slot] = Normalised(rectOrPoint);
      SlotFit(slot, wanted);
      bridge::SizeBarForget(slot);
      // The new size may change the order of the windows, so the caller's number is updated along
      // with the list.
      Resort(window);
      return 0;
    }
    case 3: {
      // Refused when the new count would pass either the table's own limit or the size of the
      // arrays.
      if (t.viewCount + 1 > t.maxViewCount || t.viewCount + 1 > kViewSlotMax) return 1;
      // A window needs width and height: an empty rectangle cannot be fitted.
      const ViewRect wanted = Normalised(rectOrPoint);
      if (wanted.right <= wanted.left || wanted.bottom <= wanted.top) return 1;
      const int16_t slot = static_cast<int16_t>(t.viewCount + 1);
      // The new window takes its box and sizes from slot 1, which need not be window 1 once the
      // list has been sorted. ViewLayoutArrange prepares slot 1 for this reason.
      const geometry::BoundBox first = WantedBox(1);
      t.rect[slot] = wanted;
      t.world[slot] = t.world[1];
      SlotFit(slot, first);
      std::memcpy(t.sizesShown[slot], t.sizesShown[1], sizeof t.sizesShown[slot]);
      t.gridMode[slot] = 0;
      t.gridOrigin[slot] = {0, 0};
      t.gridStep[slot] = {5.0f, 5.0f};
      t.displayMode[slot] = 1;
      bridge::SizeBarForget(slot);
      t.viewCount = slot;
      // The list returns to plain slot order here, without sorting by size, so the new window gets
      // the highest number and the others may be renumbered.
      for (int16_t n = 1; n <= kViewSlotMax; ++n) t.windowSlot[n] = n <= t.viewCount ? n : 0;
      *window = t.viewCount;
      return 0;
    }
    case 4: {
      const int16_t slot = ViewSlotOf(*window);
      bridge::SizeBarForget(slot);
      // Later slots move down by one so that slots 1 to viewCount stay in use without a gap.
      // Removing slot 2 of three copies slot 3 into it and leaves a count of 2.
      for (int16_t s = slot; s < t.viewCount; ++s) SlotCopy(s, static_cast<int16_t>(s + 1));
      --t.viewCount;
      // A selection beyond the new last slot moves to that slot, but not below 1.
      if (t.currentSlot > t.viewCount) t.currentSlot = std::max<int16_t>(1, t.viewCount);
      if (t.drawSlot > t.viewCount) t.drawSlot = t.currentSlot;
      Resort(window);
      return 0;
    }
    // Windows are tried in list order, and the first that contains the point wins. With the list
    // sorted by size, the larger of two overlapping windows is found.
    case 5:
      for (int16_t n = 1; n <= t.viewCount; ++n) {
        if (Contains(t.rect[t.windowSlot[n]], rectOrPoint[0], rectOrPoint[1])) {
          *found = 1;
          *window = n;
          return 0;
        }
      }
      *found = 0;
      return 1;
    case 6: *found = t.viewCount; return 0;
    default: Resort(window); return 0;
  }
}

// Takes a slot, not a window number. A nonzero corner y marks a size bar in the upper left, which
// is left standing by filling an L shape. For a rectangle 0, 0, 400, 300 and a corner (60, 40),
// the fills cover y 40 to 300 at full width, then x 60 to 400 above that.
int16_t ViewBackgroundClear(int16_t slot) {
  if (slot < 1 || slot > kViewSlotMax) return 1;
  const ViewRect& r = Views().table.rect[slot];
  int16_t corner[2] = {0, 0};
  bridge::SizeBarCorner(slot, corner);
  if (corner[1] != 0) {
    ScreenRectFill(r.left, corner[1], r.right, r.bottom, 0);
    ScreenRectFill(corner[0], r.top, r.right, corner[1], 0);
  } else {
    ScreenRectFill(r.left, r.top, r.right, r.bottom, 0);
  }
  return 0;
}

// Erases and frames, without drawing elements; DrawWindow does that afterwards. An unknown window,
// or a table with at most one, takes the path that clears the whole screen area and goes through
// every window.
int16_t ViewWindowRedraw(int16_t window) {
  ViewState& v = Views();
  ViewTable& t = v.table;
  if (ViewSlotOf(window) == 0 || t.viewCount <= 1) {
    ScreenCellsClear(0, 0, 0, 0);
    for (int16_t n = 1; n <= t.viewCount; ++n) {
      const int16_t slot = t.windowSlot[n];
      if (t.displayMode[slot] == 0) continue;
      ViewBackgroundClear(slot);
      const ViewRect& r = t.rect[slot];
      // The frame colour tells the work files apart: -1 for work file 1 and 12 otherwise.
      ScreenRectFrame(r.left, r.top, r.right, r.bottom, t.displayMode[slot] == 1 ? -1 : 12);
    }
  } else {
    const ViewRect& r = t.rect[ViewSlotOf(window)];
    ScreenRectFill(r.left, r.top, r.right, r.bottom, 0);
    ScreenRectFrame(r.left, r.top, r.right, r.bottom,
                    t.displayMode[ViewSlotOf(window)] == 1 ? -1 : 12);
  }
  // The surroundings and the status panel are redrawn after the fills, which may have covered
  // them.
  if (v.surround != nullptr) v.surround();
  bridge::ImageTraceRedrawn(ViewSlotOf(window) != 0 ? window : int16_t{0});
  GradingStatusPanelRedraw();
  return 0;
}

// Layout 2 puts two windows side by side, 3 a large one at the right with two stacked at the left,
// 4 fills the drawing area without margins, and 5 adds a small window to those present. Other
// values give one window with margins. The rectangles are added in the order listed, which also
// decides the window numbers.
int16_t ViewLayoutArrange(int16_t layout) {
  ViewTable& t = Views().table;
  const ScreenMetrics& m = ScreenMetricsCurrent();
  const int16_t cw = m.clientWidth, top = m.drawTop, bottom = m.drawBottom, ch = m.clientHeight;
  const int16_t g = kLayoutMargin, gap = kLayoutGap;
  ViewRect rects[3];
  int count = 0;
  switch (layout) {
    case 2: {
      const int16_t xm = static_cast<int16_t>(cw / 2 - gap);
      rects[count++] = {g, static_cast<int16_t>(top + g), xm, static_cast<int16_t>(bottom - g)};
      rects[count++] = {static_cast<int16_t>(xm + gap), static_cast<int16_t>(top + g),
                        static_cast<int16_t>(cw - g), static_cast<int16_t>(bottom - g)};
      break;
    }
    case 3: {
      // The left column takes about a third of the width: a client width of 1200 gives 1200 / 3 +
      // 4 = 404.
      const int16_t x1 = Trunc16(cw / 3.0 + 4);
      const int16_t ym = static_cast<int16_t>(((top + g) + (bottom - g)) / 2 - gap);
      rects[count++] = {x1, static_cast<int16_t>(top + g), static_cast<int16_t>(cw - g),
                        static_cast<int16_t>(bottom - g)};
      rects[count++] = {g, static_cast<int16_t>(top + g), static_cast<int16_t>(x1 - gap), ym};
      rects[count++] = {g, static_cast<int16_t>(ym + gap), static_cast<int16_t>(x1 - gap),
                        static_cast<int16_t>(bottom - g)};
      break;
    }
    case 4: rects[count++] = {0, top, cw, bottom}; break;
    case 5:
      // A window of 140 x 136 pixels near the lower right corner, placed by the full client height
      // instead of the drawing area.
      rects[count++] = {static_cast<int16_t>(cw - 150), static_cast<int16_t>(ch - 200),
                        static_cast<int16_t>(cw - 10), static_cast<int16_t>(ch - 64)};
      break;
    default:
      rects[count++] = {g, static_cast<int16_t>(top + g), static_cast<int16_t>(cw - g),
                        static_cast<int16_t>(bottom - g)};
      break;
  }
  // Every window starts from window 1's former box and sizes: keep them in
  // slot 1 while the list is rebuilt.
  if (layout != 5) {
    const int16_t first = ViewSlotOf(1);
    // Copying must come before the count is cleared, since ViewSlotOf finds no window afterwards.
    // The slot's data stays readable, and kWindowAdd takes the box from it.
    if (first > 1) SlotCopy(1, first);
    t.viewCount = 0;
  }
  // Results are not checked: a rectangle without extent or a full table adds no window, so fewer
  // may be there than the layout lists.
  for (int i = 0; i < count; ++i) {
    int16_t n = 0, found = 0;
    int16_t r[4] = {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    ViewWindowManage(kWindowAdd, &n, r, &found);
  }
  // The former selection may name a slot that the new layout does not have.
  if (t.currentSlot > t.viewCount || t.currentSlot < 1) t.currentSlot = 1;
  if (t.drawSlot > t.viewCount || t.drawSlot < 1) t.drawSlot = t.currentSlot;
  // The view state keeps the client size the windows fit, so that a drawing
  // saved now and opened on another screen is arranged for that one.
  ViewStateKeptCurrent().layout[0] = cw;
  ViewStateKeptCurrent().layout[1] = ch;
  return 0;
}

// The rectangles stay in place and the contents change sides, so the order by size still holds and
// no new sort is needed. Nothing is drawn here.
int16_t ViewWindowsSwap(int16_t a, int16_t b) {
  const int16_t sa = ViewSlotOf(a), sb = ViewSlotOf(b);
  if (sa == 0 || sb == 0) return 0;
  ViewTable& t = Views().table;
  // Both boxes are taken before either slot is fitted, because the first fit overwrites what the
  // second would read.
  const geometry::BoundBox boxA = WantedBox(sa), boxB = WantedBox(sb);
  SlotFit(sa, boxB);
  SlotFit(sb, boxA);
  std::swap(t.sizesShown[sa], t.sizesShown[sb]);
  std::swap(t.displayMode[sa], t.displayMode[sb]);
  std::swap(t.gridMode[sa], t.gridMode[sb]);
  std::swap(t.gridOrigin[sa], t.gridOrigin[sb]);
  std::swap(t.gridStep[sa], t.gridStep[sb]);
  return 0;
}

// Switches the view's reaction to the wheel and middle button; the variable panel is asked before
// the flag is looked at.
int16_t ViewPageScrollEnable(int16_t flag) {
  Views().scrollEnabled = flag != 0;
  return 0;
}

// Code -11 zooms out, -12 zooms in and -13 is the middle click. Returns 0 once a view was handled
// and 1 otherwise, which includes wheel turns passed to a panel or to the macro pane. The tests
// run in order of precedence, from the variable panel to the windows.
int16_t ViewPageScroll(int16_t code, int16_t region, int16_t redraw) {
  int direction = 0;
  if (code == -11)
    direction = 1;
  else if (code == -12)
    direction = -1;
  else if (code != -13)
    return 1;
  const ScreenMetrics& m = ScreenMetricsCurrent();
  const InputState& in = InputStateCurrent();
  int16_t point[2] = {in.mouseX, in.mouseY};
  // A wheel turn over the variable panel pages its list; the caller still
  // has the code.
  if (direction != 0 && ScreenRegionHit(kRegionVariablePanel, point[0], point[1]) == 0 &&
      bridge::VariablePanelWheel(static_cast<int16_t>(direction)) == 0)
    return 1;
  ViewState& v = Views();
  if (!v.scrollEnabled) return 1;
  // Over the caller's own dialog or list the caller handles the code.
  if (region > 0 && ScreenRegionHit(region, point[0], point[1]) == 0) return 1;
  // A call that arrives while another is still at work is turned away, so the box is not changed
  // twice over.
  if (v.scrollBusy) return 1;
  v.scrollBusy = true;
  // The function returns from many places below; the destructor clears the flag at each of them.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{v.scrollBusy};

  // The macro pane at the bottom of the drawing area: the wheel scrolls
  // it; a middle click in it fits the drawing as one at the bottom would.
  bool paneRedraw = false;
  int16_t paneTop = 0, bar[4] = {};
  const store::MacroStateRecord& macro = store::MacroState();
  if (macro.mode == store::kMacroOn && macro.paneShown != 0 &&
      bridge::MacroPanePlace(&paneTop, bar)) {
    paneRedraw = true;
    if (point[1] >= paneTop) {
      const int16_t cells = static_cast<int16_t>(2 * m.cellHeight);
      if (direction != 0) {
        // Scrolling is done as a click on the pane's bar, two cell heights inside one end: from
        // bar[1] for code -11, from bar[3] for -12.
        const int16_t at[2] = {
            static_cast<int16_t>((bar[0] + bar[2]) / 2),
            static_cast<int16_t>(direction > 0 ? bar[1] + cells : bar[3] - cells)};
        bridge::MacroPaneBarClick(at);
        bridge::MacroPaneRedrawAsked();
        return 1;
      }
      point[0] = static_cast<int16_t>(m.clientWidth / 2);
      point[1] = static_cast<int16_t>(m.clientHeight - m.cellHeight);
    }
  }
  int16_t window = 0, found = 0;
  float scale = 0;
  if (direction == 0) {
    // Near the bottom, or anywhere while the second file is in use, the click fits the drawing
    // into window 1, whichever window is under the pointer.
    if (point[1] >= m.clientBottom - kMiddleFitBand || bridge::SecondFileInUse()) {
      const int16_t file = bridge::SecondFileInUse() ? 2 : 1;
      if (file == 1) PieceExtent(1);
      const float* e = store::DrawingExtent(file);
      float box[4] = {e[0], e[1], e[2], e[3]};
      window = 1;
      if (ViewBoxAccess(kBoxSet, 1, box, &scale) != 0) return 1;
    } else {
      if (ViewWindowManage(kWindowAtPoint, &window, point, &found) != 0) return 1;
      // Selection comes first, as the conversion to world coordinates uses the current slot.
      ViewSelect(window);
      geometry::PointF w;
      ViewWorldToScreen(kPixelsToWorld, &w, point);
      float centre[2] = {w.x, w.y};
      // A factor of 1 keeps the size and moves only the centre, so a middle click brings the
      // clicked point to the middle of the window.
      scale = 1.0f;
      ViewBoxAccess(kBoxZoomAt, window, centre, &scale);
    }
  } else {
    if (ViewWindowManage(kWindowAtPoint, &window, point, &found) != 0) return 1;
    ViewSelect(window);
    const bool ctrl = KeyStateGet(1) == 1;
    float factor = direction < 0 ? (ctrl ? kWheelFactorCtrl : kWheelFactor)
                                 : (ctrl ? 1.0f / kWheelFactorCtrl : 1.0f / kWheelFactor);
    // Zooming out keeps the centre of the view and does not look at the pointer's position;
    // zooming in centres on the point under it.
    if (factor <= 1.0f) {
      float unused[4] = {0, 0, 0, 0};
      ViewBoxAccess(kBoxZoom, window, unused, &factor);
    } else {
      geometry::PointF w;
      ViewWorldToScreen(kPixelsToWorld, &w, point);
      float centre[2] = {w.x, w.y};
      ViewBoxAccess(kBoxZoomAt, window, centre, &factor);
      const ViewRect& r = Views().table.rect[ViewSlotOf(window)];
      const platform::ui::Hwnd main = store::ScreenWindow();
      if (main != 0) {
        // The point zoomed at now lies in the middle of the window, so the pointer is moved there
        // too, and further turns keep zooming at the same place. The position is converted because
        // the cursor is set in screen coordinates.
        const platform::ui::Point c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        platform::ui::CursorPosSet(platform::ui::ClientToScreen(main, c));
      }
    }
  }
  // With another value the box is changed but not drawn, and the caller has to redraw.
  if (redraw == 1) ViewRedraw(kRedrawAsIs, window, nullptr, 0);
  if (paneRedraw) bridge::MacroPaneRedrawAsked();
  return 0;
}

int16_t ScreenScaleRect(int16_t a, int16_t b, int16_t c, int16_t d, int16_t out[4]) {
  const double s = ScreenMetricsCurrent().interfaceScale;
  // Products are cut, not rounded: at a scale of 1.5, a value of 7 gives 10.
  out[0] = Trunc16(a * s);
  out[1] = Trunc16(b * s);
  out[2] = Trunc16(c * s);
  out[3] = Trunc16(d * s);
  return 0;
}

// Leaves the surround handler registered. The windows have to be arranged again afterwards, as the
// reset on a new drawing does with ViewLayoutArrange.
void ViewTableReset() {
  ViewState& v = Views();
  TableClear(v.table);
  WantedForget(v);
  ViewStateKeptCurrent() = ViewStateKept{};
  v.scrollEnabled = true;
  v.scrollBusy = false;
}

// The reverse of ViewSlotOf for the current slot. Returns 0 when no slot is selected or no listed
// window uses it.
int16_t ViewWindowOfCurrentSlot() {
  const ViewTable& t = Views().table;
  if (t.currentSlot == 0) return 0;
  for (int16_t n = 1; n <= t.viewCount && n <= kViewSlotMax; ++n)
    if (ViewSlotOf(n) == t.currentSlot) return n;
  return 0;
}

}  // namespace core
}  // namespace display
