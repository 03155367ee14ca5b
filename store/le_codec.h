// Little-endian codecs for the fields of on-disk records: every short, long
// and float of a work file, a journal or a parameter record is read and
// written through these, never by laying a struct over the bytes.
#pragma once

#include <cstdint>
#include <cstring>

namespace store {

inline int16_t LeShortGet(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

inline void LeShortPut(uint8_t* p, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

inline int32_t LeLongGet(const uint8_t* p) {
  uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(u);
}

inline void LeLongPut(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

inline float LeFloatGet(const uint8_t* p) {
  uint32_t u = static_cast<uint32_t>(LeLongGet(p));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

inline void LeFloatPut(uint8_t* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  LeLongPut(p, static_cast<int32_t>(u));
}

}  // namespace store
