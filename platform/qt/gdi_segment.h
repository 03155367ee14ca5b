// The pixels of a one-pixel line, shared by the plain line drawing
// (gdi_lines.cpp) and the inverting one (gdi_invert.cpp), so that an
// inverted outline covers exactly the pixels the same line drawn plainly
// covers: every pixel from the start up to, but not including, the end
// point, one pixel per step along the longer axis, the other axis rounded
// half away from the start.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/qt/gdi_private.h"

namespace platform::ui::detail {

struct PixelBox {
  int left, top, right, bottom;  // inclusive
};

// Calls put(x, y) for the pixels of the segment a -> b (end excluded) that
// lie in the box, each once, in order from a. Steps outside the box along
// the long axis are skipped arithmetically, so a line from a far clamped
// point costs only its visible part.
template <class Put>
inline void SegmentVisit(const PixelBox& box, Point a, Point b, Put&& put) {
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
  const int64_t twoMajor = 2 * int64_t(major);
  const int64_t twoMinor = 2 * int64_t(minor);
  const int minorStart = xMajor ? a.y : a.x, minorStep = xMajor ? sy : sx;
  const int mlo = xMajor ? box.top : box.left, mhi = xMajor ? box.bottom : box.right;
  // A segment wholly inside the box (the usual case: outlines and rubber
  // bands on screen) needs no test a pixel: its short-axis positions lie
  // between those of its ends.
  if (std::min(a.x, b.x) >= box.left && std::max(a.x, b.x) <= box.right &&
      std::min(a.y, b.y) >= box.top && std::max(a.y, b.y) <= box.bottom) {
    int u = majorStart, v = minorStart;
    int64_t r = major;  // 2 * 0 * minor + major, below twoMajor
    for (int i = 0; i < major; ++i) {
      if (xMajor) {
        put(u, v);
      } else {
        put(v, u);
      }
      u += majorStep;
      r += twoMinor;
      if (r >= twoMajor) {
        r -= twoMajor;
        v += minorStep;
      }
    }
    return;
  }
  // Offset on the short axis at step i: (2 i minor + major) / (2 major).
  const int64_t num = 2 * int64_t(first) * minor + major;
  int q = static_cast<int>(num / twoMajor);
  int64_t r = num % twoMajor;
  int u = majorStart + majorStep * first;
  for (int i = first; i <= last; ++i) {
    const int v = minorStart + minorStep * q;
    if (v >= mlo && v <= mhi) {
      if (xMajor) {
        put(u, v);
      } else {
        put(v, u);
      }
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

// The same pixels as offsets y * pitch + x, for callers that keep several
// arrays of the surface's shape: a segment wholly inside the box steps its
// offset directly instead of working it out again for every pixel.
template <class Put>
inline void SegmentOffsetsVisit(const PixelBox& box, size_t pitch, Point a, Point b, Put&& put) {
  if (std::min(a.x, b.x) < box.left || std::max(a.x, b.x) > box.right ||
      std::min(a.y, b.y) < box.top || std::max(a.y, b.y) > box.bottom) {
    SegmentVisit(box, a, b, [&](int x, int y) { put(size_t(y) * pitch + size_t(x)); });
    return;
  }
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  const ptrdiff_t stepX = b.x >= a.x ? 1 : -1;
  const ptrdiff_t stepY = b.y >= a.y ? ptrdiff_t(pitch) : -ptrdiff_t(pitch);
  const ptrdiff_t majorStep = xMajor ? stepX : stepY, minorStep = xMajor ? stepY : stepX;
  const int64_t twoMajor = 2 * int64_t(major), twoMinor = 2 * int64_t(minor);
  ptrdiff_t at = ptrdiff_t(a.y) * ptrdiff_t(pitch) + a.x;
  int64_t r = major;
  for (int i = 0; i < major; ++i) {
    put(size_t(at));
    at += majorStep;
    r += twoMinor;
    if (r >= twoMajor) {
      r -= twoMajor;
      at += minorStep;
    }
  }
}

// Where one-pixel lines of the context go straight into pixels: its window
// or bitmap surface (32-bit) and the box of it they may touch (the surface
// cut by a clip of one rectangle). No surface: null, for the painter to
// draw instead (also for a clip of several rectangles). An empty box means
// nothing is to be drawn at all.
struct LineSurface {
  Surface* surface = nullptr;
  bool mono = false;
  PixelBox box{0, 0, -1, -1};
  bool Empty() const { return box.left > box.right || box.top > box.bottom; }
};
LineSurface LineSurfaceOf(DcRec& dc);

// One-pixel solid polylines inverted (raster operations XOR pen and NOT)
// straight into a window or bitmap surface: exactly the pixels the same
// polylines drawn plainly cover, each pixel of a polyline inverted once
// even where the polyline crosses itself, so that the same call twice
// restores the picture. False, with nothing drawn, when the pen, raster
// operation, clip or target needs the painter instead (gdi_invert.cpp).
bool InvertedPolylinesDraw(DcRec& dc, const Point* pts, const int* counts, int polylines);

}  // namespace platform::ui::detail
