// Little-endian fields of the parameter files the forms share with the main
// program, read and written one field at a time.  A record is described once
// as a function template over the field visitor, which the reader and the
// writer both are, so the two directions cannot drift apart.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dexlan {

// Reads fields from bytes; after the first field that does not fit, every
// call fails and leaves its field as it was.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool U16(uint16_t& v) {
    return Whole(2, [&] { v = static_cast<uint16_t>(B(0) | B(1) << 8); });
  }
  bool I16(int16_t& v) {
    uint16_t u = 0;
    if (!U16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
  }
  bool U32(uint32_t& v) {
    return Whole(4, [&] {
      v = static_cast<uint32_t>(B(0)) | static_cast<uint32_t>(B(1)) << 8 |
          static_cast<uint32_t>(B(2)) << 16 | static_cast<uint32_t>(B(3)) << 24;
    });
  }
  bool F32(float& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
  }
  // `length` bytes of text, refused when longer than `limit`.
  bool Text(std::string& v, size_t length, size_t limit) {
    if (length > limit) m_ok = false;
    return Whole(length, [&] { v.assign(reinterpret_cast<const char*>(m_data + m_pos), length); });
  }
  size_t Left() const { return m_ok ? m_size - m_pos : 0; }
  bool Ok() const { return m_ok; }
  void Fail() { m_ok = false; }

 private:
  unsigned B(size_t i) const { return m_data[m_pos + i]; }
  template <class F>
  bool Whole(size_t n, F read) {
    if (!m_ok || m_size - m_pos < n) {
      m_ok = false;
      return false;
    }
    read();
    m_pos += n;
    return true;
  }
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
  bool m_ok = true;
};

class ByteWriter {
 public:
  bool U16(const uint16_t& v) {
    Put(v & 0xFF);
    Put(v >> 8);
    return true;
  }
  bool I16(const int16_t& v) { return U16(static_cast<uint16_t>(v)); }
  bool U32(const uint32_t& v) {
    for (int i = 0; i < 4; ++i) Put((v >> (8 * i)) & 0xFF);
    return true;
  }
  bool F32(const float& v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    return U32(u);
  }
  bool Text(const std::string& v, size_t, size_t) {
    m_out.insert(m_out.end(), v.begin(), v.end());
    return true;
  }
  const std::vector<uint8_t>& Bytes() const { return m_out; }

 private:
  void Put(unsigned b) { m_out.push_back(static_cast<uint8_t>(b)); }
  std::vector<uint8_t> m_out;
};

// The whole of a small file (at most `limit` bytes); false when it cannot be
// opened.  *cut is set when the file was longer than the limit.
bool FileBytesRead(const std::string& path, size_t limit, std::vector<uint8_t>* bytes,
                   bool* cut = nullptr);
// Writes the bytes over the start of an existing file without shortening it
// (replace false), or creates or replaces the file (replace true); false when
// the file cannot be opened or written.
bool FileBytesWrite(const std::string& path, const std::vector<uint8_t>& bytes, bool replace);

}  // namespace dexlan
