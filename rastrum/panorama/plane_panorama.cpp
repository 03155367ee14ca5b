/*
 * Turns matched points into camera poses relative to a scene plane, and renders the photographs as
 * a mosaic on that plane. CalcParam fits poses in picture 0's frame, builds a plane frame from two
 * viewing rays, and rewrites every pose into it, so that the scene lies at z = 0. Create relies on
 * that convention: it projects the picture corners onto z = 0 to find the covered area, marks on a
 * coarse grid which pictures see each cell, and then maps every output pixel back into the marked
 * pictures and blends them. The cameras must therefore hold plane-frame poses before Create runs.
 */
#include "rastrum/panorama/plane_panorama.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "coordix/rotation.h"
#include "rastrum/panorama/feature_point.h"
#include "rastrum/panorama/marquardt.h"

namespace {

// A camera ready for projection: rotation (row-major), translation, focal
// length and principal point.
struct PlaneView {
  // A plane-frame point X lies at R X + t in the camera's frame, so the rows of R are the camera's
  // axes.
  double R[9];
  double t[3];
  double f, cx, cy;
};

PlaneView MakeView(const CCameraParam& camera) {
  PlaneView v{};
  const C33Matrix& R = camera.GetExtrinsicParam().GetRotateMatrix();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) v.R[3 * r + c] = R.GetData(r, c);
  const C3DVector& t = camera.GetExtrinsicParam().GetTranslateVector();
  for (int k = 0; k < 3; ++k) v.t[k] = t.GetData(k);
  v.f = camera.GetIntrinsicParam().GetFocalLength();
  v.cx = camera.GetIntrinsicParam().GetPrincipalPoint().GetData(0);
  v.cy = camera.GetIntrinsicParam().GetPrincipalPoint().GetData(1);
  return v;
}

// Depth of the plane point (x, y, 0) in the view's camera frame.
double Depth(const PlaneView& v, double x, double y) { return v.R[6] * x + v.R[7] * y + v.t[2]; }

C3DVector Times(const C33Matrix& M, const C3DVector& x) { return M * x; }

}  // namespace

// With m the pixel's ray in the camera frame, a = R^T m is its direction in the plane frame and -b
// = -R^T t the camera centre. The point s a - b has z = 0 for s = b[2] / a[2]. With R the
// identity, t = (0, 0, 5), f = 100 and the principal point at 0, pixel (20, 0) gives a = (0.2, 0,
// 1), s = 5 and X = (1, 0, 0). Since m has z = 1, s is also the depth, negative when the plane is
// met behind the camera.
bool CPlanePanorama::ImageUvToPlaneXy(const CCameraParam& camera, long u, long v, C3DVector& X) {
  const PlaneView c = MakeView(camera);
  if (c.f == 0) return false;
  const double m[3] = {(u - c.cx) / c.f, (v - c.cy) / c.f, 1.0};
  double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = c.R[k] * m[0] + c.R[3 + k] * m[1] + c.R[6 + k] * m[2];
    b[k] = c.R[k] * c.t[0] + c.R[3 + k] * c.t[1] + c.R[6 + k] * c.t[2];
  }
  if (a[2] == 0) return false;
  const double s = b[2] / a[2];
  X.SetVector(s * a[0] - b[0], s * a[1] - b[1], s * a[2] - b[2]);
  return true;
}

bool CPlanePanorama::PlaneXyToImageUv(const CCameraParam& camera, const C3DVector& X, double& u,
                                      double& v) {
  const PlaneView c = MakeView(camera);
  double Xc[3];
  for (int r = 0; r < 3; ++r)
    Xc[r] = c.R[3 * r] * X.GetData(0) + c.R[3 * r + 1] * X.GetData(1) +
            c.R[3 * r + 2] * X.GetData(2) + c.t[r];
  if (Xc[2] == 0) return false;
  u = c.f * Xc[0] / Xc[2] + c.cx;
  v = c.f * Xc[1] / Xc[2] + c.cy;
  return true;
}

double CPlanePanorama::CalcPlaneScale(const CCameraParam& camera) {
  const PlaneView c = MakeView(camera);
  // a = R^T (0, 0, 1), b = R^T t: their z parts.
  const double az = c.R[8];
  // The optical axis is the ray m = (0, 0, 1), so s is the distance along it to the plane, as in
  // ImageUvToPlaneXy. A focal length of 1000 and a distance of 5 give 200 pixels per plane unit. A
  // negative result is returned as it is, and Create's size test then refuses it.
  const double bz = c.R[2] * c.t[0] + c.R[5] * c.t[1] + c.R[8] * c.t[2];
  if (az == 0) return 0;
  const double s = bz / az;
  if (s == 0) return 0;
  return c.f / s;
}

