// The export piece collection and its grade points; see the header.
#include "exchange/export_collect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "exchange/dxf/dxf_writer.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/export/export_run.h"
#include "exchange/export_params.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "geometry/outlines/chain_points.h"
#include "geometry/outlines/contour.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/files/work_file.h"

namespace exchange {

namespace {

using geometry::PointF;
namespace ui = platform::ui;

// Tolerances of the point location test (not scaled).
constexpr float kLocateZero = 0.002f;
// Within this distance of an end a point counts as that end. OnStretchedNotch also allows this
// much distance from the notch line.
constexpr float kLocateAt = 0.01f;
// Two chain points closer than this make no line.
constexpr float kLineExists = 0.0001f;
// Parallel lines: the sine of their angle below this.
constexpr double kParallel = 0.001;
// A crossing this close (times the unit factor) to a notch end takes the
// direction to its other end.
constexpr float kNotchEndNear = 0.05f;
// A grade point this close (times the unit factor) to a neighbour merges.
constexpr float kMergeNear = 0.1f;
// The chord walk of the thinning.
constexpr float kThinTolerance = 0.005f;
// Added to the tolerance after each walk that still keeps too many vertices.
constexpr float kThinStep = 0.001f;
// The thinning gives up once this many walks in a row have kept the same number of vertices.
constexpr int kThinRepeats = 5;
constexpr int kThinRoundsMax = 100000;
// Elements smaller than this (times the unit factor) are not collected.
constexpr float kSmallElement = 0.1f;
// Points an arc becomes before its expansion.
constexpr int kArcDivisions = 15;
// Smoothing levels of the chain expansion.
constexpr int16_t kArcSmoothLevel = 3;
constexpr int16_t kCurveSmoothLevel = 2;
// Owner codes the classing reads.
constexpr int16_t kOwnerNotchLine = 3;
constexpr int16_t kOwnerGrain = 4;
constexpr int16_t kOwnerDrill = 9;
constexpr int16_t kOwnerTen = 10;
constexpr int16_t kOwnerEleven = 11;
// A partner line's class: 11 + 1000 x its owner record, the record held
// within what a short can carry.
constexpr int kClassOwnerStep = 1000;
// Class 11 + 1000 x 32 = 32011 still fits a 16-bit short, whose largest value is 32767; 33 would
// give 33011.
constexpr int kOwnerMax = 32;
// The text an error leaves in the drawing.
constexpr float kErrTextHeight = 2.0f;
constexpr size_t kErrTextMax = 40;
constexpr int16_t kErrColour = 2;
// Line style codes written for the line kinds 1 to 4.
constexpr int16_t kStyleCodes[5] = {0, 0, 1, 3, 4};
// Slack of the frame's box test.
constexpr float kBoxSlack = 0.01f;
// The piece view: the share of the box's height added at the top in the
// taller mode, and the frame's colour.
constexpr float kShowTaller = 0.08f;
constexpr int16_t kShowFrameColour = 5;
constexpr int16_t kFirstView = 1;
// The header texts: layer, height and pitch in drawing units.
constexpr int kHeaderLayer = 1;
constexpr float kHeaderHeight = 0.28f;
// Larger than the text height, so that lines set one above the other do not touch.
constexpr float kHeaderPitch = 0.3f;
// The corner the element ordering measures from.
constexpr float kOrderCorner = -999.9f;
// Stands for no distance yet as well as for the distance of a second end that is unset.
constexpr float kOrderNone = 9999.0f;
constexpr float kOrderTie = 0.01f;

float Unit() { return store::UnitScale(); }

double Dist(PointF a, PointF b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

void Tell(const std::string& text, const std::string& title) {
  store::Input().MessageBoxShow(text.c_str(), title.c_str(), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// A size's message: line 1 a format with the size name, an error text made
// of it, shown with line 2 as title.
void SizeFails(ExportRun& run, const char* key, int16_t size) {
  // A size without a name goes by its number, so that the message names it.
  const std::string sizeName = DxfBlockSizeName(size);
  char text[256] = {};
  messages::MessageFormat(text, sizeof text, ExchangeLine(key, 1).c_str(), "s", sizeName.c_str());
  // Made before the message box is shown. Only the first word of the text goes into the drawing.
  DxfErrorTextMake(run, text);
  Tell(text, ExchangeLine(key, 2));
}

int16_t StyleCode(int16_t lineKind) {
  return lineKind >= 1 && lineKind <= 4 ? kStyleCodes[lineKind] : int16_t{0};
}

// Reader and writer share this one layout, so that they cannot drift apart: two shorts at 0 and 2,
// four floats from 4 to 19 and a short at 20. A new field has to fit into kExportElementBytes.
template <typename Io, typename R>
void ElementFields(Io&& io, R& r) {
  io.Short(0, r.element);
  io.Short(2, r.cls);
  io.Floats(4, r.summary, 4);
  io.Short(20, r.order);
}

}  // namespace

std::vector<DxfPointRecord>& DxfSizePoints(ExportRun& run, int16_t size) {
  // Slot 0 belongs to no size: a size out of range gets it empty, so that
  // what a caller writes there stays in the run and is never read as a size.
  if (size < 1 || size > kExportSizeMax) {
    run.sizePoints[0].clear();
    return run.sizePoints[0];
  }
  return run.sizePoints[static_cast<size_t>(size)];
}

void DxfSizePointsClear(ExportRun& run) {
  for (auto& s : run.sizePoints) s.clear();
}

// With notch 0 this is a point of the chain and key its position counted from 1, as in ends.
// Otherwise notch is the notch's index plus 1 and key is not used. Returns 1, adding nothing, when
// the table is full.
int16_t DxfVertexAdd(ExportRun& run, int16_t notch, PointF at, int key, float angle,
                     const std::vector<int>& ends, int16_t style, int16_t segmentKind) {
  if (static_cast<int>(run.vertices.size()) >= kDxfPointMax) return 1;
  DxfPointRecord r;
  r.notch = notch;
  r.x = at.x;
  r.y = at.y;
  r.fifth = style;
  if (notch == 0) {
    r.angle = 0.0f;
    r.length = 0.0f;
    const bool end = std::find(ends.begin(), ends.end(), key) != ends.end();
    // Inner points of an element are plain. An element's end becomes a line end or a curve end by
    // the kind of its segment, and the reduction later never thins across such an end.
    r.kind = !end ? kVertexPoint : segmentKind == kVertexLineEnd ? kVertexLineEnd : kVertexCurveEnd;
  } else {
    r.kind = kVertexPoint;
    r.angle = angle;
    r.length = run.work.params.notchLength;
  }
  run.vertices.push_back(r);
  return 0;
}

// Returns 0 outside, 1 between the ends, 2 at a and 3 at b. Only the box of the segment is tested,
// not the distance from its line, so the caller must know that x lies on it.
int16_t SegmentPointLocate(PointF x, PointF a, PointF b) {
  auto sign = [](float d) { return std::fabs(d) < kLocateZero ? 0 : (d > 0 ? 1 : -1); };
  const int ax = sign(x.x - a.x), bx = sign(x.x - b.x);
  const int ay = sign(x.y - a.y), by = sign(x.y - b.y);
  // The same sign against both ends means x lies beyond them on that axis. For a segment from x =
  // 0 to 10, the point 12 gives 1 and 1 and is outside; 5 gives 1 and -1 and is inside.
  if ((ax != 0 && ax == bx) || (ay != 0 && ay == by)) return 0;
  if (Dist(x, a) < kLocateAt) return 2;
  if (Dist(x, b) < kLocateAt) return 3;
  return 1;
}

int16_t DxfLineStyleCode(int16_t lineKind) { return StyleCode(lineKind); }

// Crosses the unbounded lines through the two segments, so the result may lie outside both and the
// caller has to locate it. On false x is not written.
bool DxfLinesCrossing(PointF a, PointF b, PointF p, PointF q, PointF* x) {
  const double dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = q.x - p.x, dy2 = q.y - p.y;
  const double l1 = std::hypot(dx1, dy1), l2 = std::hypot(dx2, dy2);
  if (l1 <= 0.0 || l2 <= 0.0) return false;
  const double det = dx1 * dy2 - dy1 * dx2;
  // The determinant divided by both lengths is the sine of the angle, which makes the test
  // independent of how long the segments are.
  if (std::fabs(det / (l1 * l2)) < kParallel) return false;
  // The share of the way from a to b. For a (0,0), b (4,0), p (1,-1), q (1,1) the determinant is 8
  // and t = 2 / 8, which puts the crossing at (1,0).
  const double t = ((p.x - a.x) * dy2 - (p.y - a.y) * dx2) / det;
  x->x = static_cast<float>(a.x + t * dx1);
  x->y = static_cast<float>(a.y + t * dy1);
  return true;
}

namespace {

// In degrees from 0 up to 360, counted anticlockwise from the x axis: straight down is 270, not
// -90.
float AngleOf(PointF from, PointF to) {
  double a = std::atan2(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x);
  if (a < 0) a += 2 * std::numbers::pi;
  return static_cast<float>(a * 180.0 / std::numbers::pi);
}

// The direction of a notch at its crossing with the segment from a to b. Near one end of the notch
// it points to the other end; in between, the side of the segment decides. The notch must have a
// length, which DxfGradePointsPlace has tested before.
float NotchAngle(PointF x, const DxfNotchEntry& n, PointF a, PointF b, float reach) {
  const float u = Unit();
  if (Dist(x, n.p) < kNotchEndNear * u) return AngleOf(x, n.q);
  if (Dist(x, n.q) < kNotchEndNear * u) return AngleOf(x, n.p);
  const double len = Dist(n.p, n.q);
  const double ux = (n.q.x - n.p.x) / len, uy = (n.q.y - n.p.y) / len;
  // Moved along the notch by ten times the reach, so with a positive reach the point lies ahead of
  // n.p even when the crossing lies a little before it on the stretched part.
  const PointF moved{static_cast<float>(x.x + ux * 10 * reach),
                     static_cast<float>(x.y + uy * 10 * reach)};
  double angle =
      std::atan2(static_cast<double>(moved.y) - n.p.y, static_cast<double>(moved.x) - n.p.x);
  // Signed distance of the moved point from the segment's line.
  const double sx = b.x - a.x, sy = b.y - a.y;
  const double side = (sx * (moved.y - a.y) - sy * (moved.x - a.x)) / std::hypot(sx, sy);
  // A positive distance is left of a to b, and the direction is then turned round to the right. On
  // a segment from (0,0) to (10,0) a notch from (5,-2) to (5,2) points up at 90 degrees and is
  // given as 270.
  if (side > 0) angle += std::numbers::pi;
  angle = std::fmod(angle, 2 * std::numbers::pi);
  if (angle < 0) angle += 2 * std::numbers::pi;
  return static_cast<float>(angle * 180.0 / std::numbers::pi);
}

bool OnStretchedNotch(PointF x, const DxfNotchEntry& n, float reach) {
  // x comes from the crossing with this notch's line, so the box test is enough here. The
  // stretched case below tests the distance from the line as well.
  if (SegmentPointLocate(x, n.p, n.q) != 0) return true;
  const double len = Dist(n.p, n.q);
  if (len <= 0) return false;
  // Both ends are moved outwards by reach, so that a notch which stops just short of the contour
  // still meets it.
  const float ux = static_cast<float>((n.q.x - n.p.x) / len * reach);
  const float uy = static_cast<float>((n.q.y - n.p.y) / len * reach);
  const PointF p{n.p.x - ux, n.p.y - uy}, q{n.q.x + ux, n.q.y + uy};
  // On the line itself as well as inside the stretched box.
  const double lx = q.x - p.x, ly = q.y - p.y;
  const double off = std::fabs(lx * (x.y - p.y) - ly * (x.x - p.x)) / std::hypot(lx, ly);
  return off < kLocateAt && SegmentPointLocate(x, p, q) != 0;
}

}  // namespace

// Writes the chain into run.vertices with the notches it crosses between its points, then reduces
// the table. Returns 1 for an empty chain, 2 when the table is full and 0 otherwise. The caller
// has to empty run.vertices first, because the points are appended.
int16_t DxfGradePointsPlace(ExportRun& run, int16_t cls, const DxfChain& chain) {
  std::vector<DxfNotchEntry>& notches = run.notches;
  const int n = static_cast<int>(chain.points.size());
  if (n == 0) return 1;
  const DxfExportParams& params = run.work.params;
  const float reach = params.notchReach * Unit();
  // Other contours get their points without grade points, and the notches stay free for the
  // contour that takes them.
  const bool places = !notches.empty() && (cls == kContourInternal || cls == params.gradeContour);
  for (int i = 0; i + 1 < n; ++i) {
    const PointF a = chain.points[static_cast<size_t>(i)];
    const PointF b = chain.points[static_cast<size_t>(i + 1)];
    const int16_t style = chain.styles[static_cast<size_t>(i)];
    const int16_t segKind = chain.segmentKinds[static_cast<size_t>(i)];
    // The start point of the segment goes in before the length test, so a segment too short to
    // cross still gives its vertex. The key i + 1 matches the count from 1 in chain.ends.
    if (DxfVertexAdd(run, 0, a, i + 1, 0.0f, chain.ends, style, segKind) != 0) return 2;
    if (!places || Dist(a, b) < kLineExists) continue;
    // The crossings are gathered first, because the notches come in list order while the vertices
    // have to follow the walk along the segment.
    struct Taken {
      PointF at;
      size_t notch;
      float angle;
      double distance;
    };
    std::vector<Taken> taken;
    for (size_t k = 0; k < notches.size(); ++k) {
      const DxfNotchEntry& e = notches[k];
      // The mark outlasts this call, so a notch placed on one chain of the size is not placed
      // again on a later one.
      if (e.placed != 0 || Dist(e.p, e.q) < kLineExists) continue;
      PointF x;
      if (!DxfLinesCrossing(a, b, e.p, e.q, &x)) continue;
      const int16_t where = SegmentPointLocate(x, a, b);
      // A crossing at the start of the very first segment is not taken; on a chain that closes,
      // the last segment's end is the same place. On later segments the start counts, in case the
      // segment before could not take it.
      if (!(where == 1 || where == 3 || (where == 2 && i > 0))) continue;
      if (!OnStretchedNotch(x, e, reach)) continue;
      taken.push_back({x, k, NotchAngle(x, e, a, b, reach), Dist(x, a)});
    }
    // Sorted by distance from a; notches at the same distance keep their list order.
    std::stable_sort(taken.begin(), taken.end(),
                     [](const Taken& l, const Taken& r) { return l.distance < r.distance; });
    for (const Taken& t : taken) {
      // The number is the index plus 1, because 0 marks a vertex that is no grade point.
      if (DxfVertexAdd(run, static_cast<int16_t>(t.notch + 1), t.at, 0, t.angle, chain.ends, style,
                       segKind) != 0)
        return 2;
      notches[t.notch].placed = 1;
      notches[t.notch].angle = t.angle;
    }
  }
  // The loop writes only the start of each segment, so the chain's last point is added here.
  if (DxfVertexAdd(run, 0, chain.points.back(), n, 0.0f, chain.ends, chain.styles.back(),
                   chain.segmentKinds.back()) != 0)
    return 2;
  DxfVertexReduce(run);
  // Reported for the grade contour only, for a notch that misses an internal line is nothing
  // unusual. The export goes on after the message.
  if (cls == params.gradeContour && !notches.empty()) {
    int placed = 0;
    for (const DxfNotchEntry& e : notches) placed += e.placed != 0 ? 1 : 0;
    const int missing = static_cast<int>(notches.size()) - placed;
    if (missing > 0) {
      char text[256] = {};
      messages::MessageFormat(text, sizeof text, ExchangeLine("de_gplst1", 1).c_str(), "dd",
                              missing, static_cast<int>(notches.size()));
      store::Input().MessageBoxShow(text, ExchangeLine("de_gplst2", 1).c_str(), ui::MB_OK);
    }
  }
  return 0;
}

namespace {

// Drops a plain vertex that lies close to a grade point. Vertices are only marked here, which
// keeps the indices valid, and DxfVertexReduce erases them. The first and the last vertex are not
// looked at as grade points but may be dropped as neighbours.
void Merge(std::vector<DxfPointRecord>& v, bool tiipNew) {
  const float near = kMergeNear * Unit();
  const int count = static_cast<int>(v.size());
  for (int i = 1; i + 1 < count; ++i) {
    DxfPointRecord& g = v[static_cast<size_t>(i)];
    if (g.notch == 0 || g.kind == kVertexDropped) continue;
    int before = i - 1;
    while (before >= 0 && v[static_cast<size_t>(before)].kind == kVertexDropped) --before;
    int after = i + 1;
    while (after < count && v[static_cast<size_t>(after)].kind == kVertexDropped) ++after;
    const PointF at{g.x, g.y};
    if (before >= 0) {
      DxfPointRecord& b = v[static_cast<size_t>(before)];
      // A neighbour that is a grade point of its own is never dropped.
      if (b.notch == 0 && Dist(at, {b.x, b.y}) < near) {
        // The grade point takes over the kind of the dropped vertex, so that the end of a line or
        // curve is not lost with it.
        if (!(tiipNew && g.kind == kVertexLineEnd)) g.kind = b.kind;
        b.kind = kVertexDropped;
        // At most one neighbour is merged into a grade point: once the one before is gone, the one
        // after stays.
        continue;
      }
    }
    if (after < count) {
      DxfPointRecord& a = v[static_cast<size_t>(after)];
      if (a.notch == 0 && Dist(at, {a.x, a.y}) < near) {
        if ((tiipNew && a.kind == kVertexLineEnd) || g.kind == kVertexPoint) g.kind = a.kind;
        a.kind = kVertexDropped;
      }
    }
  }
}

// If both ends coincide there is no line to measure from, and the distance to that point is used.
// This happens when a stretch closes on itself.
double LineDistance(const DxfPointRecord& p, const DxfPointRecord& a, const DxfPointRecord& b) {
  const double lx = b.x - a.x, ly = b.y - a.y;
  const double len = std::hypot(lx, ly);
  if (len <= 0.0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::fabs(lx * (p.y - a.y) - ly * (p.x - a.x)) / len;
}

// One chord walk over the run idx (live vertices, opening and closing
// included); which stay.
std::vector<bool> ChordWalk(const std::vector<DxfPointRecord>& v, const std::vector<int>& idx,
                            double tolerance) {
  const size_t n = idx.size();
  // The opening and the closing vertex are always kept. The list needs at least one entry, which
  // RunThin makes sure of.
  std::vector<bool> keep(n, false);
  keep[0] = keep[n - 1] = true;
  size_t anchor = 0;
  for (size_t j = 1; j + 1 < n; ++j) {
    // A grade point is never thinned away, and the next chord starts from it.
    if (v[static_cast<size_t>(idx[j])].notch != 0) {
      keep[j] = true;
      anchor = j;
      continue;
    }
    if (j - anchor < 2) continue;
    // If a vertex between the anchor and j lies too far from their chord, the vertex before j is
    // kept as the new anchor. With (0,0), (1,0), (2,0), (3,1) and j at the last, (1,0) is about
    // 0.32 off the chord, so (2,0) is kept.
    for (size_t k = anchor + 1; k < j; ++k) {
      if (LineDistance(v[static_cast<size_t>(idx[k])], v[static_cast<size_t>(idx[anchor])],
                       v[static_cast<size_t>(idx[j])]) > tolerance) {
        keep[j - 1] = true;
        anchor = j - 1;
        break;
      }
    }
  }
  // The closing vertex's stretch: the last anchor to it.
  return keep;
}

// Repeats the walk with a growing tolerance until few enough vertices remain. The tolerance starts
// at 0.005 and grows by 0.001 a round, both times the unit factor and halved when finer is set.
void RunThin(std::vector<DxfPointRecord>& v, const std::vector<int>& idx, bool finer) {
  const size_t n = idx.size();
  if (n <= 2) return;
  const float u = Unit();
  double tolerance = kThinTolerance * u, step = kThinStep * u;
  if (finer) {
    tolerance /= 2;
    step /= 2;
  }
  const size_t half = (n + 1) / 2 + 1;
  // For 20 vertices half is 11; finer stops at 11 or fewer, the normal thinning at 11 / 2 + 1 = 6
  // or fewer.
  const size_t target = finer ? half : half / 2 + 1;
  std::vector<bool> keep;
  size_t last = 0;
  int repeats = 0;
  for (int round = 0; round < kThinRoundsMax; ++round) {
    keep = ChordWalk(v, idx, tolerance);
    const size_t kept = static_cast<size_t>(std::count(keep.begin(), keep.end(), true));
    if (kept <= target) break;
    // Counts how often the same number was kept in a row. The target can be out of reach, as with
    // many grade points, and the loop then ends after five equal rounds.
    repeats = kept == last ? repeats + 1 : 1;
    last = kept;
    if (repeats >= kThinRepeats) break;
    tolerance += step;
  }
  for (size_t j = 1; j + 1 < n; ++j)
    if (!keep[j]) v[static_cast<size_t>(idx[j])].kind = kVertexDropped;
}

}  // namespace

// Merges first and thins afterwards, one stretch at a time between vertices that are not plain
// points. A corner where two elements meet therefore survives the thinning.
void DxfVertexReduce(ExportRun& run) {
  auto& v = run.vertices;
  const DxfExportParams& p = run.work.params;
  Merge(v, p.tiipVersion != 1);
  const bool finer = p.finer == 1;
  std::vector<int> stretch;
  for (int i = 0; i < static_cast<int>(v.size()); ++i) {
    const int16_t kind = v[static_cast<size_t>(i)].kind;
    if (kind == kVertexDropped) continue;
    if (stretch.empty()) {
      stretch.push_back(i);
      continue;
    }
    stretch.push_back(i);
    if (kind != kVertexPoint) {
      RunThin(v, stretch, finer);
      // The vertex that closes one stretch also opens the next.
      stretch.assign(1, i);
    }
  }
  if (stretch.size() > 2) RunThin(v, stretch, finer);
  // Erased only now, because the stretches hold indices into the table.
  std::erase_if(v, [](const DxfPointRecord& r) { return r.kind == kVertexDropped; });
}

// ---- chains ----------------------------------------------------------------------------

namespace {

// A copy of one element's data that stays valid when the scratch buffers are used for the next
// element.
struct ElementRead {
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  float extent[4] = {};
  std::vector<float> rec;
  int16_t aux0 = 0;
};

bool Read(store::ElementScratchBuffers& s, int16_t element, ElementRead* out) {
  if (store::ElementGet(1, element, &out->kind, out->attrs, out->extent, s.rec, s.aux) != 0)
    return false;
  // Deleted or otherwise retired elements are treated like a failed read, so callers need only one
  // test.
  if (out->kind <= 0 || out->kind >= store::kKindRetired) return false;
  // Copies a fixed length that holds the points of the longest curve, whatever the kind, so later
  // code may index the record without asking for its size.
  out->rec.assign(s.rec, s.rec + 2 * (store::kCurveMaxPoints + 2) + 16);
  out->aux0 = s.aux[0];
  return true;
}

// The element's points in its own direction.
std::vector<PointF> ElementPoints(const ElementRead& e) {
  // An empty result means that the expansion failed or that the kind is neither line, arc nor
  // curve; callers test for it.
  std::vector<PointF> out;
  const auto* g = reinterpret_cast<const PointF*>(e.rec.data());
  if (e.kind == store::kKindLine) return {g[0], g[1]};
  // One buffer is shared by all calls. The points are copied out before returning, but two threads
  // must not run this at once.
  static PointF buffer[geometry::kCurveExpandCapacity];
  PointF none{geometry::kNoOrientX, 0.0f};
  int n = 0;
  if (e.kind == store::kKindArc) {
    if (geometry::ElementPointsMake(geometry::kPointsArcDense, g, 0, none, buffer,
                                    geometry::kCurveExpandCapacity, n) != 0 ||
        n < 2)
      return out;
    // Fifteen points evenly along the arc, expanded as a curve.
    PointF curve[kArcDivisions + 1] = {};
    // Spreads the picks evenly and keeps both ends: with n = 29 they are the points 0, 2, 4 up to
    // 28.
    for (int k = 0; k < kArcDivisions; ++k)
      curve[k] = buffer[static_cast<size_t>(
          std::lround(static_cast<double>(k) * (n - 1) / (kArcDivisions - 1)))];
    // The level is a setting outside this function, and arcs and curves need different ones. Both
    // branches therefore set it right before their expansion.
    geometry::CurveSmoothLevelSet(kArcSmoothLevel);
    if (geometry::CurveExpand(curve, kArcDivisions, buffer, geometry::kCurveExpandCapacity, n) != 0)
      return out;
    out.assign(buffer, buffer + n);
    return out;
  }
  if (e.kind == store::kKindCurve) {
    PointF curve[store::kCurveMaxPoints + 2] = {};
    // The stored count is held within the array before it decides how many points are copied.
    int16_t count = static_cast<int16_t>(std::clamp<int>(e.aux0, 1, store::kCurveMaxPoints));
    std::memcpy(curve, g, sizeof(PointF) * static_cast<size_t>(count + 1));
    geometry::CurvePointsResample(curve, count, store::kCurveMaxPoints + 1);
    geometry::CurveSmoothLevelSet(kCurveSmoothLevel);
    if (geometry::CurveExpand(curve, count, buffer, geometry::kCurveExpandCapacity, n) != 0)
      return out;
    out.assign(buffer, buffer + n);
  }
  return out;
}

}  // namespace

// Joins the elements into one row of points, with style and segment kind per point and the
// positions of the element ends. The three lists of points, kinds and styles have the same length.
DxfChain DxfChainPoints(const std::vector<int16_t>& elements, PointF start) {
  DxfChain c;
  PointF current = start;
  bool first = true;
  store::ElementScratchBuffers sc;
  for (const int16_t signedElement : elements) {
    ElementRead e;
    // An element that cannot be read or expanded is left out, and the chain runs on from the last
    // point taken.
    if (!Read(sc, static_cast<int16_t>(std::abs(signedElement)), &e)) continue;
    if (e.kind != store::kKindLine && e.kind != store::kKindArc && e.kind != store::kKindCurve)
      continue;
    std::vector<PointF> pts = ElementPoints(e);
    if (pts.size() < 2) continue;
    // The sign gives the direction of the first element only. The following ones are turned by
    // which of their ends is nearer the current point; on equal distance they keep their own
    // direction.
    const bool reverse =
        first ? signedElement < 0 : Dist(pts.back(), current) < Dist(pts.front(), current);
    if (reverse) std::reverse(pts.begin(), pts.end());
    // Arcs and curves are given the plain kind here; DxfVertexAdd makes their end points curve
    // ends.
    const int16_t segKind = e.kind == store::kKindLine ? kVertexLineEnd : kVertexPoint;
    const int16_t style = StyleCode(e.attrs[store::kAttrLineKind]);
    const size_t from = first ? 0 : 1;
    // An element's first point is the last one taken, already an end.
    if (first) c.ends.push_back(1);
    for (size_t k = from; k < pts.size(); ++k) {
      c.points.push_back(pts[k]);
      c.segmentKinds.push_back(segKind);
      c.styles.push_back(style);
    }
    // Positions count from 1. A line followed by a curve of 10 points gives the ends 1, 2 and 11,
    // because the curve's first point is the line's last.
    c.ends.push_back(static_cast<int>(c.points.size()));
    current = pts.back();
    first = false;
  }
  return c;
}

// ---- matching -------------------------------------------------------------------------

int16_t DxfGradePointsMatch(ExportRun& run, const std::vector<int16_t>& sizes) {
  // Walks the point tables of all sizes in step and pads them until equal positions mean equal
  // places. A table is a row of headers, each followed by its vertices, and is closed by an empty
  // record. The tables are changed on the way, even if a later contour does not match.
  if (sizes.empty()) return kMatchDone;
  size_t h = 0;
  for (;;) {
    // h is the header position, the same in every size at this point. A record of kind 0 is the
    // closing one and counts as absent.
    int present = 0;
    for (const int16_t s : sizes) {
      const auto& t = run.sizePoints[static_cast<size_t>(s)];
      if (h < t.size() && t[h].kind != 0) ++present;
    }
    if (present == 0) return kMatchDone;
    // Some sizes still have a contour here and others have none.
    if (present != static_cast<int>(sizes.size())) return kMatchContours;
    // The code holds the contour's class and its number of elements, so both have to agree.
    const int16_t code = run.sizePoints[static_cast<size_t>(sizes[0])][h].kind;
    for (const int16_t s : sizes)
      if (run.sizePoints[static_cast<size_t>(s)][h].kind != code) return kMatchContours;
    // Walk the stops in step.
    size_t rel = 0;  // vertices before the next stretch, the same in every size
    for (;;) {
      std::vector<int> stop(sizes.size(), -1);
      int ran = 0;
      for (size_t k = 0; k < sizes.size(); ++k) {
        const auto& t = run.sizePoints[static_cast<size_t>(sizes[k])];
        // In a header the field notch is the number of vertices that follow.
        const int count = t[h].notch;
        for (int j = static_cast<int>(rel); j < count; ++j) {
          const DxfPointRecord& r = t[h + 1 + static_cast<size_t>(j)];
          // A stretch ends at a grade point or at the end of a curve. Line ends are no stops, so
          // they need not lie at the same index before the padding.
          if (r.notch != 0 || r.kind == kVertexCurveEnd) {
            stop[k] = j;
            break;
          }
        }
        // Counts the sizes that have no further stop. Either all of them have run out, which is
        // the final stretch, or the sizes do not correspond.
        if (stop[k] < 0) ++ran;
      }
      bool last = false;
      if (ran == static_cast<int>(sizes.size())) {
        // The contour's last vertex closes the final stretch, so every size
        // ends with as many vertices.
        for (size_t k = 0; k < sizes.size(); ++k)
          stop[k] = run.sizePoints[static_cast<size_t>(sizes[k])][h].notch - 1;
        last = true;
      } else if (ran != 0) {
        return kMatchGradePoints;
      } else {
        // The stops must be of one sort, either a grade point in every size or a curve end in
        // every size.
        const bool grade =
            run.sizePoints[static_cast<size_t>(sizes[0])][h + 1 + stop[0]].notch != 0;
        for (size_t k = 0; k < sizes.size(); ++k) {
          const bool g = run.sizePoints[static_cast<size_t>(sizes[k])][h + 1 + stop[k]].notch != 0;
          if (g != grade) return kMatchGradePoints;
        }
      }
      // The size with the most vertices in the stretch sets the measure. With stops at 4 and 6 the
      // first size gets two more vertices.
      const int d = *std::max_element(stop.begin(), stop.end());
      for (size_t k = 0; k < sizes.size(); ++k) {
        auto& t = run.sizePoints[static_cast<size_t>(sizes[k])];
        int m = stop[k];
        // Each new vertex goes in just before the stop, halfway to the one before it. Between x =
        // 0 and a stop at 8 the first comes at 4 and the second at 6. With nothing before the
        // stop, its own place is repeated.
        while (m < d) {
          if (static_cast<int>(t.size()) >= kDxfPointMax) return kMatchGradePoints;
          const size_t at = h + 1 + static_cast<size_t>(m);
          const DxfPointRecord& b = t[at];
          const DxfPointRecord& a = m > 0 ? t[at - 1] : b;
          // A separate record, filled before the insertion, because a and b refer into the table
          // that is about to move.
          DxfPointRecord mid;
          mid.kind = kVertexPoint;
          mid.notch = 0;
          mid.x = (a.x + b.x) / 2;
          mid.y = (a.y + b.y) / 2;
          mid.angle = 0.0f;
          mid.length = 0.0f;
          mid.fifth = b.fifth;
          t.insert(t.begin() + static_cast<ptrdiff_t>(at), mid);
          // The header has to follow, since its count leads to the next header.
          ++t[h].notch;
          ++m;
        }
      }
      rel = static_cast<size_t>(d) + 1;
      if (last) break;
    }
    // After the padding every size has the same count here, so the first one's serves for all.
    h += 1 + static_cast<size_t>(run.sizePoints[static_cast<size_t>(sizes[0])][h].notch);
  }
}

// ---- the work file ----------------------------------------------------------------------

int16_t DxfExportWorkFile(ExportRun& run, int16_t mode, int16_t size) {
  // All modes return 0 on success and 1 otherwise. Reading and writing need the file opened by
  // kWorkCreate, and they pass run.elements through it.
  const std::string path = platform::NativePath(kExportWorkName);
  // Closing also removes the file, so the lists cannot be read after it.
  if (mode == kWorkClose) {
    if (run.workFile != platform::kNoFileHandle) platform::FileCloseHandle(run.workFile);
    run.workFile = platform::kNoFileHandle;
    platform::FileRemove(path);
    return 0;
  }
  if (mode == kWorkCreate) {
    if (run.workFile != platform::kNoFileHandle) platform::FileCloseHandle(run.workFile);
    run.workFile = platform::kNoFileHandle;
    return platform::FileOpenShared(path, platform::FileAccess::ReadWrite,
                                    platform::FileShare::DenyWrite,
                                    platform::FileDisposition::CreateAlways, &run.workFile) == 0
               ? 0
               : 1;
  }
  if (run.workFile == platform::kNoFileHandle || size < 1 || size > kExportSizeMax) return 1;
  // Each size has its own fixed place, so a size can be written again and read in any order.
  const int64_t at = int64_t{size} * kExportListBytes;
  if (mode == kWorkWrite) {
    // The list and one empty record after it that ends it.
    std::vector<uint8_t> bytes((run.elements.size() + 1) * kExportElementBytes, 0);
    for (size_t i = 0; i < run.elements.size(); ++i)
      ElementFields(store::LeFieldWriter{bytes.data() + i * kExportElementBytes}, run.elements[i]);
    size_t done = 0;
    // A short write counts as a failure, because the list would then lack its end record.
    return platform::FileWriteAt(run.workFile, at, bytes.data(), bytes.size(), &done) == 0 &&
                   done == bytes.size()
               ? 0
               : 1;
  }
  if (mode == kWorkRead) {
    run.elements.clear();
    std::vector<uint8_t> bytes(static_cast<size_t>(kExportElementBytes) * 256);
    for (int64_t off = at;;) {
      size_t done = 0;
      if (platform::FileReadAt(run.workFile, off, bytes.data(), bytes.size(), &done) != 0) return 1;
      // Only whole records are used. A part at the end of the block is read again with the next
      // one, since off moves on by whole records.
      const size_t records = done / kExportElementBytes;
      if (records == 0) return 1;  // the list's end record is missing
      for (size_t i = 0; i < records; ++i) {
        DxfExportElement e;
        ElementFields(store::LeFieldReader{bytes.data() + i * kExportElementBytes}, e);
        if (e.element == 0) return 0;
        // On this and the other failures the records read so far stay in run.elements, and the
        // caller has to discard them.
        if (static_cast<int>(run.elements.size()) >= kExportElementMax) return 1;
        run.elements.push_back(e);
      }
      off += static_cast<int64_t>(records * kExportElementBytes);
    }
  }
  return 1;
}

// ---- collection --------------------------------------------------------------------------

std::vector<int16_t> DxfExportSizes(const DxfExportWork& w) {
  // In rising order, which the matching relies on only in so far as the first size serves as
  // reference.
  std::vector<int16_t> out;
  for (int16_t s = 1; s <= kExportSizeMax; ++s)
    if (w.sizeFlags[s] != 0) out.push_back(s);
  return out;
}

// The number stands in for a missing name: size 7 without a name is called 7.
std::string DxfBlockSizeName(int16_t size) {
  char name[8] = {};
  DxfSizeNameGet(size, name);
  return name[0] != 0 ? std::string(name) : std::to_string(size);
}

// Numbers the elements of run.elements from 1 by their distance from a far corner at the lower
// left. Each round searches the whole list for the next one among those still without a number,
// and the nearer end of an element counts.
void AamaElementsOrder(ExportRun& run) {
  auto& list = run.elements;
  for (auto& e : list) e.order = 0;
  const PointF corner{kOrderCorner, kOrderCorner};
  for (int16_t next = 1;; ++next) {
    float best = kOrderNone, tie = kOrderNone;
    DxfExportElement* candidate = nullptr;
    for (auto& e : list) {
      if (e.element == 0 || e.order != 0) continue;
      const float d1 = std::hypot(e.summary[0] - corner.x, e.summary[1] - corner.y);
      // An element with a single point has no second end; the large value keeps that end from
      // being the nearer one.
      const float d2 = std::fabs(e.summary[2] - kDxfUnset) < 0.001f
                           ? kOrderNone
                           : std::hypot(e.summary[2] - corner.x, e.summary[3] - corner.y);
      const float near = std::min(d1, d2), far = d1 <= d2 ? d2 : d1;
      if (std::fabs(near - best) < kOrderTie) {
        if (far < tie) {
          candidate = &e;
          tie = far;
        }
      } else if (near < best) {
        best = near;
        candidate = &e;
        tie = kOrderNone;
      }
    }
    // No element is left to number. This is the only way out of the loop.
    if (candidate == nullptr) return;
    candidate->order = next;
  }
}

// Prepares one piece at a time and writes its blocks size by size. Preparing leaves each size's
// element list in the work file, and the list is read back just before blockWrite needs it. The
// work file must therefore be open before.
void DxfBlocksSectionWrite(ExportRun& run, const char* progressKey,
                           void (*blockWrite)(ExportRun& run, int16_t piece, int16_t size)) {
  ExchangeState& s = Exchange();
  const int16_t current = store::DrawAttrsCurrent().size;
  DxfTextGroupWrite(0, "SECTION");
  DxfTextGroupWrite(2, "BLOCKS");
  const std::string label = ExchangeLine(progressKey, 1), text = ExchangeLine(progressKey, 2);
  const std::vector<int16_t> sizes = DxfExportSizes(run.work);
  for (int16_t piece = 1; piece <= s.frameCount; ++piece) {
    run.frame = piece;
    DxfPieceShow(kPieceShowBox, piece, run.work);
    DxfProgressShow(label.c_str(), piece, s.frameCount, text.c_str());
    // A piece that cannot be collected is left out with all its sizes; the other pieces are still
    // written.
    if (DxfPieceExportPrepare(run, piece) != 0) continue;
    for (const int16_t size : sizes) {
      store::DrawSizeSet(size);
      run.frame = piece;
      // A failed read may leave a partial list, and blockWrite is to see an empty one instead.
      if (DxfExportWorkFile(run, kWorkRead, size) != 0) run.elements.clear();
      blockWrite(run, piece, size);
      DxfPieceFrameDraw(piece, kFrameWrittenColour);
    }
  }
  DxfTextGroupWrite(0, "ENDSEC");
  // The loops and the collection change the current draw size; the one found at the start is put
  // back.
  store::DrawSizeSet(current);
}

// Returns a pointer into the shared exchange state, or nullptr when the table is full. The piece
// number must be a valid frame index.
DxfBlockRecord* DxfBlockAppend(const std::string& block, int16_t piece, const std::string& size) {
  ExchangeState& s = Exchange();
  if (s.blockCount >= kDxfBlockMax) return nullptr;
  // The count goes up first, so the blocks are held from index 1.
  DxfBlockRecord& b = s.blocks[static_cast<size_t>(++s.blockCount)];
  b = DxfBlockRecord{};
  DxfTextCopy(b.blockName, block.c_str());
  DxfTextCopy(b.pieceName, s.frames[static_cast<size_t>(piece)].texts[0]);
  DxfTextCopy(b.sizeName, size.c_str());
  b.frame = piece;
  return &b;
}

// Only opens the block. The DXF format wants its entities and an ENDBLK to follow, which is left
// to the caller. The base point is the origin, so an INSERT puts the block's own zero at its
// insertion point.
void DxfBlockBegin(const std::string& name) {
  DxfTextGroupWrite(0, "BLOCK");
  DxfLayerWrite(0);
  DxfTextGroupWrite(2, name.c_str());
  DxfIntGroupWrite(70, 64);
  DxfRealGroupWrite(10, 0.0);
  DxfRealGroupWrite(20, 0.0);
}

// The position is converted by DxfLengthScale here, so it is passed in drawing units.
void DxfInsertWrite(const ExportRun& run, const char* name, float x, float y) {
  DxfTextGroupWrite(0, "INSERT");
  DxfLayerWrite(kHeaderLayer);
  DxfTextGroupWrite(2, name);
  DxfRealGroupWrite(50, 0.0);
  DxfRealGroupWrite(10, DxfLengthScale(run, x));
  DxfRealGroupWrite(20, DxfLengthScale(run, y));
}

// Opens the ENTITIES section and leaves it open, so the caller adds further entities and the
// ENDSEC. The texts start at the lower left of the first frame and go upwards by 0.3 each: the
// third stands 0.6 above the first.
void DxfHeaderTextsWrite(ExportRun& run, const std::vector<std::string>& texts) {
  run.frame = 1;
  const DxfPieceFrame& f = Exchange().frames[1];
  DxfTextGroupWrite(0, "SECTION");
  DxfTextGroupWrite(2, "ENTITIES");
  for (size_t k = 0; k < texts.size(); ++k)
    DxfTextEntityWrite(run, kHeaderLayer, f.box[0], f.box[1] + kHeaderPitch * static_cast<float>(k),
                       kHeaderHeight, 0.0, texts[k].c_str(), "STANDARD");
}

void DxfPieceShow(int16_t mode, int16_t piece, const DxfExportWork& w) {
  const DxfPieceFrame& f = Exchange().frames[static_cast<size_t>(piece)];
  float box[4] = {f.box[0], f.box[1], f.box[2], f.box[3]};
  // The share is added at the top only: a box from 0 to 50 in height is shown up to 54.
  if (mode == kPieceShowTaller) box[3] += (box[3] - box[1]) * kShowTaller;
  float scale = 0.0f;
  display::ViewBoxAccess(display::kBoxSet, kFirstView, box, &scale);
  display::ViewSelect(kFirstView);
  bool first = true;
  for (const int16_t size : DxfExportSizes(w)) {
    // The first size replaces what the view showed, and the others are added to it.
    display::ViewSizesShow(first ? display::kSizesShowOnly : display::kSizesShowAlso, kFirstView,
                           size, size);
    first = false;
  }
  display::ViewRedraw(display::kRedrawAsIs, kFirstView, nullptr, 0.0f);
  // Drawn after the redraw, which would otherwise paint over the frame.
  DxfPieceFrameDraw(piece, kShowFrameColour);
}

void DxfPieceFrameDraw(int16_t piece, int16_t colour) {
  const DxfPieceFrame& f = Exchange().frames[static_cast<size_t>(piece)];
  const PointF corners[2] = {{f.box[0], f.box[1]}, {f.box[2], f.box[3]}};
  display::BoxFrameDraw(corners, colour);
}

// Puts a short mark into the drawing at the lower left of the current frame. It needs run.frame,
// and without a valid frame it does nothing.
void DxfErrorTextMake(ExportRun& run, const std::string& message) {
  const ExchangeState& s = Exchange();
  if (run.frame < 1 || run.frame > s.frameCount) return;
  const DxfPieceFrame& f = s.frames[static_cast<size_t>(run.frame)];
  // Only the first word is used; a message without a space is taken whole. It is cut to 40
  // characters, so with the prefix the text has at most 44.
  std::string word = message.substr(0, message.find(' '));
  if (word.size() > kErrTextMax) word.resize(kErrTextMax);
  const std::string text = "Err:" + word;
  float rec[store::kElementRecFloats] = {f.box[0], f.box[1], kErrTextHeight, kErrTextHeight,
                                         kErrTextHeight};
  int16_t aux[store::kElementAuxShorts] = {0, 1, 1, 1};
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), 255));
  aux[4] = length;
  // The characters are packed as bytes, two to a short, behind their count in aux[4].
  std::memcpy(aux + 5, text.data(), static_cast<size_t>(length));
  int16_t attrs[store::kAttrCount] = {};
  // The mark belongs to the size being drawn at the moment, so the size has to be set before the
  // error is reported.
  attrs[store::kAttrSize] = store::DrawAttrsCurrent().size;
  attrs[store::kAttrColour] = kErrColour;
  attrs[store::kAttrPenKind] = 1;
  attrs[store::kAttrLineKind] = 1;
  int16_t made = 0;
  // Only a text that was really stored is remembered, because DxfErrorTextsRemove deletes by these
  // numbers.
  if (store::ElementStore(1, store::kKindText, attrs, rec, aux, &made) == 0 && made > 0)
    run.errorTexts.push_back(made);
}

// Has to run before DxfExportCollectReset if the texts are to leave the drawing, because that one
// empties the list without deleting them.
void DxfErrorTextsRemove(ExportRun& run) {
  for (const int16_t n : run.errorTexts) store::ElementDelete(1, n);
  run.errorTexts.clear();
}

namespace {

// Whether the element's geometry lies inside the box: its points, an arc's
// points along it, a curve's expansion (the stored extent of an arc is its
// whole circle's).
bool Inside(const ElementRead& e, const float* box) {
  std::vector<PointF> pts;
  const auto* g = reinterpret_cast<const PointF*>(e.rec.data());
  switch (e.kind) {
    case store::kKindPoint:
    case store::kKindText: pts = {g[0]}; break;
    case store::kKindLine: pts = {g[0], g[1]}; break;
    case store::kKindNotchMark:
    case store::kKindCompositeMark: pts = {g[0], g[1], g[2]}; break;
    // The arc is followed along its points, so that a short arc of a large circle is not refused
    // because of the rest of the circle.
    case store::kKindArc: {
      static PointF dense[geometry::kCurveExpandCapacity];
      PointF none{geometry::kNoOrientX, 0.0f};
      int n = 0;
      if (geometry::ElementPointsMake(geometry::kPointsArcDense, g, 0, none, dense,
                                      geometry::kCurveExpandCapacity, n) == 0)
        pts.assign(dense, dense + n);
      break;
    }
    default: pts = ElementPoints(e); break;
  }
  // An element whose points cannot be made counts as outside.
  if (pts.empty()) return false;
  // One point outside is enough to refuse the element; an element that crosses the frame belongs
  // to no piece.
  for (const PointF p : pts)
    if (p.x < box[0] - kBoxSlack || p.y < box[1] - kBoxSlack || p.x > box[2] + kBoxSlack ||
        p.y > box[3] + kBoxSlack)
      return false;
  return true;
}

// The two failures lead to different messages. An empty list is reported as kCollectFailed, too.
enum CollectEnd : int16_t { kCollected = 0, kCollectFailed = 1, kCollectTooMany = 2 };

// The element list and the notch list of the piece in the size.
int16_t ElementsCollect(ExportRun& run, const DxfPieceFrame& frame, int16_t size) {
  // Gathers the size's elements inside the frame, gives each a class and a summary of its ends,
  // and fills the notch list on the way. The class decides what the contour search may use: only
  // kClassPlain takes part in it. The notches are appended, so the caller empties their list
  // first.
  std::vector<DxfExportElement>& elements = run.elements;
  std::vector<DxfNotchEntry>& notches = run.notches;
  elements.clear();
  const float small = kSmallElement * Unit();
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0, elementSize = 0, master = 0;
    // Size and kind are tested first, which spares the full read for elements that do not matter.
    if (store::ElementKindOf(n, &kind, &elementSize, &master) != 0 || elementSize != size) continue;
    if (kind != store::kKindPoint && kind != store::kKindLine && kind != store::kKindArc &&
        kind != store::kKindCurve && kind != store::kKindText && kind != store::kKindNotchMark &&
        kind != store::kKindCompositeMark)
      continue;
    ElementRead e;
    if (!Read(sc, n, &e) || !Inside(e, frame.box)) continue;
    const auto* g = reinterpret_cast<const PointF*>(e.rec.data());
    DxfExportElement r;
    r.element = n;
    int16_t owner = 0, ownerRecord = 0;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &owner);
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwner, &ownerRecord);
    // Returns false when the notch table is full; each caller then gives up the whole collection
    // instead of losing a notch.
    auto notchAdd = [&](PointF p, PointF q) {
      if (static_cast<int>(notches.size()) >= kDxfNotchEntryMax) return false;
      DxfNotchEntry ne;
      ne.p = p;
      ne.q = q;
      ne.element = n;
      notches.push_back(ne);
      return true;
    };
    bool classed = false;
    switch (kind) {
      case store::kKindPoint:
        r.summary[0] = g[0].x;
        r.summary[1] = g[0].y;
        // The unset value tells later code that there is no second end.
        r.summary[2] = r.summary[3] = kDxfUnset;
        break;
      case store::kKindLine:
        // Inside the switch, continue goes on with the next element, so a tiny line is not
        // recorded at all.
        if (Dist(g[0], g[1]) < small) continue;
        std::copy(e.rec.begin(), e.rec.begin() + 4, r.summary);
        break;
      case store::kKindArc: {
        const geometry::ArcRec a{e.rec[0], e.rec[1], e.rec[2], e.rec[3], e.rec[4]};
        // The drill mark is handled before the end points are worked out, because a circle has no
        // useful ends.
        if (owner == kOwnerDrill) {
          // A drill mark drawn as a circle stands at its centre.
          r.summary[0] = a.cx;
          r.summary[1] = a.cy;
          r.summary[2] = r.summary[3] = kDxfUnset;
          break;
        }
        // The angles are in degrees. For centre (1,1), radius 2 and start 0 the first end is
        // (3,1).
        const double s = a.start * std::numbers::pi / 180.0, t = a.end * std::numbers::pi / 180.0;
        r.summary[0] = static_cast<float>(a.cx + a.radius * std::cos(s));
        r.summary[1] = static_cast<float>(a.cy + a.radius * std::sin(s));
        r.summary[2] = static_cast<float>(a.cx + a.radius * std::cos(t));
        r.summary[3] = static_cast<float>(a.cy + a.radius * std::sin(t));
        break;
      }
      case store::kKindCurve: {
        // Measured by the diagonal of the extent rather than by the distance of the ends, so that
        // a curve which closes on itself is not taken for a tiny one.
        if (std::hypot(e.extent[2] - e.extent[0], e.extent[3] - e.extent[1]) < small) continue;
        // Expanded for the sake of its two ends, so that the summary agrees with the points
        // DxfChainPoints will produce.
        const std::vector<PointF> pts = ElementPoints(e);
        if (pts.size() < 2) continue;
        r.summary[0] = pts.front().x;
        r.summary[1] = pts.front().y;
        r.summary[2] = pts.back().x;
        r.summary[3] = pts.back().y;
        break;
      }
      case store::kKindText:
        r.summary[0] = r.summary[2] = g[0].x;
        r.summary[1] = r.summary[3] = g[0].y;
        r.cls = kClassText;
        classed = true;
        break;
      case store::kKindNotchMark:
      case store::kKindCompositeMark:
        // The mark's first line runs from its outer end to the outline point.
        if (!notchAdd(g[1], g[0])) return kCollectTooMany;
        if (kind == store::kKindCompositeMark && e.aux0 == 1 && !notchAdd(g[3], g[2]))
          return kCollectTooMany;
        std::copy(e.rec.begin(), e.rec.begin() + 4, r.summary);
        r.cls = kClassMark;
        classed = true;
        break;
      default: continue;
    }
    if (!classed) {
      // A line of this owner is a notch and joins the notch list. Other kinds of this owner give
      // no notch and are only kept out of the contour search.
      if (owner == kOwnerNotchLine) {
        if (kind == store::kKindLine) {
          if (!notchAdd(g[0], g[1])) return kCollectTooMany;
          r.cls = kClassMark;
        } else {
          r.cls = kClassUsed;
        }
      } else if (owner == kOwnerGrain || owner == kOwnerDrill || owner == kOwnerTen) {
        // With an owner record set the element is put aside as used; without one its class is the
        // owner code itself.
        r.cls = ownerRecord == 0 ? owner : int16_t{kClassUsed};
      } else if (owner == kOwnerEleven) {
        // Only whether the thousands part is set matters to the writers; the
        // owner record itself would overflow the 16-bit class past 32.
        r.cls = static_cast<int16_t>(kOwnerEleven +
                                     kClassOwnerStep * std::clamp<int>(ownerRecord, 0, kOwnerMax));
      } else {
        r.cls = kClassPlain;
      }
      // A single point cannot be part of a contour, so it must not stay plain.
      if (kind == store::kKindPoint && r.cls == kClassPlain) r.cls = kClassUsed;
    }
    if (static_cast<int>(elements.size()) >= kExportElementMax) return kCollectTooMany;
    elements.push_back(r);
  }
  return elements.empty() ? kCollectFailed : kCollected;
}

