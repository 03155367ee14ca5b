// Boxes and extents: BoundBox extension, the extent of an element by kind and
// of a whole work file, the drawing mode and its test box, the box-against-
// view test, the segment clipper, and the 16 x 16 pick grid with its
// per-element cell masks (kept by the store beside each element).
// Calls up: shell/environment.h (unit factor of mark extents).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/pick.h"
#include "display/text_element.h"
#include "display/view.h"
#include "geometry/curve.h"
#include "geometry/primitives.h"
#include "shell/environment.h"
#include "store/element_ops.h"
#include "store/work_file.h"

namespace display {
// Turns element geometry into upright boxes and uses them for visibility, clipping and picking.
// ElementExtent measures one element; PickGridCells turns a box into two 16-bit masks, one per
// axis, over the extent of work file 1, and PickGridTest compares an element's stored masks with
// those of the view. A box outside the extent can make the grid grow, which remaps the stored
// masks, while PieceExtent refits the extent and rebuilds the masks when the shared flag asks for
// it. BoxViewTest and SegmentClip both measure against DrawingBox, so the draw mode must be set
// before them.
inline namespace core {

namespace {

constexpr float kArcStepSlack = 0.001f;  // degrees
constexpr float kGrowEpsilon = 0.0001f;  // world units: "no growth" on that side

struct BoxState {
  int16_t drawMode = 0;
  // One flag serves both work files. It starts true so that the first PieceExtent measures, and a
  // finished measurement of either file clears it.
  bool extentChanged = true;
};

BoxState& B() {
  static BoxState state;
  return state;
}

void Extend(geometry::BoundBox& b, double x, double y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The four sides are tested separately, without else, because the first point put into an empty
  // box has to set all of them.
  if (fx <= b.xmin) b.xmin = fx;
  if (fy <= b.ymin) b.ymin = fy;
  if (fx >= b.xmax) b.xmax = fx;
  if (fy >= b.ymax) b.ymax = fy;
}

void ExtendPoints(geometry::BoundBox& b, const float* p, int n) {
  for (int i = 0; i < n; ++i) Extend(b, p[2 * i], p[2 * i + 1]);
}

void Widen(geometry::BoundBox& b, float d) {
  b.xmin -= d;
  b.ymin -= d;
  b.xmax += d;
  b.ymax += d;
}

// An arc reaches its extremes at its ends or where it crosses a multiple of 90 degrees, so those
// points suffice. From 30 to 200 it visits 30, 90, 180 and 200.
void ArcExtent(const float* g, geometry::BoundBox& b) {
  const double cx = g[0], cy = g[1], r = g[2];
  double a = g[3], e = g[4];
  // An end not above the start means passing through 0: 350 to 10 becomes 350 to 370 and so visits
  // 360. Equal angles give the full circle.
  if (!(e > a)) e += 360.0;
  auto at = [&](double deg) {
    const double rad = deg * M_PI / 180.0;
    Extend(b, cx + r * std::cos(rad), cy + r * std::sin(rad));
  };
  at(a);
  double prev = a;
  for (int guard = 0; guard < 16; ++guard) {
    // The extra 0.001 keeps rounding from giving the same quarter again, which would stall the
    // walk.
    double next = std::floor((prev + 90.001) / 90.0) * 90.0;
    if (next >= e) break;
    if (std::fabs(next - e) < kArcStepSlack) break;
    at(next);
    prev = next;
  }
  at(e);
}

void TextExtent(const float* g, const int16_t* counts, geometry::BoundBox& b) {
  const double h = g[2], cw = g[3], p = g[4], lp = g[5];
  double slant = g[6], angle = g[7], second = g[8];
  // In this case the text is turned back by 90 degrees, and the second angle is taken from the
  // angle before that turn.
  if (counts[0] == 1) {
    second = angle + 90.0;
    angle = angle - 90.0;
  }
  // Measured as drawn: "&" stands for the size name, a double-byte
  // character counts once.
  TextLines laid;
  TextLinesOf(counts, &laid);
  const int lines = laid.count;
  const int longest = lines > 1 ? *std::max_element(laid.chars, laid.chars + lines) : laid.shown;
  // The last character adds its width, not a pitch: 5 characters at pitch 10 and width 8 measure
  // 48.
  const double W = p * (longest - 1) + cw;
  const double H = lines > 1 ? lines * lp : h;
  double c[4][2] = {
      {0, 0}, {W, 0}, {0, H}, {W, H}};  // lower left, lower right, upper left, upper right
  const double shift = std::tan(slant * M_PI / 180.0) * H;
  c[2][0] += shift;
  c[3][0] += shift;
  // The second angle pushes corners outward. At 30, d is -0.5 H: the top rises by half of H and
  // the upper left corner moves as far left. At -30, d is 0.5 H: the bottom drops and the upper
  // right corner moves right.
  const double d = H * std::cos((second + 90.0) * M_PI / 180.0);
  if (second > 0) {
    c[2][0] += d;
    c[2][1] -= d;
    c[3][1] -= d;
  } else if (second < 0) {
    c[3][0] += d;
    c[0][1] -= d;
    c[1][1] -= d;
  }
  // The reference point is a fraction of the text block: a count of 1 gives the low edge, 2 the
  // middle, 3 the high edge. The corners turn about it, and it is then placed on g[0], g[1].
  const double rx = (counts[2] - 1) * W / 2, ry = (counts[3] - 1) * H / 2;
  const geometry::PointF ref{static_cast<float>(rx), static_cast<float>(ry)};
  for (auto& corner : c) {
    const geometry::PointF turned = geometry::PointRotateAbout(
        ref, static_cast<float>(angle),
        geometry::PointF{static_cast<float>(corner[0]), static_cast<float>(corner[1])});
    Extend(b, double(turned.x) - rx + g[0], double(turned.y) - ry + g[1]);
  }
}

bool Beyond(const float* e) {
  for (int i = 0; i < 4; ++i)
    if (std::fabs(e[i]) > kExtentCoordLimit) return true;
  return false;
}

// Bits 1 and 2 stand for left and right, 4 and 8 for below and above; left and above gives 9. A
// point on an edge is inside, which lets SegmentClip finish once an end is moved there.
int Outcode(double x, double y, const geometry::BoundBox& v) {
  int code = 0;
  if (x < v.xmin)
    code = 1;
  else if (x > v.xmax)
    code = 2;
  if (y < v.ymin)
    code |= 4;
  else if (y > v.ymax)
    code |= 8;
  return code;
}

// Grows one axis of the grid so that [e1, e2] fits; returns the remap
// (lo, q) of old cells or q = 0 when the axis did not change.
struct AxisGrowth {
  // An old cell b becomes new cell lo + b / q: lo counts the cells added below, q the old cells
  // merged into one.
  int lo = 0;
  int q = 0;
};

// The axis keeps 16 cells, and a cell grows by a power of two so that old cells fall whole into
// new ones and masks can be remapped without reading the elements. For 0 to 16 and a box reaching
// 20, the ratio 1.25 gives k = 1, cells of 2 and m = 8; hi is 3 and lo 5, so the axis becomes -10
// to 22.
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
    // From k = 5 on, a new cell is wider than the whole old axis, so the old range is first
    // stretched to exactly one new cell.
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
    // With lo 5 and q 2, old cell 6 lands in cell 8. Merging can only widen what a mask covers, so
    // no element drops out of a pick.
    const int nb = std::clamp(g.lo + b / g.q, 0, kPickGrid - 1);
    out = static_cast<uint16_t>(out | (1u << nb));
  }
  return out;
}

void RemapMasks(const AxisGrowth& gx, const AxisGrowth& gy) {
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (int16_t n = 1; n <= count && n <= store::kMaxElementNumbers; ++n) {
    int16_t cells[2];
    store::ElementPickCellsGet(n, cells);
    if (cells[0] == 0 && cells[1] == 0) continue;
    uint16_t cx = static_cast<uint16_t>(cells[0]), cy = static_cast<uint16_t>(cells[1]);
    // A mask of -1 marks a journalled element whose cells are not known.
    if (cells[0] == -1 && cells[1] == -1) continue;
    if (gx.q) cx = RemapWord(cx, gx);
    if (gy.q) cy = RemapWord(cy, gy);
    const int16_t out[2] = {static_cast<int16_t>(cx), static_cast<int16_t>(cy)};
    store::ElementPickCellsSet(n, out);
  }
}

uint16_t CellBits(double lo, double hi, double origin, double cell) {
  if (!(cell > 0)) return 1;
  // A value on the far edge computes as cell 16 and is held at 15. With origin 0 and cell size 1,
  // 2.5 to 4.2 sets bits 2, 3 and 4.
  const int a = std::min(static_cast<int>(std::trunc((lo - origin) / cell)), kPickGrid - 1);
  const int b = std::min(static_cast<int>(std::trunc((hi - origin) / cell)), kPickGrid - 1);
  uint16_t bits = 0;
  for (int i = std::max(a, 0); i <= b; ++i) bits = static_cast<uint16_t>(bits | (1u << i));
  return bits;
}

}  // namespace

