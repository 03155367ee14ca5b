// The device drawing context: the world -> device mapping, colours and pens
// of the element being drawn, opening and closing the one device of the
// image tracing, the dispatch of stored elements by kind, the strokes
// (segments, polylines, arcs, curves and outlines) and the decorative lines
// and hatching drawn through the Fringel library.
//
// Every point list is mapped and drawn whole: an arc gives up to 1,500
// points and an expanded curve or outline part hundreds, and none of them is
// cut to a fixed buffer.
#include "display/draw/dev_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/draw/dev_points.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "files/work_folder.h"
#include "fringel/fringel.h"
#include "geometry/curves/curve.h"
#include "geometry/units.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/ui/gdi.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/par_file.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/par_file_modes.h"
#include "display/views/world_screen_modes.h"
#include "store/values/value_record_modes.h"

namespace display {
inline namespace draw {

namespace {

namespace ui = platform::ui;
using geometry::PointF;

constexpr double kDegree = 0.017453292;
constexpr double kTwoPi = 6.2831853;
constexpr int kArcPointsMin = 41;
constexpr int kHatchRecordBytes = 40;
constexpr int kFolderRecordBytes = 80;
constexpr int16_t kDecorFirst = 101;
constexpr int16_t kDecorLast = 255;
// Device coordinates are kept well inside 32 bits.
constexpr double kDeviceLimit = 1.0e9;

struct KeptPen {
  int16_t palette = -1, style = -1, width = -1;
  ui::Hgdi pen = 0;
};

// The pens made for one device, kept until it is released: a drawing goes
// back and forth between a few colours, and each change selects a kept pen
// instead of making and deleting one.
struct PenCache {
  static constexpr int kKept = 8;
  KeptPen kept[kKept];
  int count = 0;
  int current = -1;       // the kept pen selected, -1 none
  int next = 0;           // the kept pen a new one replaces when all are in use
  ui::Hgdi replaced = 0;  // the pen the first change took out of the device
  ui::Hdc dc = 0;
};

struct DevState {
  DevDrawContext open;
  int16_t openCount = 0;
  PenCache pen;
  int16_t decorSubStyle = 0;
  int16_t guard = 0;
  bool folderRead = false;
  std::string folder;
};

DevState& Device() {
  static DevState state;
  return state;
}

bool Decorative(int16_t style) { return style >= kDecorFirst && style <= kDecorLast; }

int32_t DeviceInt(double v) {
  return static_cast<int32_t>(std::trunc(std::clamp(v, -kDeviceLimit, kDeviceLimit)));
}

// The points mapped to device points, consecutive equal ones kept.
std::vector<ui::Point> MapAll(const DevDrawContext& c, const PointF* points, int count) {
  std::vector<ui::Point> out(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    int32_t d[2];
    DevPointMap(c, points[i], d);
    out[static_cast<size_t>(i)] = ui::Point{d[0], d[1]};
  }
  return out;
}

// The device points as the library takes them: x, y pairs.
std::vector<int32_t> Pairs(const std::vector<ui::Point>& points) {
  std::vector<int32_t> pairs;
  pairs.reserve(points.size() * 2);
  for (const ui::Point& p : points) {
    pairs.push_back(p.x);
    pairs.push_back(p.y);
  }
  return pairs;
}

// A decorative line goes to the library; anything else is drawn plainly.
void DeviceLineDraw(DevDrawContext& c, const std::vector<ui::Point>& points) {
  if (points.size() < 2) return;
  const std::vector<int32_t> pairs = Pairs(points);
  if (DevFringeDraw(c, static_cast<int32_t>(points.size()), pairs.data()) != 0) return;
  ui::Polyline(c.dc, points.data(), static_cast<int>(points.size()));
}

// The points of an expanded curve through n points (no trim pair in `in`).
std::vector<PointF> CurvePoints(const PointF* in, int n) {
  std::vector<PointF> through(in, in + n);
  through.push_back(PointF{0.0f, 0.0f});  // the trim pair: the whole curve
  std::vector<PointF> out(geometry::kCurveExpandCapacity);
  int count = 0;
  geometry::CurveSmoothLevelSet(3);
  if (geometry::CurveExpand(through.data(), n, out.data(), geometry::kCurveExpandCapacity, count) !=
      0)
    count = 0;
  out.resize(static_cast<size_t>(std::max(count, 0)));
  return out;
}

// The part counts of an outline bounded by its points: a part that would
// read beyond them ends the list.
std::vector<int> OutlineParts(const int16_t* counts) {
  std::vector<int> parts;
  const int total = std::clamp<int>(counts[0], 0, store::kOutlineMaxPoints);
  const int n = std::clamp<int>(counts[1], 0, store::kOutlineMaxEntries);
  int used = 0;
  for (int i = 0; i < n; ++i) {
    const int m = counts[2 + i];
    if (m < 0 || used + m > total) break;
    parts.push_back(m);
    used += m;
  }
  return parts;
}

}  // namespace

void DevPointMap(const DevDrawContext& c, PointF world, int32_t device[2]) {
  if (c.useView == 1) {
    int16_t s[2] = {0, 0};
    ViewWorldToScreen(kWorldToPixels, &world, s);
    device[0] = s[0] + c.offsetX;
    device[1] = s[1] + c.offsetY;
    return;
  }
  double x = world.x, y = world.y;
  if (c.unitDivisor != 0.0f) {
    x /= c.unitDivisor;
    y /= c.unitDivisor;
  }
  double a = x + c.worldOffsetX, b = y + c.worldOffsetY;
  if (c.axisSwap != 0) {
    a = y + c.worldOffsetY;
    b = x + c.worldOffsetX;
  }
  if (c.flip != 0) b = c.flipExtent - b;
  int32_t dx = DeviceInt(a * c.scaleX + c.originX);
  int32_t dy = DeviceInt(b * c.scaleY + c.originY);
  if (c.mirrorHeight > 1) dy = c.mirrorHeight - dy;
  device[0] = dx + c.offsetX;
  device[1] = dy + c.offsetY;
}

int16_t DevColourResolve(DevDrawContext& c) {
  int p = c.colour;
  switch (c.kind) {
    case kDevViewMapped: p = c.colour == 0 ? 0 : std::max(c.colour + 8, 0); break;
    case kDevPrinter:
    case kDevMetafile:
      // White paper: white and the background colour print black.
      p = c.colour + 8;
      if (p == 15) p = 0;
      if (p == 0) p = -2;
      break;
    default: break;
  }
  c.palette = static_cast<int16_t>(p);
  return c.palette;
}

void DevPenSet(DevDrawContext& c) {
  DevColourResolve(c);
  const bool dotted = c.lineStyle >= 2 && c.lineStyle <= 4;
  const int16_t style = dotted ? c.lineStyle : static_cast<int16_t>(ui::PenStyle::Solid);
  int16_t width = 0;
  if (c.kind == kDevPrinter) width = c.elementKind == store::kKindText ? 3 : dotted ? 0 : 2;
  c.penStyle = style;
  c.penWidth = width;
  PenCache& pen = Device().pen;
  const auto same = [&](const KeptPen& k) {
    return k.palette == c.palette && k.style == style && k.width == width;
  };
  if (pen.dc == c.dc && pen.current >= 0 && same(pen.kept[pen.current])) return;
  if (pen.dc != c.dc) DevPenRelease(c);
  int at = 0;
  while (at < pen.count && !same(pen.kept[at])) ++at;
  ui::Hgdi old = 0;
  if (at < pen.count) {
    old = ui::ObjectSelect(c.dc, pen.kept[at].pen);
  } else {
    const ui::Hgdi made =
        ui::PenCreate(static_cast<ui::PenStyle>(style), width, PaletteColour(c.palette));
    old = ui::ObjectSelect(c.dc, made);
    if (pen.count < PenCache::kKept) {
      at = pen.count++;
    } else {
      // The pen replaced is no longer selected: the new one is.
      at = pen.next;
      pen.next = (pen.next + 1) % PenCache::kKept;
      ui::ObjectDelete(pen.kept[at].pen);
    }
    pen.kept[at] = KeptPen{c.palette, style, width, made};
  }
  // A device that had no pen gets the pen that draws nothing back.
  if (pen.replaced == 0)
    pen.replaced = old != 0 ? old : ui::StockObjectGet(ui::StockObject::NullPen);
  pen.current = at;
  pen.dc = c.dc;
}

void DevPenRelease(DevDrawContext& c) {
  PenCache& pen = Device().pen;
  const ui::Hdc dc = pen.dc != 0 ? pen.dc : c.dc;
  if (pen.replaced != 0) ui::ObjectSelect(dc, pen.replaced);
  for (int i = 0; i < pen.count; ++i) ui::ObjectDelete(pen.kept[i].pen);
  pen = PenCache{};
}

int16_t DevDrawBegin(ui::Hdc dc, float scale, const DevRect& clip) {
  DevState& s = Device();
  if (s.openCount > 0) return 1;
  DevDrawContext& c = s.open;
  c = DevDrawContext{};
  c.dc = dc;
  c.clip = clip;
  c.area = clip;
  c.mirrorHeight = clip.bottom;
  c.kind = kDevViewMapped;
  c.useView = 1;
  c.unitDivisor = geometry::UnitFactor();
  c.scaleX = c.scaleY = scale;
  const ui::Hgdi region =
      ui::RectRegionCreate(ui::Rect{clip.left, clip.top, clip.right, clip.bottom});
  ui::ClipRegionSelect(dc, region);
  ui::ObjectDelete(region);
  s.openCount = 1;
  DevPenRelease(c);
  return 0;
}

int16_t DevDrawEnd() {
  DevState& s = Device();
  DevPenRelease(s.open);
  s.openCount = 0;
  return 0;
}

const DevDrawContext& DevOpenContext() { return Device().open; }

namespace {

// One element of a work file (1 or 2), as a reference names it.
// b: the element buffers of the drawing's walk, filled here.
int16_t ReferencedElementDraw(DevDrawContext& c, store::ElementScratchBuffers& b, int16_t file,
                              int16_t element) {
  if (element < 1) return 0;
  // The reference names its own work file: an element of the second file is
  // not the element of the same number in the first.
  if (file != 1 && file != 2) file = 1;
  int16_t kind = -1;
  if (store::ElementGet(file, element, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind <= 0)
    return 0;
  return DevDrawElement(c, kind, b.attrs, b.aux, b.rec);
}

int16_t ValueDraw(DevDrawContext& c, store::ElementScratchBuffers& b, store::ValueHandle value) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(value, file, element) != 0) return 0;
  return ReferencedElementDraw(c, b, file, element);
}

// Items of a list read a run at a time, and the records of the element
// references among them in one read where they lie together on the heap
// (as a pick or a build leaves them): a page of thousands of elements would
// otherwise cost two heap reads an element.
constexpr int kListRun = 512;
constexpr int kReferenceSpanMax = 4096;

void ListRunDraw(DevDrawContext& c, store::ElementScratchBuffers& b, store::ValueHandle list,
                 int from, int count) {
  std::vector<uint8_t> records(static_cast<size_t>(count) * store::kValueRecordBytes);
  if (store::ValueRecordRead(list, from, records.data(), count) != 0) return;
  std::vector<store::ValueHandle> items(static_cast<size_t>(count));
  uint16_t lo = 0xFFFF, hi = 0;
  for (int k = 0; k < count; ++k) {
    items[static_cast<size_t>(k)] =
        store::ValueRecordToHandle(records.data() + static_cast<size_t>(k) * 8);
    const store::ValueHandle& item = items[static_cast<size_t>(k)];
    if (item.kind != store::kValueElementRef || item.first == 0) continue;
    lo = std::min(lo, item.first);
    hi = std::max(hi, item.first);
  }
  std::vector<uint8_t> span;
  if (hi >= lo && hi - lo < kReferenceSpanMax) {
    span.resize(static_cast<size_t>(hi - lo + 1) * store::kValueRecordBytes);
    uint16_t first = lo;
    if (store::ValueRecordIo(store::kRecordsRead, first, 1, span.data(), hi - lo + 1) != 0)
      span.clear();
  }
  for (const store::ValueHandle& item : items) {
    if (item.kind == store::kValueElementRef && !span.empty() && item.first >= lo &&
        item.first <= hi) {
      const uint8_t* rec = span.data() + static_cast<size_t>(item.first - lo) * 8;
      ReferencedElementDraw(c, b, item.tag, store::ValueRecordShort(rec, 3));
    } else {
      ValueDraw(c, b, item);
    }
  }
}

}  // namespace

int16_t DevDrawElementList(DevDrawContext& c, store::ValueHandle list) {
  const int16_t n = store::ValueCount(list);
  if (n < 1) return 1;
  // A pen left from drawing before goes back first: forgetting it would
  // leave it selected and never deleted.
  DevPenRelease(c);
  store::ElementScratchBuffers b;
  if (list.kind != store::kValueList) {
    ValueDraw(c, b, list);
  } else {
    for (int from = 1; from <= n; from += kListRun)
      ListRunDraw(c, b, list, from, std::min(kListRun, n - from + 1));
  }
  DevPenRelease(c);
  return 1;
}

int16_t DevDrawValue(DevDrawContext& c, store::ValueHandle value) {
  store::ElementScratchBuffers b;
  return ValueDraw(c, b, value);
}

int16_t DevDrawElement(DevDrawContext& c, int16_t kind, const int16_t* attrs, const int16_t* counts,
                       const float* points) {
  DrawAttrs& current = DrawAttrsCurrent();
  const int16_t savedWidth = current.width;
  c.colour = attrs[store::kAttrColour];
  c.lineStyle = attrs[store::kAttrLineKind];
  current.width = attrs[store::kAttrLineWidth];
  if (Decorative(c.lineStyle)) Device().decorSubStyle = attrs[store::kAttrPenKind];
  c.elementKind = kind;
  DevPenSet(c);
  const auto* p = reinterpret_cast<const PointF*>(points);
  switch (kind) {
    case store::kKindPoint: {
      const int16_t pen = current.penKind;
      current.penKind = attrs[store::kAttrPenKind];
      DevPointMarkDraw(c, p[0]);
      current.penKind = pen;
      break;
    }
    case store::kKindLine: DevSegmentDraw(c, p[0], p[1]); break;
    case store::kKindArc: DevArcDraw(c, geometry::ArcRecFromGeom(p)); break;
    case store::kKindValueLabel: DevValueLabelDraw(c, points, counts); break;
    case store::kKindCurve:
      DevCurveDraw(c, p, std::clamp<int>(counts[0], 0, store::kCurveMaxPoints));
      break;
    case store::kKindPolyline:
      DevPolylineDraw(c, p, std::clamp<int>(counts[0], 0, store::kPolylineMaxPoints));
      break;
    case 10:
    case 11:
    case 12:
    case 13: DevPictureDraw(c, kind, points, counts); break;
    case store::kKindNotchMark: DevNotchMarkDraw(c, points); break;
    case store::kKindCompositeMark: DevCompositeMarkDraw(c, points); break;
    case store::kKindText: DevTextDraw(c, points, counts); break;
    case 40: DevOutlineDraw(c, counts, points); break;
    case 41: DevMergedOutlineDraw(c, counts, points); break;
    case 42: DevHatchedOutlineDraw(c, counts, points); break;
    default: break;
  }
  current.width = savedWidth;
  return 1;
}

void DevSegmentDraw(DevDrawContext& c, PointF a, PointF b) {
  const PointF both[2] = {a, b};
  DeviceLineDraw(c, MapAll(c, both, 2));
}

void DevPolylineDraw(DevDrawContext& c, const PointF* points, int count) {
  DevPenSet(c);
  if (points == nullptr || count < 2) return;
  DeviceLineDraw(c, MapAll(c, points, count));
}

int DevArcPointCount(const geometry::ArcRec& arc) {
  const ViewTable& t = ViewTableCurrent();
  const double scale = std::fabs(t.scale[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)]);
  if (scale < 0.0001) return 0;
  const double a0 = arc.start * kDegree;
  double a1 = arc.end * kDegree;
  if (std::fabs(a1 - a0) < 0.001) a1 += kTwoPi;
  if (a1 <= a0) a1 += kTwoPi;
  const int n =
      std::min(ArcChordCount(std::fabs(arc.radius) / scale, a1 - a0), kDevArcPointsMax - 1);
  return std::max(n + 1, kArcPointsMin);
}

