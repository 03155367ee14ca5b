// The plane panorama: the camera fit of a seeded flat scene against the true
// poses, the mosaic against the known texture, the scale of a fronto-parallel
// camera and the refused calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "rastrum/panorama/plane_panorama.h"
#include "rastrum/tests/plane_scene.h"

namespace {

using plane_scene::Pose;

constexpr double kF = 2400, kCx = 960, kCy = 720;
constexpr int kW = 1920, kH = 1440;

// Cameras 2 to 4 (or the first n) of the scored scene.  Two views of a
// plane admit a second, mirrored pose that fits as well; the two-picture
// scene is the milder one (higher, less tilted cameras), whose start lies
// in the true pose's basin.  Three or four pictures settle it, and their
// scene has the stronger perspective that pins the translations to 1 %.
std::vector<Pose> ScenePoses(int n) {
  const double mild[2][2][3] = {{{1.5, 1.5, 4}, {0.05, -0.08, 0.1}},
                                {{2.6, 1.4, 4.2}, {-0.1, 0.12, -0.2}}};
  const double strong[4][2][3] = {{{1.5, 1.5, 3}, {0.15, -0.2, 0.1}},
                                  {{2.6, 1.4, 3.2}, {-0.25, 0.2, -0.2}},
                                  {{2, 2.2, 2.8}, {0.3, 0.1, 0.3}},
                                  {{1.3, 0.9, 3.3}, {-0.1, -0.3, -0.1}}};
  std::vector<Pose> poses;
  for (int i = 0; i < n; ++i)
    poses.push_back(n == 2 ? plane_scene::LookDown(mild[i][0], mild[i][1])
                           : plane_scene::LookDown(strong[i][0], strong[i][1]));
  return poses;
}

C1DArray<CCameraParam> Cameras(const std::vector<Pose>& poses) {
  C1DArray<CCameraParam> cams;
  cams.SetSize(static_cast<int>(poses.size()));
  for (std::size_t i = 0; i < poses.size(); ++i)
    cams[static_cast<int>(i)] = plane_scene::MakeCamera(poses[i], kF, kCx, kCy);
  return cams;
}

Pose PoseOf(const CCameraParam& c) {
  Pose p{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      p.R[3 * i + j] = c.GetExtrinsicParam().GetRotateMatrix().GetData(i, j);
    p.t[i] = c.GetExtrinsicParam().GetTranslateVector().GetData(i);
  }
  return p;
}

bool SameCameras(const C1DArray<CCameraParam>& a, const C1DArray<CCameraParam>& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (int i = 0; i < a.GetSize(); ++i) {
    const Pose p = PoseOf(a[i]), q = PoseOf(b[i]);
    if (std::memcmp(&p, &q, sizeof p) != 0) return false;
  }
  return true;
}

// The plane frame the fit uses, in world terms: origin O (the plane point
// at pixel (0, 0) of camera 0), axes e1, e2, n (n pointing away from camera
// 0), and the unit: the distance between cameras 0 and 1.
struct Frame {
  double O[3], e1[3], e2[3], n[3], unit;
};

Frame TruthFrame(const std::vector<Pose>& poses, double rx, double ry) {
  Frame fr{};
  double P1[3];
  plane_scene::PixelToPlane(poses[0], kF, kCx, kCy, 0, 0, fr.O);
  plane_scene::PixelToPlane(poses[0], kF, kCx, kCy, rx, ry, P1);
  double len = 0;
  for (int k = 0; k < 3; ++k) len += (P1[k] - fr.O[k]) * (P1[k] - fr.O[k]);
  len = std::sqrt(len);
  for (int k = 0; k < 3; ++k) fr.e1[k] = (P1[k] - fr.O[k]) / len;
  // Camera 0 sits above Z = 0: away from it is -Z.
  fr.n[0] = 0;
  fr.n[1] = 0;
  fr.n[2] = -1;
  fr.e2[0] = fr.n[1] * fr.e1[2] - fr.n[2] * fr.e1[1];
  fr.e2[1] = fr.n[2] * fr.e1[0] - fr.n[0] * fr.e1[2];
  fr.e2[2] = fr.n[0] * fr.e1[1] - fr.n[1] * fr.e1[0];
  double C[2][3];
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 3; ++k)
      C[i][k] = -(poses[i].R[k] * poses[i].t[0] + poses[i].R[3 + k] * poses[i].t[1] +
                  poses[i].R[6 + k] * poses[i].t[2]);
  fr.unit = std::sqrt((C[1][0] - C[0][0]) * (C[1][0] - C[0][0]) +
                      (C[1][1] - C[0][1]) * (C[1][1] - C[0][1]) +
                      (C[1][2] - C[0][2]) * (C[1][2] - C[0][2]));
  return fr;
}

