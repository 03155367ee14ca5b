/*
 * Turns the polygon of a block and its two line families into parallel lines, and either draws
 * them or tests them against a pick rectangle. Both exports first reduce the points and the
 * optional clip rectangle to one box, then read the pattern from the block. A single generator,
 * HatchFamilyLines, steps across that box and hands each line to a callback, which draws it in
 * PairDraw and tests it in PairTouch, so picking follows the drawn lines. The generator knows only
 * the box; trimming to the polygon is left to a clip region.
 */
#include "fringel/hatch_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "fringel/call_utility.h"
#include "platform/ui/gdi.h"

namespace ui = platform::ui;

namespace fringel {

namespace {

// More device points than any outline hands over; a count beyond it is a
// damaged block.
constexpr int32_t kPointsMax = 1 << 22;

ui::PenStyle PenStyleOf(int32_t type) {
  switch (static_cast<HatchLineType>(type)) {
    case HatchLineType::Dashed: return ui::PenStyle::Dash;
    case HatchLineType::Dotted: return ui::PenStyle::Dot;
    case HatchLineType::DashDot: return ui::PenStyle::DashDot;
    case HatchLineType::DashDotDot: return ui::PenStyle::DashDotDot;
    default: return ui::PenStyle::Solid;
  }
}

// A whole number cut toward zero, kept inside the int range.
int Cut(double v) {
  // Only NaN differs from itself, and it becomes 0. The clamp comes before the cast because
  // converting a double outside the int range is undefined.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The step of a family in whole pixels and its guards: 0 when it is off.
struct FamilyGeometry {
  // Direction of the family's lines, c along x and s along y. Both are used as divisors or slopes
  // only while on is true.
  double c = 0, s = 0;
  bool on = false;
};

FamilyGeometry GeometryOf(const HatchFamily& f, bool yFamily) {
  FamilyGeometry g;
  if (f.type <= 0 || f.width <= 0 || f.spacing <= 0) return g;
  AngleToDirection(yFamily ? f.angle + 270.0 : f.angle, &g.c, &g.s);
  double& lead = yFamily ? g.s : g.c;
  // A line is the same in both directions, so the direction is turned until the leading part is
  // positive.
  if (lead < 0) {
    g.c = -g.c;
    g.s = -g.s;
  }
  // Lines too steep for their family are dropped. The bound also keeps the divisions by the
  // leading part small: a line's run is at most ten times the box side.
  g.on = lead >= 0.1;
  return g;
}

// HatchBoxForm must have accepted the block first; it guarantees a non-null pointer and a count
// from 3 to kPointsMax.
std::vector<ui::Point> PointsOf(const FringelParamBlock& b) {
  std::vector<ui::Point> points(static_cast<size_t>(b.pointCount));
  for (int32_t i = 0; i < b.pointCount; ++i)
    points[static_cast<size_t>(i)] = ui::Point{b.points[2 * i], b.points[2 * i + 1]};
  return points;
}

}  // namespace

bool HatchBoxForm(const FringelParamBlock& b, HatchBox* box) {
  if (b.points == nullptr || b.pointCount < 3 || b.pointCount > kPointsMax) return false;
  HatchBox h{b.points[0], b.points[1], b.points[0], b.points[1]};
  // The box spans the points and is then narrowed by the clip rectangle. Points on one horizontal
  // or vertical line, or a clip rectangle beside the polygon, leave no area and give false, with
  // the output box not written.
  for (int32_t i = 1; i < b.pointCount; ++i) {
    h.left = std::min(h.left, b.points[2 * i]);
    h.right = std::max(h.right, b.points[2 * i]);
    h.top = std::min(h.top, b.points[2 * i + 1]);
    h.bottom = std::max(h.bottom, b.points[2 * i + 1]);
  }
  if (b.clipRect != nullptr) {
    h.left = std::max(h.left, b.clipRect[0]);
    h.top = std::max(h.top, b.clipRect[1]);
    h.right = std::min(h.right, b.clipRect[2]);
    h.bottom = std::min(h.bottom, b.clipRect[3]);
  }
  if (h.left >= h.right || h.top >= h.bottom) return false;
  *box = h;
  return true;
}

// Lines of the X family run from the left to the right side, those of the Y family from top to
// bottom. False means that the family is off; true may still mean no lines, when the step cuts to
// 0 pixels.
bool HatchFamilyLines(const HatchBox& box, const HatchFamily& f, bool yFamily,
                      const HatchLineSink& line) {
  const FamilyGeometry g = GeometryOf(f, yFamily);
  if (!g.on) return false;
  const int64_t L = box.left, T = box.top, R = box.right, B = box.bottom;
  if (!yFamily) {
    const int t = Cut((static_cast<double>(R - L) / g.c) * g.s);
    const int64_t u = std::abs(static_cast<int64_t>(t));
    const int v = t >= 0 ? 1 : -1;
    const int64_t W = Cut(f.spacing * f.factor / g.c);
    // The walk starts outside the box by the full slant u, so that the corners are covered too.
    // With box 0, 0, 100, 50, c = 0.8, s = 0.6, spacing 8 and factor 1, t is 75, W is 10 and y0 is
    // -75; the first line goes from (0, -65) to (100, 10), and twelve lines follow each other
    // until n drops below 0.
    int64_t y0 = v == 1 ? T - u : B + u;
    int64_t n = (B - T) + u - W;
    while (W > 0 && n >= 0) {
      y0 += W * v;
      if (!line(static_cast<int>(L), static_cast<int>(y0), static_cast<int>(R),
                static_cast<int>(y0 + t)))
        break;
      n -= W;
    }
    return true;
  }
  const int r = Cut((static_cast<double>(B - T) / g.s) * g.c);
  const int64_t u = std::abs(static_cast<int64_t>(r));
  const int v = r >= 0 ? 1 : -1;
  const int64_t V = Cut(f.spacing * f.factor / g.s);
  // The same walk turned by a quarter: x0 is the line's end at the top, x1 the one at the bottom,
  // and both move by V.
  int64_t x0 = v == 1 ? L - u : R + u;
  int64_t x1 = v == 1 ? L : R;
  int64_t n = (R - L) + u - V;
  while (V > 0 && n >= 0) {
    x0 += V * v;
    x1 += V * v;
    if (!line(static_cast<int>(x0), static_cast<int>(T), static_cast<int>(x1), static_cast<int>(B)))
      break;
    n -= V;
  }
  return true;
}

bool SegmentTouchesRect(int x1, int y1, int x2, int y2, const HatchBox& r) {
  // Upright and level segments are settled by comparing ranges, which keeps dx and dy from being
  // zero in the divisions below.
  if (x1 == x2) {
    const int upper = std::min(y1, y2), lower = std::max(y1, y2);
    return r.left <= x1 && x1 <= r.right && upper <= r.bottom && lower >= r.top;
  }
  if (y1 == y2) {
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    return r.top <= y1 && y1 <= r.bottom && left <= r.right && right >= r.left;
  }
  const double dx = x2 - x1, dy = y2 - y1;
  // Each edge line crossed strictly between the segment's ends, on the edge.
  for (const int x : {r.left, r.right}) {
    const double u = (x - x1) / dx;
    if (u <= 0 || u >= 1) continue;
    const double y = y1 + u * dy;
    if (y >= r.top && y <= r.bottom) return true;
  }
  for (const int y : {r.top, r.bottom}) {
    const double u = (y - y1) / dy;
    if (u <= 0 || u >= 1) continue;
    const double x = x1 + u * dx;
    if (x >= r.left && x <= r.right) return true;
  }
  return false;
}

void HatchLineDrawer::PairDraw(ui::Hdc dc, const HatchBox& box, const HatchRecord& record) const {
  for (const bool yFamily : {false, true}) {
    const HatchFamily& f = yFamily ? record.y : record.x;
    if (!GeometryOf(f, yFamily).on) continue;
    const ui::Hgdi pen =
        ui::PenCreate(PenStyleOf(f.type), std::max(Cut(f.width * f.factor), 1), colour_);
    const ui::Hgdi old = ui::ObjectSelect(dc, pen);
    HatchFamilyLines(box, f, yFamily, [dc](int xa, int ya, int xb, int yb) {
      ui::MoveTo(dc, xa, ya);
      ui::LineTo(dc, xb, yb);
      return true;
    });
    // The pen has to leave the device context before it is deleted; the stock null pen takes its
    // place if there was no earlier one.
    ui::ObjectSelect(dc, old != 0 ? old : ui::StockObjectGet(ui::StockObject::NullPen));
    ui::ObjectDelete(pen);
  }
}

int HatchLineDrawer::PairTouch(const HatchBox& box, const HatchRecord& record, HatchBox r) const {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left <= box.left && box.right <= r.right && r.top <= box.top && box.bottom <= r.bottom)
    return 1;
  for (const bool yFamily : {false, true}) {
    const HatchFamily& f = yFamily ? record.y : record.x;
    const FamilyGeometry g = GeometryOf(f, yFamily);
    if (!g.on) continue;
    const int step = Cut(f.spacing * f.factor / (yFamily ? g.s : g.c));
    if (step <= 0) continue;
    // Lines one pixel apart leave no gap, so this counts as a hit without walking them.
    if (step == 1) return 1;
    bool touched = false;
    HatchFamilyLines(box, f, yFamily, [&](int xa, int ya, int xb, int yb) {
      touched = SegmentTouchesRect(xa, ya, xb, yb, r);
      // Returning false ends the walk at the first line that touches.
      return !touched;
    });
    if (touched) return 1;
  }
  return 0;
}

}  // namespace fringel

