#include "rastrum/texture/texture_common.h"

#include <cstring>

#include "img/pixel_array.h"

namespace rastrum {

void FillTextureBorder(CPixelArray& t, int Y, int Z) {
  if (Y < 1 || Z < 1 || t.GetWidth() < Y + 10 || t.GetHeight() < Z + 10) return;
  unsigned char* px = t.GetPixelPtr();
  if (px == nullptr) return;
  const std::size_t stride = static_cast<std::size_t>(t.GetWidth()) * 3;
  const auto at = [&](int row, int column) {
    return px + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * 3;
  };
  // Left and right: each row's first and last texture pixel five times over.
  for (int row = 5; row < Z + 5; ++row) {
    const unsigned char* first = at(row, 5);
    const unsigned char* last = at(row, Y + 4);
    for (int k = 0; k < 5; ++k) {
      std::memcpy(at(row, k), first, 3);
      std::memcpy(at(row, Y + 5 + k), last, 3);
    }
  }
  // Top and bottom: the first and last texture row, now with its side
  // borders, which are the corner pixel five times over.
  const std::size_t rowBytes = static_cast<std::size_t>(Y + 10) * 3;
  for (int k = 0; k < 5; ++k) {
    std::memcpy(at(k, 0), at(5, 0), rowBytes);
    std::memcpy(at(Z + 5 + k, 0), at(Z + 4, 0), rowBytes);
  }
}

}  // namespace rastrum
