#include "photrace/rectify.h"

#include <cmath>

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
  for (int i = 0; i < OH; ++i) {
    const double y = i - OH / 2.0;
    unsigned char* o = dst + static_cast<size_t>(i) * OW * 3;
    for (int j = 0; j < OW; ++j, o += 3) {
      const double x = j - OW / 2.0;
      const double X = R[0] * x + R[1] * y + t[0];
      const double Y = R[3] * x + R[4] * y + t[1];
      const double Z = R[6] * x + R[7] * y + t[2];
      // A point on or behind the camera's plane is not seen.
      if (!(Z > 0.0)) {
        o[0] = o[1] = o[2] = 128;
        continue;
      }
      const double xp = X / Z, yp = Y / Z;
      const double r2 = xp * xp + yp * yp;
      const double d = (k2 * r2 + k1) * r2 + 1.0;
      const double px = d * xp * f + halfW, py = d * yp * f + halfH;
      if (!(px >= 0.0 && px < W && py >= 0.0 && py < H)) {
        o[0] = o[1] = o[2] = 128;
        continue;
      }
      const int ix = static_cast<int>(px), iy = static_cast<int>(py);
      const unsigned char* p = src + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix) * 3;
      if (ix < W - 1 && iy < H - 1) {
        const double fx = px - ix, fy = py - iy;
        const unsigned char* q = p + stride;
        for (int c = 0; c < 3; ++c) {
          double v =
              (p[3 + c] * (1 - fy) + q[3 + c] * fy) * fx + (p[c] * (1 - fy) + q[c] * fy) * (1 - fx);
          o[c] = static_cast<unsigned char>(v + 0.5);
        }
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