int16_t BoxExtend(int16_t mode, const float* points, int16_t n, geometry::BoundBox* box) {
  // Mode 0 just empties the box, mode 2 starts afresh with the points, and other modes add the
  // points to what the box already holds.
  if (mode == 0 || mode == 2) *box = geometry::kEmptyBox;
  if (mode == 0 || !points) return 0;
  ExtendPoints(*box, points, std::max<int16_t>(n, 0));
  return 0;
}

int16_t ElementExtent(int16_t kind, const float* g, const int16_t* counts,
                      geometry::BoundBox* box) {
  geometry::BoundBox b = geometry::kEmptyBox;
  const float unitWiden = 0.5f * shell::UnitScale();
  switch (kind) {
    case 1: ExtendPoints(b, g, 1); break;
    case 2: ExtendPoints(b, g, 2); break;
    case 3: ArcExtent(g, b); break;
    case 4:
    case 8:
    case 40:
    case 41:
    case 42: ExtendPoints(b, g, std::clamp<int>(counts[0], 0, kind == 4 ? 15 : 1500)); break;
    case 7: {
      const int n = std::clamp<int>(counts[0], 1, geometry::kCurveMaxThroughPoints);
      // The smoothing level is shared with the drawing code, so it is put back after the curve is
      // expanded at level 3.
      const int16_t previous = geometry::CurveSmoothLevelGet();
      geometry::CurveSmoothLevelSet(3);
      static geometry::PointF out[geometry::kCurveExpandCapacity];
      int count = 0;
      geometry::CurveExpand(reinterpret_cast<const geometry::PointF*>(g), n, out,
                            geometry::kCurveExpandCapacity, count);
      geometry::CurveSmoothLevelSet(previous);
      for (int i = 0; i < count; ++i) Extend(b, out[i].x, out[i].y);
      break;
    }
    case 10:
    case 11:
    case 12:
    case 13: ExtendPoints(b, g, 2); break;
    case 20:
      ExtendPoints(b, g, 2);
      Widen(b, unitWiden);
      break;
    case 22: {
      ExtendPoints(b, g, 4);
      const double cx = (double(b.xmin) + b.xmax) / 2, cy = (double(b.ymin) + b.ymax) / 2;
      // The full width and height serve as half sizes, doubling the box about its centre: 0 to 10
      // becomes -5 to 15.
      const double hw = double(b.xmax) - b.xmin, hh = double(b.ymax) - b.ymin;
      b = {static_cast<float>(cx - hw), static_cast<float>(cy - hh), static_cast<float>(cx + hw),
           static_cast<float>(cy + hh)};
      Widen(b, unitWiden);
      break;
    }
    case 32: TextExtent(g, counts, b); break;
    case 33:
      if (counts[0] < -2)
        ExtendPoints(b, g, 5);
      else
        b = {g[0] - 8, g[1] - 16, g[0] + 8.0f * counts[2], g[1] + 16};
      break;
    // An unknown kind leaves *box untouched and also returns 0, so the caller must have set it
    // beforehand.
    default: return 0;
  }
  *box = b;
  return 0;
}

