// Cells cleared and one-pixel polylines drawn straight into a pixel surface
// (see platform/ui/cell_raster.h). The lines take the pixels of the plain
// line drawing (gdi_segment.h): a segment wholly inside the box is walked
// here with a pixel pointer, stepping the short axis without a branch (at a
// few pixels a segment whether it steps is a coin toss); one that leaves
// the box goes through the shared clipped walk.
#include "platform/ui/cell_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cwchar>

#include "platform/qt/gdi_private.h"
#include "platform/qt/gdi_segment.h"

namespace platform::ui {

using namespace detail;

namespace {

// The surface of the context and the box of it a call may touch, when the
// calls here can draw on it.
bool CellSurfaceOf(Hdc dc, DcRec** rec, LineSurface* out) {
  if (DrawLogging()) return false;
  DcRec* d = DcFind(dc);
  if (d == nullptr || d->pathOpen) return false;
  *out = LineSurfaceOf(*d);
  if (out->surface == nullptr) return false;
  *rec = d;
  return true;
}

PixelBox Meet(const PixelBox& a, const PixelBox& b) {
  return PixelBox{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

// The pixels of the segment from *at by (dx, dy), end excluded: one a step
// along the longer axis, the other axis moved when the error passes half a
// pixel, as SegmentVisit's walk of a segment inside its box.
inline void WalkInside(QRgb* at, int dx, int dy, ptrdiff_t pitch, QRgb colour) {
  const int adx = std::abs(dx), ady = std::abs(dy);
  const ptrdiff_t stepX = dx >= 0 ? 1 : -1, stepY = dy >= 0 ? pitch : -pitch;
  const bool xMajor = adx >= ady;
  const int major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const ptrdiff_t majorStep = xMajor ? stepX : stepY, minorStep = xMajor ? stepY : stepX;
  const int twoMajor = 2 * major, twoMinor = 2 * minor;
  int r = major;
  for (int i = 0; i < major; ++i) {
    *at = colour;
    at += majorStep;
    r += twoMinor;
    // All ones when the short axis steps, by arithmetic: the compiler
    // would branch on a choice.
    const int step = -static_cast<int>(r >= twoMajor);
    at += minorStep & step;
    r -= twoMajor & step;
  }
}

}  // namespace

bool CellFill(Hdc dc, const Rect& rect, ColorRef colour) {
  DcRec* d = nullptr;
  LineSurface t;
  if (!CellSurfaceOf(dc, &d, &t)) return false;
  t.surface->dirty = true;
  const PixelBox box = Meet(t.box, PixelBox{rect.left, rect.top, rect.right - 1, rect.bottom - 1});
  if (box.left > box.right || box.top > box.bottom) return true;
  const QRgb c = MonoColour(colour, t.mono).rgb() | 0xFF000000u;
  QImage& image = t.surface->image;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  // The C library's wide-character fill is its memset for four-byte
  // values: the whole row in wide stores, where a plain loop stores one
  // pixel at a time.
  static_assert(sizeof(wchar_t) == sizeof(QRgb));
  const size_t n = static_cast<size_t>(box.right - box.left + 1);
  for (int y = box.top; y <= box.bottom; ++y)
    std::wmemset(reinterpret_cast<wchar_t*>(bits + stride * y) + box.left, static_cast<wchar_t>(c),
                 n);
  return true;
}

// Flattened: a segment is a few pixels, a call for each would cost more.
__attribute__((flatten)) bool CellPolylines(Hdc dc, const Rect& cell, const Point* points,
                                            const int* counts, int polylines) {
  if (points == nullptr || counts == nullptr || polylines < 0) return false;
  DcRec* d = nullptr;
  LineSurface t;
  if (!CellSurfaceOf(dc, &d, &t) || d->rop != Rop2::CopyPen) return false;
  const GdiObject* pen = ObjectFind(d->pen);
  if (pen == nullptr || pen->penStyle != PenStyle::Solid || pen->penWidth > 1) return false;
  t.surface->dirty = true;
  const PixelBox box = Meet(t.box, PixelBox{cell.left, cell.top, cell.right, cell.bottom});
  if (box.left > box.right || box.top > box.bottom) return true;
  const QRgb colour = MonoColour(pen->colour, t.mono).rgb() | 0xFF000000u;
  QImage& image = t.surface->image;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const ptrdiff_t pitch = stride / static_cast<qsizetype>(sizeof(QRgb));
  QRgb* const origin = reinterpret_cast<QRgb*>(bits);
  // Inside the box: unsigned offsets from its corner within its sides.
  const unsigned width = static_cast<unsigned>(box.right - box.left);
  const unsigned height = static_cast<unsigned>(box.bottom - box.top);
  auto inside = [&](const Point& p) {
    return static_cast<unsigned>(p.x) - static_cast<unsigned>(box.left) <= width &&
           static_cast<unsigned>(p.y) - static_cast<unsigned>(box.top) <= height;
  };
  for (int k = 0; k < polylines; ++k) {
    const int n = counts[k];
    if (n >= 2) {
      Point a = points[0];
      bool aInside = inside(a);
      for (int i = 1; i < n; ++i) {
        const Point b = points[i];
        const bool bInside = inside(b);
        const int dx = b.x - a.x, dy = b.y - a.y;
        const int major = std::max(std::abs(dx), std::abs(dy));
        if (aInside && bInside && major <= 2) {
          // One or two steps (nearly every segment of a small drawing): the
          // first pixel, and for two steps the next one, a step along the
          // long axis and along the short one when it moves at all (its
          // error passes half a pixel at once); for one step that second
          // store sets the first pixel again rather than branch. No step at
          // all sets nothing.
          if (major != 0) {
            QRgb* const first = origin + ptrdiff_t(a.y) * pitch + a.x;
            QRgb* const second = first + ((dx > 0) - (dx < 0)) + ((dy > 0) - (dy < 0)) * pitch;
            *first = colour;
            *(major == 2 ? second : first) = colour;
          }
        } else if (aInside && bInside) {
          WalkInside(origin + ptrdiff_t(a.y) * pitch + a.x, dx, dy, pitch, colour);
        } else {
          SegmentVisit(box, a, b, [&](int x, int y) { origin[ptrdiff_t(y) * pitch + x] = colour; });
        }
        a = b;
        aInside = bInside;
      }
    }
    points += std::max(n, 0);
  }
  return true;
}

}  // namespace platform::ui
