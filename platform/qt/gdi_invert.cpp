// One-pixel solid lines inverted straight into a pixel surface. The rubber
// bands and dragged outlines (the curve ruler follows the mouse with one)
// are drawn and erased with XOR or NOT on every mouse move; through the
// painter each such draw rendered a mask of the outline's whole bounding
// rectangle and combined every pixel of it with the picture. Here only the
// pixels on the lines are visited: the same pixels a plain one-pixel line
// covers (gdi_segment.h), each inverted once per polyline.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/qt/gdi_segment.h"

namespace platform::ui::detail {

LineSurface LineSurfaceOf(DcRec& dc) {
  LineSurface out;
  const Target t = TargetOf(dc);
  if (t.surface == nullptr) return out;
  const QImage& image = t.surface->image;
  if (image.format() != QImage::Format_RGB32 || image.isNull()) return out;
  PixelBox box{0, 0, image.width() - 1, image.height() - 1};
  if (dc.hasClip) {
    if (dc.clip.rectCount() > 1) return out;
    const QRect c = dc.clip.boundingRect();
    if (c.isEmpty()) {
      box = PixelBox{0, 0, -1, -1};
    } else {
      box = {std::max(box.left, c.left()), std::max(box.top, c.top()),
             std::min(box.right, c.right()), std::min(box.bottom, c.bottom())};
    }
  }
  out.surface = t.surface;
  out.mono = t.mono;
  out.box = box;
  return out;
}

// Flattened: the per-pixel step is a few instructions, a call for each
// pixel would cost more than the pixel.
__attribute__((flatten)) bool InvertedPolylinesDraw(DcRec& dc, const Point* pts, const int* counts,
                                                    int polylines) {
  if ((dc.rop != Rop2::XorPen && dc.rop != Rop2::Not) || dc.pathOpen) return false;
  const GdiObject* pen = ObjectFind(dc.pen);
  if (pen == nullptr || pen->penStyle != PenStyle::Solid || pen->penWidth > 1) return false;
  for (int i = 0; i < polylines; ++i)
    if (counts[i] < 2) return false;
  const LineSurface t = LineSurfaceOf(dc);
  if (t.surface == nullptr) return false;
  // The stamps take two bytes a pixel: a bitmap far larger than any window
  // (a page at printer resolution) is left to the painter's mask instead.
  constexpr qsizetype kStampedPixelsMax = qsizetype{1} << 24;
  if (qsizetype(t.surface->image.width()) * t.surface->image.height() > kStampedPixelsMax)
    return false;
  t.surface->dirty = true;
  if (t.Empty()) return true;
  QImage& image = t.surface->image;
  // A 32-bit surface's rows are whole pixels: one offset reaches a pixel
  // and its stamp.
  QRgb* pixels = reinterpret_cast<QRgb*>(image.bits());
  const size_t pitch = static_cast<size_t>(image.bytesPerLine()) / sizeof(QRgb);
  // NOT turns every bit; XOR turns those of the pen's colour (as the
  // surface keeps it: black or white on a monochrome one).
  const QRgb flip =
      dc.rop == Rop2::Not ? 0x00FFFFFFu : (MonoColour(pen->colour, t.mono).rgb() & 0x00FFFFFFu);
  PixelStamps& stamps = t.surface->invertStamps;
  const size_t count = pitch * static_cast<size_t>(image.height());
  for (int p = 0; p < polylines; ++p) {
    uint16_t* seen = stamps.Next(count);
    const uint16_t now = stamps.now;
    for (int i = 1; i < counts[p]; ++i) {
      SegmentOffsetsVisit(t.box, pitch, pts[i - 1], pts[i], [&](size_t at) {
        if (seen[at] == now) return;
        seen[at] = now;
        pixels[at] = (pixels[at] ^ flip) | 0xFF000000u;
      });
    }
    pts += counts[p];
  }
  return true;
}

}  // namespace platform::ui::detail
