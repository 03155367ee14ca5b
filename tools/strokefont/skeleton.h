// Centre lines of a rendered glyph: the ink of a bitmap is thinned to a
// one-pixel skeleton (Zhang-Suen), short spurs are pruned, and the skeleton is
// traced into polylines that run straight on through junctions where the
// strokes of the glyph do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/strokefont/glyph_strokes.h"

namespace strokefont {

// A binary picture, row by row from the top; 1 is ink.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;
  uint8_t at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0
                                                       : ink[static_cast<size_t>(y) * width + x];
  }
  void set(int x, int y, uint8_t v) { ink[static_cast<size_t>(y) * width + x] = v; }
};

// Thins the ink to lines one pixel wide, keeping its connections.
void Thin(Bitmap& bitmap);

// Polylines (pixel centres, x right, y down) along the skeleton of the
// bitmap's ink.  Spurs shorter than `spurPixels` are dropped.  A blob of ink
// deeper than `solidPixels` from its edge (a filled circle or square) is
// drawn by its outline instead, which its centre line would shrink to a dot.
std::vector<Polyline> CentreLines(const Bitmap& bitmap, double spurPixels, int solidPixels);

}  // namespace strokefont
