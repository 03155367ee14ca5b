// Seeded synthetic scenes for the reconstruction tests and benchmarks:
// pinhole cameras around a working volume, looking at its centre, and the
// observations of points and segments in them (optionally with Gaussian
// pixel noise).
#pragma once

#include <random>
#include <vector>

#include "coordix/camera.h"
#include "shape/image_observations.h"
#include "shape/space_lines.h"

namespace scene {

// A camera at centre c looking at target, its image x along world x and
// its image y along world y as far as the view allows (y points down in
// the image as in the world).
inline CCameraParam LookingAt(const C3DVector& c, const C3DVector& target, double f, double cx,
                              double cy) {
  const C3DVector z = (target - c).GetNormalizedVector();
  const C3DVector x = C3DVector(0, 1, 0).GetCrossProduct(z).GetNormalizedVector();
  const C3DVector y = z.GetCrossProduct(x);
  CRotateMatrix R;
  R.SetMatrix(x.GetData(0), x.GetData(1), x.GetData(2), y.GetData(0), y.GetData(1), y.GetData(2),
              z.GetData(0), z.GetData(1), z.GetData(2));
  return CCameraParam(CIntrinsicParam(C2DCoordinate(cx, cy, ECS_DIGITAL), f),
                      CExtrinsicParam(R, -(R * c)));
}

// Four cameras 10 units in front of the volume around the origin, spread
// sideways and up and down.
inline std::vector<CCameraParam> Ring() {
  std::vector<CCameraParam> cams;
  const double at[4][2] = {{-3, -4}, {3, -4}, {-3, 4}, {3.5, 4.5}};
  for (const auto& p : at)
    cams.push_back(LookingAt(C3DVector(p[0], p[1], -10), C3DVector(0, 0, 0), 1000, 640, 480));
  return cams;
}

inline C2DCoordinate Project(const CCameraParam& cam, const C3DCoordinate& X) {
  C2DCoordinate q(ECS_DIGITAL);
  cam.GetReprojectionPoint(X, q);
  return q;
}

struct Noise {
  explicit Noise(unsigned seed, double sigma)
      : rng(seed), g(0.0, sigma > 0 ? sigma : 1.0), on(sigma > 0) {}
  C2DCoordinate operator()(C2DCoordinate q) {
    if (on) q += C2DVector(g(rng), g(rng));
    return q;
  }
  std::mt19937 rng;
  std::normal_distribution<double> g;
  bool on;
};

inline C1DArray<SImagePoint> PointObservations(const std::vector<CCameraParam>& cams,
                                               const C3DCoordinate& X, Noise& noise) {
  C1DArray<SImagePoint> obs;
  obs.SetSize(static_cast<int>(cams.size()));
  for (int i = 0; i < obs.GetSize(); ++i) {
    obs[i].camera = cams[i];
    obs[i].point = noise(Project(cams[i], X));
  }
  return obs;
}

inline C1DArray<SImageLine> SegmentObservations(const std::vector<CCameraParam>& cams,
                                                const C3DCoordinate& a, const C3DCoordinate& b,
                                                Noise& noise) {
  C1DArray<SImageLine> obs;
  obs.SetSize(static_cast<int>(cams.size()));
  for (int i = 0; i < obs.GetSize(); ++i) {
    obs[i].camera = cams[i];
    obs[i].line.SetEndPoints(noise(Project(cams[i], a)), noise(Project(cams[i], b)));
  }
  return obs;
}

}  // namespace scene