using fringel::HatchBox;

extern "C" int32_t HatchingDraw(FringelParamBlock* block) {
  HatchBox box;
  if (block == nullptr || !fringel::HatchBoxForm(*block, &box)) return 0;
  const ui::Hdc dc = block->dc;
  // Keeps the low eight bits of a colour part: 255 stays, 300 becomes 44.
  auto byte = [](int32_t v) { return static_cast<int>(v & 0xFF); };
  const fringel::HatchLineDrawer drawer(
      ui::Rgb(byte(block->lineRgb[0]), byte(block->lineRgb[1]), byte(block->lineRgb[2])));
  const fringel::HatchRecord record = fringel::HatchRecordOfBlock(*block);
  const std::vector<ui::Point> points = fringel::PointsOf(*block);
  const ui::Hgdi polygon =
      ui::PolygonRegionCreate(points.data(), block->pointCount, ui::FillMode::Winding);
  ui::Hgdi saved = 0, clip = 0;
  if (polygon != 0) {
    // The caller's clip is kept here and put back after drawing, since the intersections below
    // change the device context.
    saved = ui::ClipRegionGet(dc);
    ui::ClipRegionIntersect(dc, polygon);
    if (block->clipRect != nullptr) {
      const int32_t* c = block->clipRect;
      clip = ui::RectRegionCreate(ui::Rect{c[0], c[1], c[2], c[3]});
      ui::ClipRegionIntersect(dc, clip);
    }
  }
  if (block->fillFlag != 0) {
    const ui::Hgdi brush = ui::BrushCreate(
        ui::Rgb(byte(block->fillRgb[0]), byte(block->fillRgb[1]), byte(block->fillRgb[2])));
    // The fill goes under the lines. The box's right and bottom are coordinates of the outline
    // itself, so the rectangle reaches one pixel further to include them.
    ui::FillRect(dc, ui::Rect{box.left, box.top, box.right + 1, box.bottom + 1}, brush);
    ui::ObjectDelete(brush);
  }
  drawer.PairDraw(dc, box, record);
  if (polygon != 0) {
    ui::ClipRegionSelect(dc, saved);
    ui::ObjectDelete(saved);
    ui::ObjectDelete(clip);
    ui::ObjectDelete(polygon);
  }
  return 1;
}

