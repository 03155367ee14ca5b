// A seeded flat scene for the plane panorama and its optimiser: a smooth
// texture on the world plane Z = 0, cameras looking down at it from known
// poses, photographs rendered through the exact plane homographies and
// integer observations of plane points.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "img/pixel_array.h"

namespace plane_scene {

// Colour of the texture at plane point (x, y): smooth fields in three
// channels, 0..255.
inline void Texture(double x, double y, double rgb[3]) {
  rgb[0] = 128 + 70 * std::sin(2.1 * x + 0.3) * std::cos(1.7 * y);
  rgb[1] = 128 + 60 * std::cos(1.3 * x - 2.2 * y);
  rgb[2] = 128 + 50 * std::sin(0.9 * x * y + 1.0);
}

// A camera pose: X_cam = R X_world + t.
struct Pose {
  double R[9];
  double t[3];
};

inline void RotationFromVector(const double r[3], double R[9]) {
  const double th = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  const double k[3] = {th > 0 ? r[0] / th : 0, th > 0 ? r[1] / th : 0, th > 0 ? r[2] / th : 0};
  const double c = std::cos(th), s = std::sin(th), v = 1 - c;
  R[0] = c + k[0] * k[0] * v;
  R[1] = k[0] * k[1] * v - k[2] * s;
  R[2] = k[0] * k[2] * v + k[1] * s;
  R[3] = k[1] * k[0] * v + k[2] * s;
  R[4] = c + k[1] * k[1] * v;
  R[5] = k[1] * k[2] * v - k[0] * s;
  R[6] = k[2] * k[0] * v - k[1] * s;
  R[7] = k[2] * k[1] * v + k[0] * s;
  R[8] = c + k[2] * k[2] * v;
}

// A camera at centre C looking down the world's -Z axis, tilted by the
// small rotation vector `tilt` (radians) in its own frame.
inline Pose LookDown(const double C[3], const double tilt[3]) {
  double T[9];
  RotationFromVector(tilt, T);
  const double D[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  Pose p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      p.R[3 * i + j] = T[3 * i] * D[j] + T[3 * i + 1] * D[3 + j] + T[3 * i + 2] * D[6 + j];
  for (int i = 0; i < 3; ++i)
    p.t[i] = -(p.R[3 * i] * C[0] + p.R[3 * i + 1] * C[1] + p.R[3 * i + 2] * C[2]);
  return p;
}

inline CCameraParam MakeCamera(const Pose& p, double f, double cx, double cy) {
  C33Matrix R;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R.GetData(i, j) = p.R[3 * i + j];
  return CCameraParam(CIntrinsicParam(C2DCoordinate(cx, cy, ECS_DIGITAL), f),
                      CExtrinsicParam(CRotateMatrix(R), C3DVector(p.t[0], p.t[1], p.t[2])));
}

// Pixel position of the world point X; false behind the camera.
inline bool Project(const Pose& p, double f, double cx, double cy, const double X[3], double& u,
                    double& v) {
  double Xc[3];
  for (int i = 0; i < 3; ++i)
    Xc[i] = p.R[3 * i] * X[0] + p.R[3 * i + 1] * X[1] + p.R[3 * i + 2] * X[2] + p.t[i];
  if (!(Xc[2] > 0)) return false;
  u = f * Xc[0] / Xc[2] + cx;
  v = f * Xc[1] / Xc[2] + cy;
  return true;
}

// The world point on Z = 0 seen at pixel (u, v).
inline void PixelToPlane(const Pose& p, double f, double cx, double cy, double u, double v,
                         double X[3]) {
  const double m[3] = {(u - cx) / f, (v - cy) / f, 1};
  double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = p.R[k] * m[0] + p.R[3 + k] * m[1] + p.R[6 + k] * m[2];
    b[k] = p.R[k] * p.t[0] + p.R[3 + k] * p.t[1] + p.R[6 + k] * p.t[2];
  }
  const double s = b[2] / a[2];
  for (int k = 0; k < 3; ++k) X[k] = s * a[k] - b[k];
}

// The photograph of the texture: every pixel through the exact homography.
inline CPixelArray Render(const Pose& p, double f, double cx, double cy, int w, int h) {
  CPixelArray img(w, h);
  unsigned char* px = img.GetPixelPtr();
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u, px += 3) {
      double X[3], rgb[3];
      PixelToPlane(p, f, cx, cy, u, v, X);
      Texture(X[0], X[1], rgb);
      px[0] = static_cast<unsigned char>(rgb[2] + 0.5);
      px[1] = static_cast<unsigned char>(rgb[1] + 0.5);
      px[2] = static_cast<unsigned char>(rgb[0] + 0.5);
    }
  return img;
}

// Observations of nPoint random plane points in [x0, x1] x [y0, y1] by the
// cameras, rounded to whole pixels plus integer noise of up to +-noise, -1
// where a camera does not see the point inside its w x h picture.
inline C1DArray<C2DVector> Observe(const std::vector<Pose>& poses, double f, double cx, double cy,
                                   int w, int h, int nPoint, double x0, double x1, double y0,
                                   double y1, int noise, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1);
  std::uniform_int_distribution<int> un(-noise, noise);
  const int n = static_cast<int>(poses.size());
  C1DArray<C2DVector> pts;
  pts.SetSize(n * nPoint);
  for (int j = 0; j < nPoint; ++j) {
    const double X[3] = {ux(rng), uy(rng), 0};
    for (int i = 0; i < n; ++i) {
      double u, v;
      C2DVector obs(-1, -1);
      if (Project(poses[i], f, cx, cy, X, u, v) && u >= 0 && u < w && v >= 0 && v < h)
        obs.SetVector(std::floor(u + 0.5) + un(rng), std::floor(v + 0.5) + un(rng));
      pts[nPoint * i + j] = obs;
    }
  }
  return pts;
}

}  // namespace plane_scene
