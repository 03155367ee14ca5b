/*
 * Walks the output image and, for each pixel, projects its sheet point through the fitted camera
 * and samples the photograph there, so the result has no holes. ImageRectify fetches the pixels
 * for ImageRectifyPixels, and RectifiedImageSave writes the outcome with its resolution. Sheet and
 * photograph coordinates are measured from the image centres, as in the marker pairs.
 */
#include "photrace/rectify.h"

#include <cmath>
#include <vector>

#include "img/image.h"
#include "img/image_options.h"

namespace photrace {

bool ImageRectifyPixels(RectifiedImage& out, const CPixelArray& source,
                        const LatticeGeometry& lattice, const SheetCameraModel& model) {
  const int W = source.GetWidth(), H = source.GetHeight();
  const int OW = lattice.outputWidth, OH = lattice.outputHeight;
  out.resolutionX = out.resolutionY = lattice.dpi;
  const unsigned char* src = source.GetPixelPtr();
  if (W < 1 || H < 1 || OW < 1 || OH < 1 || src == nullptr) return false;
  if (!out.pixels.Resize(OW, OH)) return false;
  unsigned char* dst = out.pixels.GetPixelPtr();
  const double f = model.focal, k1 = model.k1, k2 = model.k2;
  const double* R = model.rotation;
  const double* t = model.translation;
  const double halfW = W / 2.0, halfH = H / 2.0;
  const size_t stride = static_cast<size_t>(W) * 3;
  // Row by row: first every photograph position of the row (a loop without
  // branches that the compiler vectorises), then the samples.
  std::vector<double> rowX(static_cast<size_t>(OW)), rowY(static_cast<size_t>(OW));
  for (int i = 0; i < OH; ++i) {
    const double y = i - OH / 2.0;
    // The sheet is the plane z = 0, so the third column of the row-major rotation is not used.
    // Along one row y is fixed, and its share is worked out once.
    const double bx = R[1] * y + t[0], by = R[4] * y + t[1], bz = R[7] * y + t[2];
    double* __restrict xs = rowX.data();
    double* __restrict ys = rowY.data();
    for (int j = 0; j < OW; ++j) {
      const double x = j - OW / 2.0;
      const double X = R[0] * x + bx, Y = R[3] * x + by, Z = R[6] * x + bz;
      const double xp = X / Z, yp = Y / Z;
      const double r2 = xp * xp + yp * yp;
      // Radial distortion factor 1 + k1 * r2 + k2 * r2 * r2. With k1 = -0.1, k2 = 0 and r2 = 0.25
      // it is 0.975.
      const double d = (k2 * r2 + k1) * r2 + 1.0;
      // A point on or behind the camera's plane is not seen: -1 is outside.
      xs[j] = Z > 0.0 ? d * xp * f + halfW : -1.0;
      ys[j] = d * yp * f + halfH;
    }
    unsigned char* o = dst + static_cast<size_t>(i) * OW * 3;
    for (int j = 0; j < OW; ++j, o += 3) {
      const double px = xs[j], py = ys[j];
      // Stated as a negated range so that a NaN also turns grey; the casts to int below need
      // values in range.
      if (!(px >= 0.0 && px < W && py >= 0.0 && py < H)) {
        o[0] = o[1] = o[2] = 128;
        continue;
      }
      const int ix = static_cast<int>(px), iy = static_cast<int>(py);
      const unsigned char* p = src + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix) * 3;
      // The last column and row lack a neighbour to blend with, so there the pixel is copied.
      if (ix < W - 1 && iy < H - 1) {
        const double fx = px - ix, fy = py - iy, gx = 1.0 - fx, gy = 1.0 - fy;
        const unsigned char* q = p + stride;
        // All twelve source bytes first: the output never overlaps them.
        const double a0 = p[0], a1 = p[1], a2 = p[2], b0 = p[3], b1 = p[4], b2 = p[5];
        const double c0 = q[0], c1 = q[1], c2 = q[2], d0 = q[3], d1 = q[4], d2 = q[5];
        // Bilinear blend: with fx = 0.25, fy = 0.5, a0 = 100, b0 = 200, c0 = 120 and d0 = 220 the
        // value is 210 * 0.25 + 110 * 0.75 = 135.
        const double v0 = (b0 * gy + d0 * fy) * fx + (a0 * gy + c0 * fy) * gx;
        const double v1 = (b1 * gy + d1 * fy) * fx + (a1 * gy + c1 * fy) * gx;
        const double v2 = (b2 * gy + d2 * fy) * fx + (a2 * gy + c2 * fy) * gx;
        // The weights sum to 1, so the most is 255 + 0.5, which truncates to 255.
        o[0] = static_cast<unsigned char>(static_cast<int>(v0 + 0.5));
        o[1] = static_cast<unsigned char>(static_cast<int>(v1 + 0.5));
        o[2] = static_cast<unsigned char>(static_cast<int>(v2 + 0.5));
      } else {
        o[0] = p[0];
        o[1] = p[1];
        o[2] = p[2];
      }
    }
  }
  return true;
}

bool ImageRectify(RectifiedImage& out, const CImage& photograph, const LatticeGeometry& lattice,
                  const SheetCameraModel& model) {
  CPixelArray source;
  if (!photograph.GetPixel(source)) return false;
  return ImageRectifyPixels(out, source, lattice, model);
}

bool RectifiedImageSave(const RectifiedImage& image, const std::string& path) {
  CImage picture;
  if (!picture.Create(image.pixels)) return false;
  CSaveOption option;
  option.SetResolutionX(image.resolutionX);
  option.SetResolutionY(image.resolutionY);
  return picture.Save(path.c_str(), option) >= 0;
}

}  // namespace photrace
