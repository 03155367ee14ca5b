// Segments, arcs, curves and polylines, the element dispatch and the redraw
// of a work file. One routine (RunSegmentDraw, behind SegmentDraw and the
// stroke loops) is the single place a world segment becomes pixels: a test
// pass only counts it, the drag outline collects it, and the screen gets it
// through the segment batch, so that what can be picked is exactly
// what is drawn.
#include "display/draw/element_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/operation_services.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "geometry/units.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "display/draw/segment_batch.h"
#include "store/files/work_file.h"
#include "display/input/drag_feedback_modes.h"
#include "display/input/rubber_band_modes.h"
#include "display/test_count_modes.h"

namespace display {
inline namespace draw {

namespace {

double CurrentScale() {
  const ViewTable& t = ViewTableCurrent();
  return t.scale[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)];
}

}  // namespace

// What every stroke of one element shares, read once when its stroke loop
// starts rather than once per segment: a curve or arc is hundreds of
// segments, and the view, the drawing box, the mode and the pen cannot change
// while its strokes are drawn. The last end point and its pixel are kept
// because each segment starts where the one before ended. Each run is its
// drawing's own value: a run opened inside another (an arc's chords within
// a mark) leaves the outer one as it was.
struct StrokeRun {
  ViewTransform transform;
  geometry::BoundBox box;
  int16_t drawMode = 0;
  bool collecting =
      false;  // the drag buffer can stop collecting mid-run, so it is asked again when set
  int16_t palette = 0;
  int16_t colour = 0;
  int16_t lineStyle = 0;
  bool plotting = false;  // a plot job takes the pieces
  bool haveLast = false;
  float lastX = 0, lastY = 0;
  store::PixelPoint lastPixel{0, 0};
  DrawTestCounts* counts = nullptr;  // the element's, which its strokes add to
};

namespace {

// A run for the strokes that follow, read from the view, the drawing box,
// the mode and the pen as they are now, its strokes counted in counts.
StrokeRun StrokeRunOpen(DrawTestCounts& counts) {
  StrokeRun r;
  r.counts = &counts;
  r.transform = ViewTransformCurrent();
  r.box = DrawingBox();
  r.drawMode = DrawModeGet();
  r.collecting = DragFeedbackCollecting();
  const DrawAttrs& attrs = DrawAttrsCurrent();
  r.palette = PaletteIndexOfColour(attrs.colour);
  r.colour = attrs.colour;
  r.lineStyle = attrs.lineStyle;
  r.plotting = static_cast<bool>(PlotterPieceSenderGet());
  return r;
}

store::PixelPoint RunPixel(StrokeRun& run, float x, float y) {
  int16_t s[2];
  ViewTransformApply(run.transform, x, y, s);
  return store::PixelPoint{s[0], s[1]};
}

bool Inside(const geometry::BoundBox& v, float x, float y) {
  return !(x < v.xmin || x > v.xmax || y < v.ymin || y > v.ymax);
}

// SegmentDraw with the run's state: the same clipping, pixels and output.
int16_t RunSegmentDraw(StrokeRun& run, geometry::PointF a, geometry::PointF b) {
  float seg[4] = {a.x, a.y, b.x, b.y};
  // Both ends inside the box is the common case and needs no clipping.
  const int16_t r = (Inside(run.box, seg[0], seg[1]) && Inside(run.box, seg[2], seg[3]))
                        ? kTestInside
                        : SegmentClip(seg);
  if (r == kTestOutside) return r;
  const bool collecting = run.collecting && DragFeedbackCollecting();
  if (run.drawMode != 0 && !collecting) return r;
  if (run.plotting && !collecting) {
    PlotterPieceSenderGet()(run.colour, run.lineStyle, seg[0], seg[1], seg[2], seg[3]);
    return r;
  }
  // The transform depends on the point alone, so an equal start has the
  // pixel the previous end got.
  const store::PixelPoint p0 = (run.haveLast && seg[0] == run.lastX && seg[1] == run.lastY)
                                   ? run.lastPixel
                                   : RunPixel(run, seg[0], seg[1]);
  const store::PixelPoint p1 = RunPixel(run, seg[2], seg[3]);
  run.haveLast = true;
  run.lastX = seg[2];
  run.lastY = seg[3];
  run.lastPixel = p1;
  if (collecting) {
    const int16_t pts[4] = {p0.x, p0.y, p1.x, p1.y};
    DragFeedback(kDragOutlineAdd, pts);
    return r;
  }
  if (run.drawMode != 0) return r;
  if (run.lineStyle == kStyleInverting) {
    const int16_t pts[6] = {p0.x, p0.y, p1.x, p1.y, kPolylineEnd, kPolylineEnd};
    ScreenXorPolyline(pts, run.palette);
  } else {
    display::RubberBandPoint(p0, p1, run.palette, run.lineStyle);
  }
  return r;
}

// Whether the run's segments only go to the screen batch: no test pass
// counts them to stop, nothing collects them and the pen does not invert.
bool RunPlain(const StrokeRun& run) {
  return run.drawMode == 0 && !run.collecting && !run.plotting && run.lineStyle != kStyleInverting;
}

// RunSegmentDraw for each pair of neighbours of a chain in a plain run, with
// the same counts, clipping and pixels, the segments handed to the batch a
// chunk at a time: a small arc or curve is dozens of segments, most of them
// within one pixel, and the calls around each cost more than its pixels.
void RunChainDraw(StrokeRun& run, const geometry::PointF* points, int count) {
  constexpr int kChunk = 128;
  store::PixelPoint pixels[2 * kChunk];
  int held = 0;
  DrawTestCounts& c = *run.counts;
  // Each segment starts where the one before ended, so an end's test
  // serves the next start.
  bool startInside = count > 0 && Inside(run.box, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) {
    const geometry::PointF a = points[i - 1], b = points[i];
    const bool endInside = Inside(run.box, b.x, b.y);
    float seg[4] = {a.x, a.y, b.x, b.y};
    const int16_t r = (startInside && endInside) ? kTestInside : SegmentClip(seg);
    startInside = endInside;
    if (r == kTestInside)
      ++c.inside;
    else if (r == kTestCrossing)
      ++c.crossing;
    else
      ++c.outside;
    if (r == kTestOutside) continue;
    const store::PixelPoint p0 = (run.haveLast && seg[0] == run.lastX && seg[1] == run.lastY)
                                     ? run.lastPixel
                                     : RunPixel(run, seg[0], seg[1]);
    const store::PixelPoint p1 = RunPixel(run, seg[2], seg[3]);
    run.haveLast = true;
    run.lastX = seg[2];
    run.lastY = seg[3];
    run.lastPixel = p1;
    pixels[held++] = p0;
    pixels[held++] = p1;
    if (held == 2 * kChunk) {
      RubberBandPoints(pixels, kChunk, run.palette, run.lineStyle);
      held = 0;
    }
  }
  if (held > 0) RubberBandPoints(pixels, held / 2, run.palette, run.lineStyle);
}

// The strokes of a chain in the run; true when a test pass stopped.
bool RunChain(StrokeRun& run, const geometry::PointF* points, int count) {
  if (RunPlain(run)) {
    RunChainDraw(run, points, count);
    return false;
  }
  for (int i = 1; i < count; ++i) {
    if (StrokeDraw(run, points[i - 1], points[i])) return true;
  }
  return false;
}

}  // namespace

bool StrokeDraw(StrokeRun& run, geometry::PointF a, geometry::PointF b) {
  return DrawTestCount(*run.counts, kTestCountAdd, RunSegmentDraw(run, a, b)) != 0;
}

bool StrokeChainDraw(StrokeRun& run, const geometry::PointF* points, int count) {
  return RunChain(run, points, count);
}

namespace {

// The largest grid a glyph lays its strokes on: at most 32 columns and 32
// rows (one bit each), 256 points.
constexpr int kGridCellsMax = 256;
constexpr int kGridSideMax = 32;

}  // namespace

bool StrokeGridDraw(StrokeRun& run, const uint8_t* strokes, int count, uint8_t penUp,
                    const float* xs, int columns, const float* ys, int rows) {
  count = std::clamp(count, 0, kGridCellsMax);
  if (columns < 1 || columns > kGridSideMax || rows < 1 || rows > kGridSideMax) return false;
  for (int i = 0; i < count; ++i)
    if (strokes[i] != penUp && strokes[i] / columns >= rows) return false;
  if (RunPlain(run)) {
    // While every point lies inside the box no stroke is clipped, each
    // counts as inside, and a point's pixel is its column's and its row's,
    // each mapped the first time it is used. A point outside sends the
    // whole glyph the general way.
    int16_t column[kGridSideMax], row[kGridSideMax];
    uint32_t mappedColumns = 0, mappedRows = 0;
    // Kept rather than made (and cleared) for every glyph.
    static store::PixelPoint pixels[2 * kGridCellsMax];
    int held = 0, chain = 0, last = -1;
    bool inside = true;
    store::PixelPoint previous{0, 0};
    const geometry::BoundBox& box = run.box;
    for (int i = 0; i < count && inside; ++i) {
      const uint8_t q = strokes[i];
      if (q == penUp) {
        chain = 0;
        continue;
      }
      const int c = q % columns, r = q / columns;
      if (!(mappedColumns >> c & 1u)) {
        inside = xs[c] >= box.xmin && xs[c] <= box.xmax;
        column[c] = ViewScreenX(run.transform, xs[c]);
        mappedColumns |= 1u << c;
      }
      if (!(mappedRows >> r & 1u)) {
        inside = inside && ys[r] >= box.ymin && ys[r] <= box.ymax;
        row[r] = ViewScreenY(run.transform, ys[r]);
        mappedRows |= 1u << r;
      }
      const store::PixelPoint p{column[c], row[r]};
      if (chain++ > 0) {
        pixels[held++] = previous;
        pixels[held++] = p;
        last = q;
      }
      previous = p;
    }
    if (inside) {
      run.counts->inside = static_cast<int16_t>(run.counts->inside + held / 2);
      if (last >= 0) {
        run.haveLast = true;
        run.lastX = xs[last % columns];
        run.lastY = ys[last / columns];
        run.lastPixel = pixels[held - 1];
      }
      if (held > 0) RubberBandPoints(pixels, held / 2, run.palette, run.lineStyle);
      return false;
    }
  }
  static geometry::PointF chainPoints[kGridCellsMax];
  int n = 0;
  auto flush = [&]() {
    const bool stopped = n >= 2 && RunChain(run, chainPoints, n);
    n = 0;
    return stopped;
  };
  for (int i = 0; i < count; ++i) {
    const uint8_t q = strokes[i];
    if (q == penUp) {
      if (flush()) return true;
      continue;
    }
    chainPoints[n++] = geometry::PointF{xs[q % columns], ys[q / columns]};
  }
  return flush();
}

bool StrokeRunDraw(DrawTestCounts& counts, bool (*draw)(StrokeRun& run, const void* context),
                   const void* context) {
  StrokeRun run = StrokeRunOpen(counts);
  return draw(run, context);
}

int16_t PaletteIndexOfColour(int16_t colour) {
  if (colour == 0 || colour == kCustomColour) return colour;
  const int sum = colour + 8;
  return static_cast<int16_t>(sum < 0 ? 0 : sum);
}

int16_t SegmentDraw(const geometry::PointF* segment) {
  // A lone segment is a run of one, so both paths draw the same pixels; its
  // caller counts its result.
  DrawTestCounts uncounted;
  StrokeRun run = StrokeRunOpen(uncounted);
  return RunSegmentDraw(run, segment[0], segment[1]);
}

int16_t DrawTestCount(DrawTestCounts& c, int16_t mode, int16_t result) {
  if (mode == 0) {
    c = DrawTestCounts{};
    return 0;
  }
  if (mode == 1) {
    if (result == kTestInside)
      ++c.inside;
    else if (result == kTestCrossing)
      ++c.crossing;
    else
      ++c.outside;
    const int16_t drawMode = DrawModeGet();
    if (drawMode == 1) return (result == kTestCrossing || result == kTestOutside) ? 1 : 0;
    if (drawMode == 2) return (result == kTestInside || result == kTestCrossing) ? 1 : 0;
    return 0;
  }
  if (c.inside == 0 && c.crossing == 0) return kTestOutside;
  return c.crossing > 0 ? kTestCrossing : kTestInside;
}

int ArcChordCount(double radiusPixels, double sweep) {
  static const double kStepDegrees[14] = {90, 60, 45, 30, 22.5, 18, 12, 10, 6, 4.5, 3.6, 2, 1.5, 1};
  const double m = std::min(radiusPixels * 3.0, 65536.0);
  int i = 13;
  for (int k = 0; k < 14; ++k) {
    if (m < 8.0 * double(1 << k)) {
      i = k;
      break;
    }
  }
  const double step = kStepDegrees[i] * 0.017453292;
  const double n = std::trunc((sweep / step + 0.5) * 2.5);
  return static_cast<int>(std::clamp(n, double(kArcChordsMin), double(kArcChordsMax)));
}

namespace {

// The chords of an arc that only goes to the screen: of the chord counts
// that divide `chords` (so every end is one of the ends the full count
// gives, at the same angle), the fewest whose chords are at most a pixel
// long (so less than half a pixel from the arc) and turn at most a quarter
// circle each. A small arc on the screen needs a handful of chords where
// the full count gives it at least kArcChordsMin, most of them within one
// pixel; an arc whose full count already has chords a pixel long or more
// keeps it.
int ArcScreenChordCount(int chords, double radiusPixels, double sweep) {
  constexpr double kHalfPi = 1.5707963267948966;
  double widest = kHalfPi;
  // A chord turning by d is 2 r sin(d / 2) long.
  if (radiusPixels > 0.5) widest = std::min(widest, 2.0 * std::asin(0.5 / radiusPixels));
  const double least = std::floor(sweep / widest) + 1.0;
  if (!(least < double(chords))) return chords;
  for (int m = std::max(1, static_cast<int>(least)); m < chords; ++m)
    if (chords % m == 0) return m;
  return chords;
}

}  // namespace

bool ArcStrokes(DrawTestCounts& counts, const geometry::ArcRec& arc) {
  const double scale = CurrentScale();
  if (std::fabs(scale) < 0.0001) return false;
  constexpr double kRad = 0.017453292;
  constexpr double kTwoPi = 6.2831853;
  const double a = arc.start * kRad;
  double e = arc.end * kRad;
  if (std::fabs(e - a) < 0.001) e += kTwoPi;
  if (e <= a) e += kTwoPi;
  const double w = e - a;
  const double radiusPixels = std::fabs(arc.radius / scale);
  StrokeRun run = StrokeRunOpen(counts);
  int n = ArcChordCount(radiusPixels, w);
  // Picks, drag outlines and plots keep every chord; the screen needs fewer.
  if (RunPlain(run)) n = ArcScreenChordCount(n, radiusPixels, w);
  const double d = w / n;
  const double cd = std::cos(d), sd = std::sin(d);
  double ox = arc.radius * std::cos(a), oy = arc.radius * std::sin(a);
  // The chord ends a chunk at a time; each chunk starts at the last end of
  // the one before.
  constexpr int kChunk = 256;
  geometry::PointF chain[kChunk + 1];
  chain[0] = {static_cast<float>(arc.cx + ox), static_cast<float>(arc.cy + oy)};
  int held = 1;
  for (int j = 1; j <= n; ++j) {
    const double nx = ox * cd - oy * sd;
    oy = ox * sd + oy * cd;
    ox = nx;
    chain[held++] = {static_cast<float>(arc.cx + ox), static_cast<float>(arc.cy + oy)};
    if (held == kChunk + 1 || j == n) {
      if (RunChain(run, chain, held)) return true;
      chain[0] = chain[held - 1];
      held = 1;
    }
  }
  return false;
}

int16_t ArcDraw(const geometry::ArcRec& arc) {
  if (std::fabs(CurrentScale()) < 0.0001) return kTestOutside;
  DrawTestCounts counts;
  display::RubberBandMode(display::kBatchHoldElement);
  ArcStrokes(counts, arc);
  display::RubberBandErase(display::kBatchHoldElement);
  return DrawTestCount(counts, kTestCountResult, 0);
}

namespace {

// Curve expansions kept between draws: a redraw draws the same curves at the
// same smoothing every time, and an expansion depends only on the curve's
// through-points and trim pair and on the drawing unit (the merge distance of
// through-points). Found by a hash of those and checked byte for byte, so a
// curve that was edited is expanded again, whoever else shares its hash.
class KeptExpansions {
 public:
  // The points of the level-3 expansion of curve (n through-points, then the
  // trim pair) and their number; expanded and kept when not found (a curve
  // that cannot be expanded gives no points and is not kept).
  const geometry::PointF* Expansion(const geometry::PointF* curve, int n, int& count) {
    const float unit = geometry::UnitFactor();
    const size_t inputBytes = static_cast<size_t>(n + 1) * sizeof(geometry::PointF);
    const uint64_t key = Hash(curve, inputBytes, unit);
    auto found = kept_.find(key);
    if (found != kept_.end()) {
      const Kept& k = found->second;
      if (k.n == n && std::memcmp(&k.unit, &unit, sizeof unit) == 0 &&
          std::memcmp(k.points.data(), curve, inputBytes) == 0) {
        // The shared buffer is left as an expansion leaves it: callers
        // read it after a draw.
        geometry::PointF* buffer = geometry::CurveExpandPrimary();
        std::copy(k.points.begin() + n + 1, k.points.end(), buffer);
        count = k.count;
        return buffer;
      }
    }
    const int16_t level = geometry::CurveSmoothLevelGet();
    geometry::CurveSmoothLevelSet(3);
    geometry::PointF* buffer = geometry::CurveExpandPrimary();
    count = 0;
    const int16_t rc =
        geometry::CurveExpand(curve, n, buffer, geometry::kCurveExpandCapacity, count);
    geometry::CurveSmoothLevelSet(level);
    if (rc != 0) return buffer;
    // A bound on what is kept; when it is reached everything kept goes.
    // What the expansion wrote: its points and the cleared slots after them
    // (n is at most 15, so always at level 3).
    const int written = std::max(count + 1, 8 * (n - 1) + 2);
    if (pointsKept_ + static_cast<size_t>(n + 1 + written) > kPointsKeptMax) {
      kept_.clear();
      pointsKept_ = 0;
    }
    Kept& k = kept_[key];
    pointsKept_ -= k.points.size();
    k.n = n;
    k.count = count;
    k.unit = unit;
    k.points.assign(curve, curve + n + 1);
    k.points.insert(k.points.end(), buffer, buffer + written);
    pointsKept_ += k.points.size();
    return buffer;
  }

