// See plot_output.h. The model numbers in the tables below are the plotter
// models' own codes (plot/output/plotter_dialect.h).
#include "plot/output/plot_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "display/draw/draw_pass_modes.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/transform_kinds.h"
#include "plot/output/pen_moves.h"
#include "plot/layout/plot_layout.h"
#include "plot/plot_message.h"
#include "plot/output/plot_printer.h"
#include "plot/plot_screen.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_spool.h"
#include "plot/output/plot_stream.h"
#include "plot/output/tavikcom.h"
#include "plot/layout/plot_work.h"
#include "plot/output/plotter_dialect.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/work_file.h"

namespace plot {

namespace {

constexpr int16_t kPagesPlotted = 99;
constexpr float kFarAway = 9999.0f;
// The plotted length of a tile before anything reached the plotter.
constexpr float kPlottedNothing = -9999.0f;
constexpr int16_t kCurveLevelCollect = 2;
constexpr int16_t kCurveLevelDraw = 3;
constexpr int16_t kKindSkipped = 100;  // kinds from here on are not plotted

bool In(int16_t m, std::initializer_list<int> models) {
  return std::find(models.begin(), models.end(), m) != models.end();
}

int16_t Model() { return PlotStream().header.model; }
int16_t Variant() { return PlotStream().header.variant; }
float ScaleOf() { return std::max(PlotScale(), 0.01f); }

// Force tables by level (1-based).
float CutForceOf(int16_t model, int16_t level) {
  static constexpr float k17[7] = {50, 60, 70, 100, 180, 250, 450};
  static constexpr float k9[7] = {50, 60, 70, 80, 100, 150, 200};
  static constexpr float k11[7] = {1, 39, 41, 43, 45, 47, 51};
  const int i = std::clamp<int>(level, 1, 7) - 1;
  if (model == 17 || model == 21) return k17[i];
  if (model == 9 || model == 12) return k9[i];
  if (In(model, {11, 15, 19, 30})) return k11[i];
  return 0;
}

float GapForceOf(int16_t model, int16_t level) {
  static constexpr float kGap[8] = {15, 20, 25, 30, 40, 50, 60, 80};
  if (!In(model, {9, 12, 17, 21})) return 0;
  return kGap[std::clamp<int>(level, 1, 8) - 1];
}

// ---- passes -----------------------------------------------------------------

enum PassKind : int16_t {
  kPassAll = 0,
  kPassNotCut = 1,
  kPassCut = 2,
  kPassColour = 3,  // one colour of 1 to 7
  kPassOther = 4,   // colours outside 1 to 7 (seven-pass models)
};
struct Pass {
  PassKind kind = kPassAll;
  int16_t colour = 0;
};

bool SevenPasses(int16_t m, int16_t v) {
  return In(m, {1, 2, 8, 9, 10, 12, 16, 17, 20, 21, 34}) || (m == 7 && v == 1);
}

bool PassTakes(const Pass& p, int16_t colour) {
  switch (p.kind) {
    case kPassAll: return true;
    case kPassNotCut: return colour != kToolCutter;
    case kPassCut: return colour == kToolCutter;
    case kPassColour: return colour == p.colour;
    case kPassOther: return colour < 1 || colour > 7;
  }
  return false;
}

bool PieceByPiece(int16_t m, int16_t v) {
  return (m == 17 && v == 2) || (m == 21 && v == 4) || (m == 29 && v == 4) || m == 33;
}

// Calls f(element number, kind) for every element of the entry's frame,
// read into sc.
template <typename F>
void FrameElements(const PlotPageEntry& entry, PlotWorkItem& frame,
                   store::ElementScratchBuffers& sc, F f) {
  int16_t size = entry.size, index = entry.item;
  if (PlotWorkFileAccess(kWorkRead, size, index, frame) != 0) return;
  const int16_t slot = PlotSourceFile();
  for (int16_t k = 1; k <= frame.count; ++k) {
    int16_t element = 0, first = frame.first;
    if (PlotWorkPointerAccess(kPointerRead, element, k, first) != 0) continue;
    // The element read as ElementGet reads it, from its index entry: a
    // line, most of a piece, is then copied straight from the page cache
    // instead of decoded field by field.
    if ((slot != 1 && slot != 2) || !store::WorkFileIsOpen(slot) || element < 1 ||
        element > store::WorkFileSlot(slot).elementCount)
      continue;
    uint8_t raw[store::kEntrySize];
    int16_t kind = 0;
    if (store::ElementEntryRawIo(slot, store::kEntryRead, element, &kind, raw) != 0 ||
        store::ElementGetByEntry(slot, raw, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0)
      continue;
    if (kind <= 0 || kind >= kKindSkipped) continue;
    f(element, kind);
  }
}

// Calls f(colour) for every element of the entry's frame from its index
// entry alone.
template <typename F>
void FrameColours(const PlotPageEntry& entry, F f) {
  PlotWorkItem frame;
  int16_t size = entry.size, index = entry.item;
  if (PlotWorkFileAccess(kWorkRead, size, index, frame) != 0) return;
  for (int16_t k = 1; k <= frame.count; ++k) {
    int16_t element = 0, first = frame.first;
    if (PlotWorkPointerAccess(kPointerRead, element, k, first) != 0) continue;
    int16_t kind = 0, attrs[store::kAttrCount] = {}, page = 0, offset = 0, bytes = 0;
    if (store::ElementEntryLocate(PlotSourceFile(), store::kEntryRead, &kind, attrs, &page, &offset,
                                  &bytes, &element) != 0)
      continue;
    if (kind <= 0 || kind >= kKindSkipped) continue;
    f(attrs[store::kAttrColour]);
  }
}

std::vector<Pass> PassesOf(int16_t page, const std::vector<int16_t>& pieces) {
  const int16_t m = Model(), v = Variant();
  if (In(m, {22, 23, 24, 25, 26, 27, 31, 32, 35})) return {{kPassAll, 0}};
  if (m == 33) return {{kPassCut, 0}, {kPassNotCut, 0}};
  if (!SevenPasses(m, v)) return {{kPassNotCut, 0}, {kPassCut, 0}};
  // Seven passes: the colours in the order 7, 2, 1, 4, 5, 6, 3, a colour
  // without elements skipped; colours outside 1 to 7 just before the cut.
  int counts[8] = {};
  int other = 0;
  for (int16_t at : pieces) {
    PlotPageEntry entry;
    int16_t item = at;
    if (PlotPageListAccess(kPageRead, page, item, entry) != 0) continue;
    // The colours are in the elements' entries: their records are not
    // read. A colour whose elements cannot be read gets a pass that draws
    // nothing, which sends nothing.
    FrameColours(entry, [&](int16_t c) {
      if (c >= 1 && c <= 7)
        ++counts[c];
      else
        ++other;
    });
  }
  std::vector<Pass> passes;
  for (int16_t c : {7, 2, 1, 4, 5, 6}) {
    if (counts[c] > 0) passes.push_back({kPassColour, c});
  }
  if (other > 0) passes.push_back({kPassOther, 0});
  if (counts[3] > 0) passes.push_back({kPassColour, 3});
  return passes;
}

// ---- drawing one piece in one pass -------------------------------------------

struct PieceTransform {
  geometry::PointF from, to;
  int16_t angle = 0;
};

void Transform(const PieceTransform& t, int16_t kind, float* rec, int16_t* aux) {
  geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveByAngle, t.from,
                                   t.to, geometry::PointF{static_cast<float>(t.angle), 0},
                                   geometry::PointF{}, kind,
                                   reinterpret_cast<geometry::PointF*>(rec), aux[0]);
}

// The two ends of the element read into sc, on the page.
PlotElementEnds EndsOf(store::ElementScratchBuffers& sc, int16_t element, int16_t kind,
                       const PieceTransform& t) {
  Transform(t, kind, sc.rec, sc.aux);
  PlotElementEnds e;
  e.element = element;
  geometry::PointF ends[2];
  if (kind == store::kKindPoint) {
    e.start = e.end = {sc.rec[0], sc.rec[1]};
  } else if (display::ElementEndPoints(kind, sc.rec, sc.aux, ends) == 0) {
    e.start = ends[0];
    e.end = ends[1];
  } else {
    // Other kinds: the corners of their box, moved as the piece is.
    geometry::PointF corners[2] = {{sc.extent[0], sc.extent[1]}, {sc.extent[2], sc.extent[3]}};
    for (geometry::PointF& c : corners) {
      const double a = t.angle * 3.14159265358979 / 180.0;
      const double dx = c.x - t.from.x, dy = c.y - t.from.y;
      c = {static_cast<float>(t.to.x + dx * std::cos(a) - dy * std::sin(a)),
           static_cast<float>(t.to.y + dx * std::sin(a) + dy * std::cos(a))};
    }
    e.start = corners[0];
    e.end = corners[1];
  }
  // The search starts at the plot origin: ends are taken relative to it.
  const geometry::PointF o = PenMoves().origin;
  e.start = {e.start.x - o.x, e.start.y - o.y};
  e.end = {e.end.x - o.x, e.end.y - o.y};
  return e;
}

// The lines of a piece's pass as the collection read and moved them, by
// element number: a line is drawn from here rather than read from the store
// and moved again. Other kinds are read again when drawn.
class HeldLines {
 public:
  explicit HeldLines(size_t room) { held_.reserve(room); }