void DevArcDraw(DevDrawContext& c, const geometry::ArcRec& arc) {
  const int points = DevArcPointCount(arc);
  if (points == 0) return;
  const int n = points - 1;
  const double a0 = arc.start * kDegree;
  double a1 = arc.end * kDegree;
  if (std::fabs(a1 - a0) < 0.001) a1 += kTwoPi;
  if (a1 <= a0) a1 += kTwoPi;
  const double step = (a1 - a0) / n;
  const double cs = std::cos(step), sn = std::sin(step);
  double ox = arc.radius * std::cos(a0), oy = arc.radius * std::sin(a0);
  std::vector<PointF> run(static_cast<size_t>(points));
  for (int k = 0; k <= n; ++k) {
    run[static_cast<size_t>(k)] =
        PointF{static_cast<float>(arc.cx + ox), static_cast<float>(arc.cy + oy)};
    const double nx = ox * cs - oy * sn;
    oy = ox * sn + oy * cs;
    ox = nx;
  }
  DevPolylineDraw(c, run.data(), points);
}

void DevCurveDraw(DevDrawContext& c, const PointF* points, int count) {
  if (points == nullptr || count < 2) return;
  // The element's own trim pair follows its through-points. The expansion
  // buffer is kept from curve to curve: clearing 2,048 points for every
  // curve cost more than expanding most of them.
  thread_local std::vector<PointF> run(geometry::kCurveExpandCapacity);
  int n = 0;
  geometry::CurveSmoothLevelSet(3);
  if (geometry::CurveExpand(points, count, run.data(), geometry::kCurveExpandCapacity, n) != 0)
    return;
  DevPolylineDraw(c, run.data(), n);
}