  void Forget() {
    kept_.clear();
    pointsKept_ = 0;
  }

 private:
  struct Kept {
    int n = 0;
    int count = 0;
    float unit = 0.0f;
    std::vector<geometry::PointF> points;  // the n + 1 input points, then the expansion
  };
  // About 16 MB of points.
  static constexpr size_t kPointsKeptMax = size_t{1} << 21;

  static uint64_t Hash(const geometry::PointF* curve, size_t bytes, float unit) {
    uint32_t word = 0;
    std::memcpy(&word, &unit, sizeof word);
    uint64_t h = 0x9E3779B97F4A7C15ull ^ word;
    const auto* data = reinterpret_cast<const unsigned char*>(curve);
    for (size_t i = 0; i + sizeof word <= bytes; i += sizeof word) {
      std::memcpy(&word, data + i, sizeof word);
      h = (h ^ word) * 0x100000001B3ull;
      h ^= h >> 29;
    }
    return h;
  }

  std::unordered_map<uint64_t, Kept> kept_;
  size_t pointsKept_ = 0;
};

KeptExpansions& Expansions() {
  static KeptExpansions kept;
  return kept;
}

}  // namespace

void CurveExpansionsForget() { Expansions().Forget(); }

int16_t CurveDraw(const geometry::PointF* points, const int16_t* record) {
  const int n = record[0];
  if (n <= 2 || n > store::kCurveMaxPoints) return kTestOutside;
  DrawTestCounts counts;
  display::RubberBandMode(display::kBatchHoldElement);
  int count = 0;
  const geometry::PointF* expanded = Expansions().Expansion(points, n, count);
  {
    StrokeRun run = StrokeRunOpen(counts);
    RunChain(run, expanded, count);
  }
  display::RubberBandErase(display::kBatchHoldElement);
  return DrawTestCount(counts, kTestCountResult, 0);
}

namespace {

// A polyline's or outline's pass: its own counts, the rubber band set,
// and from pen kind 10 on the stored colour taken as a palette index
// already; all put back when the pass ends.
class PolylinePass {
 public:
  PolylinePass() : attrs_(DrawAttrsCurrent()), colour_(attrs_.colour) {
    display::RubberBandMode(display::kBatchHoldElement);
    if (attrs_.penKind >= 10) attrs_.colour = static_cast<int16_t>(colour_ - 8);
  }
  ~PolylinePass() { attrs_.colour = colour_; }
  PolylinePass(const PolylinePass&) = delete;
  PolylinePass& operator=(const PolylinePass&) = delete;
  int16_t End() {
    attrs_.colour = colour_;
    display::RubberBandErase(display::kBatchHoldElement);
    return DrawTestCount(counts, kTestCountResult, 0);
  }
  DrawTestCounts counts;

