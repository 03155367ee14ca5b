// The drag outline (segments collected as screen points and drawn as one
// inverting polyline, so a second drawing erases it), the grid of each view
// window with the snapping of points to it, picture elements painted
// through quarnel/, and the clean-up of temporary picture copies.
//
// The message of a full drag outline comes from the message lookups; the
// pictures are painted by quarnel/picture_paint.h. Their working copies live in the system
// folder (files/device_settings.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "files/device_settings.h"
#include "platform/paths.h"
#include "platform/ui/gdi.h"
#include "quarnel/picture_paint.h"
#include "messages/message_text.h"
#include "store/screen_services.h"
#include "display/views/world_screen_modes.h"
#include "display/input/drag_feedback_modes.h"
#include "display/draw/draw_pass_modes.h"

namespace display {
// Draws what lies over or beside the plain elements: the drag outline, the window grids and
// pictures. The outline gathers screen points in one shared buffer and must be started, filled and
// closed before it is drawn, because closing writes the end marker. The grid functions turn window
// numbers into slots and work on the grid settings of the current view table, which snapping reads
// as well. Pictures are tested against the drawing box in world units first, and only then turned
// into pixels and painted from a file in the picture folder.
inline namespace draw {

namespace {

namespace ui = platform::ui;
using geometry::PointF;

// The count is of stored points, lift markers included and the end marker excluded. It survives
// closing, so the same outline can be drawn repeatedly.
struct DragState {
  int16_t collecting = 0;
  int32_t count = 0;
  std::vector<int16_t> points;  // (x, y) pairs, room for kDragPointsMax and the end marker
};

DragState& Drag() {
  static DragState state;
  if (state.points.empty()) {
    // Room for a segment added at the limit and the end marker behind it.
    state.points.assign(2 * (kDragPointsMax + 4), 0);
    state.points[0] = state.points[1] = kPolylineEnd;
  }
  return state;
}

// Checks no bound; DragFeedback compares the count with the limit before it adds a segment.
void DragPut(DragState& d, int16_t x, int16_t y) {
  d.points[2 * d.count] = x;
  d.points[2 * d.count + 1] = y;
  ++d.count;
}

// A step divided by the view scale is its size in pixels: a step of 8 at scale 2 gives 4 pixels,
// too fine for dots.
constexpr double kDotStepMinPixels = 5.0;
constexpr int kPictureInset = 2;
constexpr double kPictureRatioMax = 100.0;
constexpr double kPictureRatioMin = 0.01;
constexpr int kPictureNameMax = 255;

// The grid lines of one axis: first line g, count k.
void GridAxis(double lo, double hi, double origin, double step, double* first, int* count) {
  // Truncation goes toward the origin, so the result can lie on either side of lo. With origin 0
  // and step 5, lo 7 gives 5 and lo -7 gives -5; the next line moves only the first one on, to 10.
  double g = std::trunc((lo - origin) / step) * step + origin;
  if (!(g > lo)) g += step;
  int k = static_cast<int>(std::trunc((hi - g) / step)) + 1;
  // A line exactly on hi is dropped, as one on lo was. For 0 to 10 with step 2.5 the first line is
  // 2.5, four lines are counted, the fourth falls on 10, and three remain.
  if (!(g + (k - 1) * step < hi)) --k;
  *first = g;
  *count = std::max(k, 0);
}

// The window numbers a call names: 0 every window, above the count none.
std::vector<int16_t> Windows(int16_t window) {
  std::vector<int16_t> list;
  const int16_t count = ViewTableCurrent().viewCount;
  if (window == 0) {
    for (int16_t w = 1; w <= count; ++w) list.push_back(w);
  } else if (window >= 1 && window <= count) {
    list.push_back(window);
  }
  return list;
}

ui::Point PixelOf(double x, double y) {
  PointF p{static_cast<float>(x), static_cast<float>(y)};
  int16_t s[2] = {0, 0};
  ViewWorldToScreen(kWorldToPixels, &p, s);
  return ui::Point{s[0], s[1]};
}

// A stored picture name is a plain file name in the system folder; anything
// that would reach another folder is refused.
bool PictureName(const int16_t* record, std::string* name) {
  const int16_t length = record[4];
  if (length <= 0 || length > kPictureNameMax) return false;
  // The name follows the five leading shorts of the record, the last of which is its length.
  const char* bytes = reinterpret_cast<const char*>(record) + 10;
  name->assign(bytes, static_cast<size_t>(length));
  // The cut comes before the checks, so they see the same text that a C string of the name would
  // give.
  const size_t nul = name->find('\0');
  if (nul != std::string::npos) name->resize(nul);
  if (name->empty() || *name == "." || *name == "..") return false;
  return name->find('/') == std::string::npos && name->find('\\') == std::string::npos;
}

// The system folder (device folder 19) holds the working copies the picture
// commands and pattern loads make. Unset, the current folder stands in.
std::filesystem::path PictureFolder() {
  const std::string folder = files::DeviceFolder(files::kSystemFolder);
  if (!folder.empty()) return platform::NativePath(folder);
  // With the error code a failed lookup yields an empty path instead of an exception.
  std::error_code ec;
  return std::filesystem::current_path(ec);
}

}  // namespace

// ---- drag outline -----------------------------------------------------------

int16_t DragFeedback(int16_t mode, const int16_t* segment) {
  DragState& d = Drag();
  switch (mode) {
    case 1:
      d.collecting = 1;
      d.count = 0;
      return 0;
    case 2: {
      if (d.collecting == 0 || segment == nullptr) return 0;
      // The test precedes the add, so a detached segment at kDragPointsMax - 1 still stores three
      // points and leaves the count at kDragPointsMax + 2. The end marker then goes to that index,
      // within the four spare points.
      if (d.count >= kDragPointsMax) {
        // A full buffer: no outline at all rather than a partial one.
        if (const char* text = messages::MessageTextGet(messages::kCategoryFiles, "vdrag1"))
          ScreenTextAtCell(15, 42, 1, text, 20);
        if (d.count > 0)
          d.points[2 * (d.count - 1)] = d.points[2 * (d.count - 1) + 1] = kPolylineEnd;
        d.points[0] = d.points[1] = kPolylineEnd;
        // With collecting off, later adds return at once, so the message appears once per drag.
        d.collecting = 0;
        d.count = 0;
        return 0;
      }
      // A segment starting at the last stored point adds only its end. (0,0)-(10,0) followed by
      // (10,0)-(10,5) stores three points; a detached second segment would add a lift marker and
      // both its ends, making five.
      const bool joins = d.count > 0 && d.points[2 * (d.count - 1)] == segment[0] &&
                         d.points[2 * (d.count - 1) + 1] == segment[1];
      if (!joins) {
        if (d.count > 0) DragPut(d, kPolylineLift, kPolylineLift);
        DragPut(d, segment[0], segment[1]);
      }
      DragPut(d, segment[2], segment[3]);
      return 0;
    }
    case 3:
      // The marker is written behind the last point without being counted, so the count still
      // tells whether there is anything to draw.
      d.points[2 * d.count] = d.points[2 * d.count + 1] = kPolylineEnd;
      d.collecting = 0;
      return 0;
    case 4:
      if (d.count > 0) ScreenXorPolyline(d.points.data(), 16);
      return 0;
    default:
      d.collecting = 0;
      d.count = 0;
      d.points[0] = d.points[1] = kPolylineEnd;
      return 0;
  }
}

// ElementNameAssign asks this and draws no name label while segments are being collected.
bool DragFeedbackCollecting() { return Drag().collecting != 0; }
// The buffer is allocated once and keeps its size, so the pointer stays good, but the next drag
// overwrites the points behind it.
const int16_t* DragOutlinePoints() { return Drag().points.data(); }
int32_t DragOutlineCount() { return Drag().count; }

// ---- grid -------------------------------------------------------------------

int16_t ViewGridSet(int16_t mode, int16_t window, const float* values) {
  // Bad values are refused before any window is touched. The step minimum matters because drawing
  // and snapping divide by the step.
  if ((mode == 5 || mode == 6) && values == nullptr) return 0;
  if (mode == 5 && (values[0] < kGridStepMin || values[1] < kGridStepMin)) return 0;
  ViewTable& t = ViewTableCurrent();
  for (int16_t w : Windows(window)) {
    const int16_t slot = ViewSlotOf(w);
    if (slot < 1 || slot > kViewSlotMax) continue;
    // Mode 0 is no grid, 1 and 2 draw dots, 3 and 4 draw lines; 2 and 4 also make GridSnap pull
    // points to the grid.
    if (mode >= 0 && mode <= 4)
      t.gridMode[slot] = mode;
    else if (mode == 5)
      t.gridStep[slot] = PointF{values[0], values[1]};
    else if (mode == 6)
      t.gridOrigin[slot] = PointF{values[0], values[1]};
  }
  return 0;
}

// Colour 0 selects index 8 for dots but colour 0 for lines. Only the attribute colour is put back
// at the end; the draw mode and window selected for a line grid stay in force.
int16_t GridDraw(int16_t window, int16_t colour) {
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t savedColour = attrs.colour;
  ViewTable& t = ViewTableCurrent();
  for (int16_t w : Windows(window)) {
    const int16_t slot = ViewSlotOf(w);
    if (slot < 1 || slot > kViewSlotMax || t.gridMode[slot] == 0) continue;
    const geometry::BoundBox box = t.world[slot];
    const PointF origin = t.gridOrigin[slot], step = t.gridStep[slot];
    const double scale = t.scale[slot];
    // The step and the scale are divisors below, so a window with unusable settings is passed
    // over.
    if (step.x < kGridStepMin || step.y < kGridStepMin || scale <= 0.0) continue;
    double gx = 0, gy = 0;
    int kx = 0, ky = 0;
    GridAxis(box.xmin, box.xmax, origin.x, step.x, &gx, &kx);
    GridAxis(box.ymin, box.ymax, origin.y, step.y, &gy, &ky);
    if (t.gridMode[slot] <= 2) {
      // A finer dot grid would only grey the window out.
      if (step.x / scale < kDotStepMinPixels || step.y / scale < kDotStepMinPixels) break;
      const int16_t index = colour < 0 ? colour : static_cast<int16_t>(colour + 8);
      const ViewRect& r = t.rect[slot];
      for (int i = 0; i < kx; ++i) {
        const int16_t x =
            static_cast<int16_t>(std::trunc(r.left + (gx + i * step.x - box.xmin) / scale));
        for (int j = 0; j < ky; ++j) {
          // World y grows upward and pixel rows grow downward, hence the subtraction from the
          // bottom edge. Positions come from the index, not a running sum, so rounding does not
          // build up.
          const int16_t y =
              static_cast<int16_t>(std::trunc(r.bottom - (gy + j * step.y - box.ymin) / scale));
          ScreenPixelSet(x, y, index);
        }
      }
    } else {
      DrawModeSet(kDrawIntoView);
      ViewSelect(w);
      attrs.colour = colour == 0 ? 0 : 1;
      const double x0 = gx - step.x, x1 = gx + kx * step.x;
      const double y0 = gy - step.y, y1 = gy + ky * step.y;
      for (int j = 0; j < ky; ++j) {
        const float y = static_cast<float>(gy + j * step.y);
        PointF seg[2] = {{static_cast<float>(x0), y}, {static_cast<float>(x1), y}};
        // Every other line runs backwards and so starts on the side where the previous one ended.
        if (j % 2) std::swap(seg[0], seg[1]);
        SegmentDraw(seg);
      }
      for (int i = 0; i < kx; ++i) {
        const float x = static_cast<float>(gx + i * step.x);
        PointF seg[2] = {{x, static_cast<float>(y0)}, {x, static_cast<float>(y1)}};
        if (i % 2) std::swap(seg[0], seg[1]);
        SegmentDraw(seg);
      }
    }
  }
  attrs.colour = savedColour;
  return 0;
}

// Works on the current window and returns 0 whether or not the point moved.
int16_t GridSnap(PointF* point) {
  const ViewTable& t = ViewTableCurrent();
  const int16_t slot = std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax);
  if (t.gridMode[slot] != 2 && t.gridMode[slot] != 4) return 0;
  auto snap = [](double v, double origin, double step) {
    if (step <= 0.0) return v;
    double g = std::trunc((v - origin) / step) * step + origin;
    // The remainder decides between the two nearest lines. With origin 0 and step 5, 8 first gives
    // 5 with remainder 0.6 and moves on to 10; 7.5 has exactly 0.5 and stays at 5, the line nearer
    // the origin.
    const double f = (v - g) / step;
    if (std::fabs(f) > 0.5) g += f > 0 ? step : -step;
    return g;
  };
  point->x = static_cast<float>(snap(point->x, t.gridOrigin[slot].x, t.gridStep[slot].x));
  point->y = static_cast<float>(snap(point->y, t.gridOrigin[slot].y, t.gridStep[slot].y));
  return 0;
}

// ---- pictures ---------------------------------------------------------------

int16_t PictureElementDraw(int16_t kind, const float* data, const int16_t* record) {
  const double x1 = data[0], y1 = data[1], x2 = data[2], y2 = data[3];
  // The first corner is repeated at the end, so each of the four sides is a pair of neighbouring
  // points that SegmentDraw can take directly.
  const PointF sides[5] = {{data[0], data[1]},
                           {data[0], data[3]},
                           {data[2], data[3]},
                           {data[2], data[1]},
                           {data[0], data[1]}};
  DrawAttrs& attrs = DrawAttrsCurrent();
  auto frame = [&]() {
    for (int i = 0; i < 4; ++i) SegmentDraw(&sides[i]);
  };
  // Colour 9 draws just the outline, without testing the view or reading the picture name.
  if (attrs.colour == 9) {
    frame();
    return 0;
  }
  int16_t result = 0;
  for (int i = 0; i < 4; ++i) {
    // A copy, because SegmentClip shortens its segment in place. One side not wholly inside is
    // enough for result 1.
    float seg[4] = {sides[i].x, sides[i].y, sides[i + 1].x, sides[i + 1].y};
    if (SegmentClip(seg) != 0) result = 1;
  }
  const geometry::BoundBox view = DrawingBox();
  const geometry::BoundBox pic{
      static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
      static_cast<float>(std::max(x1, x2)), static_cast<float>(std::max(y1, y2))};
  const geometry::BoundBox vis{std::max(pic.xmin, view.xmin), std::max(pic.ymin, view.ymin),
                               std::min(pic.xmax, view.xmax), std::min(pic.ymax, view.ymax)};
  if (vis.xmin >= vis.xmax || vis.ymin >= vis.ymax) return 1;
  // With a drawing mode set, the call is only a test: the result tells whether the picture lies
  // wholly in the box, and nothing is painted.
  if (DrawModeGet() != 0) return result;
  auto pixels = [](const geometry::BoundBox& b) {
    // The upper left pixel comes from the smallest x and the largest y, since screen rows run
    // downward.
    const ui::Point a = PixelOf(b.xmin, b.ymax), c = PixelOf(b.xmax, b.ymin);
    return ui::Rect{a.x, a.y, c.x, c.y};
  };
  const ui::Rect picPx = pixels(pic), visPx = pixels(vis);
  const ui::Rect clip{visPx.left + kPictureInset, visPx.top + kPictureInset,
                      visPx.right - kPictureInset, visPx.bottom - kPictureInset};
  // The destination spans the whole picture and the clip only its visible part, so a cut picture
  // keeps its scale. A picture from pixel 100 to 300 cut at 200 has destination 102 to 298 and
  // clip 102 to 198.
  const ui::Rect dest{picPx.left + kPictureInset, picPx.top + kPictureInset,
                      picPx.right - kPictureInset, picPx.bottom - kPictureInset};
  // World boxes give the same ratios as their pixel rectangles, without the
  // +-32000 clamp of the screen coordinates.
  const double rw = (pic.xmax - pic.xmin) / std::max(1e-9f, view.xmax - view.xmin);
  const double rh = (pic.ymax - pic.ymin) / std::max(1e-9f, view.ymax - view.ymin);
  // In a view 200 units wide, a picture wider than 20000 or narrower than 2 units is not painted.
  // The small floor in the divisors keeps an empty view from dividing by zero.
  if (rw > kPictureRatioMax || rw < kPictureRatioMin || rh > kPictureRatioMax ||
      rh < kPictureRatioMin)
    return 1;
  // Erasing comes before the name is read, so it works even when the name is refused or the file
  // is gone.
  if (attrs.colour == 0) {
    frame();
    ScreenRectFill(static_cast<int16_t>(clip.left), static_cast<int16_t>(clip.top),
                   static_cast<int16_t>(clip.right), static_cast<int16_t>(clip.bottom), 0);
    return 1;
  }
  std::string name;
  if (!PictureName(record, &name)) return 1;
  const std::string path = (PictureFolder() / name).string();
  const ui::Hwnd window = store::ScreenWindow();
  if (window == 0) return result;
  const ui::Hdc dc = ui::WindowDcGet(window);
  if (dc == 0) return result;
  if (kind == 10)
    quarnel::DllImgBmpPaint(window, dc, path.c_str(), &dest, 1, 1, clip);
  else if (kind == 11)
    quarnel::DllImgJpgPaint(window, dc, path.c_str(), &dest, 1, 1, clip);
  else if (kind == 12)
    quarnel::DllImgEmfPaint(window, dc, path.c_str(), &dest, 1, 0, 0, 1, clip, 100);
  else
    quarnel::DllImgWmfPaint(window, dc, path.c_str(), &dest, 1, 0, 0, 1, clip, 100);
  ui::WindowDcRelease(window, dc);
  return result;
}

// Applies the same name rule and folder as the drawing. A refused name gives an empty string;
// whether the file exists is not checked.
std::string PictureElementPath(const int16_t* record) {
  std::string name;
  if (!PictureName(record, &name)) return {};
  return (PictureFolder() / name).string();
}

int16_t TempPicturesDelete() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Collected first and each tried once: a copy that cannot be deleted must
  // not keep the shut-down waiting.
  std::vector<fs::path> found;
  // Given the error code, a folder that cannot be opened yields no entries instead of throwing.
  for (const fs::directory_entry& e : fs::directory_iterator(PictureFolder(), ec)) {
    const std::string name = e.path().filename().string();
    // Matches the prefix only at the start of the name; other files in the folder are left alone.
    if (name.rfind("$temp_", 0) == 0) found.push_back(e.path());
  }
  for (const fs::path& p : found) fs::remove(p, ec);
  return 0;
}

// Mode 0 takes the default branch of DragFeedback, which stops collecting and leaves an empty,
// terminated outline.
void ElementDrawReset() { DragFeedback(kDragOutlineEmpty, nullptr); }

}  // namespace draw
}  // namespace display
