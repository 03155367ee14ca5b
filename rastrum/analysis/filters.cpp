// The two working filters: grey conversion and binarisation.
#include "rastrum/analysis/filters.h"

#include <cstddef>

#include "rastrum/rastrum.h"

namespace {
// The grey value of GetGrayValue, fast.  s = 299 R + 587 G + 114 B is the
// weighted sum times 1000, exact in integers.  The double sum differs from
// s / 1000 by a few units in its last place, far less than the 0.001 that
// separates s / 1000 from the next whole number unless s is a multiple of
// 1000: there the double sum may fall just below the whole number (it does
// for (128, 128, 128)), so that case alone takes the double formula, from a
// table for the grey pixels that make up most of it.
struct SGreyOfGrey {
  unsigned char value[256] = {};
  constexpr SGreyOfGrey() {
    for (int v = 0; v < 256; ++v) {
      const auto c = static_cast<unsigned char>(v);
      value[v] = static_cast<unsigned char>(GetGrayValue(c, c, c));
    }
  }
};
constexpr SGreyOfGrey kGreyOfGrey;

inline int FastGray(unsigned char r, unsigned char g, unsigned char b) {
  const unsigned s = 299u * r + 587u * g + 114u * b;
  const unsigned q = s / 1000u;
  if (s != q * 1000u) [[likely]]
    return static_cast<int>(q);
  return r == g && g == b ? kGreyOfGrey.value[r] : GetGrayValue(r, g, b);
}
}  // namespace

bool CGrayScaleFilter::Filter(CPixelArray& image) const {
  unsigned char* p = image.GetPixelPtr();
  if (p == nullptr) return true;
  for (unsigned char* end = p + image.GetSize(); p != end; p += 3) {
    const auto v = static_cast<unsigned char>(FastGray(p[2], p[1], p[0]));
    p[0] = v;
    p[1] = v;
    p[2] = v;
  }
  return true;
}

// The grey value is computed per pixel and compared at once: the result is
// that of binarising a grey copy, without the copy.
bool CBinarizeFilter::Filter(CPixelArray& image) const {
  unsigned char* p = image.GetPixelPtr();
  if (p == nullptr) return true;
  const int t = m_threshold;
  for (unsigned char* end = p + image.GetSize(); p != end; p += 3) {
    const unsigned char v = FastGray(p[2], p[1], p[0]) < t ? 0 : 255;
    p[0] = v;
    p[1] = v;
    p[2] = v;
  }
  return true;
}
