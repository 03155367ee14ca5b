// Data-offset transform of saved pattern files; the constants are part of the
// file format and must never change (docs/pattern-files.md).
#include "store/environment/pattern_word.h"

namespace store {

namespace {
constexpr uint16_t kMask = 0x5A3C;
constexpr int kRotate = 5;

uint16_t RotateLeft(uint16_t v, int n) { return static_cast<uint16_t>((v << n) | (v >> (16 - n))); }
uint16_t RotateRight(uint16_t v, int n) {
  return static_cast<uint16_t>((v >> n) | (v << (16 - n)));
}
}  // namespace

int16_t PatternWordTransform(int16_t mode, int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  if (mode == 1) return static_cast<int16_t>(RotateLeft(static_cast<uint16_t>(v ^ kMask), kRotate));
  if (mode == 2) return static_cast<int16_t>(RotateRight(v, kRotate) ^ kMask);
  return value;
}

}  // namespace store