std::vector<int16_t> PlainElements(const std::vector<DxfExportElement>& elements) {
  std::vector<int16_t> out;
  for (const DxfExportElement& e : elements)
    if (e.cls == kClassPlain) out.push_back(e.element);
  return out;
}

// Takes the elements of a found contour out of the search, so that the next search finds another
// one. The numbers in the contour are signed and are compared without the sign.
void MarkUsed(std::vector<DxfExportElement>& elements, const std::vector<int16_t>& contour) {
  for (const int16_t c : contour)
    for (DxfExportElement& e : elements)
      if (e.element == std::abs(c)) e.cls = kClassUsed;
}

// A closed contour among the plain elements, from the one nearest the
// lower left: its signed elements in walking order, empty when none.
std::vector<int16_t> ClosedContourFind(std::vector<DxfExportElement>& elements) {
  std::vector<int16_t> numbers = PlainElements(elements);
  if (numbers.empty()) return {};
  geometry::ContourTrace trace;
  if (geometry::ContourSegmentsGather(trace, geometry::kGatherNumbers, store::ValueHandle{},
                                      numbers.data(), static_cast<int>(numbers.size())) <= 0)
    return {};
  const store::ValueHandle start = geometry::PointValueMake(-kDxfUnset, -kDxfUnset);
  const int16_t walked = geometry::ContourWalk(trace, 0, 0, start, nullptr);
  // No closed contour could be walked. Nothing has been marked, so the elements stay available.
  if (walked != 0) {
    ui::BeepSound();
    return {};
  }
  std::vector<int16_t> out;
  const auto& segs = trace.table.segments;
  // A code is a segment's position counted from 1, negative when it is walked backwards: -3 is
  // segment 2 of the table, and its element number is returned negative.
  for (const int16_t code : trace.path.codes) {
    const size_t i = static_cast<size_t>(std::abs(code) - 1);
    if (i >= segs.size()) continue;
    out.push_back(static_cast<int16_t>(code < 0 ? -segs[i].element : segs[i].element));
  }
  // This is what lets a second call find the inner contour once the outer one is taken.
  MarkUsed(elements, out);
  return out;
}

