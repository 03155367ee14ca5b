// One-pixel solid lines straight into a pixel surface. A redraw of a large
// pattern is mostly such lines, and the toolkit's general rasterizer spent
// more time setting up each short polyline than drawing it. Lines here follow
// the usual rule of the program's line drawing: every pixel from the start
// up to, but not including, the end point, one pixel per step along the
// longer axis, the other axis rounded half away from the start. Everything
// else (wide or dashed pens, XOR and NOT, a clip made of several rectangles,
// PDF pages and metafiles) still goes through the painter.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/qt/gdi_private.h"

namespace platform::ui::detail {

namespace {

struct PixelBox {
  int left, top, right, bottom;  // inclusive
};

// Pixels of the segment a -> b (end excluded) that lie in the box. Steps
// outside the box along the long axis are skipped arithmetically, so a line
// from a far clamped point costs only its visible part.
void SegmentPut(uchar* bits, qsizetype stride, const PixelBox& box, Point a, Point b, QRgb colour) {
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  if (major == 0) return;
  const int majorStart = xMajor ? a.x : a.y, majorStep = xMajor ? sx : sy;
  const int lo = xMajor ? box.left : box.top, hi = xMajor ? box.right : box.bottom;
  // Steps i = 0 .. major - 1 whose long-axis coordinate is in the box.
  int first = 0, last = major - 1;
  if (majorStep > 0) {
    first = std::max(first, lo - majorStart);
    last = std::min(last, hi - majorStart);
  } else {
    first = std::max(first, majorStart - hi);
    last = std::min(last, majorStart - lo);
  }
  if (first > last) return;
  // Offset on the short axis at step i: (2 i minor + major) / (2 major).
  const int64_t twoMajor = 2 * int64_t(major);
  const int64_t num = 2 * int64_t(first) * minor + major;
  int q = static_cast<int>(num / twoMajor);
  int64_t r = num % twoMajor;
  const int64_t twoMinor = 2 * int64_t(minor);
  const int minorStart = xMajor ? a.y : a.x, minorStep = xMajor ? sy : sx;
  const int mlo = xMajor ? box.top : box.left, mhi = xMajor ? box.bottom : box.right;
  int u = majorStart + majorStep * first;
  for (int i = first; i <= last; ++i) {
    const int v = minorStart + minorStep * q;
    if (v >= mlo && v <= mhi) {
      const int x = xMajor ? u : v, y = xMajor ? v : u;
      reinterpret_cast<QRgb*>(bits + stride * y)[x] = colour;
    } else if ((minorStep > 0 && v > mhi) || (minorStep < 0 && v < mlo)) {
      break;  // the short axis only moves further out
    }
    u += majorStep;
    r += twoMinor;
    if (r >= twoMajor) {
      r -= twoMajor;
      ++q;
    }
  }
}

}  // namespace

bool SolidLinesDraw(DcRec& dc, const Point* pts, int count) {
  if (dc.rop != Rop2::CopyPen) return false;
  const GdiObject* pen = ObjectFind(dc.pen);
  if (pen == nullptr || pen->penStyle != PenStyle::Solid || pen->penWidth > 1) return false;
  const Target t = TargetOf(dc);
  if (t.surface == nullptr) return false;
  QImage& image = t.surface->image;
  if (image.format() != QImage::Format_RGB32 || image.isNull()) return false;
  PixelBox box{0, 0, image.width() - 1, image.height() - 1};
  if (dc.hasClip) {
    if (dc.clip.rectCount() > 1) return false;
    const QRect c = dc.clip.boundingRect();
    if (c.isEmpty()) return true;
    box = {std::max(box.left, c.left()), std::max(box.top, c.top()), std::min(box.right, c.right()),
           std::min(box.bottom, c.bottom())};
  }
  t.surface->dirty = true;
  if (box.left > box.right || box.top > box.bottom) return true;
  const QRgb colour = MonoColour(pen->colour, t.mono).rgb() | 0xFF000000u;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int i = 1; i < count; ++i) SegmentPut(bits, stride, box, pts[i - 1], pts[i], colour);
  return true;
}

}  // namespace platform::ui::detail
