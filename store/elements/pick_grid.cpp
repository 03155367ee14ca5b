// The pick grid, the drawing extents and the registered element extent.
#include "store/elements/pick_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace store {

namespace {

constexpr float kGrowEpsilon = 0.0001f;  // world units: "no growth" on that side
constexpr float kEmpty[4] = {99999.9f, 99999.9f, -99999.9f, -99999.9f};

struct GridState {
  bool extentChanged = true;
  bool masksStale = false;  // an element kept the mask of an earlier grid
  ElementExtentFunction extent;
};

GridState& Grid() {
  static GridState state;
  return state;
}

void Extend(float* b, float x, float y) {
  if (x <= b[0]) b[0] = x;
  if (y <= b[1]) b[1] = y;
  if (x >= b[2]) b[2] = x;
  if (y >= b[3]) b[3] = y;
}

bool Beyond(const float* e) {
  for (int i = 0; i < 4; ++i)
    if (std::fabs(e[i]) > kExtentCoordLimit) return true;
  return false;
}

// Grows one axis of the grid so that [e1, e2] fits; returns the remap
// (lo, q) of old cells or q = 0 when the axis did not change.
struct AxisGrowth {
  int lo = 0;
  int q = 0;
};

AxisGrowth GrowAxis(float& min, float& max, float bmin, float bmax) {
  // A box that is nowhere cannot grow the grid.
  if (!std::isfinite(bmin) || !std::isfinite(bmax)) return {};
  const double o1 = min, o2 = max;
  const double e1 = std::min<double>(o1, bmin), e2 = std::max<double>(o2, bmax);
  if (e1 >= o1 && e2 <= o2) return {};
  const double span = o2 - o1;
  if (!(span > 0)) return {};
  const double r = (e2 - e1) / span;
  int k = 1;
  while (k < 30 && std::ldexp(1.0, k) <= r) ++k;
  const double oldCell = span / kPickGrid;
  const double newCell = std::ldexp(oldCell, k);
  const int q = std::min(1 << std::min(k, 4), 16);
  const int m = std::max(16 / q, 1);
  double a = o1, bnd = o2;
  int lo = 0, hi = 0;
  if (a - e1 < kGrowEpsilon) {
    if (k >= 5) bnd = a + std::ldexp(1.0, k - 4) * (bnd - a);
    // Past 2^30 times the old size no cell count fits: the grid stops there.
    hi = static_cast<int>(std::min(std::trunc((e2 - bnd) / newCell), 16.0)) + 1;
    lo = 16 - m - hi;
  } else {
    if (k >= 5) a = bnd - std::ldexp(1.0, k - 4) * (bnd - a);
    lo = (a - e1 < kGrowEpsilon)
             ? 0
             : static_cast<int>(std::min(std::trunc((a - e1) / newCell), 16.0)) + 1;
    hi = 16 - m - lo;
  }
  min = static_cast<float>(a - lo * newCell);
  max = static_cast<float>(a + (m + hi) * newCell);
  return {lo, q};
}

uint16_t RemapWord(uint16_t word, const AxisGrowth& g) {
  uint16_t out = 0;
  for (int b = 0; b < kPickGrid; ++b) {
    if (!(word & (1u << b))) continue;
    const int nb = std::clamp(g.lo + b / g.q, 0, kPickGrid - 1);
    out = static_cast<uint16_t>(out | (1u << nb));
  }
  return out;
}

void RemapMasks(const AxisGrowth& gx, const AxisGrowth& gy) {
  const int16_t count = WorkFileSlot(1).elementCount;
  for (int16_t n = 1; n <= count && n <= kMaxElementNumbers; ++n) {
    int16_t cells[2];
    ElementPickCellsGet(n, cells);
    if (cells[0] == 0 && cells[1] == 0) continue;
    uint16_t cx = static_cast<uint16_t>(cells[0]), cy = static_cast<uint16_t>(cells[1]);
    // A mask of -1 marks a journalled element whose cells are not known.
    if (cells[0] == -1 && cells[1] == -1) continue;
    if (gx.q) cx = RemapWord(cx, gx);
    if (gy.q) cy = RemapWord(cy, gy);
    const int16_t out[2] = {static_cast<int16_t>(cx), static_cast<int16_t>(cy)};
    ElementPickCellsSet(n, out);
  }
}

uint16_t CellBits(double lo, double hi, double origin, double cell) {
  if (!(cell > 0)) return 1;
  const int a = std::min(static_cast<int>(std::trunc((lo - origin) / cell)), kPickGrid - 1);
  const int b = std::min(static_cast<int>(std::trunc((hi - origin) / cell)), kPickGrid - 1);
  uint16_t bits = 0;
  for (int i = std::max(a, 0); i <= b; ++i) bits = static_cast<uint16_t>(bits | (1u << i));
  return bits;
}

}  // namespace

void ElementExtentFunctionSet(ElementExtentFunction function) {
  Grid().extent = std::move(function);
}

void ElementExtentOf(int16_t kind, const float* geometry, const int16_t* counts, float* extent) {
  if (Grid().extent) Grid().extent(kind, geometry, counts, extent);
}

void PieceExtentFlagSet() { Grid().extentChanged = true; }
bool PieceExtentFlag() { return Grid().extentChanged; }
void PickGridReset() {
  Grid().extentChanged = true;
  Grid().masksStale = false;
}