void DevOutlineDraw(DevDrawContext& c, const int16_t* counts, const float* points) {
  DevPenSet(c);
  const auto* p = reinterpret_cast<const PointF*>(points);
  int at = 0;
  for (const int m : OutlineParts(counts)) {
    const PointF* part = p + at;
    at += m;
    if (m < 2) continue;
    if (m == 2) {
      DeviceLineDraw(c, MapAll(c, part, 2));
      continue;
    }
    const std::vector<PointF> run = CurvePoints(part, std::min(m, kOutlinePartPointsMax));
    DeviceLineDraw(c, MapAll(c, run.data(), static_cast<int>(run.size())));
  }
}

void DevMergedOutlineDraw(DevDrawContext& c, const int16_t* counts, const float* points) {
  if (!Decorative(c.lineStyle)) {
    DevOutlineDraw(c, counts, points);
    return;
  }
  DevPenSet(c);
  const int total = std::clamp<int>(counts[0], 0, store::kOutlineMaxPoints);
  std::vector<ui::Point> mapped = MapAll(c, reinterpret_cast<const PointF*>(points), total);
  mapped.erase(std::unique(mapped.begin(), mapped.end()), mapped.end());
  if (mapped.size() > 1) DeviceLineDraw(c, mapped);
}

void DevHatchedOutlineDraw(DevDrawContext& c, const int16_t* counts, const float* points) {
  DevPenSet(c);
  const int parts = std::clamp<int>(counts[1], 0, store::kOutlineMaxEntries);
  // The hatch record follows the part counts and the extra-byte count; it is
  // taken only when the element carries all of it.
  const int extra = counts[2 + parts];
  if (extra + 2 < kHatchRecordBytes || parts + 3 + kHatchRecordBytes / 2 > store::kElementAuxShorts)
    return;
  uint8_t hatch[kHatchRecordBytes];
  std::memcpy(hatch, counts + parts + 3, sizeof hatch);
  if (c.axisSwap != 0) {
    // The device's x is the world's y: the two hatch directions exchange.
    auto swapBytes = [&](int a, int b, int n) {
      uint8_t t[4];
      std::memcpy(t, hatch + a, static_cast<size_t>(n));
      std::memmove(hatch + a, hatch + b, static_cast<size_t>(n));
      std::memcpy(hatch + b, t, static_cast<size_t>(n));
    };
    swapBytes(6, 10, 4);
    swapBytes(16, 20, 4);
    swapBytes(24, 28, 4);
  }
  // The parts joined as one run (DevPointsBuild bounds the parts by the
  // outline's own points).
  const int16_t level = geometry::CurveSmoothLevelGet();
  int32_t n = 0;
  const std::unique_ptr<PointF[]> world =
      DevPointsBuild(reinterpret_cast<const PointF*>(points), counts, 3, &n);
  geometry::CurveSmoothLevelSet(level);
  if (!world) return;
  const std::vector<int32_t> pairs = Pairs(MapAll(c, world.get(), n));
  DevHatchDraw(c.dc, hatch, c.palette, n, pairs.data(), c.scaleX);
  const ui::Hgdi region =
      ui::RectRegionCreate(ui::Rect{c.clip.left, c.clip.top, c.clip.right, c.clip.bottom});
  ui::ClipRegionSelect(c.dc, region);
  ui::ObjectDelete(region);
}

