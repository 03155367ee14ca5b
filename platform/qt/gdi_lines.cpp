// One-pixel solid lines straight into a pixel surface. A redraw of a large
// pattern is mostly such lines, and the toolkit's general rasterizer spent
// more time setting up each short polyline than drawing it. Lines here follow
// the usual rule of the program's line drawing: every pixel from the start
// up to, but not including, the end point, one pixel per step along the
// longer axis, the other axis rounded half away from the start. Two-pixel
// solid lines between two points (the group overlays draw thousands of them
// on every redraw) are filled here too, as the painter fills them: the
// rectangle two pixels across around the segment, lengthened by one pixel at
// both ends (square ends), every pixel whose centre lies inside. Everything
// else (wider, dashed or many-point wide lines, XOR and NOT, a clip made of
// several rectangles, PDF pages and metafiles) still goes through the
// painter.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "platform/qt/gdi_private.h"
#include "platform/qt/gdi_segment.h"

namespace platform::ui::detail {

namespace {

// Pixels of the segment a -> b (end excluded) that lie in the box.
void SegmentPut(uchar* bits, qsizetype stride, const PixelBox& box, Point a, Point b, QRgb colour) {
  SegmentVisit(box, a, b,
               [&](int x, int y) { reinterpret_cast<QRgb*>(bits + stride * y)[x] = colour; });
}

// Whole-number bounds of a value of either sign (a redraw asks for millions:
// no library call).
inline int CeilOf(double v) {
  const int i = static_cast<int>(v);
  return i < v ? i + 1 : i;
}
inline int FloorOf(double v) {
  const int i = static_cast<int>(v);
  return i > v ? i - 1 : i;
}

// The length of a -> b. The group overlays draw thousands of short
// segments on every redraw, and the library's hypot costs about as much as
// filling one: the lengths of short segments come from a table made once
// with the same hypot, so every length is the one hypot gives.
double SegmentLength(int dx, int dy) {
  constexpr int kSide = 64;
  struct Table {
    double len[kSide][kSide];
    Table() {
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) len[y][x] = std::hypot(double(x), double(y));
    }
  };
  const int ax = std::abs(dx), ay = std::abs(dy);
  if (ax >= kSide || ay >= kSide) return std::hypot(double(dx), double(dy));
  static const Table table;
  return table.len[ay][ax];
}

// The two-pixel line a -> b in the box: every pixel whose centre lies
// within one pixel across the segment and within one pixel beyond its ends.
// Along and across the segment are linear in x, so each row's pixels are
// the span between the crossings of the rectangle's sides with the row
// through the centres. Rows well between the two ends cross only the long
// sides, whose crossings alone give the span there; the rows near the ends
// work out all four.
void WideSegmentPut(uchar* bits, qsizetype stride, const PixelBox& box, Point a, Point b,
                    QRgb colour) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len = SegmentLength(b.x - a.x, b.y - a.y);
  const double ux = dx / len, uy = dy / len;
  const bool level = std::fabs(uy) < 1e-12, upright = std::fabs(ux) < 1e-12;
  const double invX = upright ? 0 : 1 / ux, invY = level ? 0 : 1 / uy;
  // The rectangle's extent, one pixel around the end points and beyond.
  const int top = std::max(box.top, std::min(a.y, b.y) - 2);
  const int bottom = std::min(box.bottom, std::max(a.y, b.y) + 2);
  const double left = std::max(box.left, std::min(a.x, b.x) - 2);
  const double right = std::min(box.right, std::max(a.x, b.x) + 2);
  // Centres x + 0.5 on the row: the pixel index is the offset from a.x
  // less a half.
  const double shift = a.x - 0.5;
  auto put = [&](int y, double from, double to) {
    const int x0 = CeilOf(from), x1 = FloorOf(to);
    if (x0 > x1) return;
    QRgb* row = reinterpret_cast<QRgb*>(bits + stride * y);
    std::fill(row + x0, row + x1 + 1, colour);
  };
  // One row with all four sides.
  auto full = [&](int y) {
    const double py = y + 0.5 - a.y;
    double from = left, to = right;
    if (upright) {
      // along is py (times the sign of uy) alone.
      const double along = py * uy;
      if (along < -1 || along >= len + 1) return;
    } else {
      const double e1 = (-1 - py * uy) * invX, e2 = (len + 1 - py * uy) * invX;
      from = std::max(from, std::min(e1, e2) + shift);
      to = std::min(to, std::max(e1, e2) + shift);
    }
    if (level) {
      const double across = py * ux;
      if (across < -1 || across >= 1) return;
    } else {
      const double s1 = (py * ux + 1) * invY, s2 = (py * ux - 1) * invY;
      from = std::max(from, std::min(s1, s2) + shift);
      to = std::min(to, std::max(s1, s2) + shift);
    }
    put(y, from, to);
  };
  if (level || upright) {
    for (int y = top; y <= bottom; ++y) full(y);
    return;
  }
  // The end sides span |ux| above and below their middles a - u and b + u;
  // a row centre more than a pixel clear of both lies between them (the
  // end sides' crossings then lie at least a pixel outside the span, far
  // beyond rounding) or outside the rectangle. Rows whose centres lie
  // strictly between the two bands take the long sides alone.
  const double half = std::fabs(ux) + 1;
  const double endA = a.y - uy, endB = b.y + uy;
  const double lowBand = std::min(endA, endB) + half, highBand = std::max(endA, endB) - half;
  // Centres y + 0.5 with lowBand < y + 0.5 < highBand.
  const int midFirst = std::max(top, FloorOf(lowBand - 0.5) + 1);
  const int midLast = std::min(bottom, CeilOf(highBand - 0.5) - 1);
  if (midFirst > midLast) {
    for (int y = top; y <= bottom; ++y) full(y);
    return;
  }
  for (int y = top; y < midFirst; ++y) full(y);
  // min and max of the two long sides' crossings, as the full row takes
  // them: (p + 1) / uy against (p - 1) / uy.
  const bool upward = invY > 0;
  for (int y = midFirst; y <= midLast; ++y) {
    const double p = (y + 0.5 - a.y) * ux;
    const double s1 = (p + 1) * invY, s2 = (p - 1) * invY;
    const double lo = upward ? s2 : s1, hi = upward ? s1 : s2;
    put(y, std::max(left, lo + shift), std::min(right, hi + shift));
  }
  for (int y = midLast + 1; y <= bottom; ++y) full(y);
}

}  // namespace