// A world pose expressed in the frame: X_world = O + unit * M x.
Pose InFrame(const Pose& p, const Frame& fr) {
  Pose q{};
  const double* cols[3] = {fr.e1, fr.e2, fr.n};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      q.R[3 * i + j] =
          p.R[3 * i] * cols[j][0] + p.R[3 * i + 1] * cols[j][1] + p.R[3 * i + 2] * cols[j][2];
    q.t[i] = (p.R[3 * i] * fr.O[0] + p.R[3 * i + 1] * fr.O[1] + p.R[3 * i + 2] * fr.O[2] + p.t[i]) /
             fr.unit;
  }
  return q;
}

double AngleBetween(const double A[9], const double B[9]) {
  // trace(A^T B) = 1 + 2 cos(angle)
  double tr = 0;
  for (int k = 0; k < 9; ++k) tr += A[k] * B[k];
  return std::acos(std::max(-1.0, std::min(1.0, (tr - 1) / 2))) * 180 / M_PI;
}

TEST(PlanePanorama, CalcParamFitsTheScene) {
  const double rx = 1500, ry = 300;
  for (int n = 2; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const std::vector<Pose> truth = ScenePoses(n);
    const C1DArray<C2DVector> pts =
        plane_scene::Observe(truth, kF, kCx, kCy, kW, kH, 100, 0.8, 3.2, 0.6, 2.4, 0, 40 + n);
    C1DArray<CCameraParam> cams = Cameras(truth);
    CPlanePanorama pano;
    testing::internal::CaptureStdout();
    const bool ok = pano.CalcParam(n, 100, pts, cams, C2DVector(rx, ry));
    const std::string trace = testing::internal::GetCapturedStdout();
    if (getenv("PLANE_TRACE")) std::printf("%s", trace.c_str());
    ASSERT_TRUE(ok);
    const Frame fr = TruthFrame(truth, rx, ry);
    // Camera 0 sees the plane origin at pixel (0, 0) and the reference
    // pixel on the x axis.
    const Pose p0 = PoseOf(cams[0]);
    const double origin[3] = {0, 0, 0};
    double u, v;
    ASSERT_TRUE(plane_scene::Project(p0, kF, kCx, kCy, origin, u, v));
    EXPECT_NEAR(u, 0, 1e-6);
    EXPECT_NEAR(v, 0, 1e-6);
    double X[3];
    plane_scene::PixelToPlane(p0, kF, kCx, kCy, rx, ry, X);
    EXPECT_GT(X[0], 0);
    EXPECT_NEAR(X[1], 0, 1e-9);
    for (int i = 0; i < n; ++i) {
      const Pose fit = PoseOf(cams[i]), want = InFrame(truth[i], fr);
      EXPECT_LT(AngleBetween(fit.R, want.R), 0.2) << i;
      const double tn =
          std::sqrt(want.t[0] * want.t[0] + want.t[1] * want.t[1] + want.t[2] * want.t[2]);
      const double dt = std::sqrt((fit.t[0] - want.t[0]) * (fit.t[0] - want.t[0]) +
                                  (fit.t[1] - want.t[1]) * (fit.t[1] - want.t[1]) +
                                  (fit.t[2] - want.t[2]) * (fit.t[2] - want.t[2]));
      EXPECT_LT(dt, 0.01 * tn) << i;
      // The intrinsic part is left as it was.
      EXPECT_EQ(cams[i].GetIntrinsicParam().GetFocalLength(), kF);
    }
  }
}

TEST(PlanePanorama, CalcParamRefusalsKeepTheCameras) {
  const std::vector<Pose> truth = ScenePoses(3);
  const C1DArray<C2DVector> pts =
      plane_scene::Observe(truth, kF, kCx, kCy, kW, kH, 10, 1, 3, 1, 2, 0, 7);
  const C1DArray<CCameraParam> before = Cameras(truth);
  CPlanePanorama pano;
  struct Case {
    const char* name;
    long nPicture, nPoint;
    int cameras, points;
  };
  const Case cases[] = {{"one picture", 1, 10, 1, 10},  {"two cameras for three", 3, 10, 2, 30},
                        {"four cameras", 3, 10, 4, 30}, {"points short", 3, 10, 3, 29},
                        {"points long", 3, 10, 3, 31},  {"no points", 3, 0, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C1DArray<CCameraParam> cams;
    cams.SetSize(c.cameras);
    for (int i = 0; i < c.cameras; ++i) cams[i] = before[i % 3];
    C1DArray<C2DVector> p;
    p.SetSize(c.points);
    for (int k = 0; k < c.points; ++k) p[k] = pts[k % 30];
    const C1DArray<CCameraParam> copy = cams;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pano.CalcParam(c.nPicture, c.nPoint, p, cams, C2DVector(500, 100)));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(SameCameras(cams, copy));
  }
  // A zero focal length in the first camera.
  C1DArray<CCameraParam> cams = before;
  cams[0].GetIntrinsicParam().SetFocalLength(0);
  const C1DArray<CCameraParam> copy = cams;
  EXPECT_FALSE(pano.CalcParam(3, 10, pts, cams, C2DVector(500, 100)));
  EXPECT_TRUE(SameCameras(cams, copy));
}