  void Keep(int16_t element, const int16_t* attrs, const float* rec) {
    Held& h = held_.emplace_back();
    h.element = element;
    std::memcpy(h.attrs, attrs, sizeof h.attrs);
    std::memcpy(h.rec, rec, sizeof h.rec);
  }

  // Indexes what was kept; Take answers from here on.
  void Index() {
    if (held_.empty()) return;
    const auto [lo, hi] =
        std::minmax_element(held_.begin(), held_.end(),
                            [](const Held& a, const Held& b) { return a.element < b.element; });
    first_ = lo->element;
    at_.assign(static_cast<size_t>(hi->element - first_ + 1), -1);
    for (size_t i = 0; i < held_.size(); ++i)
      at_[static_cast<size_t>(held_[i].element - first_)] = static_cast<int32_t>(i);
  }

  // Puts element's kept line into the scratch buffers; false when it is not
  // one of them.
  bool Take(int16_t element, store::ElementScratchBuffers& sc) const {
    const int32_t i = element - first_;
    if (i < 0 || static_cast<size_t>(i) >= at_.size() || at_[static_cast<size_t>(i)] < 0)
      return false;
    const Held& h = held_[static_cast<size_t>(at_[static_cast<size_t>(i)])];
    std::memcpy(sc.attrs, h.attrs, sizeof h.attrs);
    std::memcpy(sc.rec, h.rec, sizeof h.rec);
    return true;
  }

