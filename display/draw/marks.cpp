// Point marks (19 shapes chosen by the pen kind), notch and composite marks,
// and the open-end marks of a redraw with their end-point table. Every
// stroke goes through StrokeDraw, so marks are picked, counted and dragged
// like any other element.
//
// The cut-line display switch comes from the grading module's registered
// label settings (display/input/operation_services.h), the open-end display switch
// and style from the environment settings (store/environment/environment_settings.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "geometry/units.h"
#include "display/input/operation_services.h"
#include "store/environment/environment_settings.h"
#include "display/input/input_state.h"
#include "store/elements/element_records.h"
#include "display/draw/segment_batch.h"
#include "display/input/rubber_band_modes.h"
#include "display/test_count_modes.h"

namespace display {
// Turns marks into short strokes and hands them to a StrokeRun; when a stroke reports a stop, the
// helpers skip the strokes left in their shape. PointMarkDraw picks a shape by the pen kind in the
// shared DrawAttrs, while the notch and composite marks read theirs from a float body, and each
// gets its result from DrawTestCount. EndPointMarks needs its modes in order: 0 empties the table,
// 1 marks and counts the ends of one element, and 2 redraws the ends met once. Code that changes
// colour, pen kind or line style saves the old value and puts it back, since later drawing reads
// the same attributes.
inline namespace draw {

namespace {

using geometry::PointF;

// Serves as both the cell width and the joining distance. Find relies on the two being equal when
// it looks only at neighbouring cells.
constexpr float kEndPointJoin = 0.002f;

int64_t CellOf(float v) {
  const double c = std::floor(static_cast<double>(v) / kEndPointJoin);
  return static_cast<int64_t>(std::clamp(c, -1e15, 1e15));
}
// Different cells may share a key. That costs only extra comparisons, because Find measures the
// real distance to each entry it meets.
uint64_t CellKey(int64_t x, int64_t y) {
  return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
}

// Four-byte slots of the mark bodies.
constexpr int kNotchHeadSlot = 7;        // byte 28: head shape, byte 30: head size
constexpr int kCompositeTypesSlot = 8;   // byte 32: type of part 1, byte 34: part 2
constexpr int kCompositeWidthSlot = 13;  // byte 52: the width

// Mark sizes are multiples of this value, so they follow both the interface scale and the scale of
// the current view. A slot outside 1..kViewSlotMax is pulled to the nearest valid one; slot 0
// reads entry 1.
double MarkUnit() {
  const ViewTable& t = ViewTableCurrent();
  return ScreenMetricsCurrent().interfaceScale *
         t.scale[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)];
}

// Shapes are computed in double and narrowed to float only here, at the end.
PointF At(double x, double y) { return PointF{static_cast<float>(x), static_cast<float>(y)}; }

// Strokes a closed or open chain; true when stopped.
bool Chain(StrokeRun& run, const PointF* p, int n) {
  // n points make n - 1 strokes, so a closed shape must repeat its first point at the end. The
  // first stroke that reports a stop leaves the others undrawn.
  for (int i = 1; i < n; ++i) {
    if (StrokeDraw(run, p[i - 1], p[i])) return true;
  }
  return false;
}

// hw and hh are half the width and half the height, so different values give the tall and flat
// forms of kinds 8 and 9.
bool Diamond(StrokeRun& run, double x, double y, double hw, double hh) {
  const PointF p[5] = {At(x + hw, y), At(x, y + hh), At(x - hw, y), At(x, y - hh), At(x + hw, y)};
  return Chain(run, p, 5);
}

// Bottom, right, top, left.
bool Square(StrokeRun& run, double x, double y, double d) {
  // d is half the side: kind 10 passes 4 units and gets a square 8 units wide.
  const PointF p[5] = {At(x - d, y - d), At(x + d, y - d), At(x + d, y + d), At(x - d, y + d),
                       At(x - d, y - d)};
  return Chain(run, p, 5);
}

// The order matters when a stop is reported, because the second stroke is then not drawn.
bool Cross(StrokeRun& run, double x, double y, double d, bool verticalFirst) {
  const PointF h[2] = {At(x - d, y), At(x + d, y)};
  const PointF v[2] = {At(x, y - d), At(x, y + d)};
  if (verticalFirst) return StrokeDraw(run, v[0], v[1]) || StrokeDraw(run, h[0], h[1]);
  return StrokeDraw(run, h[0], h[1]) || StrokeDraw(run, v[0], v[1]);
}

bool DiagonalCross(StrokeRun& run, double x, double y, double d) {
  return StrokeDraw(run, At(x - d, y - d), At(x + d, y + d)) ||
         StrokeDraw(run, At(x - d, y + d), At(x + d, y - d));
}

// 12 chords of 30 degrees from (x + d, y), counter-clockwise.
bool Circle(StrokeRun& run, double x, double y, double d) {
  PointF p[13];
  for (int i = 0; i <= 12; ++i) {
    const double a = i * geometry::kPi / 6.0;
    p[i] = At(x + d * std::cos(a), y + d * std::sin(a));
  }
  // Copying the first point closes the ring exactly; the cosine and sine of a full turn can differ
  // from the start by rounding.
  p[12] = p[0];
  return Chain(run, p, 13);
}

// Visits the five tips of a star in the order that makes its sides cross, and ends where it began.
// Four such stars are drawn, each 0.95 times the one before: a size of 8 gives 8, 7.6, 7.22 and
// 6.859, which thickens the outline.
bool Star(StrokeRun& run, double x, double y, double d) {
  const double k = std::cos(18.0 * geometry::kPi / 180.0),
               s = std::sin(18.0 * geometry::kPi / 180.0);
  for (int round = 0; round < 4; ++round) {
    const PointF p[6] = {At(x, y + d * k),
                         At(x + 2 * d * s, y - d * k),
                         At(x - d * k * k, y + d * s * k),
                         At(x + d * k * k, y + d * s * k),
                         At(x - 2 * d * s, y - d * k),
                         At(x, y + d * k)};
    if (Chain(run, p, 6)) return true;
    d *= 0.95;
  }
  return false;
}

// Draws the shape; false when the pen kind has none.
bool Shape(StrokeRun& run, int16_t kind, double x, double y, double u) {
  // The || chains only skip the remaining strokes after a stop, and their value is dropped. The
  // return tells PointMarkDraw whether the kind has a shape, not whether the drawing was stopped.
  switch (kind) {
    case 1: Cross(run, x, y, 6 * u, false); return true;
    case 2: Diamond(run, x, y, 7.2 * u, 7.2 * u); return true;
    case 3: DiagonalCross(run, x, y, 6 * u); return true;
    // The cross reaches 8 units and so stands out 3 units beyond the diamond's corners at 5.
    case 4: Diamond(run, x, y, 5 * u, 5 * u) || Cross(run, x, y, 8 * u, true); return true;
    case 5: Cross(run, x, y, 2 * u, false); return true;
    case 6: {
      const double d = 6 * u;
      // The diagonals plus the top and bottom sides make an hourglass; kind 7 takes the left and
      // right sides instead and lies on its side.
      DiagonalCross(run, x, y, d) || StrokeDraw(run, At(x - d, y + d), At(x + d, y + d)) ||
          StrokeDraw(run, At(x - d, y - d), At(x + d, y - d));
      return true;
    }
    case 7: {
      const double d = 6 * u;
      DiagonalCross(run, x, y, d) || StrokeDraw(run, At(x - d, y + d), At(x - d, y - d)) ||
          StrokeDraw(run, At(x + d, y + d), At(x + d, y - d));
      return true;
    }
    case 8: Diamond(run, x, y, 4.8 * u, 9.6 * u); return true;
    case 9: Diamond(run, x, y, 9.6 * u, 4.8 * u); return true;
    case 10: Square(run, x, y, 4 * u); return true;
    case 11:
      // Leaves before any stroke, so with the cut display off PointMarkDraw reports kTestOutside
      // and draws no letter either.
      if (GradingCutShown() == 0) return false;
      Square(run, x, y, 6 * u);
      return true;
    case 12: Square(run, x, y, 5 * u) || Cross(run, x, y, 8 * u, true); return true;
    case 13: Diamond(run, x, y, 5.4 * u, 5.4 * u); return true;
    case 14: Square(run, x, y, 3.5 * u); return true;
    case 15:
    case 16: {
      // Three nested rings, each 0.65 times the one outside it (0.4225 is 0.65 squared). Kind 15
      // gets radii of 3.5, 2.275 and about 1.479 units. Kinds 17 and 18 are the outer rings of 15
      // and 16 alone, which EndPointMarks relies on.
      const double d = (kind == 15 ? 3.5 : 5.0) * u;
      Circle(run, x, y, d) || Circle(run, x, y, 0.65 * d) || Circle(run, x, y, 0.4225 * d);
      return true;
    }
    case 17: Circle(run, x, y, 3.5 * u); return true;
    case 18: Circle(run, x, y, 5 * u); return true;
    case 19: Star(run, x, y, 8 * u); return true;
    default: return false;
  }
}

// p turned by angle (degrees) about centre.
PointF Turn(PointF p, PointF centre, double degrees) {
  // A positive angle turns from the x axis toward the y axis: (1, 0) turned by 90 about the origin
  // becomes (0, 1).
  const double a = degrees * geometry::kPi / 180.0;
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  return At(centre.x + dx * std::cos(a) - dy * std::sin(a),
            centre.y + dx * std::sin(a) + dy * std::cos(a));
}

// The point at distance l from p away from q (behind p).
PointF Behind(PointF p, PointF q, double l) {
  // A negative l goes toward q instead: with p (0, 0), q (10, 0) and l = -3 the result is (3, 0).
  // Equal points have no direction, so p itself comes back and the division by zero is avoided.
  const double dx = p.x - q.x, dy = p.y - q.y;
  const double len = std::hypot(dx, dy);
  if (len <= 0.0) return p;
  return At(p.x + dx / len * l, p.y + dy / len * l);
}

bool Triangle(StrokeRun& run, PointF a, PointF b, PointF c) {
  const PointF p[4] = {a, b, c, a};
  return Chain(run, p, 4);
}

}  // namespace

// Packs two shorts into the four bytes of one float slot, a first. The bytes are copied, not
// converted, so the slot must be read back with MarkShortsGet and not used as a number.
void MarkShortsPut(float* slot, int16_t a, int16_t b) {
  uint8_t bytes[4];
  std::memcpy(bytes, &a, 2);
  std::memcpy(bytes + 2, &b, 2);
  std::memcpy(slot, bytes, 4);
}

// Reads the halves at the same offsets at which MarkShortsPut wrote them.
void MarkShortsGet(const float* slot, int16_t* a, int16_t* b) {
  uint8_t bytes[4];
  std::memcpy(bytes, slot, 4);
  std::memcpy(a, bytes, 2);
  std::memcpy(b, bytes + 2, 2);
}

void PointMarksDraw(const std::vector<geometry::OutlineMark>& marks) {
  if (marks.empty()) return;
  DrawAttrs& attrs = DrawAttrsCurrent();
  // Both attributes are overwritten for each mark, so they are kept here and restored after the
  // loop. The colour goes back through DrawColourSet, the way it was changed.
  const int16_t colour = attrs.colour, penKind = attrs.penKind;
  for (const geometry::OutlineMark& m : marks) {
    DrawColourSet(m.colour);
    attrs.penKind = m.penKind;
    PointMarkDraw(m.at);
  }
  DrawColourSet(colour);
  attrs.penKind = penKind;
}

// The widest shapes (8 and 9) reach 9.6 mark units from the point.
double PointMarkReach() { return 9.6 * MarkUnit(); }

// Draws the shape for the pen kind now in DrawAttrs, so callers set the kind and colour first. The
// result comes from the stroke counts, or is kTestOutside when the kind has no shape to show.
int16_t PointMarkDraw(PointF point) {
  display::RubberBandMode(display::kBatchHoldElement);
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t style = attrs.lineStyle;
  // Marks are stroked in line style 1 whatever style the surrounding element uses; the old style
  // returns once the strokes are done.
  attrs.lineStyle = 1;
  DrawTestCounts counts;
  // A mark is a few short strokes; they share one run.
  const int16_t kind = attrs.penKind;
  const double unit = MarkUnit();
  const bool drawn = StrokeRunDraw(
      counts, [&](StrokeRun& run) { return Shape(run, kind, point.x, point.y, unit); });
  const int16_t result = drawn ? DrawTestCount(counts, kTestCountResult, 0) : kTestOutside;
  attrs.lineStyle = style;
  display::RubberBandErase(display::kBatchHoldElement);
  // The letter is drawn outside test passes only: the label drawing would
  // end the pass.
  if (drawn && attrs.penKind == 11 && DrawModeGet() == 0) {
    // A letter is no segment: a drawing kept as segments cannot hold it.
    display::SegmentRecordingSpoil();
    // The letter's height is cut to a whole number: a scale of 1.25 gives 12.5 and so 12.
    const int16_t h = static_cast<int16_t>(std::trunc(10 * ScreenMetricsCurrent().interfaceScale));
    ViewLabelDraw(ViewWindowOfCurrentSlot(), point.x, point.y, 2, 2, h, "G", 1, attrs.colour);
  }
  return result;
}

// Draws the stem from p to q, then a head at the p end. The heads are built from points beyond p
// on the line of the stem, so they turn with it.
int16_t NotchMarkDraw(const float* data) {
  const PointF p{data[0], data[1]}, q{data[2], data[3]};
  // The 40-byte body: stroke (0), seam point (16), angle (24), head shape
  // and size (28, 30), mark code and block (32, 34), ease (36).
  int16_t shape = 0, size = 0;
  MarkShortsGet(data + kNotchHeadSlot, &shape, &size);
  display::RubberBandMode(display::kBatchHoldElement);
  DrawTestCounts counts;
  const double unit = geometry::UnitFactor();
  static const double kLength[3] = {0.5, 0.3, 0.2};
  static const double kRadius[3] = {0.3, 0.2, 0.1};
  // The stem and the head share one run.
  StrokeRunDraw(counts, [&](StrokeRun& run) {
    bool stop = StrokeDraw(run, p, q);
    // Any other size leaves the stem without a head and keeps size - 1 inside the two tables.
    if (!stop && size >= 1 && size <= 3) {
      const double l = kLength[size - 1] * unit;
      switch (shape) {
        case 1: {
          const double r = kRadius[size - 1] * unit;
          // The centre lies one radius beyond p, so the ring touches the end of the stem: p (0,
          // 0), q (0, -5) and r = 0.3 put it at (0, 0.3).
          const PointF c = Behind(p, q, r);
          ArcStrokes(counts, geometry::ArcRec{c.x, c.y, static_cast<float>(r), 0.0f, 0.0f});
          break;
        }
        case 2: {
          const PointF back = Behind(p, q, l);
          // The tip is at p and the two sides, of length l, open 30 degrees either way, away from
          // q. The 60 degrees between them make the triangle equilateral.
          Triangle(run, p, Turn(back, p, 30), Turn(back, p, -30));
          break;
        }
        case 3: {
          const PointF back = Behind(p, q, l / 2);
          // A bar of total length l across the stem, with its middle on p.
          StrokeDraw(run, Turn(back, p, 90), Turn(back, p, -90));
          break;
        }
        case 4: {
          const PointF half = Behind(p, q, l / 2);
          // Here the tip points away from the stem: it lies l beyond p, and the base of width l
          // runs through p.
          Triangle(run, Behind(p, q, l), Turn(half, p, 90), Turn(half, p, -90));
          break;
        }
        default: break;
      }
    }
    return stop;
  });
  display::RubberBandErase(display::kBatchHoldElement);
  return DrawTestCount(counts, kTestCountResult, 0);
}

int16_t CompositeMarkDraw(const float* data) {
  // The body: two strokes (0, 16), the part types (32, 34), the entry
  // and element of a seam's mark (36, 38), the width (52), the mark type (62).
  int16_t types[2] = {0, 0};
  MarkShortsGet(data + kCompositeTypesSlot, &types[0], &types[1]);
  // Half the width, since the corners are set off to both sides of the stroke.
  const double h = data[kCompositeWidthSlot] / 2.0 * geometry::UnitFactor();
  display::RubberBandMode(display::kBatchHoldElement);
  DrawTestCounts counts;
  // Both parts share one run.
  StrokeRunDraw(counts, [&](StrokeRun& run) {
    for (int part = 0; part < 2; ++part) {
      // Each part takes four floats: part 0 reads data[0] to data[3], part 1 reads data[4] to
      // data[7].
      const PointF p{data[4 * part], data[4 * part + 1]}, q{data[4 * part + 2], data[4 * part + 3]};
      // A part without a type is left out, and so is one too short to give a direction for its
      // corners. The other part is still drawn.
      if (types[part] <= 0 || std::hypot(q.x - p.x, q.y - p.y) < 0.001) continue;
      bool stop = false;
      // B and C: at distance h from P toward Q, turned a quarter either way.
      const PointF towardQ = Behind(p, q, -h);
      const PointF b = Turn(towardQ, p, 90), c = Turn(towardQ, p, -90);
      if (types[part] == 2) {
        // The base, of full width, is centred on P and the tip is Q.
        stop = Triangle(run, q, b, c);
      } else if (types[part] == 3) {
        const PointF towardP = Behind(q, p, -h);
        const PointF d = Turn(towardP, q, 90), e = Turn(towardP, q, -90);
        // This order goes round the rectangle without crossing it. With P (0, 0), Q (10, 0) and h
        // = 1 the corners are (0, 1), (0, -1), (10, -1), (10, 1).
        const PointF r[5] = {b, c, d, e, b};
        stop = Chain(run, r, 5);
      } else {
        stop = StrokeDraw(run, p, q);
      }
      if (stop) break;
    }
    return false;
  });
  display::RubberBandErase(display::kBatchHoldElement);
  return DrawTestCount(counts, kTestCountResult, 0);
}

// Fills both ends and returns 0, or returns 1 and leaves them untouched. The record is read for
// curves only.
int16_t ElementEndPoints(int16_t kind, const float* data, const int16_t* record, PointF* ends) {
  switch (kind) {
    case store::kKindLine:
      ends[0] = PointF{data[0], data[1]};
      ends[1] = PointF{data[2], data[3]};
      return 0;
    case store::kKindArc: {
      // An arc holds its centre, radius and two angles in degrees: centre (0, 0), radius 2 and
      // angles 0 and 90 give the ends (2, 0) and (0, 2).
      const double a = data[3] * geometry::kPi / 180.0, e = data[4] * geometry::kPi / 180.0;
      ends[0] = At(data[0] + data[2] * std::cos(a), data[1] + data[2] * std::sin(a));
      ends[1] = At(data[0] + data[2] * std::cos(e), data[1] + data[2] * std::sin(e));
      return 0;
    }
    case store::kKindCurve: {
      const int n = std::clamp<int>(record[0], 0, store::kCurveMaxPoints);
      if (n < 1) return 1;
      // A buffer of its own: the shared expansion buffer may be in use.
      static PointF buffer[geometry::kCurveExpandCapacity];
      geometry::CurveSmoothLevelSet(3);
      int count = 0;
      geometry::CurveExpand(reinterpret_cast<const PointF*>(data), n, buffer,
                            geometry::kCurveExpandCapacity, count);
      if (count < 1) return 1;
      // The ends come from the expanded curve rather than its stored points. They are copied out
      // because the next call overwrites the static buffer.
      ends[0] = buffer[0];
      ends[1] = buffer[count - 1];
      return 0;
    }
    default: return 1;
  }
}

// Both containers are emptied together, because the cells hold indexes into entries.
void EndPointTable::Clear() {
  entries.clear();
  cells.clear();
}

// Returns the lowest index among the entries closer than kEndPointJoin, or -1. The order in which
// the cells are visited does not affect the answer.
int32_t EndPointTable::Find(PointF p) const {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return -1;
  const int64_t cx = CellOf(p.x), cy = CellOf(p.y);
  int32_t first = -1;
  // Two points within the joining distance can still lie in adjacent cells: 0.0019 is in cell 0
  // and 0.0021 in cell 1. Being less than one cell width apart, they are never further than one
  // cell away on either axis.
  for (int64_t y = cy - 1; y <= cy + 1; ++y)
    for (int64_t x = cx - 1; x <= cx + 1; ++x) {
      const auto cell = cells.find(CellKey(x, y));
      if (cell == cells.end()) continue;
      for (int32_t i : cell->second) {
        const PointF& e = entries[static_cast<size_t>(i)].point;
        if ((first < 0 || i < first) && std::hypot(e.x - p.x, e.y - p.y) < kEndPointJoin) first = i;
      }
    }
  return first;
}

// The index is taken before the entry is appended, so it is the new entry's own position. A point
// that is not finite gets an entry but no cell, so Find never returns it and its count stays at 1.
void EndPointTable::Add(PointF p) {
  if (std::isfinite(p.x) && std::isfinite(p.y))
    cells[CellKey(CellOf(p.x), CellOf(p.y))].push_back(static_cast<int32_t>(entries.size()));
  entries.push_back(Entry{p, 1});
}

int16_t EndPointMarks(EndPointTable& table, int16_t mode, int16_t kind, const float* data,
                      const int16_t* record, int16_t show, int16_t ownerCode) {
  // Clearing comes before the display switch is tested, so old ends are dropped even while the
  // marks are hidden.
  if (mode == 0) {
    table.Clear();
    return 0;
  }
  const store::EnvironmentBlock& env = store::Environment();
  if (env.endMarksShown == 0) return 0;
  const bool styleTwo = env.endMarkShape == 2;
  DrawAttrs& attrs = DrawAttrsCurrent();
  if (mode == 1) {
    if (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve) return 0;
    if (kind == store::kKindLine && ownerCode == 4) return 0;
    PointF ends[2];
    if (ElementEndPoints(kind, data, record, ends) != 0) return 0;
    const int16_t colour = attrs.colour, pen = attrs.penKind;
    attrs.colour = show == 0 ? 0 : 8;
    attrs.penKind = styleTwo ? 16 : 15;
    for (const PointF& end : ends) {
      PointMarkDraw(end);
      // Every end is drawn, but ends that meet share one entry: two lines joined at (5, 5) leave a
      // single entry with 2 hits. Once the table is full, new ends are still drawn but no longer
      // recorded.
      const int32_t found = table.Find(end);
      if (found >= 0)
        ++table.entries[static_cast<size_t>(found)].hits;
      else if (static_cast<int>(table.entries.size()) < kEndPointTableMax)
        table.Add(end);
    }
    attrs.colour = colour;
    attrs.penKind = pen;
    return 0;
  }
  if (mode == 2) {
    if (table.entries.empty() || show == 0) return 0;
    const int16_t colour = attrs.colour, pen = attrs.penKind;
    // The ends met once are first redrawn in colour 0 with the three-ring mark, then in colour 8
    // with its outer ring alone. Two separate loops keep the colour 0 strokes of one mark from
    // landing on the finished ring of a neighbour.
    attrs.colour = 0;
    attrs.penKind = styleTwo ? 16 : 15;
    for (const EndPointTable::Entry& e : table.entries) {
      if (e.hits == 1) PointMarkDraw(e.point);
    }
    attrs.colour = 8;
    attrs.penKind = styleTwo ? 18 : 17;
    for (const EndPointTable::Entry& e : table.entries) {
      if (e.hits == 1) PointMarkDraw(e.point);
    }
    attrs.colour = colour;
    attrs.penKind = pen;
  }
  return 0;
}

double MarkInterfaceScale() { return ScreenMetricsCurrent().interfaceScale; }

}  // namespace draw
}  // namespace display