// The next open chain among the plain elements not used: from the element
// end nearest start, joined end to end as far as it goes.
std::vector<int16_t> OpenChainFind(std::vector<DxfExportElement>& elements, PointF start) {
  struct Piece {
    int16_t element;
    PointF a, b;
  };
  std::vector<Piece> free;
  // Works on the ends kept in the summaries and needs no further read of the elements.
  for (const DxfExportElement& e : elements)
    if (e.cls == kClassPlain)
      free.push_back({e.element, {e.summary[0], e.summary[1]}, {e.summary[2], e.summary[3]}});
  if (free.empty()) return {};
  size_t best = 0;
  bool fromA = true;
  double nearest = 1e30;
  for (size_t i = 0; i < free.size(); ++i) {
    const double da = Dist(free[i].a, start), db = Dist(free[i].b, start);
    // Both ends compete, and the one that wins also fixes the direction in which the chain sets
    // out.
    if (da < nearest) nearest = da, best = i, fromA = true;
    if (db < nearest) nearest = db, best = i, fromA = false;
  }
  std::vector<int16_t> out;
  std::vector<bool> taken(free.size(), false);
  // The lower limit keeps ends that differ by rounding joined, even if the set tolerance is 0.
  const float join = std::max(store::JoinTolerance(), 0.001f);
  size_t at = best;
  bool forward = fromA;
  // Grows the chain at its far end only. The first free element in list order with an end within
  // the tolerance is taken, not the nearest one. The loop ends because each round takes one more
  // element.
  for (;;) {
    taken[at] = true;
    out.push_back(forward ? free[at].element : static_cast<int16_t>(-free[at].element));
    const PointF end = forward ? free[at].b : free[at].a;
    bool found = false;
    for (size_t i = 0; i < free.size() && !found; ++i) {
      if (taken[i]) continue;
      if (Dist(free[i].a, end) < join)
        at = i, forward = true, found = true;
      else if (Dist(free[i].b, end) < join)
        at = i, forward = false, found = true;
    }
    if (!found) break;
  }
  // At least one element is marked by each successful call, which is why InternalLinesStore comes
  // to an end.
  MarkUsed(elements, out);
  return out;
}