void PieceExtentFlagSet() { B().extentChanged = true; }
bool PieceExtentFlag() { return B().extentChanged; }

int16_t PieceExtent(int16_t workFile) {
  const int16_t file = workFile == 2 ? 2 : 1;
  const int16_t count = store::WorkFileSlot(file).elementCount;
  if (count <= 0 || !B().extentChanged) return 0;
  store::ElementScratchBuffers& s = store::ElementScratch();
  geometry::BoundBox all = geometry::kEmptyBox;
  bool any = false;
  // Answers 1 for a box to use, 0 for an element to pass over and -1 to end the walk. Each call
  // overwrites the shared scratch buffers.
  auto accepted = [&](int16_t n, geometry::BoundBox* box) {
    if (file == 1) {
      int16_t cells[2];
      store::ElementPickCellsGet(n, cells);
      if (cells[0] == 0 && cells[1] == 0) return 0;
    }
    int16_t kind = 0;
    store::ElementGet(file, n, &kind, s.attrs, s.extent, s.rec, s.aux);
    if (kind < 0) return -1;
    if (kind == 0 || kind >= 90) return 0;
    if (kind == 1)
      *box = {s.rec[0], s.rec[1], s.rec[0], s.rec[1]};
    else if (kind == 2)
      BoxExtend(2, s.rec, 2, box);
    else
      *box = {s.extent[0], s.extent[1], s.extent[2], s.extent[3]};
    const float e[4] = {box->xmin, box->ymin, box->xmax, box->ymax};
    // One far-off element would otherwise stretch the grid until the rest shared a few cells.
    return Beyond(e) ? 0 : 1;
  };
  for (int16_t n = 1; n <= count; ++n) {
    geometry::BoundBox box;
    const int r = accepted(n, &box);
    if (r < 0) break;
    if (r == 0) continue;
    const float pts[4] = {box.xmin, box.ymin, box.xmax, box.ymax};
    BoxExtend(1, pts, 2, &all);
    any = true;
  }
  if (!any) {
    B().extentChanged = false;
    return 0;
  }
  // Each side gets a tenth of the size plus 0.01, so 100 wide gains 10.01 per side. The constant
  // gives a single point an extent with width, without which GrowAxis could not scale it.
  const float gx = (all.xmax - all.xmin) / 10 + 0.01f, gy = (all.ymax - all.ymin) / 10 + 0.01f;
  float* extent = store::DrawingExtent(file);
  extent[0] = all.xmin - gx;
  extent[1] = all.ymin - gy;
  extent[2] = all.xmax + gx;
  extent[3] = all.ymax + gy;
  if (file == 2) {
    B().extentChanged = false;
    return 0;
  }
  store::GridCellRecompute();
  // A second pass is needed because masks count cells of the final extent, known only after the
  // first pass has joined all boxes.
  for (int16_t n = 1; n <= count; ++n) {
    geometry::BoundBox box;
    const int r = accepted(n, &box);
    if (r < 0) break;
    if (r == 0) continue;
    int16_t mask[2];
    PickGridCells(1, box, mask);
    store::ElementPickCellsSet(n, mask);
  }
  B().extentChanged = false;
  return 0;
}