int16_t PieceExtent(int16_t workFile) {
  const int16_t file = workFile == 2 ? 2 : 1;
  const int16_t count = WorkFileSlot(file).elementCount;
  if (count <= 0 || !Grid().extentChanged) return 0;
  ElementScratchBuffers s;
  float all[4] = {kEmpty[0], kEmpty[1], kEmpty[2], kEmpty[3]};
  bool any = false;
  auto accepted = [&](int16_t n, float* box) {
    if (file == 1) {
      int16_t cells[2];
      ElementPickCellsGet(n, cells);
      if (cells[0] == 0 && cells[1] == 0) return 0;
    }
    int16_t kind = 0;
    ElementGet(file, n, &kind, s.attrs, s.extent, s.rec, s.aux);
    if (kind < 0) return -1;
    if (kind == 0 || kind >= 90) return 0;  // retired, free, notch and seam records
    if (kind == kKindPoint) {
      const float point[4] = {s.rec[0], s.rec[1], s.rec[0], s.rec[1]};
      std::copy(point, point + 4, box);
    } else if (kind == kKindLine) {
      std::copy(kEmpty, kEmpty + 4, box);
      Extend(box, s.rec[0], s.rec[1]);
      Extend(box, s.rec[2], s.rec[3]);
    } else {
      std::copy(s.extent, s.extent + 4, box);
    }
    return Beyond(box) ? 2 : 1;  // 2: live, left out beyond the limit
  };
  for (int16_t n = 1; n <= count; ++n) {
    float box[4];
    const int r = accepted(n, box);
    if (r < 0) break;
    if (r != 1) continue;
    Extend(all, box[0], box[1]);
    Extend(all, box[2], box[3]);
    any = true;
  }
  if (!any) {
    Grid().extentChanged = false;
    return 0;
  }
  const float gx = (all[2] - all[0]) / 10 + 0.01f, gy = (all[3] - all[1]) / 10 + 0.01f;
  float* extent = DrawingExtent(file);
  extent[0] = all[0] - gx;
  extent[1] = all[1] - gy;
  extent[2] = all[2] + gx;
  extent[3] = all[3] + gy;
  if (file == 2) {
    Grid().extentChanged = false;
    return 0;
  }
  GridCellRecompute();
  bool stale = false;
  for (int16_t n = 1; n <= count; ++n) {
    float box[4];
    const int r = accepted(n, box);
    if (r < 0) {
      stale = true;  // the masks of the elements after it stay as they were
      break;
    }
    if (r == 2) stale = true;  // its mask stays that of the grid before
    if (r != 1) continue;
    int16_t mask[2];
    PickGridCells(1, box, mask);
    ElementPickCellsSet(n, mask);
  }
  Grid().masksStale = stale;
  Grid().extentChanged = false;
  return 0;
}

int16_t PickGridCells(int16_t mode, const float box[4], int16_t mask[2]) {
  float* e = DrawingExtent(1);
  if (mode == 1) {
    const AxisGrowth gx = GrowAxis(e[0], e[2], box[0], box[2]);
    const AxisGrowth gy = GrowAxis(e[1], e[3], box[1], box[3]);
    if (gx.q || gy.q) {
      GridCellRecompute();
      RemapMasks(gx, gy);
      if (WorkFileSlot(1).elementCount > 0) Grid().extentChanged = true;
    }
  }
  mask[0] = mask[1] = 0;
  if (box[0] > e[2] || box[2] < e[0] || box[1] > e[3] || box[3] < e[1]) return 0;
  const double cw = (double(e[2]) - e[0]) / kPickGrid, ch = (double(e[3]) - e[1]) / kPickGrid;
  mask[0] =
      static_cast<int16_t>(CellBits(std::max(box[0], e[0]), std::min(box[2], e[2]), e[0], cw));
  mask[1] =
      static_cast<int16_t>(CellBits(std::max(box[1], e[1]), std::min(box[3], e[3]), e[1], ch));
  return 0;
}

int PickGridCellsInside(const float* boxes, int count, int16_t* masks) {
  const float* e = DrawingExtent(1);
  const double cw = (double(e[2]) - e[0]) / kPickGrid, ch = (double(e[3]) - e[1]) / kPickGrid;
  for (int i = 0; i < count; ++i) {
    const float* box = boxes + 4 * i;
    int16_t* mask = masks + 2 * i;
    // Comparisons false for NaN: such a box goes to PickGridCells.
    if (!(box[0] >= e[0] && box[2] <= e[2] && box[1] >= e[1] && box[3] <= e[3])) return i;
    mask[0] = mask[1] = 0;
    if (box[0] > e[2] || box[2] < e[0] || box[1] > e[3] || box[3] < e[1]) continue;
    mask[0] = static_cast<int16_t>(CellBits(box[0], box[2], e[0], cw));
    mask[1] = static_cast<int16_t>(CellBits(box[1], box[3], e[1], ch));
  }
  return count;
}

void PickGridCellsWithin(const float box[4], int16_t mask[2]) {
  mask[0] = mask[1] = 0;
  if (Grid().masksStale) return;
  const float* e = DrawingExtent(1);
  for (int axis = 0; axis < 2; ++axis) {
    const double origin = e[axis], cell = (double(e[axis + 2]) - origin) / kPickGrid;
    if (!(cell > 0)) continue;
    // A mask is worked out in doubles from float boxes, so an element may
    // reach a hair past its cells' edges: the cell must clear the box by more.
    const double margin = cell * 1e-4;
    const double lo = box[axis], hi = box[axis + 2];
    uint16_t bits = 0;
    for (int c = 1; c < kPickGrid - 1; ++c) {
      if (lo <= origin + c * cell - margin && origin + (c + 1) * cell + margin <= hi)
        bits = static_cast<uint16_t>(bits | (1u << c));
    }
    mask[axis] = static_cast<int16_t>(bits);
  }
}

}  // namespace store