// The chain start of a traced contour: the first element's own start, or
// its end when walked backwards.
PointF ChainStart(const std::vector<DxfExportElement>& elements,
                  const std::vector<int16_t>& contour) {
  // The contour must not be empty, and the callers make sure of it. An element that is not in the
  // list gives the origin.
  for (const DxfExportElement& e : elements)
    if (e.element == std::abs(contour.front()))
      return contour.front() < 0 ? PointF{e.summary[2], e.summary[3]}
                                 : PointF{e.summary[0], e.summary[1]};
  return {};
}

// Appends the vertex table under its header to the size's table.
int16_t ContourStore(ExportRun& run, int16_t size, int16_t cls, size_t elements) {
  const std::vector<DxfPointRecord>& v = run.vertices;
  auto& t = run.sizePoints[static_cast<size_t>(size)];
  // The 2 stands for the header and for the closing record that DxfPieceExportPrepare appends
  // later without a test of its own.
  if (t.size() + v.size() + 2 > static_cast<size_t>(kDxfPointMax)) return 1;
  DxfPointRecord header;
  // Class and element count in one number: 12 elements of class 2 give 212. The count stops at 99
  // so that it cannot run into the class, which makes longer contours look alike in this code.
  header.kind = static_cast<int16_t>(std::min<size_t>(elements, 99) + 100 * cls);
  header.notch = static_cast<int16_t>(v.size());
  header.fifth = v.empty() ? int16_t{0} : v.front().fifth;
  t.push_back(header);
  t.insert(t.end(), v.begin(), v.end());
  return 0;
}

}  // namespace

