// What the ortho image and the texture atlases share: the flat-triangle test
// and the row filling of a triangle in an image.
#pragma once

#include <algorithm>
#include <cmath>

namespace rastrum {

// Whether the triangle (x[k], y[k]) spans no area: its corners coincide or
// lie on one line (to rounding).
inline bool TriangleIsFlat(const double x[3], const double y[3]) {
  const double ax = x[1] - x[0], ay = y[1] - y[0], bx = x[2] - x[0], by = y[2] - y[0];
  const double cross = ax * by - ay * bx;
  const double scale = ax * ax + ay * ay + bx * bx + by * by;
  return !(std::fabs(cross) > 1e-12 * scale) || !std::isfinite(cross);
}

// A column of the triangle's edge rounded to a pixel, kept within what an
// int holds before it is cut to the image.
inline int RoundedColumn(double x) {
  const double c = x + 0.5;
  if (!(c > -1e9)) return -1000000000;
  if (c > 1e9) return 1000000000;
  return static_cast<int>(c);
}

// Calls row(i, c0, c1) for each row i of a W x H image that the triangle
// (X[k], Y[k]) covers, with its columns c0 <= j < c1.  Two walkers leave the
// topmost corner (the lower corner number on a tie), one forward through the
// corners and one backward; each starts an edge at the x of its upper corner
// and moves by the edge's slope per row.
template <class Row>
void FillTriangleRows(const double X[3], const double Y[3], int W, int H, Row row) {
  int m = 0;
  for (int k = 1; k < 3; ++k)
    if (Y[k] < Y[m]) m = k;
  const double ylo = std::min({Y[0], Y[1], Y[2]});
  const double yhi = std::max({Y[0], Y[1], Y[2]});
  if (!std::isfinite(ylo) || !std::isfinite(yhi)) return;
  const int i0 = ylo + 0.5 < 0 ? 0 : static_cast<int>(std::min(ylo + 0.5, 2e9));
  const int i1 = yhi + 0.5 > H ? H : static_cast<int>(std::max(yhi + 0.5, -1.0));
  int r = m, l = m;
  double rx = X[m], rs = 0, lx = X[m], ls = 0;
  for (int i = i0; i < i1; ++i) {
    const double centre = i + 0.5;
    if (centre > Y[r]) {
      for (int n = 0; n < 3 && centre > Y[r]; ++n) r = (r + 1) % 3;
      const int a = (r + 2) % 3;
      rs = (X[r] - X[a]) / (Y[r] - Y[a]);
      rx = X[a];
    }
    if (centre > Y[l]) {
      for (int n = 0; n < 3 && centre > Y[l]; ++n) l = (l + 2) % 3;
      const int a = (l + 1) % 3;
      ls = (X[l] - X[a]) / (Y[l] - Y[a]);
      lx = X[a];
    }
    int c0 = RoundedColumn(rx), c1 = RoundedColumn(lx);
    if (c0 > c1) std::swap(c0, c1);
    if (c0 < 0) c0 = 0;
    if (c1 > W) c1 = W;
    if (c0 < c1) row(i, c0, c1);
    rx += rs;
    lx += ls;
  }
}

}  // namespace rastrum

class CPixelArray;

namespace rastrum {

// Fills the 5-pixel border around the Y x Z inner area of a patch texture
// from its edge pixels: sides from the nearest inner pixel of their row or
// column, corner blocks from the nearest inner corner.
void FillTextureBorder(CPixelArray& texture, int Y, int Z);

}  // namespace rastrum