void DevHatchDraw(ui::Hdc dc, const uint8_t* hatch, int16_t palette, int32_t count,
                  const int32_t* devicePoints, float scale) {
  auto shortAt = [&](int offset) {
    return static_cast<int16_t>(hatch[offset] | (hatch[offset + 1] << 8));
  };
  auto realAt = [&](int offset) {
    float v = 0;
    std::memcpy(&v, hatch + offset, sizeof v);
    return static_cast<double>(v);
  };
  const ui::ColorRef colour = PaletteColour(palette);
  FringelParamBlock block = fringel::BlockMake();
  block.lineRgb[0] = ui::RgbRed(colour);
  block.lineRgb[1] = ui::RgbGreen(colour);
  block.lineRgb[2] = ui::RgbBlue(colour);
  block.dc = dc;
  block.pointCount = count;
  block.points = devicePoints;
  const struct {
    int32_t *type, *width, *spacing;
    double *angle, *factor;
    int typeAt, widthAt, spacingAt, angleAt;
  } groups[2] = {
      {&block.xType, &block.xWidth, &block.xSpacing, &block.xAngle, &block.xFactor, 6, 8, 16, 24},
      {&block.yType, &block.yWidth, &block.ySpacing, &block.yAngle, &block.yFactor, 10, 12, 20, 28},
  };
  for (const auto& g : groups) {
    *g.type = shortAt(g.typeAt);
    *g.width = shortAt(g.widthAt);
    *g.spacing = DeviceInt(realAt(g.spacingAt) * 0.1 * scale);
    *g.angle = realAt(g.angleAt);
    *g.factor = 1.0;
  }
  const int16_t lead[3] = {shortAt(0), shortAt(2), shortAt(4)};
  block.fillRgb[0] = lead[0];
  block.fillRgb[1] = lead[1];
  block.fillRgb[2] = lead[2];
  block.fillFlag = (lead[0] < 0 || lead[1] < 0 || lead[2] < 0) ? 0 : 1;
  int16_t& guard = FringelCallGuard();
  if (guard != 0) return;
  ++guard;
  HatchingDraw(&block);
  --guard;
}

