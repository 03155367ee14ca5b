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

// A byte record is described once, as a field list: a template walk over
// its fields at their byte offsets that takes either of the two field
// accessors below. The reader fills the record from an image, the writer
// fills an image from the record, so both directions follow one list.
// The walk is written `template <typename Io, typename R> void XFields(Io&&
// io, R& r)`: R is deduced const for the writer, so an encoder needs no copy.
struct LeFieldReader {
  const uint8_t* p;
  void Byte(int at, uint8_t& v) const { v = p[at]; }
  void Short(int at, int16_t& v) const { v = LeShortGet(p + at); }
  void Short(int at, uint16_t& v) const { v = static_cast<uint16_t>(LeShortGet(p + at)); }
  void Long(int at, int32_t& v) const { v = LeLongGet(p + at); }
  void Long(int at, uint32_t& v) const { v = static_cast<uint32_t>(LeLongGet(p + at)); }
  void Float(int at, float& v) const { v = LeFloatGet(p + at); }
  void Bytes(int at, uint8_t* v, size_t n) const { std::memcpy(v, p + at, n); }
  void Bytes(int at, char* v, size_t n) const { std::memcpy(v, p + at, n); }
  void Shorts(int at, int16_t* v, int n) const {
    for (int i = 0; i < n; ++i) v[i] = LeShortGet(p + at + 2 * i);
  }
  void Longs(int at, int32_t* v, int n) const {
    for (int i = 0; i < n; ++i) v[i] = LeLongGet(p + at + 4 * i);
  }
  void Floats(int at, float* v, int n) const {
    for (int i = 0; i < n; ++i) v[i] = LeFloatGet(p + at + 4 * i);
  }
  LeFieldReader At(int at) const { return LeFieldReader{p + at}; }
};

struct LeFieldWriter {
  uint8_t* p;
  void Byte(int at, const uint8_t& v) const { p[at] = v; }
  void Short(int at, const int16_t& v) const { LeShortPut(p + at, v); }
  void Short(int at, const uint16_t& v) const { LeShortPut(p + at, static_cast<int16_t>(v)); }
  void Long(int at, const int32_t& v) const { LeLongPut(p + at, v); }
  void Long(int at, const uint32_t& v) const { LeLongPut(p + at, static_cast<int32_t>(v)); }
  void Float(int at, const float& v) const { LeFloatPut(p + at, v); }
  void Bytes(int at, const uint8_t* v, size_t n) const { std::memcpy(p + at, v, n); }
  void Bytes(int at, const char* v, size_t n) const { std::memcpy(p + at, v, n); }
  void Shorts(int at, const int16_t* v, int n) const {
    for (int i = 0; i < n; ++i) LeShortPut(p + at + 2 * i, v[i]);
  }
  void Longs(int at, const int32_t* v, int n) const {
    for (int i = 0; i < n; ++i) LeLongPut(p + at + 4 * i, v[i]);
  }
  void Floats(int at, const float* v, int n) const {
    for (int i = 0; i < n; ++i) LeFloatPut(p + at + 4 * i, v[i]);
  }
  LeFieldWriter At(int at) const { return LeFieldWriter{p + at}; }
};

// For the record exchanges that take a mode: one walk `fields(io)` that
// writes the image when `write` is set and reads it otherwise.
template <typename Fields>
void LeFieldsIo(bool write, uint8_t* bytes, Fields&& fields) {
  if (write) {
    fields(LeFieldWriter{bytes});
  } else {
    fields(LeFieldReader{bytes});
  }
}

}  // namespace store
