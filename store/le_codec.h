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

// Field access at byte offsets of a record image, for codecs that walk a
// record's fields once for reading and once for writing: the same walk
// takes a reader or a writer.
struct LeFieldReader {
  const uint8_t* p;
  void Short(int at, int16_t& v) const { v = LeShortGet(p + at); }
  void Float(int at, float& v) const { v = LeFloatGet(p + at); }
  void Bytes(int at, uint8_t* v, size_t n) const { std::memcpy(v, p + at, n); }
  LeFieldReader At(int at) const { return LeFieldReader{p + at}; }
};

struct LeFieldWriter {
  uint8_t* p;
  void Short(int at, const int16_t& v) const { LeShortPut(p + at, v); }
  void Float(int at, const float& v) const { LeFloatPut(p + at, v); }
  void Bytes(int at, const uint8_t* v, size_t n) const { std::memcpy(p + at, v, n); }
  LeFieldWriter At(int at) const { return LeFieldWriter{p + at}; }
};

}  // namespace store