 private:
  DrawAttrs& attrs_;
  int16_t colour_;
};

}  // namespace

int16_t PolylineDraw(const geometry::PointF* points, const int16_t* record) {
  PolylinePass pass;
  // The count was bounded by the record codec against the caller's buffer.
  const int n = std::max<int>(record[0], 0);
  {
    StrokeRun run = StrokeRunOpen(pass.counts);
    RunChain(run, points, n);
  }
  return pass.End();
}

int16_t OutlinePartsDraw(const geometry::PointF* points, const int16_t* record) {
  PolylinePass pass;
  // The parts follow each other in the points; a part is a stroke of its
  // own, never joined to the one before (a dimension's extension lines and
  // arrow heads are separate parts of one outline).
  const int total = std::clamp<int>(record[0], 0, store::kOutlineMaxPoints);
  const int parts = std::clamp<int>(record[1], 0, store::kOutlineMaxEntries);
  {
    StrokeRun run = StrokeRunOpen(pass.counts);
    const int16_t level = geometry::CurveSmoothLevelGet();
    geometry::CurveSmoothLevelSet(3);
    int at = 0;
    bool stopped = false;
    for (int i = 0; i < parts && !stopped; ++i) {
      const int m = record[2 + i];
      if (m < 0 || at + m > total) break;
      const geometry::PointF* part = points + at;
      at += m;
      if (m < 2) continue;
      if (m == 2) {
        stopped = StrokeDraw(run, part[0], part[1]);
        continue;
      }
      geometry::PointF* buffer = geometry::CurveExpandPrimary();
      int count = 0;
      if (geometry::CurveExpand(part, std::min(m, kOutlinePartPointsMax), buffer,
                                geometry::kCurveExpandCapacity, count) != 0)
        continue;
      stopped = RunChain(run, buffer, count);
    }
    geometry::CurveSmoothLevelSet(level);
  }
  return pass.End();
}

int16_t BoxFrameDraw(const geometry::PointF* corners, int16_t colour) {
  geometry::BoundBox box;
  const float pts[4] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  BoxExtend(2, pts, 2, &box);
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t saved = attrs.colour;
  attrs.colour = colour;
  display::RubberBandMode(display::kBatchHoldElement);
  const geometry::PointF c[5] = {{box.xmin, box.ymin},
                                 {box.xmax, box.ymin},
                                 {box.xmax, box.ymax},
                                 {box.xmin, box.ymax},
                                 {box.xmin, box.ymin}};
  for (int i = 0; i < 4; ++i) SegmentDraw(&c[i]);
  display::RubberBandErase(display::kBatchHoldElement);
  attrs.colour = saved;
  return 0;
}

}  // namespace draw
}  // namespace display