bool CPlanePanorama::CalcParam(long nPicture, long nPoint, const C1DArray<C2DVector>& points,
                               C1DArray<CCameraParam>& cameras, C2DVector reference) {
  if (nPicture < 1 || nPoint < 1 || nPicture != cameras.GetSize() ||
      static_cast<long long>(nPicture) * nPoint != points.GetSize())
    return false;
  CFeaturePointTable table;
  if (!table.SetSize(nPicture, nPoint)) return false;
  const CIntrinsicParam& in0 = cameras[0].GetIntrinsicParam();
  const double f = in0.GetFocalLength();
  const double cx = in0.GetPrincipalPoint().GetData(0), cy = in0.GetPrincipalPoint().GetData(1);
  // The bounds keep the casts to 32-bit integers below defined; written as negated comparisons,
  // they also refuse NaN.
  if (f == 0 || !std::isfinite(f) || !(std::fabs(cx) < 2147483648.0) ||
      !(std::fabs(cy) < 2147483648.0))
    return false;
  table.focus = f;
  table.u0 = static_cast<std::int32_t>(cx);
  table.v0 = static_cast<std::int32_t>(cy);
  for (long i = 0; i < nPicture; ++i)
    for (long j = 0; j < nPoint; ++j) {
      const C2DVector& p = points[static_cast<int>(nPoint * i + j)];
      if (!table.SetPoint(i, j, p.GetData(0), p.GetData(1))) return false;
    }

  CMarquardt fit(-8, table);
  // Only 0 means failure; a run that stops at the iteration limit still returns a count and is
  // used. No camera has been written yet.
  if (fit.Execute(-4) == 0) return false;
  const double* p = fit.GetParam();

  const double n[3] = {std::sin(p[0]) * std::cos(p[1]), std::sin(p[0]) * std::sin(p[1]),
                       std::cos(p[0])};
  const double d = p[2];
  const double rx = reference.GetData(0), ry = reference.GetData(1);
  // Rays of pixel (0, 0) and of the reference pixel in picture 0's frame. Scaling a ray by d / (n
  // . ray) puts its end on the plane n . X = d.
  const double a[3] = {(0 - cx) / f, (0 - cy) / f, 1.0};
  const double b[3] = {(rx - cx) / f, (ry - cy) / f, 1.0};
  const double na = n[0] * a[0] + n[1] * a[1] + n[2] * a[2];
  const double nb = n[0] * b[0] + n[1] * b[1] + n[2] * b[2];
  if (na == 0 || nb == 0) return false;
  const C3DVector P0(a[0] * d / na, a[1] * d / na, a[2] * d / na);
  const C3DVector P1(b[0] * d / nb, b[1] * d / nb, b[2] * d / nb);
  C3DVector e1;
  // A reference at pixel (0, 0) makes P1 equal to P0 and leaves no direction for the x axis.
  if (!(P1 - P0).GetNormalizedVector(e1)) return false;
  const C3DVector nz(n[0], n[1], n[2]);
  const C3DVector e2 = nz.GetCrossProduct(e1);
  // The columns of M are the plane axes, so plane point x lies at M x + P0 in picture 0's frame.
  C33Matrix M;
  for (int r = 0; r < 3; ++r) {
    M.GetData(r, 0) = e1.GetData(r);
    M.GetData(r, 1) = e2.GetData(r);
    M.GetData(r, 2) = nz.GetData(r);
  }

  std::vector<CExtrinsicParam> poses;
  for (int i = 0; i < nPicture; ++i) {
    C3DVector r(0, 0, 0), t(0, 0, 0);
    if (i == 1) {
      r.SetVector(p[3], p[4], p[5]);
      // Two angles suffice because this translation has length 1, which sets the unit of all other
      // lengths.
      t.SetVector(std::sin(p[6]) * std::cos(p[7]), std::sin(p[6]) * std::sin(p[7]), std::cos(p[6]));
    } else if (i >= 2) {
      r.SetVector(p[6 * i - 4], p[6 * i - 3], p[6 * i - 2]);
      t.SetVector(p[6 * i - 1], p[6 * i], p[6 * i + 1]);
    }
    CRotateMatrix R;
    R.SetRotateMatrix(CRotateVector(r));
    // Substituting M x + P0 into R X + t gives (R M) x + (R P0 + t), the pose relative to the
    // plane frame. Picture 0 has R the identity and t = 0, so it gets M and P0.
    const C33Matrix RM = R * M;
    poses.emplace_back(CRotateMatrix(RM), Times(R, P0) + t);
  }
  for (int i = 0; i < nPicture; ++i) cameras[i].SetExtrinsicParam(poses[i]);
  return true;
}