// The mosaic against the texture: the mean absolute difference over the
// pixels the images cover, each pixel's plane point mapped into the world by
// `toWorld`.
template <class ToWorld>
double MosaicError(const CPlanePanorama& pano, const C1DArray<CCameraParam>& cams, ToWorld toWorld,
                   long& covered) {
  // The extent and scale as the mosaic was laid out.
  double xmin = 1e300, ymin = 1e300;
  for (int i = 0; i < cams.GetSize(); ++i) {
    const Pose p = PoseOf(cams[i]);
    const double corners[4][2] = {{0, 0}, {kW, 0}, {0, kH}, {kW, kH}};
    for (const auto& c : corners) {
      double X[3];
      plane_scene::PixelToPlane(p, kF, kCx, kCy, c[0], c[1], X);
      xmin = std::min(xmin, X[0]);
      ymin = std::min(ymin, X[1]);
    }
  }
  const Pose p0 = PoseOf(cams[0]);
  const double s = (p0.R[2] * p0.t[0] + p0.R[5] * p0.t[1] + p0.R[8] * p0.t[2]) / p0.R[8];
  const double scale = kF / s;
  double sum = 0;
  covered = 0;
  const unsigned char* px = pano.GetPixelPtr();
  for (int I = 0; I < pano.GetHeight(); ++I)
    for (int J = 0; J < pano.GetWidth(); ++J, px += 3) {
      if (px[0] == 0 && px[1] == 0 && px[2] == 0) continue;
      double W[3], rgb[3];
      toWorld(J / scale + xmin, I / scale + ymin, W);
      plane_scene::Texture(W[0], W[1], rgb);
      sum += std::fabs(px[2] - rgb[0]) + std::fabs(px[1] - rgb[1]) + std::fabs(px[0] - rgb[2]);
      ++covered;
    }
  return covered ? sum / (3.0 * covered) : 1e9;
}

TEST(PlanePanorama, CreateReproducesTheTexture) {
  const int n = 3;
  const std::vector<Pose> truth = ScenePoses(n);
  C1DArray<CPixelArray> images;
  images.SetSize(n);
  for (int i = 0; i < n; ++i) images[i] = plane_scene::Render(truth[i], kF, kCx, kCy, kW, kH);
  const C1DArray<CCameraParam> world = Cameras(truth);

  // With the true cameras the mosaic lies on the world plane itself.
  CPlanePanorama pano;
  ASSERT_TRUE(pano.Create(images, world, 1, 1));
  long covered = 0;
  const double eWorld = MosaicError(
      pano, world,
      [](double x, double y, double* W) {
        W[0] = x;
        W[1] = y;
        W[2] = 0;
      },
      covered);
  EXPECT_LE(eWorld, 3.0);
  EXPECT_GT(covered, pano.GetWidth() * static_cast<long>(pano.GetHeight()) / 2);
  EXPECT_LT(covered, pano.GetWidth() * static_cast<long>(pano.GetHeight()));  // black corners
  // The size does not depend on the width and height passed.
  CPlanePanorama other;
  ASSERT_TRUE(other.Create(images, world, 5000, 7000));
  ASSERT_EQ(other.GetSize(), pano.GetSize());
  EXPECT_EQ(std::memcmp(other.GetPixelPtr(), pano.GetPixelPtr(), pano.GetSize()), 0);

  // With the fitted cameras: the plane frame mapped back into the world.
  const double rx = 1500, ry = 300;
  const C1DArray<C2DVector> pts =
      plane_scene::Observe(truth, kF, kCx, kCy, kW, kH, 100, 0.8, 3.2, 0.6, 2.4, 0, 43);
  C1DArray<CCameraParam> fitted = world;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(pano.CalcParam(n, 100, pts, fitted, C2DVector(rx, ry)));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(pano.Create(images, fitted, 1, 1));
  const Frame fr = TruthFrame(truth, rx, ry);
  const double eFitted = MosaicError(
      pano, fitted,
      [&fr](double x, double y, double* W) {
        for (int k = 0; k < 3; ++k) W[k] = fr.O[k] + fr.unit * (x * fr.e1[k] + y * fr.e2[k]);
      },
      covered);
  EXPECT_LE(eFitted, 3.0);
  EXPECT_GT(covered, 100000);
}