int16_t DrawModeSet(int16_t mode) {
  ViewTable& t = ViewTableCurrent();
  B().drawMode = (mode >= 1 && mode <= 3) ? mode : int16_t{0};
  // Modes 1 to 3 send drawing to the test slot, where DrawingBox answers with the box from
  // DrawTestBoxSet; any other mode returns to the current window.
  t.drawSlot = B().drawMode == 0 ? t.currentSlot : kTestSlot;
  return B().drawMode;
}

int16_t DrawModeGet() { return B().drawMode; }

int16_t DrawTestBoxSet(const geometry::BoundBox& box) {
  ViewTableCurrent().testBox = box;
  return 0;
}

geometry::BoundBox DrawingBox() {
  const ViewTable& t = ViewTableCurrent();
  if (B().drawMode != 0) return t.testBox;
  return t.world[std::clamp<int16_t>(t.drawSlot, 1, kViewSlotMax)];
}

// Returns 0 for wholly inside, 1 for partly and 2 for outside. Touching counts as meeting: against
// a view ending at 10, a box from 10 to 12 gives 1, one from 11 gives 2.
int16_t BoxViewTest(const geometry::BoundBox& box) {
  const geometry::BoundBox v = DrawingBox();
  if (box.xmin > v.xmax || box.xmax < v.xmin || box.ymin > v.ymax || box.ymax < v.ymin) return 2;
  if (box.xmin >= v.xmin && box.xmax <= v.xmax && box.ymin >= v.ymin && box.ymax <= v.ymax)
    return 0;
  return 1;
}

