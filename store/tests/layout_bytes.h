// Expected record images for the round-trip tests of the byte records: a
// test copies a record's offset/width table into calls of this builder, so
// the bytes it expects come from the layout, not from the codec under test.
// Each byte may be placed once: two fields of a table that overlap, or a
// field beyond the record's end, fail the test that builds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace storetest {

class LayoutBytes {
 public:
  explicit LayoutBytes(size_t size) : bytes(size, 0), placed_(size, false) {}

  LayoutBytes& I16(size_t at, int v) { return Unsigned(at, 2, static_cast<uint16_t>(v)); }
  LayoutBytes& I32(size_t at, int32_t v) { return Unsigned(at, 4, static_cast<uint32_t>(v)); }
  LayoutBytes& F32(size_t at, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return Unsigned(at, 4, u);
  }
  // Consecutive shorts or floats from `at`, as a table's "n shorts" row.
  LayoutBytes& I16s(size_t at, std::initializer_list<int> list) {
    for (int v : list) {
      I16(at, v);
      at += 2;
    }
    return *this;
  }
  LayoutBytes& F32s(size_t at, std::initializer_list<float> list) {
    for (float v : list) {
      F32(at, v);
      at += 4;
    }
    return *this;
  }
  LayoutBytes& Raw(size_t at, std::initializer_list<int> list) {
    for (int v : list) Byte(at++, static_cast<uint8_t>(v));
    return *this;
  }
  LayoutBytes& Text(size_t at, const std::string& t) {
    for (char c : t) Byte(at++, static_cast<uint8_t>(c));
    return *this;
  }

  std::vector<uint8_t> bytes;

 private:
  LayoutBytes& Unsigned(size_t at, int width, uint32_t u) {
    for (int i = 0; i < width; ++i) Byte(at + static_cast<size_t>(i), (u >> (8 * i)) & 0xFF);
    return *this;
  }
  void Byte(size_t at, uint32_t v) {
    if (at >= bytes.size()) {
      ADD_FAILURE() << "field byte " << at << " beyond the record's " << bytes.size() << " bytes";
      return;
    }
    if (placed_[at]) ADD_FAILURE() << "byte " << at << " placed by two fields";
    placed_[at] = true;
    bytes[at] = static_cast<uint8_t>(v);
  }
  std::vector<bool> placed_;
};

}  // namespace storetest
