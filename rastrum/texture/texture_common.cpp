#include "rastrum/texture/texture_common.h"

#include "img/pixel_array.h"

namespace rastrum {

void FillTextureBorder(CPixelArray& t, int Y, int Z) {
  if (Y < 1 || Z < 1 || t.GetWidth() < Y + 10 || t.GetHeight() < Z + 10) return;
  const auto copy = [&](int row, int column, int fromRow, int fromColumn) {
    t.SetR(row, column, t.GetR(fromRow, fromColumn));
    t.SetG(row, column, t.GetG(fromRow, fromColumn));
    t.SetB(row, column, t.GetB(fromRow, fromColumn));
  };
  for (int row = 5; row < Z + 5; ++row)
    for (int k = 0; k < 5; ++k) {
      copy(row, k, row, 5);
      copy(row, Y + 5 + k, row, Y + 4);
    }
  for (int column = 5; column < Y + 5; ++column)
    for (int k = 0; k < 5; ++k) {
      copy(k, column, 5, column);
      copy(Z + 5 + k, column, Z + 4, column);
    }
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) {
      copy(r, c, 5, 5);
      copy(r, Y + 5 + c, 5, Y + 4);
      copy(Z + 5 + r, c, Z + 4, 5);
      copy(Z + 5 + r, Y + 5 + c, Z + 4, Y + 4);
    }
}

}  // namespace rastrum
