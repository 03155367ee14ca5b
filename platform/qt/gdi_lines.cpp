// One-pixel solid lines straight into a pixel surface. A redraw of a large
// pattern is mostly such lines, and the toolkit's general rasterizer spent
// more time setting up each short polyline than drawing it. Lines here follow
// the usual rule of the program's line drawing: every pixel from the start
// up to, but not including, the end point, one pixel per step along the
// longer axis, the other axis rounded half away from the start. Two-pixel
// solid lines between two points (the group overlays draw thousands of them
// on every redraw) are filled here too, as the painter fills them: the
// rectangle two pixels across around the segment, lengthened by one pixel at
// both ends (square ends), every pixel whose centre lies inside; round pens
// of four to eight pixels fill the capsule of each segment. Everything else
// (three pixels, wider, dashed or many-point two-pixel lines, XOR and NOT,
// which gdi_invert.cpp inverts, a clip made of several rectangles, PDF
// pages and metafiles) goes through the painter.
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

// The one-pixel segments of a polyline in one colour. Its one caller of
// SegmentPut keeps the segment walk inlined in this loop: a redraw steps
// millions of short segments, and a call for each showed.
[[gnu::noinline]] void PolylinePut(uchar* bits, qsizetype stride, const PixelBox& box,
                                   const Point* pts, int count, QRgb colour) {
  for (int i = 1; i < count; ++i) SegmentPut(bits, stride, box, pts[i - 1], pts[i], colour);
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
template <class Sink>
void WideSegmentPut(const PixelBox& box, Point a, Point b, Sink&& sink) {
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
    if (x0 <= x1) sink(y, x0, x1);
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

// Widest round pen filled here: the cap and join arcs the painter flattens
// stay within a hundredth of a pixel of the circle up to this width.
constexpr int kRoundPenMax = 8;

// Where a row meets a round pen's stroke of the segment a -> b: its capsule,
// the band across the segment and a disc at each end, which is what a
// round-ended, round-joined pen covers. The capsule is convex, so a row
// meets it in one span, the outermost of what the band and the two discs
// give. The band is the quadrilateral of its four corners, each half the
// width off an end across the segment, put on the painter's grid of 1/64
// pixel as the painter puts the corners it fills between.
class RoundSegment {
 public:
  RoundSegment(Point a, Point b, double radius)
      : ax_(a.x), ay_(a.y), bx_(b.x), by_(b.y), r2_(radius * radius) {
    const double len = SegmentLength(b.x - a.x, b.y - a.y);
    const double nx = -(by_ - ay_) / len * radius, ny = (bx_ - ax_) / len * radius;
    auto grid = [](double v) { return std::round(v * 64) / 64; };
    const double corners[4][2] = {
        {ax_ + nx, ay_ + ny}, {bx_ + nx, by_ + ny}, {bx_ - nx, by_ - ny}, {ax_ - nx, ay_ - ny}};
    for (int i = 0; i < 4; ++i) c_[i][0] = grid(corners[i][0]), c_[i][1] = grid(corners[i][1]);
  }
  // The span [from, to] in x on the line y = yc; false when the line misses.
  bool Span(double yc, double& from, double& to) const {
    bool any = false;
    auto take = [&](double lo, double hi) {
      if (lo > hi) return;
      from = any ? std::min(from, lo) : lo;
      to = any ? std::max(to, hi) : hi;
      any = true;
    };
    for (int end = 0; end < 2; ++end) {
      const double px = end ? bx_ : ax_, py = yc - (end ? by_ : ay_);
      const double h = r2_ - py * py;
      if (h >= 0) {
        const double s = std::sqrt(h);
        take(px - s, px + s);
      }
    }
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < 4; ++i) {
      const double* p = c_[i];
      const double* q = c_[(i + 1) % 4];
      if (!((yc >= p[1] && yc < q[1]) || (yc >= q[1] && yc < p[1]))) continue;
      const double x = p[0] + (q[0] - p[0]) * (yc - p[1]) / (q[1] - p[1]);
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
    take(lo, hi);
    return any;
  }

 private:
  double ax_, ay_, bx_, by_, r2_;
  double c_[4][2];
};

// A round pen width pixels across along a -> b in the box: every pixel whose
// centre lies within half the width of the segment, as the painter fills it.
template <class Sink>
void RoundSegmentPut(const PixelBox& box, Point a, Point b, int width, Sink&& sink) {
  const RoundSegment seg(a, b, width / 2.0);
  const int reach = width / 2 + 1;
  const int top = std::max(box.top, std::min(a.y, b.y) - reach);
  const int bottom = std::min(box.bottom, std::max(a.y, b.y) + reach);
  // The painter samples a hair above and left of each pixel centre: a
  // centre on the left or top edge is out, on the right or bottom edge in.
  constexpr double kHair = 1.0 / 4096;
  for (int y = top; y <= bottom; ++y) {
    double from = 0, to = 0;
    if (!seg.Span(y + 0.5 - kHair, from, to)) continue;
    const int x0 = std::max(box.left, CeilOf(from - 0.5 + kHair));
    const int x1 = std::min(box.right, FloorOf(to - 0.5 + kHair));
    if (x0 <= x1) sink(y, x0, x1);
  }
}

// Fills a row's span of the buffer in one colour.
struct RowFill {
  uchar* bits;
  qsizetype stride;
  QRgb colour;
  void operator()(int y, int x0, int x1) const {
    QRgb* row = reinterpret_cast<QRgb*>(bits + stride * y);
    std::fill(row + x0, row + x1 + 1, colour);
  }
};

// What the polylines of one context share: its surface, its pen and the
// pen's colour as the surface keeps it. A redraw sends tens of thousands of
// short polylines to one context, changing pen between elements, and looking
// the target and the clip up again for each cost more than drawing most of
// them. The surface is kept while the context (its id, bitmap and clip) and
// the targets' epoch stay; the pen while its handle stays.
struct ContextLines {
  Hdc id = 0;
  unsigned targetSerial = 0;
  uint64_t epoch = 0;
  LineSurface surface;
  Hgdi pen = 0;
  const GdiObject* penObject = nullptr;
  QRgb colour = 0;
};

const ContextLines& ContextLinesOf(DcRec& dc) {
  static ContextLines kept;
  const uint64_t epoch = DrawTargetsEpoch();
  if (kept.id != dc.id || kept.targetSerial != dc.targetSerial || kept.epoch != epoch) {
    kept = ContextLines{};
    kept.id = dc.id;
    kept.targetSerial = dc.targetSerial;
    kept.epoch = epoch;
    kept.surface = LineSurfaceOf(dc);
  } else if (kept.pen == dc.pen && kept.penObject != nullptr) {
    return kept;
  }
  kept.pen = dc.pen;
  kept.penObject = ObjectFind(dc.pen);
  if (kept.penObject != nullptr)
    kept.colour = MonoColour(kept.penObject->colour, kept.surface.mono).rgb() | 0xFF000000u;
  return kept;
}

// Which fill of this file the context's pen takes for these polylines: 0
// none (the painter draws them), 1 one pixel, 2 two pixels, or the round
// pen's width.
int FillOf(const DcRec& dc, const GdiObject* pen, const Point* pts, const int* counts,
           int polylines) {
  if (dc.rop != Rop2::CopyPen || dc.pathOpen) return 0;
  if (pen == nullptr || pen->penStyle == PenStyle::Null) return 0;
  // Wide pens draw solid whatever their style; a two-pixel line of many
  // points has joins, which the painter draws. Three pixels (square ends)
  // and round pens past kRoundPenMax go to the painter too. A round pen's
  // joins are discs, so a round polyline is the union of its segments'
  // capsules.
  const int width = pen->penWidth;
  const bool wide = width == 2, round = width >= 4 && width <= kRoundPenMax;
  if (width == 3 || width > kRoundPenMax) return 0;
  if (!wide && !round && pen->penStyle != PenStyle::Solid) return 0;
  int total = 0;
  for (int i = 0; i < polylines; ++i) {
    if (counts[i] < 2) return 0;
    if (wide && (counts[i] != 2 || pts[total] == pts[total + 1])) return 0;
    // A polyline that stays on one point is a dot, which the painter draws.
    if (round && std::all_of(pts + total + 1, pts + total + counts[i],
                             [&](const Point& p) { return p == pts[total]; }))
      return 0;
    total += counts[i];
  }
  return wide || round ? width : 1;
}

// The pixel surface of the context, when this file can draw on it.
QImage* ImageOf(DcRec& dc, Target& t) {
  t = TargetOf(dc);
  if (t.surface == nullptr) return nullptr;
  QImage& image = t.surface->image;
  if (image.format() != QImage::Format_RGB32 || image.isNull()) return nullptr;
  return &image;
}

}  // namespace

bool SolidPolylinesDraw(DcRec& dc, const Point* pts, const int* counts, int polylines) {
  const ContextLines& kept = ContextLinesOf(dc);
  const int fill = FillOf(dc, kept.penObject, pts, counts, polylines);
  if (fill == 0) return false;
  const LineSurface& t = kept.surface;
  if (t.surface == nullptr) return false;
  t.surface->dirty = true;
  if (t.Empty()) return true;
  const PixelBox box = t.box;
  QImage* image = &t.surface->image;
  const QRgb colour = kept.colour;
  // bits() every call: a copy of the image taken since (a saved picture)
  // makes the surface's own pixels move.
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  const RowFill put{bits, stride, colour};
  for (int p = 0; p < polylines; ++p) {
    if (fill == 2) {
      WideSegmentPut(box, pts[0], pts[1], put);
    } else if (fill > 2) {
      for (int i = 1; i < counts[p]; ++i)
        if (pts[i - 1] != pts[i]) RoundSegmentPut(box, pts[i - 1], pts[i], fill, put);
    } else {
      PolylinePut(bits, stride, box, pts, counts[p], colour);
    }
    pts += counts[p];
  }
  return true;
}

int SolidPolylinesWithPensDraw(DcRec& dc, const Point* pts, const int* counts, const Hgdi* pens,
                               int polylines) {
  if (dc.rop != Rop2::CopyPen || dc.pathOpen) return 0;
  const LineSurface& t = ContextLinesOf(dc).surface;
  if (t.surface == nullptr) return 0;
  const PixelBox box = t.box;
  const bool empty = t.Empty();
  uchar* bits = t.surface->image.bits();
  const qsizetype stride = t.surface->image.bytesPerLine();
  // The pens of a redraw take turns: the last few are kept for this call.
  constexpr int kPens = 8;
  Hgdi known[kPens] = {};
  QRgb colours[kPens] = {};
  int drawn = 0;
  for (; drawn < polylines; ++drawn) {
    const int count = counts[drawn];
    if (count < 2) break;
    const Hgdi handle = pens[drawn];
    const int slot = static_cast<int>(handle % kPens);
    if (known[slot] != handle) {
      const GdiObject* pen = ObjectFind(handle);
      // What FillOf draws as one pixel: a solid pen below two pixels wide.
      if (pen == nullptr || pen->penStyle != PenStyle::Solid || pen->penWidth >= 2) break;
      known[slot] = handle;
      colours[slot] = MonoColour(pen->colour, t.mono).rgb() | 0xFF000000u;
    }
    if (!empty) PolylinePut(bits, stride, box, pts, count, colours[slot]);
    pts += count;
  }
  if (drawn > 0) t.surface->dirty = true;
  return drawn;
}

bool SolidPolylineSpans(DcRec& dc, const Point* pts, const int* counts, int polylines,
                        std::vector<PixelSpan>& spans, bool onePixel) {
  const int fill = FillOf(dc, ObjectFind(dc.pen), pts, counts, polylines);
  if (fill == 0 || (fill == 1 && !onePixel)) return false;
  Target t;
  const QImage* image = ImageOf(dc, t);
  if (image == nullptr) return false;
  if (fill == 1) {
    // One-pixel lines: every pixel of each segment (whatever the surface's
    // size, which the spans then do not depend on), a row's neighbours in
    // one span.
    const PixelBox all{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
    auto keep = [&spans](int x, int y) {
      if (!spans.empty() && spans.back().y == y && spans.back().right + 1 == x) {
        spans.back().right = static_cast<int16_t>(x);
        return;
      }
      spans.push_back(
          PixelSpan{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(x)});
    };
    for (int p = 0; p < polylines; ++p) {
      for (int i = 1; i < counts[p]; ++i) SegmentVisit(all, pts[i - 1], pts[i], keep);
      pts += counts[p];
    }
    return true;
  }
  // The whole surface: the clip is applied when the spans are filled.
  const PixelBox box{0, 0, image->width() - 1, image->height() - 1};
  auto keep = [&spans](int y, int x0, int x1) {
    spans.push_back(
        PixelSpan{static_cast<int16_t>(y), static_cast<int16_t>(x0), static_cast<int16_t>(x1)});
  };
  for (int p = 0; p < polylines; ++p) {
    if (fill == 2) {
      WideSegmentPut(box, pts[0], pts[1], keep);
    } else {
      for (int i = 1; i < counts[p]; ++i)
        if (pts[i - 1] != pts[i]) RoundSegmentPut(box, pts[i - 1], pts[i], fill, keep);
    }
    pts += counts[p];
  }
  return true;
}

bool SpansDraw(DcRec& dc, const PixelSpan* spans, size_t count) {
  if (dc.rop != Rop2::CopyPen || dc.pathOpen) return false;
  // The surface and pen colour as the polylines keep them: spans are filled
  // as often as polylines are drawn.
  const ContextLines& kept = ContextLinesOf(dc);
  const GdiObject* pen = kept.penObject;
  if (pen == nullptr || pen->penStyle == PenStyle::Null) return false;
  const LineSurface& t = kept.surface;
  if (t.surface == nullptr) return false;
  t.surface->dirty = true;
  const PixelBox box = t.box;
  QImage* image = &t.surface->image;
  const RowFill put{image->bits(), image->bytesPerLine(), kept.colour};
  for (size_t i = 0; i < count; ++i) {
    const PixelSpan& s = spans[i];
    if (s.y < box.top || s.y > box.bottom) continue;
    const int x0 = std::max<int>(s.left, box.left), x1 = std::min<int>(s.right, box.right);
    if (x0 <= x1) put(s.y, x0, x1);
  }
  return true;
}

bool SolidLinesDraw(DcRec& dc, const Point* pts, int count) {
  return SolidPolylinesDraw(dc, pts, &count, 1);
}

}  // namespace platform::ui::detail
