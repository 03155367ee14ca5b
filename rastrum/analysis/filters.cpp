// The two working filters: grey conversion and binarisation.
#include "rastrum/analysis/filters.h"

#include <cstddef>

#include "rastrum/rastrum.h"

bool CGrayScaleFilter::Filter(CPixelArray& image) const {
  unsigned char* p = image.GetPixelPtr();
  if (p == nullptr) return true;
  const std::size_t n = static_cast<std::size_t>(image.GetSize());
  for (std::size_t i = 0; i < n; i += 3) {
    const auto g = static_cast<unsigned char>(GetGrayValue(p[i + 2], p[i + 1], p[i]));
    p[i] = p[i + 1] = p[i + 2] = g;
  }
  return true;
}

// The grey value is computed per pixel and compared at once: the result is
// that of binarising a grey copy, without the copy.
bool CBinarizeFilter::Filter(CPixelArray& image) const {
  unsigned char* p = image.GetPixelPtr();
  if (p == nullptr) return true;
  const std::size_t n = static_cast<std::size_t>(image.GetSize());
  const int t = m_threshold;
  for (std::size_t i = 0; i < n; i += 3) {
    const unsigned char v = GetGrayValue(p[i + 2], p[i + 1], p[i]) < t ? 0 : 255;
    p[i] = p[i + 1] = p[i + 2] = v;
  }
  return true;
}