// Builds the element list, the notch list and the contour tables of one piece in one size. Plain
// elements that no contour used remain in run.elements for the internal lines, so
// InternalLinesStore has to follow before another size is collected.
int16_t DxfPieceSizeCollect(ExportRun& run, int16_t piece, int16_t size) {
  ExchangeState& s = Exchange();
  if (piece < 1 || piece > s.frameCount) return 1;
  run.frame = piece;
  const DxfPieceFrame& frame = s.frames[static_cast<size_t>(piece)];
  // Set before anything can fail, because the error text takes its size from the current draw
  // attributes.
  store::DrawSizeSet(size);
  // ElementsCollect and ContourStore append, so both lists must be empty. The notches are kept
  // through all chains of the size, with their placed marks.
  run.notches.clear();
  run.sizePoints[static_cast<size_t>(size)].clear();
  const int16_t collected = ElementsCollect(run, frame, size);
  if (collected == kCollectTooMany) {
    SizeFails(run, "de_limit1", size);
    return 1;
  }
  if (collected != kCollected) {
    SizeFails(run, "de_wpick1", size);
    return 1;
  }
  const DxfExportParams& p = run.work.params;
  std::vector<int16_t> outer, inner;
  // Holds the message key of the contour that was not found; it is reported once, after the
  // switch.
  const char* missing = nullptr;
  switch (p.contours) {
    case kContoursOuterInner:
      // The outer contour has to be searched first: its elements are then marked as used, and the
      // second search can only find a different one.
      outer = ClosedContourFind(run.elements);
      if (outer.empty())
        missing = "de_wpick1";
      else {
        // A piece without an inner line (one drawn without seam
        // allowance) goes out with its outline as both contours.
        inner = ClosedContourFind(run.elements);
        if (inner.empty()) inner = outer;
      }
      break;
    case kContoursShared:
      outer = ClosedContourFind(run.elements);
      inner = outer;
      if (outer.empty()) missing = "de_wpick1";
      break;
    case kContoursOuter:
      outer = ClosedContourFind(run.elements);
      if (outer.empty()) missing = "de_wpick1";
      break;
    case kContoursInner:
      inner = ClosedContourFind(run.elements);
      if (inner.empty()) missing = "de_wpick2";
      break;
    // With another setting no contour is stored, and all plain elements are left to the internal
    // lines.
    default: return 0;
  }
  if (missing != nullptr) {
    SizeFails(run, missing, size);
    return 1;
  }
  // The order is the same for every size, so that the tables can be compared header by header.
  const std::pair<int16_t, const std::vector<int16_t>*> contours[2] = {{kContourOuter, &outer},
                                                                       {kContourInner, &inner}};
  for (const auto& [cls, list] : contours) {
    if (list->empty()) continue;
    run.vertices.clear();
    const DxfChain chain = DxfChainPoints(*list, ChainStart(run.elements, *list));
    // Only the full table is a failure. An empty chain is still stored, as a header with 0
    // vertices.
    if (DxfGradePointsPlace(run, cls, chain) == 2 ||
        ContourStore(run, size, cls, list->size()) != 0) {
      SizeFails(run, "de_limit1", size);
      return 1;
    }
  }
  return 0;
}

