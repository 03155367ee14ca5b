// Dimension lines; see dimension_lines.h.
#include "editing/dimensions/dimension_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "plot/decor/outline_combine.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"

namespace editing {

namespace {

using geometry::PointF;

// Turns two or three points and the settings into the segments and text of a dimension, then
// stores them as elements. The building half is plain geometry: DimensionBuild clears the result
// and picks the builder for the type, which appends points whose consecutive pairs are segments.
// DimensionMake is the half that touches the store: it reads the values, builds, and only after
// success stores the text and then the combined segments. The builders may leave segments without
// length; DimensionMake drops them before storing.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr float kSameDirection = 0.0001f;  // points closer than this give no direction
constexpr float kSegmentMin = 0.001f;      // shorter segments are left out
constexpr float kRadiusMin = 0.01f;
constexpr float kArrowTurn = 15.0f;  // degrees of each barb
// The jog angle per unit of text height over the shortened radius, as the
// dimensions have always been drawn (180 / 3.1415, not 180 / pi).
constexpr double kJogDegrees = 57.29746936176985;

// The unit direction from a to b; `otherwise` when they nearly coincide.
void Direction(PointF a, PointF b, double& ux, double& uy, double ox = 0, double oy = 0) {
  const double d = geometry::PointDistanceD(a, b);
  if (d < kSameDirection) {
    ux = ox;
    uy = oy;
    return;
  }
  ux = (double(b.x) - a.x) / d;
  uy = (double(b.y) - a.y) / d;
}

PointF Along(PointF p, double ux, double uy, double d) {
  return {static_cast<float>(p.x + ux * d), static_cast<float>(p.y + uy * d)};
}

PointF Turned(PointF p, PointF about, double degrees) {
  const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
  const double dx = double(p.x) - about.x, dy = double(p.y) - about.y;
  return {static_cast<float>(about.x + dx * c - dy * s),
          static_cast<float>(about.y + dx * s + dy * c)};
}

// An arrow head whose direction towards the other end is given.
void ArrowAlong(PointF t, double ux, double uy, float size, PointF out[4]) {
  const PointF r = Along(t, ux, uy, size);
  out[0] = Turned(r, t, kArrowTurn);
  out[1] = t;
  out[2] = Turned(r, t, -kArrowTurn);
  out[3] = t;
}

// Points past the fourteenth are dropped silently. The length dimensions fill the array exactly,
// with 2 for the line, 4 for the extensions and 8 for the heads, so another segment there needs a
// larger kDimensionPointsMax.
void Add(DimensionBuilt& out, PointF p) {
  if (out.count < kDimensionPointsMax) out.points[out.count++] = p;
}

// Drops p at right angles onto the line through `on`; the direction must have unit length. With p
// (3, 7), on (0, 2) and direction (1, 0), t is 3 and the foot (3, 2).
PointF Foot(PointF p, PointF on, double ux, double uy) {
  const double t = (double(p.x) - on.x) * ux + (double(p.y) - on.y) * uy;
  return Along(on, ux, uy, t);
}

int16_t LengthBuild(int16_t type, PointF p1, PointF p2, PointF position, const DimensionSettings& s,
                    DimensionBuilt& out) {
  double ux = 1, uy = 0;
  float measured = std::fabs(p1.x - p2.x);
  if (type == 2) {
    ux = 0;
    uy = 1;
    measured = std::fabs(p1.y - p2.y);
  } else if (type == 3) {
    if (geometry::PointDistanceD(p1, p2) < kSameDirection) return 1;
    Direction(p1, p2, ux, uy);
    measured = static_cast<float>(geometry::PointDistanceD(p1, p2));
  }
  PointF d1 = Foot(p1, position, ux, uy);
  PointF d2 = Foot(p2, position, ux, uy);
  // An extension line begins secondGap off the measured point and runs firstGap past the dimension
  // line: p1 (0, 0), d1 (0, 10) and gaps of 0.5 give (0, 0.5) to (0, 10.5). If the point already
  // lies on the dimension line, both fallbacks are that spot and the segment has no length.
  const PointF ext1[2] = {DimensionOffsetPoint(p1, d1, s.secondGap, p1),
                          DimensionOffsetPoint(p1, d1, s.firstGap, d1)};
  const PointF ext2[2] = {DimensionOffsetPoint(p2, d2, s.secondGap, p2),
                          DimensionOffsetPoint(p2, d2, s.firstGap, d2)};
  // From each end towards the other; when both ends fall on one point (no
  // length) the reference direction keeps the heads apart.
  double ax = 0, ay = 0, bx = 0, by = 0;
  Direction(d1, d2, ax, ay, ux, uy);
  Direction(d2, d1, bx, by, -ux, -uy);
  PointF head1[4], head2[4];
  if (measured >= s.outsideLimit) {
    ArrowAlong(d1, ax, ay, s.arrowSize, head1);
    ArrowAlong(d2, bx, by, s.arrowSize, head2);
  } else {
    // A measure below the limit has its heads outside, pointing inwards, and its line lengthened
    // by two arrow sizes at each end. With feet at x 0 and 3, a limit of 5 and size 1, the line
    // runs from -2 to 5. The heads are made first, as their tips must stay on the feet.
    ArrowAlong(d1, ax, ay, -s.arrowSize, head1);
    ArrowAlong(d2, bx, by, -s.arrowSize, head2);
    d1 = Along(d1, ax, ay, -2.0 * s.arrowSize);
    d2 = Along(d2, bx, by, -2.0 * s.arrowSize);
  }
  DimensionTextMake(1, d1, d2, measured, {}, s, out);
  Add(out, d1);
  Add(out, d2);
  for (PointF p : ext1) Add(out, p);
  for (PointF p : ext2) Add(out, p);
  for (PointF p : head1) Add(out, p);
  for (PointF p : head2) Add(out, p);
  return 0;
}

int16_t RadiusBuild(PointF c, PointF q, const DimensionSettings& s, DimensionBuilt& out) {
  const double r = geometry::PointDistanceD(c, q);
  // Written as a negation so that a NaN radius is refused too.
  if (!(r >= kRadiusMin)) return 1;
  double ux = 0, uy = 0;  // from Q towards C
  Direction(q, c, ux, uy);
  PointF head[4];
  const float k = s.type4Limit;
  if (r < k) {
    Add(out, c);
    Add(out, q);
    ArrowAlong(q, ux, uy, s.arrowSize, head);
    for (PointF p : head) Add(out, p);
    DimensionTextMake(2, c, q, static_cast<float>(r), {}, s, out);
    return 0;
  }
  // A long radius is shortened: its inner part is turned aside by the text
  // height and joined to the outer part by a jog.
  const double theta = s.textHeight / (r - k / 2.0) * kJogDegrees;
  const PointF g0 = Turned(Along(q, ux, uy, k), c, theta);
  double gx = 0, gy = 0;
  // When r equals k, g0 falls on the centre and gives no direction; the fallback then points from
  // C to Q.
  Direction(c, g0, gx, gy, -ux, -uy);
  // g1 reaches 0.8 text heights past the radius of j, so the jog runs slightly back: with r 100, k
  // 30 and text height 1, g1 is 85.8 from the centre and j 85.
  const PointF g1 = Along(g0, gx, gy, k / 2.0 + 0.8 * s.textHeight);
  const PointF j = Along(q, ux, uy, k / 2.0);
  for (PointF p : {g0, g1, g1, j, j, q}) Add(out, p);
  DimensionArrowMake(q, j, s.arrowSize, head);
  for (PointF p : head) Add(out, p);
  DimensionTextMake(2, j, q, static_cast<float>(r), {}, s, out);
  return 0;
}

void LeaderBuild(const PointF* p, const std::string& text, const DimensionSettings& s,
                 DimensionBuilt& out) {
  const PointF a = p[0], b = p[1], c = p[2];
  // The shoulder is level: horizontal when the end lies more to the side
  // than above or below the bend, else vertical.
  const PointF shoulder =
      std::fabs(b.x - c.x) > std::fabs(b.y - c.y) ? PointF{c.x, b.y} : PointF{b.x, c.y};
  for (PointF q : {a, b, b, shoulder}) Add(out, q);
  PointF head[4];
  DimensionArrowMake(a, b, s.arrowSize, head);
  for (PointF q : head) Add(out, q);
  DimensionTextMake(3, b, shoulder, 0, text, s, out);
}

}  // namespace

PointF DimensionOffsetPoint(PointF a, PointF b, float d, PointF s) {
  if (geometry::PointDistanceD(a, b) < kSameDirection) return s;
  double ux = 0, uy = 0;
  Direction(a, b, ux, uy);
  return Along(s, ux, uy, d);
}

void DimensionArrowMake(PointF t, PointF b, float size, PointF out[4]) {
  double ux = 0, uy = 0;
  // With T and B together the direction is (0, 0), all four points fall on T and DimensionMake
  // leaves both barbs out.
  Direction(t, b, ux, uy);
  ArrowAlong(t, ux, uy, size, out);
}

std::string DimensionValueFormat(float value, float decimals) {
  // The inner clamp keeps the cast within the range of int, the outer one sets the limits: 2.9
  // gives 2, 7 gives 3, -0.5 gives 0.
  const int places =
      std::isfinite(decimals)
          ? std::clamp(static_cast<int>(std::trunc(std::clamp(decimals, -1.0f, 4.0f))), 0, 3)
          : 0;
  char buffer[64] = {};
  std::snprintf(buffer, sizeof buffer, "%20.*f", places, static_cast<double>(value));
  std::string out;
  for (const char* c = buffer; *c != 0; ++c)
    if (*c != ' ') out += *c;
  return out;
}

void DimensionTextMake(int16_t mode, PointF p1, PointF p2, float value, const std::string& text,
                       const DimensionSettings& s, DimensionBuilt& out) {
  if (mode == 3) {
    out.text = text.substr(0, kDimensionTextMax);
  } else {
    out.text = DimensionValueFormat(value, s.decimals);
    if (mode == 2 && s.flag == 1) out.text = "R" + out.text;
    if (mode == 2 && s.flag == 2) out.text += "R";
  }
  double angle = std::atan2(double(p2.y) - p1.y, double(p2.x) - p1.x) / kDegree;
  if (geometry::PointDistanceD(p1, p2) < kSameDirection) angle = 0;
  // Brings the angle into 0 to 360 so that the one range test below covers it: 135 degrees is
  // turned to -45 and stored as 315, while 90 stays.
  if (angle < 0) angle += 360.0;
  // A text that would read upside down is turned round.
  if (angle >= 100.0 && angle <= 280.0) angle -= 180.0;
  if (angle < 0) angle += 360.0;
  const PointF middle{(p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f};
  // The offset uses the turned angle, so a level line drawn from right to left gets its text on
  // the same side as one drawn from left to right.
  const double up = (angle + 90.0) * kDegree;
  const PointF anchor = Along(middle, std::cos(up), std::sin(up), 0.1 * s.textHeight);
  float* g = out.geometry;
  g[0] = anchor.x;
  g[1] = anchor.y;
  for (int i = 2; i < 6; ++i) g[i] = s.textHeight;
  g[6] = 0;
  g[7] = static_cast<float>(angle);
  g[8] = 0;
  g[9] = 0;
}

int16_t DimensionBuild(int16_t type, const PointF* points, PointF position, const std::string& text,
                       const DimensionSettings& s, DimensionBuilt& out) {
  out = DimensionBuilt{};
  switch (type) {
    case 1:
    case 2:
    case 3: return LengthBuild(type, points[0], points[1], position, s, out);
    case 4: return RadiusBuild(points[0], points[1], s, out);
    case 5: LeaderBuild(points, text, s, out); return 0;
    default: return 2;
  }
}

int16_t DimensionMake(const DimensionSettings& settings, int16_t type,
                      const store::ValueHandle* points, int16_t pointCount,
                      store::ValueHandle position, store::ValueHandle text, int16_t panelFileMode) {
  if (type < 1 || type > 5) return 0;
  const int needed = type == 5 ? 3 : 2;
  if (pointCount < needed) return 1;
  PointF p[3];
  for (int i = 0; i < needed; ++i)
    if (!geometry::ValuePointGet(points[i], p[i])) return 1;
  PointF at{};
  if (type <= 3 && !geometry::ValuePointGet(position, at)) return 1;
  std::string typed;
  if (type == 5 && text.kind == store::kValueString) {
    char buffer[kDimensionTextMax + 1] = {};
    int16_t length = 0;
    // The string is copied at most 255 bytes long: a longer one is cut.
    if (store::ValueStringGet(text, buffer, length) == 0)
      typed.assign(buffer, static_cast<size_t>(std::clamp<int16_t>(length, 0, kDimensionTextMax)));
  }
  DimensionBuilt built;
  if (DimensionBuild(type, p, at, typed, settings, built) != 0) return 1;

  int16_t attrs[store::kAttrCount] = {};
  store::DrawAttrsSave(attrs);
  if (panelFileMode != 1 || type == 5) {
    float floats[store::kElementRecFloats] = {};
    std::copy(built.geometry, built.geometry + kDimensionTextFloats, floats);
    // The fifth short holds the byte count and the bytes follow packed from the sixth, without an
    // ending zero.
    int16_t shorts[store::kElementAuxShorts] = {0, 0, 2, 1,
                                                static_cast<int16_t>(built.text.size())};
    std::memcpy(shorts + 5, built.text.data(), built.text.size());
    int16_t made = 0;
    store::ElementStore(1, store::kKindText, attrs, floats, shorts, &made);
  }
  store::ValueHandle lines = store::ValueEmpty();
  for (int i = 0; i + 1 < built.count; i += 2) {
    const PointF a = built.points[i], b = built.points[i + 1];
    if (geometry::PointDistanceD(a, b) < kSegmentMin) continue;
    const store::ValueHandle line = geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
    lines = store::ValueIsEmpty(lines) ? store::ValueListCombine(line)
                                       : store::ValueListAppend(lines, line);
  }
  // The text may already be stored here, so this still counts as success.
  if (store::ValueIsEmpty(lines)) return 0;
  store::HighlightModeSet(store::kHighlightStore);
  const store::ValueHandle stored = store::ResultStageRun(lines);
  // The combining deletes the lines it took in; without an outline the
  // lines stay, so that the dimension keeps its segments.
  const store::ValueHandle outline = plot::OutlineCombine(stored);
  if (!store::ValueIsEmpty(outline)) {
    store::ResultStageElementsDelete(stored, 1, 0);
    store::HighlightModeSet(store::kHighlightStore);
    store::ResultStageRun(outline);
  }
  return 0;
}

}  // namespace editing