extern "C" int32_t HatchingPick(FringelParamBlock* block) {
  if (block == nullptr) return 0;
  // Cleared before the checks, so a pick that could not be tested does not leave an old hit
  // behind.
  block->hitFlag = 0;
  HatchBox box;
  if (block->pickRect == nullptr || !fringel::HatchBoxForm(*block, &box)) return 0;
  const int32_t* p = block->pickRect;
  HatchBox pick{std::min(p[0], p[2]), std::min(p[1], p[3]), std::max(p[0], p[2]),
                std::max(p[1], p[3])};
  const fringel::HatchRecord record = fringel::HatchRecordOfBlock(*block);
  const std::vector<ui::Point> points = fringel::PointsOf(*block);
  const ui::Hgdi polygon =
      ui::PolygonRegionCreate(points.data(), block->pointCount, ui::FillMode::Winding);
  bool touches = true;
  if (polygon != 0) {
    touches = ui::RegionRectTouches(polygon,
                                    ui::Rect{pick.left, pick.top, pick.right + 1, pick.bottom + 1});
    // A filled area is hit anywhere inside the polygon, and the lines need no test.
    if (touches && block->fillFlag != 0) block->hitFlag = 1;
  }
  if (touches && block->hitFlag == 0)
    block->hitFlag = fringel::HatchLineDrawer(0).PairTouch(box, record, pick);
  ui::ObjectDelete(polygon);
  return 1;
}