bool SolidPolylinesDraw(DcRec& dc, const Point* pts, const int* counts, int polylines) {
  if (dc.rop != Rop2::CopyPen || dc.pathOpen) return false;
  const GdiObject* pen = ObjectFind(dc.pen);
  if (pen == nullptr || pen->penStyle == PenStyle::Null || pen->penWidth > 2) return false;
  // Wide pens draw solid whatever their style; a two-pixel line of many
  // points has joins, which the painter draws.
  const bool wide = pen->penWidth == 2;
  if (!wide && pen->penStyle != PenStyle::Solid) return false;
  int total = 0;
  for (int i = 0; i < polylines; ++i) {
    if (counts[i] < 2) return false;
    if (wide && (counts[i] != 2 || pts[total] == pts[total + 1])) return false;
    total += counts[i];
  }
  const LineSurface t = LineSurfaceOf(dc);
  if (t.surface == nullptr) return false;
  t.surface->dirty = true;
  if (t.Empty()) return true;
  const PixelBox box = t.box;
  QImage& image = t.surface->image;
  const QRgb colour = MonoColour(pen->colour, t.mono).rgb() | 0xFF000000u;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int p = 0; p < polylines; ++p) {
    if (wide) {
      WideSegmentPut(bits, stride, box, pts[0], pts[1], colour);
    } else {
      for (int i = 1; i < counts[p]; ++i) SegmentPut(bits, stride, box, pts[i - 1], pts[i], colour);
    }
    pts += counts[p];
  }
  return true;
}

bool SolidLinesDraw(DcRec& dc, const Point* pts, int count) {
  return SolidPolylinesDraw(dc, pts, &count, 1);
}

}  // namespace platform::ui::detail
