#include "platform/qt/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform::ui::detail {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Compiled for AVX on its own: the rest of the program keeps its baseline
// instruction set and never reaches this on a processor without AVX.
__attribute__((target("avx"))) void UppersZero() { _mm256_zeroupper(); }

bool HasAvx() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return has;
}

}  // namespace

void VectorUppersClear() {
  if (HasAvx()) UppersZero();
}
#else
void VectorUppersClear() {}
#endif

}  // namespace platform::ui::detail
