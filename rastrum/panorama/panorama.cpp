#include "rastrum/panorama/panorama.h"

namespace rastrum {

void InterpolateRGB(const CPixelArray& image, double u, double v, int& r, int& g, int& b) {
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

}  // namespace rastrum

namespace rastrum {

C1DArray<PanoramaView> MakePanoramaViews(const C1DArray<CPixelArray>& images,
                                         const C1DArray<CCameraParam>& cameras) {
  C1DArray<PanoramaView> views;
  const int n = images.GetSize();
  if (!views.SetSize(n)) return views;
  for (int k = 0; k < n; ++k) {
    PanoramaView& s = views[k];
    const C33Matrix& R = cameras[k].GetExtrinsicParam().GetRotateMatrix();
    for (int e = 0; e < 9; ++e) s.R[e] = R.GetData(e / 3, e % 3);
    const CIntrinsicParam& in = cameras[k].GetIntrinsicParam();
    s.f = in.GetFocalLength();
    s.cx = in.GetPrincipalPoint().GetData(0);
    s.cy = in.GetPrincipalPoint().GetData(1);
    s.w = images[k].GetWidth();
    s.h = images[k].GetHeight();
    s.image = &images[k];
  }
  return views;
}

}  // namespace rastrum
