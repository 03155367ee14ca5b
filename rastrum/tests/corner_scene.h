// Seeded pictures with known corners for the corner-operator tests and
// benchmark: colour polygons (one per cell of a grid, vertices far apart)
// and axis-aligned checkerboards on a background, drawn with hard edges.
// Every polygon vertex, every inner crossing of a board and every place
// where a board line meets the board's outline is a true corner.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace corner_scene {

struct SScene {
  cv::Mat bgr;
  std::vector<cv::Point2d> corners;
};

inline int Grey(const cv::Scalar& bgr) {
  return static_cast<int>((bgr[2] * 0.299 + bgr[1] * 0.587) + bgr[0] * 0.114);
}

// A random colour whose grey value lies at least 60 from each of `avoid`:
// the operator examines only pixels whose grey gradient is large enough.
inline cv::Scalar Colour(std::mt19937& rng, const std::vector<cv::Scalar>& avoid) {
  std::uniform_int_distribution<int> byte(0, 255);
  for (;;) {
    cv::Scalar c(byte(rng), byte(rng), byte(rng));
    bool apart = true;
    for (const cv::Scalar& a : avoid) apart = apart && std::abs(Grey(c) - Grey(a)) >= 60;
    if (apart) return c;
  }
}

// A w x h picture of cells x cells regions: a rectangle, a diamond or a
// right triangle in some cells, a 3 x 3 checkerboard of 20-pixel squares in
// the others; vertices at least 25 pixels apart, and neighbouring colours
// differ in grey value.
inline SScene Render(int w, int h, int cells, std::uint32_t seed) {
  std::mt19937 rng(seed);
  SScene s;
  const cv::Scalar background(90, 120, 100);
  s.bgr = cv::Mat(h, w, CV_8UC3, background);
  const double cw = static_cast<double>(w) / cells, ch = static_cast<double>(h) / cells;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int gy = 0; gy < cells; ++gy) {
    for (int gx = 0; gx < cells; ++gx) {
      const double cx = (gx + 0.5) * cw, cy = (gy + 0.5) * ch;
      if ((gx + gy) % 3 == 2) {  // a checkerboard
        const int side = 20, n = 3;
        const int left = static_cast<int>(cx) - side * n / 2,
                  top = static_cast<int>(cy) - side * n / 2;
        const cv::Scalar a = Colour(rng, {background});
        const cv::Scalar b = Colour(rng, {background, a});
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j)
            cv::rectangle(s.bgr, cv::Rect(left + i * side, top + j * side, side, side),
                          (i + j) % 2 ? a : b, cv::FILLED);
        // Every crossing of the board's lines, its outline included, lies
        // between two pixel rows and columns.
        for (int i = 0; i <= n; ++i)
          for (int j = 0; j <= n; ++j)
            s.corners.emplace_back(left + i * side - 0.5, top + j * side - 0.5);
        continue;
      }
      // Edges run along the axes or at 45 degrees: a hard edge at other
      // slopes is a staircase whose steps are small corners themselves.
      const int half = static_cast<int>(0.3 * std::min(cw, ch) * (0.8 + 0.2 * unit(rng)));
      const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
      std::vector<cv::Point> poly;
      switch (static_cast<int>(unit(rng) * 6.0)) {
        case 0:  // rectangle
          poly = {{x0 - half, y0 - half * 2 / 3},
                  {x0 + half, y0 - half * 2 / 3},
                  {x0 + half, y0 + half * 2 / 3},
                  {x0 - half, y0 + half * 2 / 3}};
          break;
        case 1:  // diamond
          poly = {{x0, y0 - half}, {x0 + half, y0}, {x0, y0 + half}, {x0 - half, y0}};
          break;
        default: {  // right triangle, the right angle in one of four places
          const int sx = unit(rng) < 0.5 ? 1 : -1, sy = unit(rng) < 0.5 ? 1 : -1;
          poly = {{x0 - sx * half, y0 - sy * half},
                  {x0 + sx * half, y0 - sy * half},
                  {x0 - sx * half, y0 + sy * half}};
        }
      }
      cv::fillConvexPoly(s.bgr, poly, Colour(rng, {background}), cv::LINE_8);
      for (const cv::Point& p : poly) s.corners.emplace_back(p.x, p.y);
    }
  }
  return s;
}

// A textured picture for matching: a mid-grey ground under many
// overlapping rectangles and discs of colours apart in grey value, then
// seeded noise of +-noise per channel.
inline cv::Mat Texture(int w, int h, int shapes, int noise, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const cv::Scalar ground(128, 128, 128);
  cv::Mat m(h, w, CV_8UC3, ground);
  std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1), size(8, 40);
  for (int i = 0; i < shapes; ++i) {
    const cv::Scalar c = Colour(rng, {ground});
    if (i % 3 == 2)
      cv::circle(m, cv::Point(px(rng), py(rng)), size(rng) / 2, c, cv::FILLED, cv::LINE_8);
    else
      cv::rectangle(m, cv::Rect(px(rng), py(rng), size(rng), size(rng)), c, cv::FILLED);
  }
  if (noise > 0) {
    cv::Mat n(h, w, CV_16SC3);
    cv::RNG noiseRng(seed + 17u);
    noiseRng.fill(n, cv::RNG::UNIFORM, cv::Scalar::all(-noise), cv::Scalar::all(noise + 1));
    cv::Mat wide;
    m.convertTo(wide, CV_16SC3);
    wide += n;
    wide.convertTo(m, CV_8UC3);
  }
  return m;
}

