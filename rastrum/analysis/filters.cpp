// The two working filters: grey conversion and binarisation.
#include "rastrum/analysis/filters.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__) || defined(__i386__)
#define RASTRUM_GREY_SSSE3 1
// Sixteen pixels at a time with SSSE3 (checked at run time): the channels
// are gathered with byte shuffles, s = 114 B + 587 G + 299 R is formed in
// 32-bit lanes and divided by 1000 in single precision, which is exact
// (the error stays below 3e-5, the gap to a whole number at least 0.001)
// unless s is a multiple of 1000; a block holding such a sum is left to
// FastGray.  Writes each pixel's grey value, or with `binarise` 0 or 255 by
// `threshold` (1 to 255), to its three bytes.  Returns the pixels done, a
// multiple of 16.
__attribute__((target("ssse3"))) std::size_t GreyBlocksSsse3(unsigned char* p, std::size_t pixels,
                                                             bool binarise, int threshold) {
  const __m128i takeB0 = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i takeB1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
  const __m128i takeB2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
  const __m128i takeG0 = _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i takeG1 = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1);
  const __m128i takeG2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14);
  const __m128i takeR0 = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i takeR1 = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
  const __m128i takeR2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
  const __m128i spread0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i spread1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i spread2 =
      _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m128i weightBG = _mm_set1_epi32((587 << 16) | 114);
  const __m128i weightR = _mm_set1_epi32(299);
  const __m128i thousand = _mm_set1_epi32(1000);
  const __m128 perThousand = _mm_set1_ps(0.001f);
  const __m128i zero = _mm_setzero_si128();
  const __m128i limit = _mm_set1_epi8(static_cast<char>(threshold));
  std::size_t done = 0;
  for (; done + 16 <= pixels; done += 16, p += 48) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i b =
        _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, takeB0), _mm_shuffle_epi8(v1, takeB1)),
                     _mm_shuffle_epi8(v2, takeB2));
    const __m128i g =
        _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, takeG0), _mm_shuffle_epi8(v1, takeG1)),
                     _mm_shuffle_epi8(v2, takeG2));
    const __m128i r =
        _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, takeR0), _mm_shuffle_epi8(v1, takeR1)),
                     _mm_shuffle_epi8(v2, takeR2));
    const __m128i bg[2] = {_mm_unpacklo_epi8(b, g), _mm_unpackhi_epi8(b, g)};
    const __m128i r16[2] = {_mm_unpacklo_epi8(r, zero), _mm_unpackhi_epi8(r, zero)};
    __m128i q[4];
    __m128i exact = zero;
    for (int k = 0; k < 4; ++k) {
      const __m128i pairs =
          k % 2 == 0 ? _mm_unpacklo_epi8(bg[k / 2], zero) : _mm_unpackhi_epi8(bg[k / 2], zero);
      // pairs holds (b, g) as 16-bit lanes side by side.
      const __m128i reds =
          k % 2 == 0 ? _mm_unpacklo_epi16(r16[k / 2], zero) : _mm_unpackhi_epi16(r16[k / 2], zero);
      const __m128i sum =
          _mm_add_epi32(_mm_madd_epi16(pairs, weightBG), _mm_madd_epi16(reds, weightR));
      q[k] = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), perThousand));
      const __m128i q1000 =
          _mm_sub_epi32(_mm_slli_epi32(q[k], 10),
                        _mm_add_epi32(_mm_slli_epi32(q[k], 4), _mm_slli_epi32(q[k], 3)));
      const __m128i rest = _mm_sub_epi32(sum, q1000);
      exact = _mm_or_si128(
          exact, _mm_or_si128(_mm_cmpeq_epi32(rest, zero), _mm_cmpeq_epi32(rest, thousand)));
    }
    __m128i grey;
    if (_mm_movemask_epi8(exact) != 0) {
      alignas(16) unsigned char values[16];
      for (int k = 0; k < 16; ++k)
        values[k] = static_cast<unsigned char>(FastGray(p[3 * k + 2], p[3 * k + 1], p[3 * k]));
      grey = _mm_load_si128(reinterpret_cast<const __m128i*>(values));
    } else {
      grey = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
    }
    if (binarise) grey = _mm_cmpeq_epi8(_mm_max_epu8(grey, limit), grey);  // grey >= threshold
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(grey, spread0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_shuffle_epi8(grey, spread1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm_shuffle_epi8(grey, spread2));
  }
  return done;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// Grey values (or 0 / 255 by `threshold` with `binarise`) into every pixel.
void WriteGrey(CPixelArray& image, bool binarise, int threshold) {
  unsigned char* p = image.GetPixelPtr();
  if (p == nullptr) return;
  const std::size_t pixels = static_cast<std::size_t>(image.GetSize()) / 3;
  std::size_t done = 0;
#ifdef RASTRUM_GREY_SSSE3
  // Thresholds outside 1..255 make every pixel one colour; the scalar loop
  // takes them.
  if (HasSsse3() && (!binarise || (threshold >= 1 && threshold <= 255)))
    done = GreyBlocksSsse3(p, pixels, binarise, threshold);
#endif
  for (unsigned char *q = p + 3 * done, *end = p + 3 * pixels; q != end; q += 3) {
    const int grey = FastGray(q[2], q[1], q[0]);
    const auto v = static_cast<unsigned char>(binarise ? (grey < threshold ? 0 : 255) : grey);
    q[0] = v;
    q[1] = v;
    q[2] = v;
  }
}
}  // namespace

bool CGrayScaleFilter::Filter(CPixelArray& image) const {
  WriteGrey(image, false, 0);
  return true;
}

// The grey value is computed per pixel and compared at once: the result is
// that of binarising a grey copy, without the copy.
bool CBinarizeFilter::Filter(CPixelArray& image) const {
  WriteGrey(image, true, m_threshold);
  return true;
}