 private:
  struct Held {
    int16_t element = 0;
    int16_t attrs[store::kAttrCount] = {};
    float rec[4] = {};
  };
  std::vector<Held> held_;
  std::vector<int32_t> at_;
  int32_t first_ = 0;
};

// Draws the ordered elements; true when one was drawn (not wholly outside).
bool DrawOrdered(const std::vector<int32_t>& order, const PieceTransform& t, const HeldLines& lines,
                 store::ElementScratchBuffers& sc) {
  bool used = false;
  geometry::CurveSmoothLevelSet(kCurveLevelDraw);
  for (int32_t signedNumber : order) {
    const int16_t element = static_cast<int16_t>(std::abs(signedNumber));
    int16_t kind = store::kKindLine;
    if (!lines.Take(element, sc)) {
      if (store::ElementGet(PlotSourceFile(), element, &kind, sc.attrs, sc.extent, sc.rec,
                            sc.aux) != 0)
        continue;
      Transform(t, kind, sc.rec, sc.aux);
    }
    store::DrawAttrsRestore(sc.attrs);
    if (signedNumber < 0 && (kind == store::kKindLine || kind == store::kKindCurve))
      ElementPointsReverse(kind, reinterpret_cast<geometry::PointF*>(sc.rec),
                           kind == store::kKindLine ? int16_t{2} : sc.aux[0]);
    if (display::ElementDraw(kind, sc.rec, sc.aux) <= display::kTestCrossing) used = true;
  }
  return used;
}

bool PiecePass(int16_t page, int16_t at, const Pass& pass) {
  PlotPageEntry entry;
  int16_t item = at;
  if (PlotPageListAccess(kPageRead, page, item, entry) != 0) return false;
  PlotWorkItem frame;
  int16_t size = entry.size, index = entry.item;
  if (PlotWorkFileAccess(kWorkRead, size, index, frame) != 0) return false;
  PieceTransform t;
  t.from = {(frame.box[0] + frame.box[2]) / 2, (frame.box[1] + frame.box[3]) / 2};
  t.to = {(entry.box[0] + entry.box[2]) / 2, (entry.box[1] + entry.box[3]) / 2};
  t.angle = entry.angle;
  geometry::CurveSmoothLevelSet(kCurveLevelCollect);
  std::vector<PlotElementEnds> ends;
  ends.reserve(static_cast<size_t>(std::max<int16_t>(frame.count, 0)));
  HeldLines lines(ends.capacity());
  bool used = false;
  store::ElementScratchBuffers sc;
  FrameElements(entry, frame, sc, [&](int16_t element, int16_t kind) {
    if (!PassTakes(pass, sc.attrs[store::kAttrColour])) return;
    ends.push_back(EndsOf(sc, element, kind, t));
    if (kind == store::kKindLine) lines.Keep(element, sc.attrs, sc.rec);
  });
  lines.Index();
  // A piece larger than the order table is ordered and drawn in rounds.
  for (size_t from = 0; from < ends.size(); from += kPlotOrderMax) {
    const size_t to = std::min(ends.size(), from + static_cast<size_t>(kPlotOrderMax));
    const bool whole = from == 0 && to == ends.size();
    const std::vector<int32_t> order =
        whole ? PlotElementOrder(ends)
              : PlotElementOrder(std::vector<PlotElementEnds>(
                    ends.begin() + static_cast<long>(from), ends.begin() + static_cast<long>(to)));
    if (DrawOrdered(order, t, lines, sc)) used = true;
    geometry::CurveSmoothLevelSet(kCurveLevelCollect);
  }
  return used;
}

// ---- origin, sheets, tiles ---------------------------------------------------

void SheetSizes() {
  const int16_t m = Model();
  PlotSettingsBlock& b = PlotSettings().block;
  const int16_t kind = b.shorts[kShortPaperKind];
  if (kind != 1 && kind != 2) return;
  if (In(m, {1, 2, 16, 18, 26, 31, 32, 33, 34, 22, 27, 35})) return;
  const float w = kind == 1 ? 811 : 564, l = kind == 1 ? 1139 : 791;
  const float u = store::UnitScale();
  float factor = u;  // millimetres
  if (In(m, {9, 12, 17, 11, 19, 15})) factor = u / 10;
  if (m == 13) factor = 0.1f;
  b.reals[kRealPaperWidth] = w * factor;
  b.reals[kRealPaperLength] = l * factor;
}

void OriginSet(const float box[4]) {
  const int16_t m = Model(), v = Variant();
  const float u = store::UnitScale(), s = ScaleOf();
  const float x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float W = PlotSettings().maxArea[0], L = PlotSettings().maxArea[1];
  const PlotSettingsBlock& b = PlotSettings().block;
  const bool one = PlotOrientation() == 1;
  geometry::PointF o{x0, y0};
  if (m == 1 || m == 2) {
    o = {cx, cy};
  } else if (In(m, {9, 12, 17})) {
    if (b.shorts[kShortPaperKind] == 4) {
      const float k = (m == 17 && v == 4) ? 100.0f : 150.0f;
      o = PlotOrientation() == 2 ? geometry::PointF{x1 - k * u / s, cy}
                                 : geometry::PointF{cx, k * u / s + store::PlotLayoutOffset()};
    } else {
      o = {cx, cy};
    }
  } else if (m == 11 || m == 19) {
    o = one ? geometry::PointF{x0 + W / 2 / s, y0 + L / 2 / s}
            : geometry::PointF{x0 + L / 2 / s, y0 + (b.reals[kRealPaperWidth] - W / 2) / s};
  } else if (m == 13) {
    o = one ? geometry::PointF{x0 + L / 2 / s, y0 + 90 * u / 2 / s}
            : geometry::PointF{x0 + 90 * u / 2 / s,
                               y0 + (L / 2 - (L - b.reals[kRealPaperLength])) / s};
  } else if (m == 15) {
    o = one ? geometry::PointF{x0 + W / 2 / s, y0 + L / 2 / s}
            : geometry::PointF{x0 + (b.reals[kRealPaperLength] - L / 2) / s, y0 + W / 2 / s};
  } else if (m == 22 || m == 27) {
    o = {x0 + 0.5f * u, y0 - 1.0f * u};
  } else if (m == 35) {
    o = {store::PlotLayoutOffset(), store::PlotLayoutOffset()};
  }
  PenMoves().origin = o;
}

bool TileWindowModel(int16_t m, int16_t v) {
  return In(m, {10, 18, 23, 24, 25, 28, 33, 35}) || (m == 27 && v == 2);
}

void TileSizes(PlotTileRun& r) {
  const int16_t m = Model(), v = Variant();
  const float u = store::UnitScale(), s = ScaleOf();
  float w = 0, h = 0;
  PlotPageSize(kPageSizeNarrowMargins, w, h);
  r.usableLength = std::max(w, 0.0f) / s;
  r.usableWidth = std::max(h, 0.0f) / s;
  float t = 49;
  if (m == 24) t = 37;
  if (m == 18) t = 70;
  if (m == 27 && v == 2) t = 75;
  if (m == 35) t = 60;
  const float tile = t * u / s;
  if (In(m, {10, 18, 23, 24, 35}) || (m == 27 && v == 2))
    r.step = tile;
  else if (m == 33)
    r.step = 50 * u / s;
  else
    r.step = r.usableLength;
}

}  // namespace

std::vector<int16_t> PlotPieceOrder(int16_t page) {
  int16_t count = 0;
  PlotPageEntry entry;
  std::vector<int16_t> order;
  if (PlotPageListAccess(kPageCount, page, count, entry) != 0) return order;
  const int16_t m = Model();
  const float off = store::PlotLayoutOffset();
  const bool alongX = In(m, {4, 6, 7, 10, 11, 13, 14, 15}) || (m >= 18 && m <= 35);
  const geometry::PointF ref = alongX ? geometry::PointF{-off, 0} : geometry::PointF{0, -off};
  std::vector<double> distance;
  for (int16_t i = 1; i <= count; ++i) {
    int16_t item = i;
    if (PlotPageListAccess(kPageRead, page, item, entry) != 0) continue;
    order.push_back(i);
    distance.push_back(std::hypot(static_cast<double>(entry.box[0]) - ref.x,
                                  static_cast<double>(entry.box[1]) - ref.y));
  }
  // Ascending distance, and where no two distances are equal that is all
  // the order there is. Equal distances keep the place the exchange sort
  // has always given them (it is not a stable sort, and plotted files are
  // compared with earlier ones), which costs the square of the pieces only
  // on such a page.
  std::vector<size_t> rank(order.size());
  for (size_t i = 0; i < rank.size(); ++i) rank[i] = i;
  std::sort(rank.begin(), rank.end(), [&](size_t a, size_t b) {
    return distance[a] != distance[b] ? distance[a] < distance[b] : a < b;
  });
  bool tie = false;
  for (size_t i = 0; i + 1 < rank.size() && !tie; ++i)
    tie = !(distance[rank[i]] < distance[rank[i + 1]]);
  if (!tie) {
    std::vector<int16_t> sorted(order.size());
    for (size_t i = 0; i < rank.size(); ++i) sorted[i] = order[rank[i]];
    return sorted;
  }
  // The exchange sort: every later position against each earlier one.
  for (size_t i = 0; i + 1 < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j)
      if (distance[i] > distance[j]) {
        std::swap(distance[i], distance[j]);
        std::swap(order[i], order[j]);
      }
  return order;
}

namespace {

// The distance the pen travels to an end, in the precision the plotter's
// coordinates are kept in; the order must not depend on how ends are found.
float EndDistance(geometry::PointF a, geometry::PointF b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// A bound on the squared distance of any end whose float distance can be
// at most d: a float distance is within a few parts in 10^7 of the exact
// one, far inside the margin.
double SquaredBound(float d) {
  const double b = static_cast<double>(d) * (1 + 1e-5);
  return b * b;
}

bool Finite(geometry::PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The ends not yet drawn, bucketed into square cells so that the nearest
// one is found by looking at the cells round the pen instead of at every
// end. An end is numbered 2 * element index + 1 for the element's end, + 0
// for its start: the lowest number wins among ends at the same distance,
// which is the order the plain scan meets them in.
class EndGrid {
 public:
  EndGrid(const std::vector<PlotElementEnds>& ends, const std::vector<bool>& taken) : ends_(ends) {
    std::vector<int32_t> live;
    for (size_t i = 0; i < ends.size(); ++i) {
      if (taken[i]) continue;
      for (int k = 0; k < 2; ++k)
        if (Finite(Point(static_cast<int32_t>(2 * i + k))))
          live.push_back(static_cast<int32_t>(2 * i + k));
    }
    Build(live);
  }

  int32_t Live() const { return live_; }
  size_t Cells() const { return start_.size(); }

  // The nearest live end to at closer than limit, ties to the lowest end
  // number; -1 when there is none.
  int32_t Nearest(geometry::PointF at, float limit) const {
    if (live_ == 0 || !Finite(at)) return -1;
    const double ax = at.x, ay = at.y;
    // Nothing can be nearer than the box round all ends.
    const double gx = std::max({minX_ - ax, 0.0, ax - (minX_ + nx_ * cell_)});
    const double gy = std::max({minY_ - ay, 0.0, ay - (minY_ + ny_ * cell_)});
    const double reach = static_cast<double>(limit) + cell_;
    if (gx * gx + gy * gy > reach * reach * (1 + 1e-9)) return -1;
    const int64_t cx = CellOf(ax, minX_), cy = CellOf(ay, minY_);
    // The first ring that touches the grid.
    const int64_t outX = std::max<int64_t>({0, -cx, cx - (nx_ - 1)});
    const int64_t outY = std::max<int64_t>({0, -cy, cy - (ny_ - 1)});
    float best = limit;
    double bestSquared = SquaredBound(best);
    int32_t which = -1;
    const int64_t lastRing = std::max<int64_t>({cx, nx_ - 1 - cx, cy, ny_ - 1 - cy});
    for (int64_t r = std::max(outX, outY); r <= lastRing; ++r) {
      // An end in ring r lies more than r - 1 cells from the pen; the
      // margin keeps an end that rounding puts at the best one's distance.
      if (static_cast<double>(r - 1) * cell_ > static_cast<double>(best) * (1 + 1e-5)) break;
      const int64_t x0 = std::max<int64_t>(cx - r, 0), x1 = std::min<int64_t>(cx + r, nx_ - 1);
      const int64_t y0 = std::max<int64_t>(cy - r, 0), y1 = std::min<int64_t>(cy + r, ny_ - 1);
      for (int64_t y = y0; y <= y1; ++y) {
        const bool edgeRow = y == cy - r || y == cy + r;
        for (int64_t x = x0; x <= x1; ++x) {
          if (!edgeRow && x != cx - r && x != cx + r) {
            x = cx + r - 1;  // inside the ring: already looked at
            continue;
          }
          const size_t c = static_cast<size_t>(y * nx_ + x);
          for (int32_t k = 0; k < count_[c]; ++k) {
            const int32_t p = items_[start_[c] + k];
            const geometry::PointF q = Point(p);
            // The squared distance in double is cheap and, with a margin
            // far above the float distance's rounding, rules out an end
            // that cannot be as near as the best; the rest are compared
            // by the distance itself, so that ties fall as they always did.
            const float dx = q.x - at.x, dy = q.y - at.y;
            const double squared = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
            if (squared > bestSquared) continue;
            const float d = EndDistance(q, at);
            if (d < best || (d == best && which >= 0 && p < which)) {
              best = d;
              which = p;
              bestSquared = SquaredBound(best);
            }
          }
        }
      }
      // An end at the pen itself (the next piece of a chain) lies in the
      // pen's own cell, and every end elsewhere is farther.
      if (r == 0 && which >= 0 && best == 0) break;
    }
    return which;
  }

  // Takes both ends of element i out.
  void Take(size_t i) {
    for (int k = 0; k < 2; ++k) {
      const int32_t p = static_cast<int32_t>(2 * i + k);
      if (slot_[p] < 0) continue;
      const size_t c = cellOf_[p];
      const int32_t last = items_[start_[c] + count_[c] - 1];
      items_[slot_[p]] = last;
      slot_[last] = slot_[p];
      slot_[p] = -1;
      --count_[c];
      --live_;
    }
  }

 private:
  geometry::PointF Point(int32_t p) const {
    const PlotElementEnds& e = ends_[static_cast<size_t>(p / 2)];
    return p % 2 == 0 ? e.start : e.end;
  }

  int64_t CellOf(double v, double min) const {
    const double c = std::floor((v - min) / cell_);
    if (c < -1e15) return -1000000000000000;
    if (c > 1e15) return 1000000000000000;
    return static_cast<int64_t>(c);
  }

  void Build(const std::vector<int32_t>& live) {
    live_ = static_cast<int32_t>(live.size());
    slot_.assign(ends_.size() * 2, -1);
    cellOf_.assign(ends_.size() * 2, 0);
    if (live.empty()) return;
    double maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    minX_ = minY_ = HUGE_VAL;
    for (int32_t p : live) {
      const geometry::PointF q = Point(p);
      minX_ = std::min(minX_, static_cast<double>(q.x));
      minY_ = std::min(minY_, static_cast<double>(q.y));
      maxX = std::max(maxX, static_cast<double>(q.x));
      maxY = std::max(maxY, static_cast<double>(q.y));
    }
    // About one end a cell; a long thin marker gets fewer, larger cells
    // rather than a row of millions.
    const double w = maxX - minX_, h = maxY - minY_;
    const double n = static_cast<double>(live.size());
    cell_ = std::sqrt(std::max(w * h, 0.0) / n);
    if (!(cell_ > 0)) cell_ = std::max(w, h) / n;
    if (!(cell_ > 0) || !std::isfinite(cell_))
      cell_ = std::isfinite(std::max(w, h)) && std::max(w, h) > 0 ? std::max(w, h) : 1.0;
    const double maxCells = 4 * n + 16;
    for (;;) {
      const double cx = std::floor(w / cell_) + 1, cy = std::floor(h / cell_) + 1;
      if (cx * cy <= maxCells) {
        nx_ = static_cast<int64_t>(cx);
        ny_ = static_cast<int64_t>(cy);
        break;
      }
      cell_ *= 2;
    }
    const size_t cells = static_cast<size_t>(nx_ * ny_);
    start_.assign(cells + 1, 0);
    count_.assign(cells, 0);
    for (int32_t p : live) {
      const geometry::PointF q = Point(p);
      const int64_t x = std::clamp<int64_t>(CellOf(q.x, minX_), 0, nx_ - 1);
      const int64_t y = std::clamp<int64_t>(CellOf(q.y, minY_), 0, ny_ - 1);
      cellOf_[p] = static_cast<size_t>(y * nx_ + x);
      ++start_[cellOf_[p] + 1];
    }
    for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
    items_.assign(live.size(), 0);
    for (int32_t p : live) {
      const size_t c = cellOf_[p];
      slot_[p] = static_cast<int32_t>(start_[c] + count_[c]);
      items_[slot_[p]] = p;
      ++count_[c];
    }
  }

  const std::vector<PlotElementEnds>& ends_;
  double minX_ = 0, minY_ = 0, cell_ = 1;
  int64_t nx_ = 1, ny_ = 1;
  std::vector<int32_t> start_, count_, items_, slot_;
  std::vector<size_t> cellOf_;
  int32_t live_ = 0;
};

}  // namespace

std::vector<int32_t> PlotElementOrder(const std::vector<PlotElementEnds>& ends) {
  std::vector<int32_t> order;
  order.reserve(ends.size());
  std::vector<bool> taken(ends.size(), false);
  auto grid = std::make_unique<EndGrid>(ends, taken);
  geometry::PointF at{0, 0};
  for (;;) {
    // Once most ends are drawn the cells are mostly empty: bucket the rest
    // again so that a search does not walk empty rings.
    if (grid->Live() > 0 && static_cast<size_t>(grid->Live()) * 16 < grid->Cells())
      grid = std::make_unique<EndGrid>(ends, taken);
    const int32_t p = grid->Nearest(at, kFarAway);
    if (p < 0) break;
    const size_t which = static_cast<size_t>(p / 2);
    const bool fromEnd = p % 2 == 1;
    if (EndDistance(fromEnd ? ends[which].end : ends[which].start, at) >= kFarAway - 0.1) break;
    taken[which] = true;
    grid->Take(which);
    order.push_back(fromEnd ? -ends[which].element : ends[which].element);
    at = fromEnd ? ends[which].start : ends[which].end;
  }
  return order;
}

void ElementPointsReverse(int16_t kind, geometry::PointF* points, int16_t count) {
  if (kind == store::kKindLine) {
    std::swap(points[0], points[1]);
    return;
  }
  if (kind != store::kKindCurve || count < 2) return;
  geometry::PointF& trim = points[count];
  if (std::fabs(trim.x) > 0.001f || std::fabs(trim.y) > 0.001f) {
    const geometry::PointF kept = trim;
    trim = {0, 0};
    float total = 0;
    geometry::CurveMeasure(geometry::kMeasureTotal, points, count, geometry::PointF{}, &total, 1,
                           nullptr);
    trim = {total - kept.y, total - kept.x};
  }
  geometry::PointArrayReverse(points, count);
}

int16_t PlotTileStep(int16_t op, int16_t tile, PlotTileRun& r) {
  const int16_t m = Model(), v = Variant();
  const float u = store::UnitScale();
  PlotterState& p = Plotter();
  const float offset = static_cast<float>(tile - 1) * r.step;
  if (op == kTileBegin) {
    if (r.usableLength - offset <= 0) return 1;
    const float o = store::PlotLayoutOffset();
    if (TileWindowModel(m, v)) {
      float end = o + offset + r.step;
      if (m == 18) end += 0.03f * u;
      if (m == 27 && v == 2) end += 0.5f * u;
      const float box[4] = {o + offset, o, end, o + r.usableWidth};
      r.clip.set = true;
      std::memcpy(r.clip.box, box, sizeof box);
      OriginSet(box);
    } else {
      r.clip = PlotClip{};
      OriginSet(r.pageBox);
    }
    p.plottedLength = -9999;
    return 0;
  }
  if (In(m, {10, 23, 24, 25, 28})) {
    const float feed = std::min(r.step, r.usableLength - offset);
    if (feed <= 0) return 1;
    PlotterPaperFeed(feed * PlotScale());
    return m == 28 ? 1 : 0;
  }
  if (m == 18 || m == 35 || (m == 27 && v == 2)) {
    // An element can cross the tile's view while none of its pieces lies in
    // the tile's box: nothing reached the plotter, and the plotted length
    // still holds its start value, which as a feed would wind the medium
    // ten metres back.
    if (p.plottedLength <= kPlottedNothing) return 0;
    float length = p.plottedLength;
    if (length > r.step)
      length = r.step + 0.05f * u;
    else if (length < r.step - 5 * u)
      length += 5 * u;
    PlotterPaperFeed(length * PlotScale());
    return 0;
  }
  if (m == 29) {
    p.plottedLength += 2;
    return 0;
  }
  if (m == 33) {
    const float feed = std::min(p.plottedLength, r.step);
    if (feed <= 0) return 1;
    PlotterPaperFeed(feed * PlotScale());
  }
  return 0;
}

int16_t PlotOutputWrite(int16_t buffer, const PlotOutputState& out) {
  PlotSettingsBlock& b = PlotSettings().block;
  const float keptWidth = b.reals[kRealPaperWidth], keptLength = b.reals[kRealPaperLength];
  const uint8_t n = static_cast<uint8_t>(buffer);
  if (PlotStreamWrite(kStreamStart, &n, 1) != 0) {
    // The printer was not chosen: nothing is output.
    b.reals[kRealPaperWidth] = keptWidth;
    b.reals[kRealPaperLength] = keptLength;
    return 1;
  }
  const int16_t m = Model();
  Plotter().cutForce = CutForceOf(m, b.shorts[kShortCutForce]);
  Plotter().gapForce = GapForceOf(m, b.shorts[kShortGapForce]);
  SheetSizes();
  PlotTileRun r;
  // The pieces reach the plotter through the tile's clip; the stream's end
  // lets go of it before the run is over.
  PlotterPiecesAttach(true, &r.clip);
  float page[4];
  {
    float w = 0, h = 0;
    PlotPageSize(kPageSizeNarrowMargins, w, h);
    const float o = store::PlotLayoutOffset(), s = ScaleOf();
    page[0] = o;
    page[1] = o;
    page[2] = o + std::max(w, 0.01f) / s;
    page[3] = o + std::max(h, 0.01f) / s;
  }
  std::memcpy(r.pageBox, page, sizeof page);
  // Drawing goes to view 1, in normal drawing mode, over the page.
  float keptBox[4] = {}, scale = 0;
  const bool boxKept = display::ViewBoxAccess(display::kBoxRead, 1, keptBox, &scale) == 0;
  float viewBox[4] = {page[0], page[1], page[2], page[3]};
  display::ViewBoxAccess(display::kBoxSet, 1, viewBox, &scale);
  display::ViewSelect(1);
  display::DrawModeSet(display::kDrawIntoView);
  const store::DrawAttrs keptAttrs = store::DrawAttrsCurrent();
  const int16_t keptLevel = geometry::CurveSmoothLevelGet();
  const int32_t pages = std::min<int32_t>(PlotPages().pageCount, kPagesPlotted);
  for (int16_t pg = 1; pg <= pages && PlotStream().active != 0; ++pg) {
    int16_t count = 0;
    PlotPageEntry entry;
    PlotPageListAccess(kPageCount, pg, count, entry);
    if (out.pageChosen[pg - 1] == 0 || count == 0) continue;
    const std::vector<int16_t> pieces = PlotPieceOrder(pg);
    PlotPageStart(pg);
    PlotStream().header.jobFlags[pg - 1] = 1;
    TileSizes(r);
    r.keptLength = -9999;
    for (int16_t tile = 1; PlotStream().active != 0 && PlotTileStep(kTileBegin, tile, r) == 0;
         ++tile) {
      const std::vector<Pass> passes = PassesOf(pg, pieces);
      bool used = false;
      if (PieceByPiece(Model(), Variant())) {
        for (int16_t at : pieces)
          for (const Pass& pass : passes) used = PiecePass(pg, at, pass) || used;
      } else {
        for (const Pass& pass : passes)
          for (int16_t at : pieces) used = PiecePass(pg, at, pass) || used;
      }
      if (!used) continue;
      r.keptLength = Plotter().plottedLength;
      if (PlotTileStep(kTileFeed, tile, r) != 0) break;
    }
    b.reals[kRealPlottedLength] = r.keptLength;
    PlotPageEnd();
  }
  geometry::CurveSmoothLevelSet(keptLevel);
  store::DrawAttrsCurrent() = keptAttrs;
  if (boxKept) display::ViewBoxAccess(display::kBoxSet, 1, keptBox, &scale);
  if (PlotRoute() != 1) {
    PlotBufferHeader& h = PlotStream().header;
    for (int j = 0; j < kPagesPlotted; ++j) h.jobFlags[j] = h.firstRecords[j] != 0 ? 1 : 0;
  }
  PlotStreamWrite(kStreamEnd, nullptr, 0);
  b.reals[kRealPaperWidth] = keptWidth;
  b.reals[kRealPaperLength] = keptLength;
  if (PlotStream().failed) return 1;
  if (PlotSettings().toPrinter) return 0;
  if (PlotRoute() == 1) {
    PlotSpool().outputKind =
        out.outputKind == kOutputKindFiles ? kOutputKindFiles : kOutputKindPort;
    if (PlotSpoolOpen(buffer, nullptr) != 0) return 0;
    if (PlotSpoolControl(kSpoolStart) == 0) PlotSpoolControl(kSpoolRun);
    return 0;
  }
  if (PlotRoute() == 3 && out.outputKind == kOutputKindPort) {
    // The link program plots the chosen pages on the plotter last chosen
    // for it in the plot command's output dialog.
    if (out.linkPlotter == 0) {
      PlotMessageShow("pltdlg5");
      return 0;
    }
    if (TavikComRun(kTavikComWrite, buffer, 0, 0, out.pageChosen) == 0)
      TavikComRun(kTavikComStart, buffer, out.linkPlotter, out.linkForm);
    return 0;
  }
  PlotBufferReplay(buffer);
  return 0;
}

void PlotOutputReset() {
  PenMoves() = PenMoveState{};
  Plotter() = PlotterState{};
}

}  // namespace plot
