// The graded piece the export tests draw, in the unit test's store and in
// the end-to-end run's program alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "store/elements/element_records.h"

namespace exchange::exporttest {

inline constexpr int16_t kOwnerGrain = 4;
inline constexpr int16_t kOwnerDrill = 9;
inline constexpr float kPieceStep = 60.0f;  // pieces stand this far apart in x

// Piece k in size s (1 to 3), graded by 2 in width and height: an outer
// contour of three lines and a curve, an inner one of three lines and an
// arc, 1 inside; two notch marks crossing the inner contour; a grain line,
// a drill point and an internal line. `store(kind, size, rec, aux0, owner)`
// stores one element; u is the drawing unit.
template <class StoreFn>
void ExportPieceDraw(int k, int16_t s, float u, StoreFn&& store) {
  auto line = [&](float x1, float y1, float x2, float y2, int16_t owner = 0) {
    store(store::kKindLine, s, std::vector<float>{x1 * u, y1 * u, x2 * u, y2 * u}, int16_t{0},
          owner);
  };
  const float x0 = kPieceStep * static_cast<float>(k);
  const float w = 20.0f + 2.0f * (s - 1), h = 30.0f + 2.0f * (s - 1);
  line(x0, 0, x0 + w, 0);
  line(x0 + w, 0, x0 + w, h);
  store(store::kKindCurve, s,
        std::vector<float>{(x0 + w) * u, h * u, (x0 + w / 2) * u, (h + 2) * u, x0 * u, h * u, 0, 0},
        int16_t{3}, int16_t{0});
  line(x0, h, x0, 0);
  line(x0 + 1, 1, x0 + w - 1, 1);
  line(x0 + w - 1, 1, x0 + w - 1, h - 1);
  // An arc from the inner top right to the top left, 1 high.
  const float half = w / 2 - 1, k0 = 40.0f;
  const float r = std::sqrt(half * half + k0 * k0);
  const float a = static_cast<float>(std::atan2(k0, half) * 180.0 / 3.141592653589793);
  store(store::kKindArc, s,
        std::vector<float>{(x0 + w / 2) * u, (h - 1 - k0) * u, r * u, a, 180.0f - a}, int16_t{0},
        int16_t{0});
  line(x0 + 1, h - 1, x0 + 1, 1);
  // Notch marks: outer end first, then the outline point.
  store(store::kKindNotchMark, s,
        std::vector<float>{(x0 + w / 2) * u, 1.5f * u, (x0 + w / 2) * u, 0, (x0 + w / 2) * u,
                           1.5f * u},
        int16_t{0}, int16_t{0});
  store(store::kKindNotchMark, s,
        std::vector<float>{(x0 + w - 1.5f) * u, h / 2 * u, (x0 + w) * u, h / 2 * u,
                           (x0 + w - 1.5f) * u, h / 2 * u},
        int16_t{0}, int16_t{0});
  line(x0 + w / 2, 5, x0 + w / 2, 25, kOwnerGrain);
  store(store::kKindPoint, s, std::vector<float>{(x0 + w / 4) * u, h / 2 * u}, int16_t{0},
        kOwnerDrill);
  line(x0 + 5, 10, x0 + 5, 20);
}

}  // namespace exchange::exporttest
