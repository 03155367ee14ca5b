// Panoramas: photographs stitched into one picture.  A panorama object is its
// own output image (a CPixelArray); Create fills it from the source pictures
// and the cameras that took them.  This header holds the base class, the
// sub-pixel colour interpolation every panorama and the ortho image sample
// with, and the border-weighted blend of the cylinder, plane and sphere
// panoramas.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <vector>

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "img/pixel_array.h"
#include "rastrum/rastrum.h"

namespace rastrum {

// Colour of `image` at the sub-pixel position (u, v), pixel (i, j) sitting at
// the integer position (i, j): bilinear between the four pixels around it,
// each channel rounded half up.  On the last column or row (and outside the
// image) the pixel at the truncated position, clamped into the image, is
// taken as it is.  An empty image gives black.  Inline: the panoramas and
// the ortho image call it once a pixel.
inline void InterpolateRGB(const CPixelArray& image, double u, double v, int& r, int& g, int& b) {
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  const unsigned char* px = image.GetPixelPtr();
  if (px == nullptr || w < 1 || h < 1) {
    r = g = b = 0;
    return;
  }
  int i = static_cast<int>(u);
  int j = static_cast<int>(v);
  if (i < 0 || i >= w - 1 || j < 0 || j >= h - 1) {
    // Last column or row: no neighbour to blend with.  Positions outside the
    // image are clamped so that a stray caller never reads past the buffer.
    if (i < 0) i = 0;
    if (i > w - 1) i = w - 1;
    if (j < 0) j = 0;
    if (j > h - 1) j = h - 1;
    const unsigned char* p = px + (static_cast<std::size_t>(j) * w + i) * 3;
    r = p[2];
    g = p[1];
    b = p[0];
    return;
  }
  const double a00 = (i + 1 - u) * (j + 1 - v);
  const double a10 = (u - i) * (j + 1 - v);
  const double a01 = (i + 1 - u) * (v - j);
  const double a11 = (u - i) * (v - j);
  const std::size_t row = static_cast<std::size_t>(w) * 3;
  const unsigned char* p00 = px + (static_cast<std::size_t>(j) * w + i) * 3;
  const unsigned char* p01 = p00 + row;
  const auto channel = [&](int c) {
    const double value = a00 * p00[c] + a10 * p00[3 + c] + a01 * p01[c] + a11 * p01[3 + c];
    return static_cast<int>(value + 0.5);
  };
  r = channel(2);
  g = channel(1);
  b = channel(0);
}

// Distance in whole pixels from (x, y) to the nearest edge of a w x h image:
// the outermost rows and columns weigh 0.
inline long BorderWeight(long x, long y, long w, long h) {
  long d = x;
  if (w - 1 - x < d) d = w - 1 - x;
  if (y < d) d = y;
  if (h - 1 - y < d) d = h - 1 - y;
  return d;
}

// A panorama size the pixel array can hold: both at least 1 and within int.
inline bool PanoramaSizeOk(long width, long height) {
  return width >= 1 && height >= 1 && width <= INT_MAX && height <= INT_MAX;
}

// One source picture of a turning-camera panorama, ready for projection:
// the camera's rotation (rows), focal length and principal point.
struct PanoramaView {
  double R[9];
  double f, cx, cy;
  int w, h;
  const CPixelArray* image;
};

// The views of images and cameras (equal counts).
C1DArray<PanoramaView> MakePanoramaViews(const C1DArray<CPixelArray>& images,
                                         const C1DArray<CCameraParam>& cameras);

// Whether view `s` sees the direction X at a position that, truncated, lies
// inside its picture (the coarse visibility grids).
inline bool ViewSeesCell(const PanoramaView& s, double x, double y, double z) {
  const double pz = s.R[6] * x + s.R[7] * y + s.R[8] * z;
  if (!(pz > 0)) return false;
  const int u = static_cast<int>(s.f * (s.R[0] * x + s.R[1] * y + s.R[2] * z) / pz + s.cx);
  const int v = static_cast<int>(s.f * (s.R[3] * x + s.R[4] * y + s.R[5] * z) / pz + s.cy);
  return u >= 0 && u < s.w && v >= 0 && v < s.h;
}

// The visibility grid of 180 x 360 one-degree cells: byte (a * 360 + b) * n +
// k says whether view k sees the cell's sample direction, which `direction`
// gives for (a, b).
template <class Direction>
bool MakeVisibilityGrid(const C1DArray<PanoramaView>& views, Direction direction,
                        C1DArray<unsigned char>& grid) {
  const int n = views.GetSize();
  if (static_cast<long long>(180 * 360) * n > INT_MAX || !grid.SetSize(180 * 360 * n)) return false;
  for (int a = 0; a < 180; ++a) {
    direction.StartRow(a);
    for (int b = 0; b < 360; ++b) {
      double x, y, z;
      direction.Next(x, y, z);
      unsigned char* cell = grid.GetData() + (static_cast<std::size_t>(a) * 360 + b) * n;
      for (int k = 0; k < n; ++k) cell[k] = ViewSeesCell(views[k], x, y, z) ? 1 : 0;
    }
  }
  return true;
}

// The integer sums of the border-weighted blend: each image that sees an
// output pixel strictly inside adds its interpolated colour with its border
// weight; the pixel is the truncated weighted mean, or black when the
// weights sum to 0.
struct BorderBlend {
  int W = 0, R = 0, G = 0, B = 0;

