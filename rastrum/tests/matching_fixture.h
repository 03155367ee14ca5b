// Pictures for the matching tests: seeded colour noise, windows copied from
// one picture into another at chosen places, and conversion between
// OpenCV's BGR images and pixel arrays (the same byte layout).
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "coordix/array_1d.h"
#include "coordix/vectors.h"
#include "img/image.h"
#include "img/pixel_array.h"

namespace matching_fixture {

inline CPixelArray ToPixels(const cv::Mat& bgr) {
  cv::Mat c = bgr.isContinuous() ? bgr : bgr.clone();
  return CPixelArray(c.cols, c.rows, c.data);
}

// A loaded image holding the picture (empty when it cannot be made).
inline CImage ToImage(const cv::Mat& bgr) {
  CImage img;
  img.Create(ToPixels(bgr));
  return img;
}

inline cv::Mat Noise(int w, int h, std::uint32_t seed) {
  cv::Mat m(h, w, CV_8UC3);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      for (int k = 0; k < 3; ++k) m.at<cv::Vec3b>(r, c)[k] = static_cast<unsigned char>(byte(rng));
  return m;
}

// Copies the (2d + 1)-square window centred on (x1, y1) of `from` to the
// window centred on (x2, y2) of `to` (integer pixel centres).
inline void CopyWindow(const cv::Mat& from, int x1, int y1, cv::Mat& to, int x2, int y2, int d) {
  from(cv::Rect(x1 - d, y1 - d, 2 * d + 1, 2 * d + 1))
      .copyTo(to(cv::Rect(x2 - d, y2 - d, 2 * d + 1, 2 * d + 1)));
}

inline C1DArray<C2DCoordinate> Points(const std::vector<std::pair<double, double>>& xy,
                                      ECoordinateSystem tag = ECS_NONE) {
  C1DArray<C2DCoordinate> a;
  a.SetSize(static_cast<int>(xy.size()));
  for (size_t i = 0; i < xy.size(); ++i)
    a[static_cast<int>(i)] = C2DCoordinate(xy[i].first, xy[i].second, tag);
  return a;
}

// Two noise pictures in which the window of each first point reappears at
// its partner (positions truncated toward zero give the window centres).
struct SPair {
  cv::Mat first, second;
  C1DArray<C2DCoordinate> points1, points2;
};

inline SPair CopiedPairs(int w, int h, const std::vector<std::pair<double, double>>& p1,
                         const std::vector<std::pair<double, double>>& p2, int d,
                         std::uint32_t seed) {
  SPair s;
  s.first = Noise(w, h, seed);
  s.second = Noise(w, h, seed + 1000);
  for (size_t i = 0; i < p1.size() && i < p2.size(); ++i)
    CopyWindow(s.first, static_cast<int>(p1[i].first), static_cast<int>(p1[i].second), s.second,
               static_cast<int>(p2[i].first), static_cast<int>(p2[i].second), d);
  s.points1 = Points(p1);
  s.points2 = Points(p2);
  return s;
}

}  // namespace matching_fixture
