// Helpers of the image library's tests: a scratch folder, pixel arrays with a
// pattern in which every pixel differs from its neighbours, and small file
// checks.
#pragma once

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "img/image.h"
#include "img/pixel_array.h"
#include "platform/tests/test_support.h"

namespace img_test {

using platform_test::TestFolder;

// Blue, green and red vary differently with row and column, so a pixel out
// of place, a channel swapped or a row order reversed shows.
inline CPixelArray Pattern(int width, int height, int seed = 0) {
  CPixelArray a(width, height);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      a.SetB(r, c, static_cast<unsigned char>(c * 7 + r * 3 + seed));
      a.SetG(r, c, static_cast<unsigned char>(c * r + seed * 5));
      a.SetR(r, c, static_cast<unsigned char>((c ^ r) * 3 + 11 + seed));
    }
  }
  return a;
}

// One colour over the whole array.
inline CPixelArray Solid(int width, int height, unsigned char b, unsigned char g, unsigned char r) {
  CPixelArray a(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      a.SetB(y, x, b);
      a.SetG(y, x, g);
      a.SetR(y, x, r);
    }
  }
  return a;
}

inline bool SameBytes(const CPixelArray& a, const CPixelArray& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
         (a.GetSize() == 0 ||
          std::memcmp(a.GetPixelPtr(), b.GetPixelPtr(), static_cast<size_t>(a.GetSize())) == 0);
}

// The largest difference of any byte; -1 when the sizes differ.
inline int MaxDifference(const CPixelArray& a, const CPixelArray& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
  int worst = 0;
  for (long i = 0; i < a.GetSize(); ++i) {
    const int d = a.GetPixelPtr()[i] - b.GetPixelPtr()[i];
    worst = std::max(worst, d < 0 ? -d : d);
  }
  return worst;
}

// The first bytes of a file (empty when it does not exist).
inline std::string FileStart(const std::string& path, size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A picture file of `pixels` written through the library (lossless formats
// give the bytes back exactly).
inline bool SaveArray(const CPixelArray& pixels, const std::string& path, int dpi = 0) {
  CImage image;
  if (!image.Create(pixels)) return false;
  CSaveOption option;
  if (dpi > 0) {
    option.SetResolutionX(dpi);
    option.SetResolutionY(dpi);
  }
  return image.Save(path.c_str(), option) == 1;
}

}  // namespace img_test