  // Adds image at (u, v), a position inside it.
  void Add(const CPixelArray& image, double u, double v) {
    const int w = static_cast<int>(BorderWeight(static_cast<long>(u), static_cast<long>(v),
                                                image.GetWidth(), image.GetHeight()));
    if (w == 0) return;  // adds nothing, so skip the sampling
    int r, g, b;
    InterpolateRGB(image, u, v, r, g, b);
    W += w;
    R += w * r;
    G += w * g;
    B += w * b;
  }
  // Writes blue, green, red.
  void Write(unsigned char* out) const {
    if (W != 0) {
      out[0] = static_cast<unsigned char>(B / W);
      out[1] = static_cast<unsigned char>(G / W);
      out[2] = static_cast<unsigned char>(R / W);
    } else {
      out[0] = out[1] = out[2] = 0;
    }
  }
};

// The border-weighted blend of the direction (x, y, z) over the views flagged
// in `cell`: each view that sees it strictly inside its picture adds its
// interpolated colour with its border weight; out takes blue, green, red, or
// black when the weights sum to 0.
inline void BlendDirection(const C1DArray<PanoramaView>& views, const unsigned char* cell, double x,
                           double y, double z, unsigned char* out) {
  BorderBlend blend;
  const int n = views.GetSize();
  for (int k = 0; k < n; ++k) {
    if (!cell[k]) continue;
    const PanoramaView& s = views[k];
    const double pz = s.R[6] * x + s.R[7] * y + s.R[8] * z;
    if (!(pz > 0)) continue;
    const double u = s.f * (s.R[0] * x + s.R[1] * y + s.R[2] * z) / pz + s.cx;
    const double v = s.f * (s.R[3] * x + s.R[4] * y + s.R[5] * z) / pz + s.cy;
    if (!(u >= 0 && u < s.w && v >= 0 && v < s.h)) continue;
    blend.Add(*s.image, u, v);
  }
  blend.Write(out);
}

// Sine from the cosine, negative for negative angles: the one formula the
// grids and the output columns share, so both agree on every angle.
inline double SignedSine(double angle, double cosine) {
  const double s = std::sqrt(1 - cosine * cosine);
  return angle < 0 ? -s : s;
}

// What the cylinder and sphere panoramas share before their pixel loop:
// the checks of the creation contract, the output size, the views, their
// one-degree visibility grid (sample directions from `cells`), and per
// output column the cosine and sine of its angle (-pi + i * 2pi / W, by
// repeated addition) and its grid column.  False for a refused call or
// memory that cannot be had.
struct TurningPanorama {
  C1DArray<PanoramaView> views;
  C1DArray<unsigned char> grid;
  std::vector<double> cosine, sine;
  std::vector<int> cellColumn;

  template <class Cells>
  bool Start(CPixelArray& out, const C1DArray<CPixelArray>& images,
             const C1DArray<CCameraParam>& cameras, long width, long height, Cells cells) {
    const int n = images.GetSize();
    if (cameras.GetSize() != n || n < 1 || !PanoramaSizeOk(width, height)) return false;
    const int W = static_cast<int>(width);
    if (!out.Resize(W, static_cast<int>(height))) return false;
    views = MakePanoramaViews(images, cameras);
    if (views.GetSize() != n || !MakeVisibilityGrid(views, cells, grid)) return false;
    cosine.resize(W);
    sine.resize(W);
    cellColumn.resize(W);
    // The cell of a column is found in doubles: an integer width / 360 is 0
    // below 360 columns.
    const double columnsPerCell = W / 360.0;
    double angle = -M_PI;
    for (int i = 0; i < W; ++i) {
      cosine[i] = std::cos(angle);
      sine[i] = SignedSine(angle, cosine[i]);
      angle += 2 * M_PI / W;
      cellColumn[i] = std::min(359, static_cast<int>(i / columnsPerCell));
    }
    return true;
  }

  // The grid cells of output row j of H rows (found in doubles likewise).
  const unsigned char* CellRow(int j, int H) const {
    const int a = std::min(179, static_cast<int>(j / (H / 180.0)));
    return grid.GetData() + static_cast<std::size_t>(a) * 360 * views.GetSize();
  }
  const unsigned char* Cell(const unsigned char* cellRow, int i) const {
    return cellRow + static_cast<std::size_t>(cellColumn[i]) * views.GetSize();
  }
};

}  // namespace rastrum

// The base of the cylinder, plane, sphere and linear panoramas.
class CPanorama : public CPixelArray {
 public:
  CPanorama() = default;
  CPanorama(const CPanorama& other) : CPixelArray(other) {}
  CPanorama& operator=(const CPanorama& other) {
    CPixelArray::operator=(other);
    return *this;
  }
  ~CPanorama() override = default;

  // Fills this image from images[i], taken by cameras[i].  False, nothing
  // touched, when the counts differ, there are no images or a size is below
  // 1 (or beyond what a pixel array can hold).
  virtual bool Create(const C1DArray<CPixelArray>& images, const C1DArray<CCameraParam>& cameras,
                      long width, long height) = 0;

 protected:
  static void GetInterpolateRGB(const CPixelArray& image, double u, double v, int& r, int& g,
                                int& b) {
    rastrum::InterpolateRGB(image, u, v, r, g, b);
  }
  static long CalcWeight(long x, long y, long w, long h) {
    return rastrum::BorderWeight(x, y, w, h);
  }
};
