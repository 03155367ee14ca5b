// Seeded synthetic two-view scenes for the estimator tests: two pinhole
// cameras with known poses, random points in front of both, and their
// projections (optionally with Gaussian pixel noise).
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "coordix/rotation.h"

struct TwoViewScene {
  CCameraParam cam1, cam2;
  std::vector<C3DCoordinate> points;   // object frame = camera-1 frame
  C1DArray<C2DCoordinate> img1, img2;  // digital pixels
};

inline CIntrinsicParam MakeIntrinsic(double f, double px, double py) {
  return CIntrinsicParam(C2DCoordinate(px, py, ECS_DIGITAL), f);
}

// Camera 1 at the origin looking along +z; camera 2 turned by rot and
// displaced so that it still sees the cloud. planar puts every point on
// one plane z = depth.
inline TwoViewScene MakeScene(unsigned seed, int n, double f1, double f2, const C3DVector& rot,
                              const C3DVector& t, double noise = 0.0, bool planar = false) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::normal_distribution<double> g(0.0, noise > 0.0 ? noise : 1.0);
  TwoViewScene s;
  s.cam1 = CCameraParam(MakeIntrinsic(f1, 320, 240), CExtrinsicParam());
  s.cam2 = CCameraParam(MakeIntrinsic(f2, 310, 250),
                        CExtrinsicParam(CRotateMatrix(CRotateVector(rot)), t));
  s.img1.SetSize(n);
  s.img2.SetSize(n);
  for (int i = 0; i < n; ++i) {
    double z = planar ? 6.0 : 5.0 + 2.0 * u(rng);
    C3DCoordinate X(1.5 * u(rng), 1.2 * u(rng), z, ECS_NONE);
    s.points.push_back(X);
    C2DCoordinate p(ECS_DIGITAL), q(ECS_DIGITAL);
    s.cam1.GetReprojectionPoint(X, p);
    s.cam2.GetReprojectionPoint(X, q);
    if (noise > 0.0) {
      p += C2DVector(g(rng), g(rng));
      q += C2DVector(g(rng), g(rng));
    }
    s.img1[i] = p;
    s.img2[i] = q;
  }
  return s;
}

inline C1DArray<C2DCoordinate> Retag(const C1DArray<C2DCoordinate>& a, ECoordinateSystem tag) {
  C1DArray<C2DCoordinate> out(a);
  for (int i = 0; i < out.GetSize(); ++i) out[i].SetCoordinateSystem(tag);
  return out;
}

inline C1DArray<C2DCoordinate> Centered(const C1DArray<C2DCoordinate>& a,
                                        const CIntrinsicParam& k) {
  C1DArray<C2DCoordinate> out(a);
  for (int i = 0; i < out.GetSize(); ++i)
    out[i] = a[i].TransformDigitalToCentered(k.GetPrincipalPoint());
  return out;
}

inline C1DArray<C2DCoordinate> Normalized(const C1DArray<C2DCoordinate>& a,
                                          const CIntrinsicParam& k) {
  C1DArray<C2DCoordinate> out(a);
  for (int i = 0; i < out.GetSize(); ++i) out[i] = a[i].TransformDigitalToNormalized(k);
  return out;
}

// Largest element difference of two matrices that are equal up to scale
// and sign, both taken at unit Frobenius norm.
inline double ScaleFreeDistance(const C33Matrix& a, const C33Matrix& b) {
  C33Matrix an = a.GetNormalizedMatrix(), bn = b.GetNormalizedMatrix();
  double dot = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) dot += an.GetData(i, j) * bn.GetData(i, j);
  if (dot < 0.0) bn = -bn;
  double worst = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      worst = std::max(worst, std::fabs(an.GetData(i, j) - bn.GetData(i, j)));
  return worst;
}
