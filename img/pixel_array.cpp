// CPixelArray: sizing, deep copies, checked access and rectangle copies.
// Sizes come from outside (picture headers, the caller's arithmetic), so the
// byte count is worked out in 64 bits and held against the machine's memory
// before anything is allocated.
#include "img/pixel_array.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "platform/memory.h"

namespace {

// The bytes of a width x height array, or 0 when a size is below 1 or the
// array could not be held in this machine's memory.
std::uint64_t ArrayBytes(int width, int height) {
  if (width < 1 || height < 1) return 0;
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 3;
  const std::uint64_t limit = platform::MemPhysicalSize();
  if (limit != 0 && bytes > limit) return 0;
  if (bytes > PTRDIFF_MAX) return 0;
  return bytes;
}

}  // namespace

CPixelArray::CPixelArray(int width, int height, const unsigned char* pixels) {
  if (Resize(width, height) && pixels != nullptr)
    std::memcpy(m_pixels.get(), pixels, static_cast<std::size_t>(GetSize()));
}

CPixelArray::CPixelArray(const CPixelArray& other) { *this = other; }

CPixelArray::CPixelArray(CPixelArray&& other) noexcept { *this = std::move(other); }

CPixelArray& CPixelArray::operator=(const CPixelArray& other) {
  if (this == &other) return *this;
  if (!other.m_pixels) {
    Initialize();
    return *this;
  }
  if (Resize(other.m_width, other.m_height)) {
    std::memcpy(m_pixels.get(), other.m_pixels.get(), static_cast<std::size_t>(GetSize()));
  } else {
    Initialize();  // no memory for the copy: an empty array, never a half one
  }
  return *this;
}

CPixelArray& CPixelArray::operator=(CPixelArray&& other) noexcept {
  if (this == &other) return *this;
  m_pixels = std::move(other.m_pixels);
  m_width = std::exchange(other.m_width, 0);
  m_height = std::exchange(other.m_height, 0);
  return *this;
}

unsigned char CPixelArray::GetAtR(int row, int column) const {
  return Inside(row, column) ? GetR(row, column) : 0;
}
unsigned char CPixelArray::GetAtG(int row, int column) const {
  return Inside(row, column) ? GetG(row, column) : 0;
}
unsigned char CPixelArray::GetAtB(int row, int column) const {
  return Inside(row, column) ? GetB(row, column) : 0;
}

bool CPixelArray::SetAtR(int row, int column, unsigned char value) {
  return Inside(row, column) && SetR(row, column, value);
}
bool CPixelArray::SetAtG(int row, int column, unsigned char value) {
  return Inside(row, column) && SetG(row, column, value);
}
bool CPixelArray::SetAtB(int row, int column, unsigned char value) {
  return Inside(row, column) && SetB(row, column, value);
}

unsigned char& CPixelArray::operator()(const int& row, const int& column, const int& channel) {
  if (!m_pixels) {
    m_spare = 0;
    return m_spare;
  }
  if (channel < 0 || channel > 2 || !Inside(row, column)) return m_pixels[0];
  // Channels count red first, the bytes blue first.
  return m_pixels[Offset(row, column) + static_cast<std::size_t>(2 - channel)];
}

unsigned char CPixelArray::operator()(const int& row, const int& column, const int& channel) const {
  if (!m_pixels) return 0;
  if (channel < 0 || channel > 2 || !Inside(row, column)) return m_pixels[0];
  return m_pixels[Offset(row, column) + static_cast<std::size_t>(2 - channel)];
}

bool CPixelArray::Resize(int width, int height) {
  if (width < 1 || height < 1) return false;
  if (m_pixels && width == m_width && height == m_height) return true;
  const std::uint64_t bytes = ArrayBytes(width, height);
  if (bytes == 0) return false;
  // The new buffer first: when it cannot be had the array keeps what it held.
  std::unique_ptr<unsigned char[]> fresh(
      new (std::nothrow) unsigned char[static_cast<std::size_t>(bytes)]);
  if (!fresh) return false;
  m_pixels = std::move(fresh);
  m_width = width;
  m_height = height;
  return true;
}

void CPixelArray::Initialize() {
  m_pixels.reset();
  m_width = 0;
  m_height = 0;
}

bool CPixelArray::CopyPixel(int row, int column, const CPixelArray& source) const {
  if (row < 0 || column < 0) return false;
  if (static_cast<std::int64_t>(row) + source.m_height > m_height ||
      static_cast<std::int64_t>(column) + source.m_width > m_width)
    return false;
  if (!source.m_pixels) return true;  // nothing to copy, and it fits
  const std::size_t rowBytes = static_cast<std::size_t>(source.m_width) * 3;
  for (int y = 0; y < source.m_height; ++y) {
    // memmove: the source may be this very array.
    std::memmove(m_pixels.get() + Offset(row + y, column),
                 source.m_pixels.get() + source.Offset(y, 0), rowBytes);
  }
  return true;
}

bool CPixelArray::GetPixelArray(RECT rect, CPixelArray& out) const {
  if (rect.left < 0 || rect.top < 0 || rect.right > m_width || rect.bottom > m_height) return false;
  if (&out == this) {  // resizing `out` would drop the pixels being read
    CPixelArray part;
    if (!GetPixelArray(rect, part)) return false;
    out = std::move(part);
    return true;
  }
  if (!out.Resize(rect.right - rect.left, rect.bottom - rect.top)) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(out.m_width) * 3;
  for (int y = 0; y < out.m_height; ++y) {
    std::memcpy(out.m_pixels.get() + out.Offset(y, 0),
                m_pixels.get() + Offset(rect.top + y, rect.left), rowBytes);
  }
  return true;
}
