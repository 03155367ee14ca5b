// The 10,000-element pattern the drawing benchmarks share: lines, arcs,
// 4-point curves and texts in equal parts on a 100 x 100 lattice in work
// file 1, with the extent and pick grid brought up to date. Other element
// counts keep the drawing 120 x 80 units: the lattice gets finer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/input/pick.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace benchpattern {

inline constexpr int kElements = 10000;

// Stores one text; its element number.
inline int16_t TextStore(float x, float y, float height, float angle, const char* text,
                         int16_t colour = 1) {
  store::ElementScratchBuffers sc;
  std::memset(sc.rec, 0, 9 * sizeof(float));
  std::memset(sc.aux, 0, 64);
  sc.rec[0] = x, sc.rec[1] = y, sc.rec[2] = height, sc.rec[3] = height;
  sc.rec[4] = 1.1f * height, sc.rec[5] = 1.3f * height, sc.rec[7] = angle;
  sc.aux[2] = sc.aux[3] = 1;
  sc.aux[4] = static_cast<int16_t>(std::strlen(text));
  std::memcpy(reinterpret_cast<char*>(sc.aux) + 10, text, std::strlen(text));
  int16_t attrs[store::kAttrCount] = {43, colour, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindText, attrs, sc.rec, sc.aux, &n);
  return n;
}

// Builds the pattern into the open work file 1, texts of the given height;
// the element numbers in order.
inline std::vector<int16_t> PatternBuild(float textHeight, int elements = kElements) {
  std::vector<int16_t> numbers;
  store::ElementScratchBuffers sc;
  const int columns =
      std::max(1, static_cast<int>(std::lround(100 * std::sqrt(elements / 10000.0))));
  const int rows = (elements + columns - 1) / columns;
  const float cw = 120.0f / columns, ch = 80.0f / std::max(rows, 1);
  const float k = cw / 1.2f;  // the size of an element against that of the 100 x 100 lattice
  for (int i = 0; i < elements; ++i) {
    const float x = static_cast<float>(i % columns) * cw, y = static_cast<float>(i / columns) * ch;
    const int16_t colour = static_cast<int16_t>(1 + i % 7);
    int16_t attrs[store::kAttrCount] = {43, colour, 1, 1, 0, 0};
    int16_t kind = store::kKindLine;
    std::memset(sc.aux, 0, 64);
    switch (i % 4) {
      case 0:
        sc.rec[0] = x, sc.rec[1] = y, sc.rec[2] = x + 1.0f * k, sc.rec[3] = y + 0.5f * k;
        break;
      case 1:
        kind = store::kKindArc;
        sc.rec[0] = x + 0.5f * k, sc.rec[1] = y + 0.4f * k, sc.rec[2] = 0.35f * k,
        sc.rec[3] = 30.0f, sc.rec[4] = 300.0f;
        break;
      case 2:
        kind = store::kKindCurve;
        sc.aux[0] = 4;
        for (int j = 0; j < 4; ++j)
          sc.rec[2 * j] = x + 0.3f * j * k, sc.rec[2 * j + 1] = y + (j % 2) * 0.4f * k;
        sc.rec[8] = sc.rec[9] = 0.0f;
        break;
      default: kind = store::kKindText; break;
    }
    int16_t n = 0;
    if (kind == store::kKindText)
      n = TextStore(x, y, textHeight * k, 0.0f, "A-12", colour);
    else
      store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
    numbers.push_back(n);
  }
  display::PieceExtentFlagSet();
  display::PieceExtent(1);
  return numbers;
}

}  // namespace benchpattern