// Returns 0 for unchanged, 1 for shortened and 2 for outside with seg untouched. In a view of 0 to
// 10 both ways, (-5, 0) to (15, 10) becomes (0, 2.5) to (10, 7.5).
int16_t SegmentClip(float* seg) {
  const geometry::BoundBox v = DrawingBox();
  double x1 = seg[0], y1 = seg[1], x2 = seg[2], y2 = seg[3];
  int c1 = Outcode(x1, y1, v), c2 = Outcode(x2, y2, v);
  bool clipped = false;
  for (int guard = 0; guard < 16; ++guard) {
    if (c1 == 0 && c2 == 0) {
      if (clipped) {
        seg[0] = static_cast<float>(x1);
        seg[1] = static_cast<float>(y1);
        seg[2] = static_cast<float>(x2);
        seg[3] = static_cast<float>(y2);
      }
      return clipped ? 1 : 0;
    }
    if (c1 & c2) return 2;
    const bool first = c1 != 0;
    double& x = first ? x1 : x2;
    double& y = first ? y1 : y2;
    const int code = first ? c1 : c2;
    if (code & 3) {
      const double edge = (code & 1) ? v.xmin : v.xmax;
      // The ends share no outcode bit here, so x1 and x2 differ and the division holds. y must
      // move before x, since the slope needs the old x.
      y += (edge - x) * (y2 - y1) / (x2 - x1);
      x = edge;
    } else {
      const double edge = (code & 4) ? v.ymin : v.ymax;
      x += (edge - y) * (x2 - x1) / (y2 - y1);
      y = edge;
    }
    clipped = true;
    if (first)
      c1 = Outcode(x1, y1, v);
    else
      c2 = Outcode(x2, y2, v);
  }
  return 2;
}

geometry::BoundBox PickGridExtent() {
  const float* e = store::DrawingExtent(1);
  return {e[0], e[1], e[2], e[3]};
}

int16_t PickGridCells(int16_t mode, const geometry::BoundBox& box, int16_t mask[2]) {
  float* e = store::DrawingExtent(1);
  if (mode == 1) {
    const AxisGrowth gx = GrowAxis(e[0], e[2], box.xmin, box.xmax);
    const AxisGrowth gy = GrowAxis(e[1], e[3], box.ymin, box.ymax);
    if (gx.q || gy.q) {
      store::GridCellRecompute();
      RemapMasks(gx, gy);
      // The grown extent is looser than the elements need, so the next PieceExtent is asked to fit
      // it again.
      if (store::WorkFileSlot(1).elementCount > 0) B().extentChanged = true;
    }
  }
  mask[0] = mask[1] = 0;
  // A box off the grid keeps zero masks, which meet no element in PickGridTest.
  if (box.xmin > e[2] || box.xmax < e[0] || box.ymin > e[3] || box.ymax < e[1]) return 0;
  const double cw = (double(e[2]) - e[0]) / kPickGrid, ch = (double(e[3]) - e[1]) / kPickGrid;
  mask[0] =
      static_cast<int16_t>(CellBits(std::max(box.xmin, e[0]), std::min(box.xmax, e[2]), e[0], cw));
  mask[1] =
      static_cast<int16_t>(CellBits(std::max(box.ymin, e[1]), std::min(box.ymax, e[3]), e[1], ch));
  return 0;
}

// Mode 0 must fill the mask from the drawing box before elements are tested with it. An answer of
// 1 means shared cells on both axes, not that the shapes themselves meet.
int16_t PickGridTest(int16_t mode, int16_t mask[2], int16_t element) {
  if (mode == 0) return PickGridCells(0, DrawingBox(), mask);
  int16_t cells[2];
  store::ElementPickCellsGet(element, cells);
  return ((cells[0] & mask[0]) != 0 && (cells[1] & mask[1]) != 0) ? 1 : 0;
}

int16_t PickCurveLevelSet(int16_t, int16_t) {
  // Unlike in ElementExtent, level 3 stays set afterwards.
  geometry::CurveSmoothLevelSet(3);
  return 0;
}

void PickStateReset() {
  B() = BoxState{};
  const float fresh[4] = {-5, -5, 126, 84};
  // The starting extent must have width on both axes for GrowAxis to scale it, and it is stored
  // before the cell size is recomputed from it.
  std::memcpy(store::DrawingExtent(1), fresh, sizeof fresh);
  std::memcpy(store::DrawingExtent(2), fresh, sizeof fresh);
  store::GridCellRecompute();
}

}  // namespace core
}  // namespace display