// The scored photograph pair: a 1600 x 1200 texture and its view under
// h (a 10 degree turn about the centre, scale 0.9, mild perspective), with
// light noise added to the view.
struct SHomographyPair {
  cv::Mat base, view;
  cv::Matx33d h;  // base -> view
};

inline SHomographyPair HomographyPair() {
  SHomographyPair p;
  p.base = Texture(1600, 1200, 2500, 6, 41);
  const double a = 10.0 * CV_PI / 180.0, s = 0.9;
  const cv::Matx33d toCentre(1, 0, -800, 0, 1, -600, 0, 0, 1);
  const cv::Matx33d turn(s * std::cos(a), -s * std::sin(a), 0, s * std::sin(a), s * std::cos(a), 0,
                         0, 0, 1);
  const cv::Matx33d back(1, 0, 800, 0, 1, 600, 0, 0, 1);
  const cv::Matx33d perspective(1, 0, 0, 0, 1, 0, 2e-5, -1.5e-5, 1);
  p.h = back * perspective * turn * toCentre;
  cv::warpPerspective(p.base, p.view, cv::Mat(p.h), p.base.size(), cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT, cv::Scalar(128, 128, 128));
  cv::Mat n(p.view.size(), CV_16SC3), wide;
  cv::RNG rng(5);
  rng.fill(n, cv::RNG::UNIFORM, cv::Scalar::all(-4), cv::Scalar::all(5));
  p.view.convertTo(wide, CV_16SC3);
  wide += n;
  wide.convertTo(p.view, CV_8UC3);
  return p;
}

// The peer of the pair matchers: ORB (1000 features) on the grey pictures,
// cross-checked brute-force Hamming matches, findHomography (RANSAC, 3 px).
// The matched points into s1, s2 and the inlier mask into mask.
inline cv::Mat OrbHomography(const cv::Mat& a, const cv::Mat& b, std::vector<cv::Point2f>& s1,
                             std::vector<cv::Point2f>& s2, std::vector<unsigned char>& mask) {
  cv::Mat g1, g2, d1, d2;
  cv::cvtColor(a, g1, cv::COLOR_BGR2GRAY);
  cv::cvtColor(b, g2, cv::COLOR_BGR2GRAY);
  std::vector<cv::KeyPoint> k1, k2;
  cv::Ptr<cv::ORB> orb = cv::ORB::create(1000);
  orb->detectAndCompute(g1, cv::noArray(), k1, d1);
  orb->detectAndCompute(g2, cv::noArray(), k2, d2);
  std::vector<cv::DMatch> m;
  cv::BFMatcher(cv::NORM_HAMMING, true).match(d1, d2, m);
  s1.clear();
  s2.clear();
  for (const cv::DMatch& d : m) {
    s1.push_back(k1[static_cast<size_t>(d.queryIdx)].pt);
    s2.push_back(k2[static_cast<size_t>(d.trainIdx)].pt);
  }
  return cv::findHomography(s1, s2, cv::RANSAC, 3.0, mask);
}

// Recall: true corners with a found one within tol; precision: found ones
// with a true one within tol.  Only true corners at least `margin` inside
// the picture count (the operator never looks closer to the border).
struct SScore {
  double recall = 0.0, precision = 0.0;
  int truths = 0, found = 0;
};

inline SScore Score(const std::vector<cv::Point2d>& truth, const std::vector<cv::Point2d>& found,
                    int w, int h, int margin, double tol) {
  SScore s;
  int hit = 0, good = 0;
  for (const cv::Point2d& t : truth) {
    if (t.x < margin || t.y < margin || t.x > w - 1 - margin || t.y > h - 1 - margin) continue;
    ++s.truths;
    for (const cv::Point2d& f : found)
      if (std::hypot(f.x - t.x, f.y - t.y) <= tol) {
        ++hit;
        break;
      }
  }
  for (const cv::Point2d& f : found) {
    ++s.found;
    for (const cv::Point2d& t : truth)
      if (std::hypot(f.x - t.x, f.y - t.y) <= tol) {
        ++good;
        break;
      }
  }
  s.recall = s.truths ? static_cast<double>(hit) / s.truths : 0.0;
  s.precision = s.found ? static_cast<double>(good) / s.found : 0.0;
  return s;
}

// OpenCV's Harris on the grey picture, local maxima of a 21 x 21 dilation
// with a positive response, strongest first.
inline std::vector<cv::Point2d> OpenCvCorners(const cv::Mat& bgr, size_t count) {
  cv::Mat grey, response, dilated;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  cv::cornerHarris(grey, response, 5, 3, 0.04);
  cv::dilate(response, dilated, cv::Mat::ones(21, 21, CV_8U));
  std::vector<std::pair<float, cv::Point>> peaks;
  for (int y = 0; y < response.rows; ++y)
    for (int x = 0; x < response.cols; ++x) {
      const float v = response.at<float>(y, x);
      if (v > 0.0f && v == dilated.at<float>(y, x)) peaks.push_back({v, cv::Point(x, y)});
    }
  std::sort(peaks.begin(), peaks.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<cv::Point2d> out;
  for (size_t i = 0; i < peaks.size() && i < count; ++i) out.emplace_back(peaks[i].second);
  return out;
}

}  // namespace corner_scene
