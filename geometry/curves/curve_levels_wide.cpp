// The curve expansion's levels with 256-bit vectors. The build gives this
// file the AVX instruction set (and no fused multiply-add, which would round
// differently); the expansion calls it only on processors that have it.
#include "geometry/curves/curve_levels.h"

#if defined(__AVX__) && !defined(__FMA__)
#include <immintrin.h>
#endif

namespace geometry::detail {

#if defined(__AVX__) && !defined(__FMA__)

namespace {

struct FourOps {
  typedef double V __attribute__((vector_size(32)));
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V Sqrt(V v) { return _mm256_sqrt_pd(v); }
  static V FloatRound(V v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
  static void StoreBetween(double* p, V a, V b) {
    const V low = _mm256_unpacklo_pd(a, b), high = _mm256_unpackhi_pd(a, b);
    _mm256_storeu_pd(p, _mm256_permute2f128_pd(low, high, 0x20));
    _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(low, high, 0x31));
  }
  static void StoreFloatPairs(float* p, V x, V y) {
    const __m128 fx = _mm256_cvtpd_ps(x), fy = _mm256_cvtpd_ps(y);
    _mm_storeu_ps(p, _mm_unpacklo_ps(fx, fy));
    _mm_storeu_ps(p + 4, _mm_unpackhi_ps(fx, fy));
  }
  static void StoreFloatQuads(float* p, V x, V y, V mx, V my) {
    __m128 a = _mm256_cvtpd_ps(x), b = _mm256_cvtpd_ps(y);
    __m128 c = _mm256_cvtpd_ps(mx), d = _mm256_cvtpd_ps(my);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    _mm_storeu_ps(p, a);
    _mm_storeu_ps(p + 4, b);
    _mm_storeu_ps(p + 8, c);
    _mm_storeu_ps(p + 12, d);
  }
};

}  // namespace

int LevelsRefineWide(LevelWork& w, int present, int levels, float* out) {
  if (out == nullptr) return 0;
  if (present < 3) {
    LevelsWrite<FourOps>(w, present, out);
    return present;
  }
  return LevelsRefine<FourOps>(w, present, levels, out);
}

#else

int LevelsRefineWide(LevelWork&, int, int, float*) { return -1; }

#endif

}  // namespace geometry::detail
