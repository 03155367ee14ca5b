// A seeded panorama scene for the panorama tests and benchmark: an
// equirectangular picture E (smooth colour fields with a few sharp-edged
// patches), views rendered from it by float64 sampling with known rotations,
// focal lengths and principal points, observations of scene directions in
// those views, and OpenCV's stitching pipeline fed with the same matches.
#pragma once

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/camera.hpp>
#include <opencv2/stitching/detail/matchers.hpp>
#include <opencv2/stitching/detail/motion_estimators.hpp>

#include "coordix/camera.h"
#include "coordix/rotation.h"
#include "img/pixel_array.h"

namespace panorama_scene {

// A camera: R maps world directions into the camera frame (x right, y down,
// z forward); a direction d is seen at f * (Rd)_xy / (Rd)_z + (cx, cy).
struct View {
  double R[9];
  double f, cx, cy;
  int w, h;
};

inline void Mul(const double A[9], const double B[9], double C[9]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      C[3 * r + c] = A[3 * r] * B[c] + A[3 * r + 1] * B[3 + c] + A[3 * r + 2] * B[6 + c];
}

// The camera that looks at yaw (towards +x), pitch (towards -y, up) and
// rolls by roll, all in radians.
inline void LookRotation(double yaw, double pitch, double roll, double R[9]) {
  const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch),
               cr = std::cos(roll), sr = std::sin(roll);
  const double Ry[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};  // world from camera: turn
  const double Rx[9] = {1, 0, 0, 0, cp, -sp, 0, sp, cp};  // tilt up
  const double Rz[9] = {cr, -sr, 0, sr, cr, 0, 0, 0, 1};
  double T[9], M[9];
  Mul(Ry, Rx, T);
  Mul(T, Rz, M);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) R[3 * r + c] = M[3 * c + r];  // camera from world
}

// The scene picture E, 2048 x 1024, longitude -pi..pi across, latitude
// -pi/2 (up) .. pi/2 down, sampled bilinearly in float64.
class Scene {
 public:
  static constexpr int kW = 2048, kH = 1024;
  explicit Scene(unsigned seed) : m_e(static_cast<std::size_t>(kW) * kH * 3) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> U(0, 1);
    double phase[6];
    for (double& p : phase) p = 6.283 * U(rng);
    struct Patch {
      double x0, y0, x1, y1, add[3];
    } patches[6];
    for (Patch& p : patches) {
      p.x0 = U(rng) * kW;
      p.y0 = (0.25 + 0.5 * U(rng)) * kH;
      p.x1 = p.x0 + 40 + 120 * U(rng);
      p.y1 = p.y0 + 30 + 80 * U(rng);
      for (double& a : p.add) a = -50 + 100 * U(rng);
    }
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const double lam = -M_PI + x * (2 * M_PI / kW), phi = -M_PI / 2 + y * (M_PI / kH);
        double c[3];
        for (int ch = 0; ch < 3; ++ch)
          c[ch] = 128 + 50 * std::sin((ch + 2) * lam + phase[ch]) * std::cos(phi) +
                  40 * std::cos((ch + 1) * 2 * phi + phase[3 + ch]);
        for (const Patch& p : patches)
          if (x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1)
            for (int ch = 0; ch < 3; ++ch) c[ch] += p.add[ch];
        for (int ch = 0; ch < 3; ++ch)
          m_e[(static_cast<std::size_t>(y) * kW + x) * 3 + ch] =
              std::fmin(255, std::fmax(0, c[ch]));
      }
  }

  // Colour (blue, green, red) in the direction d.
  void Sample(double dx, double dy, double dz, double bgr[3]) const {
    const double lam = std::atan2(dx, dz), phi = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
    const double x = (lam + M_PI) / (2 * M_PI) * kW, y = (phi + M_PI / 2) / M_PI * kH;
    const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    const double a = x - i, b = y - j;
    const auto at = [&](int xi, int yi, int ch) {
      xi = ((xi % kW) + kW) % kW;
      yi = yi < 0 ? 0 : (yi >= kH ? kH - 1 : yi);
      return m_e[(static_cast<std::size_t>(yi) * kW + xi) * 3 + ch];
    };
    for (int ch = 0; ch < 3; ++ch)
      bgr[ch] = (1 - a) * (1 - b) * at(i, j, ch) + a * (1 - b) * at(i + 1, j, ch) +
                (1 - a) * b * at(i, j + 1, ch) + a * b * at(i + 1, j + 1, ch);
  }

  // The picture view v sees, each pixel the scene in its ray's direction.
  CPixelArray Render(const View& v) const {
    CPixelArray img;
    img.Resize(v.w, v.h);
    unsigned char* p = img.GetPixelPtr();
    for (int y = 0; y < v.h; ++y)
      for (int x = 0; x < v.w; ++x, p += 3) {
        const double c[3] = {(x - v.cx) / v.f, (y - v.cy) / v.f, 1};
        double bgr[3];
        Sample(v.R[0] * c[0] + v.R[3] * c[1] + v.R[6] * c[2],
               v.R[1] * c[0] + v.R[4] * c[1] + v.R[7] * c[2],
               v.R[2] * c[0] + v.R[5] * c[1] + v.R[8] * c[2], bgr);
        for (int ch = 0; ch < 3; ++ch) p[ch] = static_cast<unsigned char>(bgr[ch] + 0.5);
      }
    return img;
  }

 private:
  std::vector<double> m_e;
};