int16_t DevFringeDraw(DevDrawContext& c, int32_t count, const int32_t* devicePoints) {
  if (!Decorative(c.lineStyle)) return 0;
  const std::string folder = FringeFolderGet();
  const ui::ColorRef colour = PaletteColour(c.palette);
  char name[fringel::kNameBytes] = {};
  FringelParamBlock block = fringel::BlockMake();
  std::memcpy(block.folder, folder.data(),
              std::min<size_t>(folder.size(), fringel::kFolderBytes - 1));
  block.lineRgb[0] = ui::RgbRed(colour);
  block.lineRgb[1] = ui::RgbGreen(colour);
  block.lineRgb[2] = ui::RgbBlue(colour);
  block.lineId = c.lineStyle + 1000 * Device().decorSubStyle;
  block.nameBuffer = name;
  block.dc = c.dc;
  block.pointCount = count;
  block.points = devicePoints;
  const int32_t width = DeviceInt(FringeWidthGet() * c.scaleX);
  block.sizeAlong = width;
  block.sizeAcross = width;
  int16_t& guard = FringelCallGuard();
  if (guard == 0) {
    ++guard;
    FringelDraw(&block);
    --guard;
  }
  return 1;
}

std::string FringelFolderSettingPath(const char* parName) {
  const std::string settings = platform::SettingsFolder();
  return settings.empty() ? std::string(parName) : settings + "/" + parName;
}

