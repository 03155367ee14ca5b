// The current picture of the trace screen: loaded into an off-screen copy,
// painted under the drawing at its true size in the picture window and whole
// in the overview, with the picture window's visible part framed there;
// the whole picture, the zoom box, the overview click and scrolling.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "digitize/elastic_line.h"
#include "digitize/photo_handover.h"
#include "digitize/trace_area_command.h"
#include "digitize/trace_dialogs.h"
#include "digitize/trace_pictures.h"
#include "digitize/trace_screen.h"
#include "display/input/input_state.h"
#include "display/draw/redraw_modes.h"
#include "display/draw/screen_palette.h"
#include "display/views/sizes_show_modes.h"
#include "display/draw_attrs.h"
#include "display/views/world_screen_modes.h"
#include "digitize/image_trace.h"
#include "geometry/values/value_access.h"
#include "store/values/value_lists.h"
#include "files/work_folder.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/screen_services.h"

namespace digitize {

namespace {

// While no bitmap can be made for a copy, its width drops by this step as long as the result stays
// above kCopyMinWidth. From 1000 the tries are 1000, 872, 744, 616 and 488; the next would be 360,
// so they end there.
constexpr int kCopyRetryStep = 128;
constexpr int kCopyMinWidth = 400;
constexpr int kScrollStepsMax = 100000;  // a guard: the picture's edge stops it long before

// The world box of the current view's rectangle corners.
void WindowWorld(int16_t window, const display::ViewRect& r, geometry::PointF* topLeft,
                 geometry::PointF* bottomRight) {
  // The pixel conversion works in the selected view, so the window is selected first, and it stays
  // selected for the caller.
  display::ViewSelect(window);
  int16_t a[2] = {r.left, r.top}, b[2] = {r.right, r.bottom};
  display::ViewWorldToScreen(display::kPixelsToWorld, topLeft, a);
  display::ViewWorldToScreen(display::kPixelsToWorld, bottomRight, b);
}

// Shows the world box from (0, 0) to the picture's world size, so worldW and worldH must already
// belong to the current picture.
void FitWhole(int16_t window) {
  const TraceCurrentPicture& c = TracePictureCurrent();
  float box[4] = {0, 0, c.worldW, c.worldH};
  display::ViewRedraw(display::kRedrawToBox, window, box, 0.0f);
}

// Fills the band of the rectangle (enlarged by 2) around dest in colour 0.
void MarginsFill(const display::ViewRect& r, const platform::ui::Rect& dest, bool drawn) {
  const int16_t l = int16_t(r.left - 2), t = int16_t(r.top - 2), rr = int16_t(r.right + 2),
                b = int16_t(r.bottom + 2);
  // With nothing drawn, dest has no usable edges and the whole enlarged rectangle is filled
  // instead.
  if (!drawn) {
    display::ScreenRectFill(l, t, rr, b, 0);
    return;
  }
  // A side gets a strip only where dest falls short of the enlarged edge. With r.left at 100 the
  // band begins at 98: a picture starting at 150 gets a strip from 98 to 150, one starting at 98
  // or before gets none. The strips overlap at the corners, which does not matter in a single
  // colour.
  if (dest.top > t) display::ScreenRectFill(l, t, rr, int16_t(dest.top), 0);
  if (dest.left > l) display::ScreenRectFill(l, t, int16_t(dest.left), b, 0);
  if (dest.right < rr) display::ScreenRectFill(int16_t(dest.right), t, rr, b, 0);
  if (dest.bottom < b) display::ScreenRectFill(l, int16_t(dest.bottom), rr, b, 0);
}

// Draws from the off-screen copy when speeding is on and a copy exists, otherwise from the loaded
// bitmap; with neither it draws nothing.
void Stretch(platform::ui::Hdc dc, const platform::ui::Rect& dest,
             const platform::ui::Rect& source) {
  const TraceCurrentPicture& c = TracePictureCurrent();
  if (TraceSettingsCurrent().speeding != 0 && c.copyValid) {
    platform::ui::StretchBlt(dc, dest.left, dest.top, dest.Width(), dest.Height(), c.copyDc,
                             source.left, source.top, source.Width(), source.Height(),
                             platform::ui::Rop3::SrcCopy);
  } else if (c.dib != 0) {
    // The bitmap's own pixels: the source scaled from the copy's to the picture's.
    const double sx = double(c.pixelW) / std::max(1, c.copyW);
    // For a copy 1000 rows high of a picture 4000 rows high the factor is 4, so source rows 250 to
    // 500 become 1000 to 2000. The divisor is held at 1 or more against a zero size.
    const double sy = double(c.pixelH) / std::max(1, c.copyH);
    const platform::ui::Rect own{int(source.left * sx), int(source.top * sy),
                                 int(source.right * sx), int(source.bottom * sy)};
    quarnel::DibStretch(dc, c.dib, dest, own);
  }
}

}  // namespace

namespace {

// A memory context with the bitmap and pen selected into it. The two "before" handles are what the
// context held originally; they must go back in before cleanup, because GDI does not delete an
// object properly while it is selected. A zero handle means there is none.
struct MemorySurface {
  platform::ui::Hdc dc = 0;
  platform::ui::Hgdi bitmap = 0, bitmapBefore = 0;
  platform::ui::Hgdi pen = 0, penBefore = 0;
};
MemorySurface memory;

}  // namespace

// Drops the earlier surface first, so a repeated call replaces it without leaking handles. The
// size is the client width by the height of the drawing area, at least 1 by 1. When the bitmap
// cannot be made the context stays 0, which TraceMemoryPenSet answers with -1.
void TraceMemorySurfaceMake() {
  TraceMemorySurfaceFree();
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const int w = std::max(1, int(m.clientWidth)), h = std::max(1, int(m.drawBottom - m.drawTop));
  memory.bitmap = platform::ui::BitmapCreate(w, h);
  if (memory.bitmap == 0) return;
  memory.dc = platform::ui::MemoryDcCreate();
  memory.bitmapBefore = platform::ui::ObjectSelect(memory.dc, memory.bitmap);
}

// The original pen and bitmap are selected back and the context deleted before our own pen and
// bitmap are, so neither is still in use when it goes.
void TraceMemorySurfaceFree() {
  if (memory.dc != 0) {
    if (memory.pen != 0) platform::ui::ObjectSelect(memory.dc, memory.penBefore);
    platform::ui::ObjectSelect(memory.dc, memory.bitmapBefore);
    platform::ui::DcDelete(memory.dc);
  }
  if (memory.pen != 0) platform::ui::ObjectDelete(memory.pen);
  if (memory.bitmap != 0) platform::ui::ObjectDelete(memory.bitmap);
  // With the handles cleared, a second call does nothing and the first pen set on a new surface
  // stores that context's original pen again.
  memory = MemorySurface{};
}

platform::ui::Hdc TraceMemorySurface() { return memory.dc; }

// Makes a solid pen at least 1 wide the surface's pen and returns 0, or returns -1 when there is
// no surface. The surface owns the pen until the next call or TraceMemorySurfaceFree.
int16_t TraceMemoryPenSet(platform::ui::ColorRef colour, int width) {
  if (memory.dc == 0) return -1;
  const platform::ui::Hgdi pen =
      platform::ui::PenCreate(platform::ui::PenStyle::Solid, std::max(1, width), colour);
  const platform::ui::Hgdi before = platform::ui::ObjectSelect(memory.dc, pen);
  // The new pen is already selected, so the old one can be deleted. Only the first pen displaces
  // the context's original, which is kept for the cleanup; later calls displace our own pen and
  // must leave penBefore alone.
  if (memory.pen != 0) {
    platform::ui::ObjectDelete(memory.pen);
  } else {
    memory.penBefore = before;
  }
  memory.pen = pen;
  return 0;
}

// Releases the picture and its copy. Handles are tested before use, so a half-loaded picture can
// be freed too, and a second call finds nothing to do. The pixel and world sizes are left as they
// were.
void TracePictureFree() {
  TraceCurrentPicture& c = TracePictureCurrent();
  if (c.copyDc != 0) {
    platform::ui::ObjectSelect(c.copyDc, c.copyOld);
    platform::ui::DcDelete(c.copyDc);
  }
  if (c.copyBitmap != 0) platform::ui::ObjectDelete(c.copyBitmap);
  // The shared copy is gone before its rows are.
  if (c.copyShared) quarnel::DibUnlock(c.dib);
  if (c.dib != 0) quarnel::DllImgBmpFree(store::ScreenWindow(), c.dib);
  c.copyDc = 0;
  c.copyBitmap = c.copyOld = 0;
  c.copyValid = false;
  c.copyShared = false;
  c.dib = 0;
}

namespace {

// Takes over the bitmap, which TracePictureFree later deletes. An earlier copy has to be freed
// before this, since its handles are overwritten here.
void CopySelect(platform::ui::Hgdi bitmap, int width, int height) {
  TraceCurrentPicture& c = TracePictureCurrent();
  c.copyBitmap = bitmap;
  c.copyDc = platform::ui::MemoryDcCreate();
  c.copyOld = platform::ui::ObjectSelect(c.copyDc, bitmap);
  c.copyW = width;
  c.copyH = height;
  c.copyValid = true;
}

// A bitmap of the copy's size, narrower by steps while none can be made.
void CopyCreate(int width, int height) {
  int cw = width, ch = height;
  platform::ui::Hgdi bitmap = platform::ui::BitmapCreate(cw, ch);
  while (bitmap == 0 && cw - kCopyRetryStep > kCopyMinWidth) {
    cw -= kCopyRetryStep;
    // The height is only capped at the new width, so the proportions can change: 1000 by 600 ends
    // as 488 by 488 if the wider tries fail. Painting scales width and height separately, which
    // evens this out.
    if (ch > cw) ch = cw;
    bitmap = platform::ui::BitmapCreate(cw, ch);
  }
  // If no size worked, copyValid stays false and painting falls back on the loaded bitmap.
  if (bitmap != 0) CopySelect(bitmap, cw, ch);
}

// The picture stretched over the whole copy.
void CopyFill(int pictureW, int pictureH) {
  TraceCurrentPicture& c = TracePictureCurrent();
  // Clears the clipping region so that the stretch reaches the whole copy.
  platform::ui::ClipRegionSelect(c.copyDc, 0);
  quarnel::DibStretch(c.copyDc, c.dib, platform::ui::Rect{0, 0, c.copyW, c.copyH},
                      platform::ui::Rect{0, 0, pictureW, pictureH});
}

// A picture that is its own copy: the block is loaded in the screen's 32-bit
// pixels and the copy made over its rows, so that the pixels are decoded
// once and held once. Where no bitmap can be made over them, a copy of its
// own takes them. False when the file could not be read.
bool SharedCopyLoad(const std::string& path, TraceFileType kind, int w, int h) {
  TraceCurrentPicture& c = TracePictureCurrent();
  const platform::ui::Hwnd window = store::ScreenWindow();
  constexpr quarnel::DibDepth kScreen = quarnel::DibDepth::Bits32;
  c.dib = kind == kTraceFileBmp    ? quarnel::DllImgBmpLoad(window, path.c_str(), kScreen)
          : kind == kTraceFileTiff ? quarnel::DllImgTiffLoad(window, path.c_str(), kScreen)
                                   : quarnel::DllImgJpgLoad(window, path.c_str(), kScreen);
  if (c.dib == 0) return false;
  int rw = 0, rh = 0;
  // The rows must stay locked while a bitmap lies over them. copyShared records this, and
  // TracePictureFree then unlocks them after deleting the bitmap.
  unsigned char* rows = quarnel::DibScreenRowsLock(c.dib, &rw, &rh);
  // The bitmap is laid over the rows only if their size is the one read from the file beforehand,
  // because w and h define how the memory is divided into rows.
  const platform::ui::Hgdi bitmap =
      rows != nullptr && rw == w && rh == h ? platform::ui::BitmapOverPixels(rows, w, h) : 0;
  if (bitmap != 0) {
    CopySelect(bitmap, w, h);
    c.copyShared = true;
    return true;
  }
  // A separate copy does not need the lock. If that copy cannot be made either, the picture still
  // counts as loaded and is drawn from its own bitmap.
  if (rows != nullptr) quarnel::DibUnlock(c.dib);
  CopyCreate(w, h);
  if (c.copyValid) CopyFill(w, h);
  return true;
}

}  // namespace

// Makes picture n of the list the current one: 1 when it was loaded, 0 when not. A failure before
// TracePictureFree leaves the earlier picture in place; after it the earlier one is gone. The
// progress window opened here is closed on each way out.
int16_t TracePictureLoad(const TraceScreen& screen, int n) {
  const platform::ui::Hwnd window = store::ScreenWindow();
  ProgressDialogOpen(window, "JPEG Reading...", 0, 100);
  const std::string path = TracePicturePath(n);
  // Fewer than four characters cannot hold even a suffix such as .jpg.
  if (path.size() < 4) {
    ProgressDialogClose();
    return 0;
  }
  const TraceFileType kind = TracePictureKind(path);
  ProgressDialogSet(20);
  int w = 0, h = 0;
  // The size is needed before loading, because it decides the size of the copy and whether the
  // picture can be its own copy.
  const int16_t sized = kind == kTraceFileBmp ? quarnel::DllImgBmpRect(window, path.c_str(), &w, &h)
                        : kind == kTraceFileTiff
                            ? quarnel::DllImgTiffRect(window, path.c_str(), &w, &h)
                            : quarnel::DllImgJpgRect(window, path.c_str(), &w, &h);
  if (sized == 0 || w <= 0 || h <= 0) {
    ProgressDialogClose();
    return 0;
  }
  TraceCurrentPicture& c = TracePictureCurrent();
  const platform::ui::Size copy = TraceCopySize(w, h);
  ProgressDialogSet(40);
  // The old handles must be released before CopyCreate or SharedCopyLoad writes new ones over
  // them.
  TracePictureFree();
  c.pixelW = w;
  c.pixelH = h;
  ProgressDialogSet(60);
  const TracePictureSlot& slot = TracePictures().slots[n];
  TraceSettings& s = TraceSettingsCurrent();
  s.dpiX = static_cast<int16_t>(slot.dpiX);
  s.dpiY = static_cast<int16_t>(slot.dpiY);
  // A picture that needs no reduction is its own copy.
  const bool shared = copy.cx == w && copy.cy == h;
  // A reduced copy is made empty here and filled by CopyFill once the picture is loaded.
  if (!shared) CopyCreate(copy.cx, copy.cy);
  TraceWorldSize(w, h, slot.dpiX, slot.dpiY, s, store::UnitScale(), &c.worldW, &c.worldH);
  ProgressDialogSet(80);
  int16_t answer = 1;
  if (shared) {
    if (!SharedCopyLoad(path, kind, w, h)) answer = 0;
  } else {
    c.dib = kind == kTraceFileBmp    ? quarnel::DllImgBmpLoad(window, path.c_str())
            : kind == kTraceFileTiff ? quarnel::DllImgTiffLoad(window, path.c_str())
                                     : quarnel::DllImgJpgLoad(window, path.c_str());
    if (c.dib == 0) {
      answer = 0;
    } else if (c.copyValid) {
      CopyFill(w, h);
    }
  }
  // This also releases a copy that was made before the loading failed.
  if (answer == 0) TracePictureFree();
  ProgressDialogSet(100);
  TracePictures().current = n;
  // A picture has its own size number, counted from kTraceSizeFirst. It becomes the size for
  // drawing and the one size shown, which keeps the drawing of one picture apart from that of
  // another.
  const int16_t size = static_cast<int16_t>(kTraceSizeFirst + n);
  store::DrawAttrsCurrent().size = size;
  display::ViewSizesShow(display::kSizesShowOnly, 0, size, size);
  if (answer == 1) FitWhole(screen.pictureWindow);
  ProgressDialogClose();
  return answer;
}

// Paints the picture's part of one of the two trace windows and then the margins around it; other
// windows are ignored. The overview takes the whole picture as source, while the picture window
// first cuts source and dest down to the visible part.
void TracePicturePaint(const TraceScreen& screen, int16_t window) {
  TraceCurrentPicture& c = TracePictureCurrent();
  if (window != screen.pictureWindow && window != screen.overviewWindow) return;
  const display::ViewRect r = window == screen.pictureWindow ? screen.picture : screen.overview;
  const bool have = c.copyValid || c.dib != 0;
  // W and H, and with them source, count in the copy's pixels when there is a copy, otherwise in
  // the picture's own.
  const int W = c.copyValid ? c.copyW : c.pixelW, H = c.copyValid ? c.copyH : c.pixelH;
  if (!have || c.worldW <= 0 || c.worldH <= 0 || W <= 0 || H <= 0) {
    MarginsFill(r, {}, false);
    return;
  }
  const platform::ui::Hwnd hwnd = store::ScreenWindow();
  const platform::ui::Hdc dc = platform::ui::WindowDcGet(hwnd);
  display::ViewSelect(window);
  platform::ui::Rect source{0, 0, W, H}, dest;
  // World y grows upward and pixel rows grow downward, so the picture's upper left corner is (0,
  // worldH) and its lower right corner is (worldW, 0).
  geometry::PointF a{0, c.worldH}, b{c.worldW, 0};
  int16_t sa[2], sb[2];
  display::ViewWorldToScreen(display::kWorldToPixels, &a, sa);
  display::ViewWorldToScreen(display::kWorldToPixels, &b, sb);
  dest = platform::ui::Rect{sa[0], sa[1], sb[0], sb[1]};
  bool drawn = true;
  if (window == screen.pictureWindow) {
    geometry::PointF tl, br;
    WindowWorld(window, r, &tl, &br);
    // The window's world box lies wholly beside, above or below the picture.
    if (tl.x >= c.worldW || tl.y <= 0 || br.x <= 0 || br.y >= c.worldH) {
      drawn = false;
    } else {
      // Where the window cuts the picture, source starts at the matching pixel and dest at the
      // window's edge. With worldW 200, W 1000 and the window's left edge at world 50, source.left
      // becomes 250.
      if (tl.x > 0) {
        source.left = int(tl.x * W / c.worldW);
        dest.left = r.left;
      }
      // Rows count from the top, so the distance is taken from worldH. With worldH 100, H 500 and
      // the window's top at world 80, source.top becomes 100.
      if (tl.y < c.worldH) {
        source.top = int(H * (c.worldH - tl.y) / c.worldH);
        dest.top = r.top;
      }
      if (br.x < c.worldW) {
        source.right = int(W * br.x / c.worldW);
        dest.right = r.right;
      }
      if (br.y > 0) {
        source.bottom = int(H * (c.worldH - br.y) / c.worldH);
        dest.bottom = r.bottom;
      }
      // Kept for the picture window alone, so painting the overview does not overwrite them.
      c.source = source;
      c.dest = dest;
    }
  }
  if (drawn && (dest.right <= r.left || dest.left >= r.right || dest.bottom <= r.top ||
                dest.top >= r.bottom))
    drawn = false;
  if (drawn && dc != 0) Stretch(dc, dest, source);
  // The automatic area's outline or part preview over the picture.
  if (window == screen.pictureWindow && dc != 0) AreaLayerPaint(dc);
  // The margins come after the picture and after the context is released, and they are filled even
  // when no context was available.
  if (dc != 0) platform::ui::WindowDcRelease(hwnd, dc);
  MarginsFill(r, dest, drawn);
}

// Frames in the overview the world box that the picture window shows. When that box cannot be
// read, nothing is drawn and the selected view is not changed.
void TraceOverviewFrame(const TraceScreen& screen) {
  float box[4] = {0, 0, 0, 0}, scale = 0;
  if (display::ViewBoxAccess(display::kBoxRead, screen.pictureWindow, box, &scale) != 0) return;
  display::ViewSelect(screen.overviewWindow);
  geometry::PointF lo{box[0], box[1]}, hi{box[2], box[3]};
  int16_t a[2], b[2];
  display::ViewWorldToScreen(display::kWorldToPixels, &lo, a);
  display::ViewWorldToScreen(display::kWorldToPixels, &hi, b);
  const display::ViewRect& o = screen.overview;
  // Zoomed far out, the picture window shows more than the overview does. The frame is then held
  // at the overview's edges: with o.left at 800, an edge at 750 is drawn at 800.
  auto clampX = [&](int v) { return int16_t(std::clamp<int>(v, o.left, o.right)); };
  auto clampY = [&](int v) { return int16_t(std::clamp<int>(v, o.top, o.bottom)); };
  // The box's upper world edge is the smaller pixel row, hence b[1] as top and a[1] as bottom.
  display::ScreenRectFrame(clampX(a[0]), clampY(b[1]), clampX(b[0]), clampY(a[1]), 2);
  display::ViewSelect(screen.pictureWindow);
}

void TraceWholePicture(TraceScreen& screen) {
  FitWhole(screen.pictureWindow);
  TraceButtonDraw(screen, 5, kTraceReleased);
}

// Asks for two corner points and shows the box between them in the picture window. While it waits,
// inputState marks the zoom box.
void TraceZoomBox(TraceRunState& run) {
  store::OperationInput& input = store::Input();
  input.InputModeSet(1);
  const int16_t saved = run.inputState;
  run.inputState = kTraceInputZoomBox;
  run.zoomBoxStarted = false;
  const store::ValueHandle answer =
      input.Point(messages::MessageTextGet(messages::kCategoryExchange, "dgtrc12"), 2);
  // The elastic line, input state, input mode and button are put back before the answer is looked
  // at, so a cancelled input leaves nothing of the zoom box behind.
  ElasticLineEnd(run.elastic);
  run.zoomBoxStarted = false;
  run.inputState = saved;
  input.InputModeSet(run.savedInputMode);
  TraceButtonDraw(run.screen, 6, kTraceReleased);
  if (answer.kind != store::kValueList || answer.count < 2) return;
  geometry::PointF p1, p2;
  if (!geometry::ValuePointGet(store::ValueListItems(answer, 1, 1), p1) ||
      !geometry::ValuePointGet(store::ValueListItems(answer, 2, 2), p2))
    return;
  // Two points on one vertical or horizontal line span no area to zoom to.
  if (p1.x == p2.x || p1.y == p2.y) return;
  float box[4] = {p1.x, p1.y, p2.x, p2.y};
  display::ViewRedraw(display::kRedrawToBox, run.screen.pictureWindow, box, 0.0f);
}

// Centres the picture window on the world point under an overview pixel. The overview must be
// selected for the conversion, and the factor of 1 leaves the scale unchanged.
void TraceOverviewCentre(const TraceScreen& screen, int16_t x, int16_t y) {
  display::ViewSelect(screen.overviewWindow);
  geometry::PointF p;
  int16_t at[2] = {x, y};
  display::ViewWorldToScreen(display::kPixelsToWorld, &p, at);
  float centre[2] = {p.x, p.y}, factor = 1.0f;
  display::ViewBoxAccess(display::kBoxZoomAt, screen.pictureWindow, centre, &factor);
  display::ViewRedraw(display::kRedrawAsIs, screen.pictureWindow, nullptr, 0.0f);
}

// Moves the picture window's box one step towards the side on which (x, y) lies outside it.
// Returns 1 after a step and 0 when there was none, which ends the loop in TraceHeldScroll.
int16_t TraceScrollStep(const TraceScreen& screen, int16_t x, int16_t y) {
  const TraceCurrentPicture& c = TracePictureCurrent();
  const display::ViewRect& r = screen.picture;
  // A fiftieth of the client width in pixels, held between 10 and 100: 1920 gives 38, 400 gives 10
  // instead of 8. Multiplied by the view's scale it becomes a world distance.
  const int step = std::clamp<int>(display::ScreenMetricsCurrent().clientWidth / 50, 10, 100);
  float box[4] = {0, 0, 0, 0}, scale = 0;
  if (display::ViewBoxAccess(display::kBoxRead, screen.pictureWindow, box, &scale) != 0) return 0;
  const float d = step * scale;
  float dx = 0, dy = 0;
  const bool beyondX = x < r.left - 1 || x > r.right;
  const bool beyondY = y < r.top || y > r.bottom;
  if (beyondX && beyondY) return 0;  // a corner does not scroll
  if (x < r.left - 1)
    dx = -d;
  else if (y < r.top)
    dy = d;
  else if (x > r.right)
    dx = d;
  else if (y > r.bottom)
    dy = -d;
  else
    return 0;
  // The box may not leave the picture: its lower edge not beyond the
  // picture's size, its upper edge not below 0.
  if (box[0] + dx > c.worldW || box[1] + dy > c.worldH || box[2] + dx < 0 || box[3] + dy < 0)
    return 0;
  // Both edges of an axis move by the same amount, so the box keeps its size and the view its
  // zoom.
  float moved[4] = {box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy};
  display::ViewRedraw(display::kRedrawToBox, screen.pictureWindow, moved, 0.0f);
  return 1;
}

// Scrolls for as long as a button is held outside the picture window. The point is the one given
// at the start, so the direction does not follow the mouse during the loop.
void TraceHeldScroll(TraceRunState& run, int16_t x, int16_t y) {
  const TraceScreen& screen = run.screen;
  // Stops a second scroll from starting inside a running one; the flag is cleared after the loop
  // however it ends.
  if (run.scrolling) return;
  // The overview's corner of the screen does not scroll.
  if (x >= screen.overview.left && y <= screen.overview.bottom) return;
  if (TraceInPicture(run.screen, x, y)) return;
  run.scrolling = true;
  // Steps while the button is held: after each step one message is taken
  // off the queue without being handed on, and a button's release ends it;
  // so does the edge of the picture.
  int steps = 0;
  while (steps < kScrollStepsMax && TraceScrollStep(run.screen, x, y) == 1) {
    ++steps;
    platform::ui::Msg msg;
    if (platform::ui::MessagePeek(&msg, true) &&
        (msg.message == platform::ui::WM_LBUTTONUP || msg.message == platform::ui::WM_RBUTTONUP ||
         msg.message == platform::ui::WM_MBUTTONUP))
      break;
  }
  run.scrolling = false;
}

// Adds pictures from the photo digitizer or the file dialog, then loads the first of the new ones
// and turns the strip to its page. A full list returns at once.
void TracePicturesAcquire(TraceRunState& run) {
  TraceScreen& screen = run.screen;
  TracePictureList& list = TracePictures();
  TraceSettings& s = TraceSettingsCurrent();
  if (list.count >= kTracePictureMax) return;
  // The slots get their full number up front, so the folder pointer taken below stays valid while
  // names are registered.
  if (list.slots.size() < size_t(kTracePictureMax)) list.slots.resize(kTracePictureMax);
  TraceButtonDraw(screen, kTraceButtonAdd, kTracePressed);
  run.promptShown = -1;
  const int before = list.count;
  if (run.source == kTraceFromPhotoDigitizer) {
    PhotoDigitizerHandOver();
  } else {
    static const std::vector<platform::ui::FileFilter> kFilters = {{"Jpeg File(*.jpg)", "*.jpg"},
                                                                   {"BitMap File(*.bmp)", "*.bmp"},
                                                                   {"TIFF File(*.tif)", "*.tif"},
                                                                   {"All(*.*)", "*"}};
    const int room = kTracePictureMax - list.count;
    // One fixed-width slot for each picture that still fits, so the dialog cannot return more
    // names than the list can take.
    std::vector<char> names(size_t(room) * kTraceFolderBytes, '\0');
    char* folder = list.slots[list.count].folder;
    const int chosen =
        FileOpenDialogMulti(kFilters, s.fileType, s.lastFolder, "jpg", folder, kTraceFolderBytes,
                            names.data(), kTraceFolderBytes, room);
    // Copied out of the list's slot, so the folder passed on does not depend on that slot while
    // pictures are being registered.
    const std::string chosenFolder = folder;
    std::strncpy(s.lastFolder, chosenFolder.c_str(), sizeof s.lastFolder - 1);
    for (int i = 0; i < chosen; ++i)
      if (TracePictureRegister(chosenFolder.c_str(), &names[size_t(i) * kTraceFolderBytes]) == 1)
        ++list.count;
  }
  // A file dialog can change the process's current folder, so the work folder is restored before
  // anything else is read.
  files::WorkFolderReturn();
  run.eraseCountdown = 6;
  TraceButtonDraw(screen, kTraceButtonAdd, kTraceReleased);
  if (list.count == before) return;
  // The type of the first new picture becomes the filter preselected the next time the dialog
  // opens.
  if (run.source == kTraceFromFiles) s.fileType = TracePictureKind(list.slots[before].name);
  if (TracePictureLoad(screen, before) == 1) {
    // The first picture of the page that holds the new one: index 13 with 6 to a page gives 12.
    // The lower limit of 1 avoids a division by zero.
    screen.first = before - before % std::max<int>(1, screen.pageSize);
    TraceStripBuild(screen);
    TraceStripRedraw(screen);
    display::ViewRedraw(display::kRedrawAsIs, screen.pictureWindow, nullptr, 0.0f);
  }
}

}  // namespace digitize