// Views around the horizon: yaws spread over `span` radians, small seeded
// pitch, roll, focal-length and principal-point changes.
inline std::vector<View> MakeViews(int n, double span, int w, int h, double f, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> U(-1, 1);
  std::vector<View> views(n);
  for (int k = 0; k < n; ++k) {
    View& v = views[k];
    const double yaw = (n == 1 ? 0 : -span / 2 + span * k / (span >= 6.28 ? n : n - 1));
    LookRotation(yaw + 0.02 * U(rng), 0.08 * U(rng), 0.03 * U(rng), v.R);
    v.f = f * (1 + 0.04 * U(rng));
    v.cx = w / 2.0 + 4 * U(rng);
    v.cy = h / 2.0 + 4 * U(rng);
    v.w = w;
    v.h = h;
  }
  return views;
}

inline CCameraParam CameraOf(const View& v) {
  CCameraParam cam;
  cam.GetIntrinsicParam().SetFocalLength(v.f);
  cam.GetIntrinsicParam().SetPrincipalPoint(C2DCoordinate(v.cx, v.cy, ECS_DIGITAL));
  C33Matrix R;
  for (int e = 0; e < 9; ++e) R.GetData(e / 3, e % 3) = v.R[e];
  cam.GetExtrinsicParam().SetRotateMatrix(CRotateMatrix(R));
  return cam;
}

// Where view v sees direction d; false behind the camera or outside the
// picture (with a margin).
inline bool Project(const View& v, const double d[3], double& u, double& y, double margin = 0) {
  const double x = v.R[0] * d[0] + v.R[1] * d[1] + v.R[2] * d[2];
  const double yy = v.R[3] * d[0] + v.R[4] * d[1] + v.R[5] * d[2];
  const double z = v.R[6] * d[0] + v.R[7] * d[1] + v.R[8] * d[2];
  if (!(z > 0)) return false;
  u = v.f * x / z + v.cx;
  y = v.f * yy / z + v.cy;
  return u >= margin && u < v.w - margin && y >= margin && y < v.h - margin;
}