std::string FringelFolderSettingRead(const char* parName, const char* starterFolder,
                                     const std::vector<std::string>& starterPatterns) {
  char record[kFolderRecordBytes + 1] = {};
  int16_t closing = 0;
  std::string folder;
  if (store::ParFileReadWrite(store::kParRead, FringelFolderSettingPath(parName).c_str(), nullptr,
                              0, record, 1, kFolderRecordBytes, &closing, 1) == 0) {
    folder.assign(record, strnlen(record, kFolderRecordBytes));
    while (!folder.empty() &&
           (folder.back() == ' ' || folder.back() == '\\' || folder.back() == '/'))
      folder.pop_back();
    // The folder as the system names it; a stored Windows form is converted.
    return folder.empty() ? std::string() : platform::NativePath(folder);
  }
  const std::string settings = platform::SettingsFolder();
  if (settings.empty()) return files::WorkFolder();
  // A per-user folder, given the shipped starter tables the first time.
  namespace fs = std::filesystem;
  const fs::path own = fs::path(settings) / starterFolder;
  std::error_code error;
  if (!fs::exists(own, error)) {
    fs::create_directories(own, error);
    const fs::path shipped(platform::ProgramFolder().empty() ? "." : platform::ProgramFolder());
    for (const fs::directory_entry& e : fs::directory_iterator(shipped, error)) {
      const std::string name = e.path().filename().string();
      for (const std::string& pattern : starterPatterns) {
        const bool exact = pattern.front() != '.';
        const bool match =
            exact ? name == pattern
                  : name.size() > pattern.size() &&
                        name.compare(name.size() - pattern.size(), pattern.size(), pattern) == 0;
        if (match) fs::copy_file(e.path(), own / name, fs::copy_options::skip_existing, error);
      }
    }
  }
  return own.string();
}

std::string FringeFolderGet() {
  DevState& s = Device();
  if (!s.folderRead) {
    s.folderRead = true;
    s.folder = FringelFolderSettingRead("$frngdir.par", "fringe", {".FGR", ".FGL"});
  }
  return s.folder.empty() ? std::string() : s.folder + "/";
}

void FringeFolderSet(const std::string& folder) {
  DevState& s = Device();
  s.folderRead = true;
  s.folder = folder;
  while (!s.folder.empty() && s.folder.back() == '/') s.folder.pop_back();
}

double FringeWidthGet() {
  const int16_t w = DrawAttrsCurrent().width;
  return (w >= 1 && w <= 255) ? w : 20.0;
}

int16_t& FringelCallGuard() { return Device().guard; }

void DevDrawReset() {
  DevState& s = Device();
  s.openCount = 0;
  s.open = DevDrawContext{};
  s.pen = PenCache{};
  s.decorSubStyle = 0;
  s.guard = 0;
  s.folderRead = false;
  s.folder.clear();
}

}  // namespace draw
}  // namespace display
