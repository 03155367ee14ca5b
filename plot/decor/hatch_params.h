// The hatch parameters a hatched outline (kind 42) keeps after its segment
// counts: 32 bytes, little-endian, read and written through one field list.
//
// | offset | type      | field                                              |
// |--------|-----------|----------------------------------------------------|
// | 0      | int16 x 3 | fill red, green, blue (0..255); -1 x 3: no fill     |
// | 6      | int16     | X line type                                        |
// | 8      | int16     | X pen width in device pixels                       |
// | 10     | int16     | Y line type                                        |
// | 12     | int16     | Y pen width                                        |
// | 14     | int16     | 0                                                  |
// | 16     | float     | X spacing (lines lie spacing x 0.1 world units apart) |
// | 20     | float     | Y spacing                                          |
// | 24     | float     | X angle in degrees                                 |
// | 28     | float     | Y angle in degrees                                 |
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstring>

namespace plot {

inline constexpr int kHatchParamsBytes = 32;
inline constexpr int16_t kHatchParamsShorts = kHatchParamsBytes / 2;

struct HatchParams {
  int16_t fill[3] = {-1, -1, -1};
  int16_t xType = 0, xWidth = 0;
  int16_t yType = 0, yWidth = 0;
  int16_t zero = 0;
  float xSpacing = 0, ySpacing = 0;
  float xAngle = 0, yAngle = 0;
};

namespace hatch_fields {

// One field: where it lies and how wide it is; the same list reads and writes.
struct Field {
  int offset;
  int bytes;
  size_t member;
};
inline constexpr Field kFields[] = {
    {0, 2, offsetof(HatchParams, fill)},      {2, 2, offsetof(HatchParams, fill) + 2},
    {4, 2, offsetof(HatchParams, fill) + 4},  {6, 2, offsetof(HatchParams, xType)},
    {8, 2, offsetof(HatchParams, xWidth)},    {10, 2, offsetof(HatchParams, yType)},
    {12, 2, offsetof(HatchParams, yWidth)},   {14, 2, offsetof(HatchParams, zero)},
    {16, 4, offsetof(HatchParams, xSpacing)}, {20, 4, offsetof(HatchParams, ySpacing)},
    {24, 4, offsetof(HatchParams, xAngle)},   {28, 4, offsetof(HatchParams, yAngle)},
};

inline void Put(uint8_t* out, const uint8_t* in, int bytes) {
  uint32_t v = 0;
  std::memcpy(&v, in, static_cast<size_t>(bytes));
  for (int k = 0; k < bytes; ++k) out[k] = static_cast<uint8_t>(v >> (8 * k));
}
inline void Get(uint8_t* out, const uint8_t* in, int bytes) {
  uint32_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= static_cast<uint32_t>(in[k]) << (8 * k);
  std::memcpy(out, &v, static_cast<size_t>(bytes));
}

}  // namespace hatch_fields

inline void HatchParamsWrite(const HatchParams& p, uint8_t out[kHatchParamsBytes]) {
  const auto* base = reinterpret_cast<const uint8_t*>(&p);
  for (const hatch_fields::Field& f : hatch_fields::kFields)
    hatch_fields::Put(out + f.offset, base + f.member, f.bytes);
}
inline HatchParams HatchParamsRead(const uint8_t in[kHatchParamsBytes]) {
  HatchParams p;
  auto* base = reinterpret_cast<uint8_t*>(&p);
  for (const hatch_fields::Field& f : hatch_fields::kFields)
    hatch_fields::Get(base + f.member, in + f.offset, f.bytes);
  return p;
}
// The 16 extra shorts of a hatched outline, and back.
inline void HatchParamsToShorts(const HatchParams& p, int16_t out[kHatchParamsShorts]) {
  uint8_t bytes[kHatchParamsBytes];
  HatchParamsWrite(p, bytes);
  for (int k = 0; k < kHatchParamsShorts; ++k)
    out[k] = static_cast<int16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
}
inline HatchParams HatchParamsFromShorts(const int16_t in[kHatchParamsShorts]) {
  uint8_t bytes[kHatchParamsBytes];
  for (int k = 0; k < kHatchParamsShorts; ++k) {
    const auto u = static_cast<uint16_t>(in[k]);
    bytes[2 * k] = static_cast<uint8_t>(u & 0xFF);
    bytes[2 * k + 1] = static_cast<uint8_t>(u >> 8);
  }
  return HatchParamsRead(bytes);
}

}  // namespace plot