bool CPlanePanorama::Create(const C1DArray<CPixelArray>& images,
                            const C1DArray<CCameraParam>& cameras, long width, long height) {
  const int n = images.GetSize();
  if (cameras.GetSize() != n || n < 1 || width < 1 || height < 1) return false;

  // The extent of the footprints of every image's corners.
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  std::vector<PlaneView> views(n);
  for (int i = 0; i < n; ++i) {
    views[i] = MakeView(cameras[i]);
    const long w = images[i].GetWidth(), h = images[i].GetHeight();
    const long corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const auto& c : corners) {
      C3DVector X;
      if (!ImageUvToPlaneXy(cameras[i], c[0], c[1], X)) return false;
      const double x = X.GetData(0), y = X.GetData(1);
      // A corner ray that meets the plane behind its camera (or not at a
      // finite point) bounds nothing.
      if (!(Depth(views[i], x, y) > 0) || !std::isfinite(x) || !std::isfinite(y)) return false;
      // Starting from the first corner instead of 0 keeps the plane origin from being forced into
      // the extent.
      if (i == 0 && c[0] == 0 && c[1] == 0) {
        xmin = xmax = x;
        ymin = ymax = y;
      }
      xmin = std::min(xmin, x);
      xmax = std::max(xmax, x);
      ymin = std::min(ymin, y);
      ymax = std::max(ymax, y);
    }
  }
  const double dx = xmax - xmin, dy = ymax - ymin;
  if (dx == 0 || dy == 0) return false;
  const double scale = CalcPlaneScale(cameras[0]);
  if (scale == 0) return false;
  const double wd = scale * dx, hd = scale * dy;
  // This test must come before the casts to int: it bounds both sides and, being negated, also
  // refuses NaN.
  if (!(wd >= 1 && hd >= 1 && wd <= kMaxSide && hd <= kMaxSide)) return false;
  const int W = static_cast<int>(wd), H = static_cast<int>(hd);
  if (static_cast<long long>(W) * H > kMaxPixels) return false;
  // With scale 200 and xmin = -1.5, ox is 300, and column 0 maps back to x = (0 - 300) / 200 =
  // -1.5.
  const double ox = -scale * xmin, oy = -scale * ymin;

  // Which images see the top-left corner of each cell of a grid whose
  // longer side has 500 cells.
  const double q = std::min(500 / dx, 500 / dy);
  if (q == 0) return false;
  const int gw = static_cast<int>(q * dx), gh = static_cast<int>(q * dy);
  if (gw == 0 || gh == 0) return false;
  std::vector<unsigned char> flags(static_cast<std::size_t>(gw) * gh * n);
  for (int j = 0; j < gh; ++j)
    for (int k = 0; k < gw; ++k) {
      const C3DVector X((k + q * xmin) / q, (j + q * ymin) / q, 0);
      for (int i = 0; i < n; ++i) {
        double u, v;
        if (!PlaneXyToImageUv(cameras[i], X, u, v)) return false;
        // Each cell holds n consecutive bytes, one per picture. One corner speaks for the whole
        // cell, so the pixel loop still tests the exact position.
        flags[(static_cast<std::size_t>(gw) * j + k) * n + i] =
            u >= 0 && u < images[i].GetWidth() && v >= 0 && v < images[i].GetHeight();
      }
    }

  // All refusals above come before this point and leave the present picture as it was.
  if (!Resize(W, H)) return false;
  const double sx = static_cast<double>(W) / gw, sy = static_cast<double>(H) / gh;
  unsigned char* out = GetPixelPtr();
  for (int I = 0; I < H; ++I) {
    // Output row to grid row: H = 1000 and gh = 500 give sy = 2, so row 999 falls in grid row 499.
    // The minimum keeps a rounded quotient inside the grid.
    const int row = std::min(gh - 1, static_cast<int>(I / sy));
    const double y = (I - oy) / scale;
    for (int J = 0; J < W; ++J, out += 3) {
      const unsigned char* cell =
          &flags[(static_cast<std::size_t>(row) * gw + std::min(gw - 1, static_cast<int>(J / sx))) *
                 n];
      const double x = (J - ox) / scale;
      rastrum::BorderBlend blend;
      for (int i = 0; i < n; ++i) {
        if (!cell[i]) continue;
        const PlaneView& c = views[i];
        // Plane points have z = 0, so the third column of R drops out of all three sums.
        const double z = c.R[6] * x + c.R[7] * y + c.t[2];
        if (z == 0) return false;
        const double u = c.f * (c.R[0] * x + c.R[1] * y + c.t[0]) / z + c.cx;
        const double v = c.f * (c.R[3] * x + c.R[4] * y + c.t[1]) / z + c.cy;
        if (u >= 0 && u < images[i].GetWidth() && v >= 0 && v < images[i].GetHeight())
          blend.Add(images[i], u, v);
      }
      blend.Write(out);
    }
  }
  return true;
}