TEST(PlanePanorama, FrontoParallelCameraScale) {
  // f = 400 at distance 2: 200 mosaic pixels a plane unit, so the 200 x 100
  // picture keeps its size and its pixels.
  const double f = 400, s = 2;
  CPixelArray img(200, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      unsigned char* p = img.GetPixelPtr() + 3 * (y * 200 + x);
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(2 * y);
      p[2] = 90;
    }
  C1DArray<CPixelArray> images;
  images.SetSize(1);
  images[0] = img;
  C1DArray<CCameraParam> cams;
  cams.SetSize(1);
  cams[0] = CCameraParam(CIntrinsicParam(C2DCoordinate(100, 50, ECS_DIGITAL), f),
                         CExtrinsicParam(CRotateMatrix(), C3DVector(0, 0, s)));
  CPlanePanorama pano;
  ASSERT_TRUE(pano.Create(images, cams, 1, 1));
  EXPECT_GE(pano.GetWidth(), 199);
  EXPECT_LE(pano.GetWidth(), 200);
  EXPECT_GE(pano.GetHeight(), 99);
  EXPECT_LE(pano.GetHeight(), 100);
  // Inside the border the mosaic is the picture.
  for (int y = 1; y < pano.GetHeight() - 1; y += 7)
    for (int x = 1; x < pano.GetWidth() - 1; x += 11) {
      EXPECT_NEAR(pano.GetB(y, x), img.GetB(y, x), 1) << x << "," << y;
      EXPECT_NEAR(pano.GetG(y, x), img.GetG(y, x), 2) << x << "," << y;
    }
}

TEST(PlanePanorama, CreateRefusals) {
  const std::vector<Pose> truth = ScenePoses(2);
  C1DArray<CPixelArray> images;
  images.SetSize(2);
  for (int i = 0; i < 2; ++i) images[i] = CPixelArray(64, 48);
  const C1DArray<CCameraParam> good = Cameras(truth);
  const auto camera = [](const CRotateMatrix& R, double tz, double f) {
    return CCameraParam(CIntrinsicParam(C2DCoordinate(32, 24, ECS_DIGITAL), f),
                        CExtrinsicParam(R, C3DVector(0, 0, tz)));
  };
  struct Case {
    const char* name;
    CCameraParam a, b;
  };
  CRotateMatrix edgeOn;  // optical axis along the plane, centre in it
  edgeOn.GetData(1, 1) = 0;
  edgeOn.GetData(1, 2) = -1;
  edgeOn.GetData(2, 1) = 1;
  edgeOn.GetData(2, 2) = 0;
  const Case cases[] = {
      {"centre in the plane: corners on one point", camera(CRotateMatrix(), 0, 100), good[1]},
      {"plane behind the camera", camera(CRotateMatrix(), -5, 100), good[1]},
      {"camera seeing the horizon", camera(edgeOn, 1, 100), good[1]},
      // Scale 1e5 a unit from the first camera, 0.03 units seen by it and
      // about 100 by the far second: a mosaic of 10^7 pixels a side.
      {"extent beyond the size limit", camera(CRotateMatrix(), 0.001, 100),
       camera(CRotateMatrix(), 4000, 100)},
      {"zero focal length", camera(CRotateMatrix(), 5, 0), good[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C1DArray<CCameraParam> cams;
    cams.SetSize(2);
    cams[0] = c.a;
    cams[1] = c.b;
    CPlanePanorama pano;
    EXPECT_FALSE(pano.Create(images, cams, 1, 1));
  }
  CPlanePanorama pano;
  C1DArray<CCameraParam> one = good;
  one.SetSize(1);
  EXPECT_FALSE(pano.Create(images, one, 1, 1));
  EXPECT_FALSE(pano.Create(C1DArray<CPixelArray>(), C1DArray<CCameraParam>(), 1, 1));
  EXPECT_FALSE(pano.Create(images, good, 0, 1));
  EXPECT_FALSE(pano.Create(images, good, 1, -1));
  EXPECT_EQ(pano.GetWidth(), 0);
}

}  // namespace