namespace {

// The internal lines of the size, traced from a start outside the frame.
int16_t InternalLinesStore(ExportRun& run, int16_t piece, int16_t size, int attempt) {
  const DxfPieceFrame& f = Exchange().frames[static_cast<size_t>(piece)];
  const float w = f.box[2] - f.box[0], h = f.box[3] - f.box[1], s = w + h;
  // For a frame from (0,0) to (30,20) s is 50 and the starts are (-500,-50), (-500,70) and
  // (530,-20). Another start can change which chain is found first and from which end it is
  // walked, which gives the sizes another chance to agree.
  const PointF starts[3] = {{f.box[0] - 10 * s, f.box[1] - s},
                            {f.box[0] - 10 * s, f.box[3] + s},
                            {f.box[2] + 10 * s, f.box[1] - h}};
  const PointF start = starts[std::clamp(attempt, 1, 3) - 1];
  // Each round takes one chain, until no plain element is left.
  for (;;) {
    const std::vector<int16_t> line = OpenChainFind(run.elements, start);
    if (line.empty()) return 0;
    run.vertices.clear();
    const DxfChain chain = DxfChainPoints(line, ChainStart(run.elements, line));
    if (DxfGradePointsPlace(run, kContourInternal, chain) == 2 ||
        ContourStore(run, size, kContourInternal, line.size()) != 0)
      return 1;
  }
}

void Warn(ExportRun& run, const char* key) {
  const std::string text = ExchangeLine(key, 1);
  DxfErrorTextMake(run, text);
  Tell(text, ExchangeLine(key, 2));
}

}  // namespace