// nPoints scene directions seen by the views, image-major observations
// (x, y) with a seeded offset of 0 to `noise` pixels, (-1, -1) where a view
// does not see the point.  Directions are drawn inside the views' union.
inline std::vector<double> Observe(const std::vector<View>& views, int nPoints, double noise,
                                   unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> U(0, 1);
  const int n = static_cast<int>(views.size());
  std::vector<double> obs(2 * static_cast<std::size_t>(n) * nPoints, -1.0);
  for (int k = 0; k < nPoints;) {
    const View& v = views[rng() % n];
    const double c[3] = {(U(rng) * v.w - v.cx) / v.f, (U(rng) * v.h - v.cy) / v.f, 1};
    const double d[3] = {v.R[0] * c[0] + v.R[3] * c[1] + v.R[6] * c[2],
                         v.R[1] * c[0] + v.R[4] * c[1] + v.R[7] * c[2],
                         v.R[2] * c[0] + v.R[5] * c[1] + v.R[8] * c[2]};
    int seen = 0;
    for (int i = 0; i < n; ++i) {
      double u, y;
      if (!Project(views[i], d, u, y, 3)) continue;
      const double r = noise * U(rng), a = 6.283185 * U(rng);
      obs[2 * (static_cast<std::size_t>(i) * nPoints + k)] = u + r * std::cos(a);
      obs[2 * (static_cast<std::size_t>(i) * nPoints + k) + 1] = y + r * std::sin(a);
      ++seen;
    }
    if (seen >= 2) {
      ++k;
    } else {
      for (int i = 0; i < n; ++i)
        obs[2 * (static_cast<std::size_t>(i) * nPoints + k)] =
            obs[2 * (static_cast<std::size_t>(i) * nPoints + k) + 1] = -1;
    }
  }
  return obs;
}

// OpenCV's stitching estimate on the same matches: homographies between
// every pair sharing at least 5 points, HomographyBasedEstimator, then
// BundleAdjusterRay.  Rotations come back as camera-from-world (our form).
inline bool OpenCvFit(const std::vector<View>& views, const std::vector<double>& obs, int nPoints,
                      std::vector<std::array<double, 9>>& R, std::vector<double>& f) {
  namespace cd = cv::detail;
  const int n = static_cast<int>(views.size());
  std::vector<cd::ImageFeatures> features(n);
  for (int i = 0; i < n; ++i) {
    features[i].img_idx = i;
    features[i].img_size = cv::Size(views[i].w, views[i].h);
    for (int k = 0; k < nPoints; ++k) {
      const double x = obs[2 * (static_cast<std::size_t>(i) * nPoints + k)];
      const double y = obs[2 * (static_cast<std::size_t>(i) * nPoints + k) + 1];
      features[i].keypoints.emplace_back(static_cast<float>(x < 0 ? 0 : x),
                                         static_cast<float>(y < 0 ? 0 : y), 1.f);
    }
  }
  const auto seen = [&](int i, int k) {
    return obs[2 * (static_cast<std::size_t>(i) * nPoints + k)] >= 0;
  };
  std::vector<cd::MatchesInfo> pairs(static_cast<std::size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      cd::MatchesInfo& m = pairs[static_cast<std::size_t>(i) * n + j];
      m.src_img_idx = i;
      m.dst_img_idx = j;
      if (i == j) continue;
      std::vector<cv::Point2f> a, b;
      for (int k = 0; k < nPoints; ++k)
        if (seen(i, k) && seen(j, k)) {
          m.matches.emplace_back(k, k, 0.f);
          a.push_back(features[i].keypoints[k].pt);
          b.push_back(features[j].keypoints[k].pt);
        }
      if (m.matches.size() < 5) {
        m.matches.clear();
        continue;
      }
      m.H = cv::findHomography(a, b, 0);
      if (m.H.empty()) {
        m.matches.clear();
        continue;
      }
      m.inliers_mask.assign(m.matches.size(), 1);
      m.num_inliers = static_cast<int>(m.matches.size());
      m.confidence = m.num_inliers / (8 + 0.3 * m.matches.size());
    }
  std::vector<cd::CameraParams> cams;
  cd::HomographyBasedEstimator estimator;
  if (!estimator(features, pairs, cams)) return false;
  for (cd::CameraParams& c : cams) c.R.convertTo(c.R, CV_32F);
  cd::BundleAdjusterRay adjuster;
  adjuster.setConfThresh(0.5);
  if (!adjuster(features, pairs, cams)) return false;
  R.assign(n, {});
  f.assign(n, 0);
  for (int i = 0; i < n; ++i) {
    cv::Mat r;
    cams[i].R.convertTo(r, CV_64F);
    for (int e = 0; e < 9; ++e) R[i][e] = r.at<double>(e % 3, e / 3);  // transposed
    f[i] = cams[i].focal;
  }
  return true;
}

}  // namespace panorama_scene