// Collects all sizes of the piece, writes their element lists to the work file and makes their
// point tables correspond. Returns 1 only if a size could not be collected or stored. Sizes that
// do not correspond lead at most to a warning, and the piece is still exported.
int16_t DxfPieceExportPrepare(ExportRun& run, int16_t piece) {
  const std::vector<int16_t> sizes = DxfExportSizes(run.work);
  const int attempts = run.work.variant == kVariantTiip ? 1 : 3;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    // Each attempt starts from empty tables, because the matching before it may have padded them.
    DxfSizePointsClear(run);
    int failed = 0;
    for (const int16_t size : sizes) {
      if (DxfPieceSizeCollect(run, piece, size) != 0) {
        // The remaining sizes are still tried, so that every size that fails gets its message.
        ++failed;
        continue;
      }
      if (InternalLinesStore(run, piece, size, attempt) != 0) {
        SizeFails(run, "de_limit1", size);
        ++failed;
        continue;
      }
      // The empty record whose kind 0 tells DxfGradePointsMatch that the table ends.
      run.sizePoints[static_cast<size_t>(size)].push_back(
          DxfPointRecord{0, 0, 0, 0, 0, 0, 0, 0, {}});
      // Written after the contour search, so the file holds the final classes with the used
      // elements marked.
      if (DxfExportWorkFile(run, kWorkWrite, size) != 0) {
        SizeFails(run, "de_limit1", size);
        ++failed;
      }
    }
    if (failed != 0) return 1;
    const int16_t match = DxfGradePointsMatch(run, sizes);
    if (match == kMatchDone) return 0;
    // The contours agree but their grade points do not. Another start for the internal lines is
    // not tried for this.
    if (match == kMatchGradePoints) {
      Warn(run, "de_gnpnt2");
      return 0;
    }
  }
  // Reached when the contours still differ after the last attempt. Unlike the grade point warning,
  // this one can be switched off.
  if (run.work.params.warnings != kWarningsNone) Warn(run, "de_gnpnt1");
  return 0;
}

// Brings the run back to its empty state. The work file is closed but not removed, as kWorkClose
// would do, and error texts already in the drawing stay there.
void DxfExportCollectReset(ExportRun& run) {
  run.errorTexts.clear();
  run.vertices.clear();
  run.notches.clear();
  run.elements.clear();
  DxfSizePointsClear(run);
  if (run.workFile != platform::kNoFileHandle) platform::FileCloseHandle(run.workFile);
  run.workFile = platform::kNoFileHandle;
}

}  // namespace exchange
