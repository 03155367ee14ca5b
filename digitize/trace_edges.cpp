// Edge snapping and following (see trace_edges.h).
#include "digitize/trace_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace digitize {

namespace {

// EdgeProbe samples half of this to either side, so at most 10 pixels each way.
constexpr int16_t kHalfWidthMax = 21;
constexpr int kDarkAlready = 64;  // a point this dark is on the line
constexpr int kRingDifference = 20;
constexpr int kRingCountMin = 5;
constexpr int kRings = 4;
constexpr int kWidthSteps = 50;
constexpr int kDirectionPoints = 30;
constexpr int kDirectionPointsMin = 5;
constexpr int kAxisRechooseFrom = 11;
constexpr float kFollowStep = 1.9f;
constexpr double kSpikeDistance = 2.0;
constexpr double kSpikeAngle = 10.0;
constexpr int kSpikeRunMax = 3;
constexpr int16_t kThresholdFloor = 10;
constexpr int16_t kHalfWidthRetryMax = 15;
constexpr int16_t kHalfWidthRetryStep = 5;

int16_t Trunc16(double v) { return static_cast<int16_t>(static_cast<int>(v)); }

PixelPoint Offset(PixelPoint p, double dx, double dy) {
  return {Trunc16(p.x + dx), Trunc16(p.y + dy)};
}

// A part followed with the retries: the threshold halved down to 10, then
// the half width widened to 15. The count, or a negative one when it failed.
int FollowWithRetries(const EdgePixels& px, PixelPoint a, PixelPoint b, EdgeProbeParams& params,
                      PixelPoint* out, int capacity) {
  // The settings tried are threshold 40, 20 and 10 at half width 5, then half widths 10 and 15 at
  // threshold 10. A new try overwrites out from its start. The loosened values stay in params, so
  // the caller's next part begins with them.
  for (;;) {
    const int n = EdgeFollowTo(px, a, b, kFollowStep, params, out, capacity);
    if (n >= 0) return n;
    if (params.threshold > kThresholdFloor) {
      params.threshold = static_cast<int16_t>(params.threshold / 2);
    } else if (params.halfWidth < kHalfWidthRetryMax) {
      params.halfWidth = static_cast<int16_t>(params.halfWidth + kHalfWidthRetryStep);
    } else {
      return n;
    }
  }
}

// Walks along one axis direction from out[0], re-choosing the axis by the
// course of the last points; the number of points found after out[0].
int FollowAxis(const EdgePixels& px, int axis, const float dirs[2][2], EdgeProbeParams& params,
               PixelPoint* out, int capacity) {
  PixelPoint current = out[0];
  int i = 0, misses = 0;
  while (i < capacity - 1) {
    PixelPoint found;
    if (EdgeProbe(px, dirs[axis][0], dirs[axis][1], 1.0f, params, current, &found)) {
      ++i;
      out[i] = found;
      current = found;
      misses = 0;
      // From the twelfth point on, the axis follows the larger component of the course over the
      // last four steps. Only the axis changes; the sign along it stays as given in dirs.
      if (i >= kAxisRechooseFrom) {
        float ux = 0, uy = 0;
        geometry::VecUnitInt(out[i - 4], out[i], ux, uy);
        axis = std::fabs(ux) >= std::fabs(uy) ? 0 : 1;
      }
    } else {
      // A miss moves on by one pixel without storing a point. More than missLimit misses in a row
      // end the walk.
      current = Offset(current, dirs[axis][0], dirs[axis][1]);
      if (++misses > params.missLimit) break;
    }
  }
  return i;
}

// The line traced both ways from p into buffer (room for 2c + 1): the
// number of points besides p; p sits at the returned first part's count.
int TraceBothWays(const EdgePixels& px, PixelPoint p, int c, PixelPoint* buffer) {
  float dirs[2][2] = {{-1.0f, 0.0f}, {0.0f, 1.0f}};
  EdgeProbeParams params;
  PixelPoint ignored;
  int16_t contrastX = 0;
  if (EdgeProbe(px, 1.0f, 0.0f, 1.0f, params, p, &ignored)) contrastX = params.contrast;
  // The axis whose crossing shows the stronger contrast is taken as the line's course; x wins a
  // tie or when neither probe succeeds.
  const int axis =
      EdgeProbe(px, 0.0f, 1.0f, 1.0f, params, p, &ignored) && params.contrast > contrastX ? 1 : 0;
  buffer[c] = p;
  const int first = FollowAxis(px, axis, dirs, params, buffer + c, c);
  for (auto& d : dirs) {
    d[0] = -d[0];
    d[1] = -d[1];
  }
  // The first part was written from buffer[c] outwards. Turned round and moved to the front, it
  // ends in p: with 12 points found, p lands at buffer[12], and the second part continues from
  // there in the opposite directions. At most c - 1 points are found, so the two ranges do not
  // overlap.
  for (int k = 0; k <= first; ++k) buffer[k] = buffer[c + first - k];
  const int second = FollowAxis(px, axis, dirs, params, buffer + first, c);
  return first + second;
}

}  // namespace

bool EdgeProbe(const EdgePixels& px, float dx, float dy, float step, EdgeProbeParams& params,
               PixelPoint current, PixelPoint* result) {
  params.halfWidth = std::min(params.halfWidth, kHalfWidthMax);
  const PixelPoint c = Offset(current, double(step) * dx, double(step) * dy);
  const double nx = dy, ny = -dx;
  PixelPoint darkest = c;
  int dark = px.Read(c.x, c.y), bright = dark;
  // At the default half width of 5 this reads two pixels on either side of c. Among equally dark
  // samples the one met first, nearer to c, is kept.
  for (int k = 1; k <= params.halfWidth / 2; ++k) {
    for (int side : {1, -1}) {
      const PixelPoint s = Offset(c, side * k * nx, side * k * ny);
      const int b = px.Read(s.x, s.y);
      if (b < dark) {
        dark = b;
        darkest = s;
      }
      bright = std::max(bright, b);
    }
  }
  // Stored even when the probe fails. The contrast has to exceed the threshold: 40 against 40 is
  // not enough.
  params.contrast = static_cast<int16_t>(bright - dark);
  if (params.threshold >= params.contrast) return false;
  *result = darkest;
  return true;
}

int EdgeFollowTo(const EdgePixels& px, PixelPoint a, PixelPoint b, float step,
                 EdgeProbeParams& params, PixelPoint* out, int capacity) {
  float ux = 0, uy = 0;
  const double length = geometry::VecUnitInt(a, b, ux, uy);
  out[0] = a;
  int j = 1, misses = 0;
  PixelPoint current = a;
  double travelled = 0;
  // The distance is measured straight from a, not along the path. The limit on j leaves room for
  // b, so capacity must be at least 2.
  while (travelled < length && j < capacity - 1 && misses < params.missLimit) {
    PixelPoint found;
    if (EdgeProbe(px, ux, uy, step, params, current, &found)) {
      current = found;
      out[j++] = current;
      // After a hit the course is aimed at b again from the found point; after a miss it goes on
      // as before.
      geometry::VecUnitInt(current, b, ux, uy);
      misses = 0;
    } else {
      current = Offset(current, double(step) * ux, double(step) * uy);
      ++misses;
    }
    travelled = geometry::VecLengthInt(a, current);
  }
  out[j++] = b;
  if (misses >= params.missLimit) return -j;
  // One pass removes at most one excursion, so passes repeat until the count stays the same.
  for (;;) {
    const int n = EdgePathDespike(j, out);
    if (n == j) return j;
    j = n;
  }
}

int EdgePathDespike(int n, PixelPoint* points) {
  if (n <= 2) return n;
  PixelPoint anchor = points[0];
  float dx = 0, dy = 0;
  geometry::VecUnitInt(points[0], points[n - 1], dx, dy);
  int run = 0, start = 0;
  // The two end points are not examined, so they cannot be removed.
  for (int k = 1; k < n - 1; ++k) {
    float vx = 0, vy = 0;
    geometry::VecUnitInt(anchor, points[k], vx, vy);
    // Distance from the line through the path's first point along the
    // current direction, across it.
    const double s = std::fabs((double(points[k].x) - points[0].x) * dy -
                               (double(points[k].y) - points[0].y) * dx);
    double dot = 0, cross = 0;
    const double angle = geometry::VecAngleSigned(dx, dy, vx, vy, dot, cross);
    if (s > kSpikeDistance && std::fabs(angle) > kSpikeAngle) {
      if (run == 0) start = k;
      // A fourth point off the course in a row shows that the line really turns. The run is
      // dropped, its points stay, and the course is taken anew from here.
      if (++run > kSpikeRunMax) run = 0;  // a real detour
    } else if (run > 0) {
      // Back on course after one to three stray points, the rest closes the gap. With n 10, start
      // 4 and run 2, points 6 to 9 move to 4 to 7 and the count becomes 8.
      std::copy(points + start + run, points + n, points + start);
      return n - run;
    }
    // During an excursion the anchor and direction stay at the last good point, so they are not
    // bent by the stray ones.
    if (run == 0) {
      anchor = points[k];
      dx = vx;
      dy = vy;
    }
  }
  return n;
}

// Both parts are followed outwards from p1. The first goes into the upper half of the buffer and
// is copied reversed to the front, so that it runs from p0 to p1; the second then follows it and
// may overwrite the upper half.
int EdgeFollowPath(const EdgePixels& px, PixelPoint p0, PixelPoint p1, PixelPoint p2,
                   PixelPoint* buffer, int capacity) {
  EdgeProbeParams params;
  const int first = FollowWithRetries(px, p1, p0, params, buffer + capacity, capacity);
  // Fewer than three points means that nothing was found between the two ends.
  if (first < 3) return 0;
  for (int k = 0; k < first; ++k) buffer[k] = buffer[capacity + first - 1 - k];
  const int second = FollowWithRetries(px, p1, p2, params, buffer + first, 2 * capacity - first);
  if (second < 3) return 0;
  return first + second;
}

int16_t EdgeDarkestNear(const EdgePixels& px, PixelPoint* p) {
  const int b0 = px.Read(p->x, p->y);
  if (b0 <= kDarkAlready) return 1;
  PixelPoint darkest = *p;
  int dark = b0, bright = b0, darker = 0, brighter = 0;
  static constexpr int kWalk[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  // Ring k starts at its lower left corner and takes 2k pixels along each of four sides: 8, 16, 24
  // and 32 pixels, 80 in all.
  for (int k = 1; k <= kRings; ++k) {
    int x = p->x - k, y = p->y + k;
    for (const auto& w : kWalk) {
      for (int s = 0; s < 2 * k; ++s) {
        const int b = px.Read(x, y);
        if (b < dark) {
          dark = b;
          darkest = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
        } else if (b > bright) {
          bright = b;
        }
        if (b0 - b >= kRingDifference) ++darker;
        if (b - b0 >= kRingDifference) ++brighter;
        x += w[0];
        y += w[1];
      }
    }
  }
  // Clearly brighter pixels outnumbering the darker ones mean that p is already on the dark side.
  // With 30 brighter and 8 darker it stays; the other way round it moves to the darkest pixel.
  if ((darker > kRingCountMin || brighter > kRingCountMin) && darker < brighter) return 1;
  *p = darkest;
  return 0;
}

bool EdgeDirectionAt(const EdgePixels& px, PixelPoint p, float* dx, float* dy, PixelPoint* first,
                     PixelPoint* last) {
  PixelPoint buffer[2 * kDirectionPoints + 2];
  const int n = TraceBothWays(px, p, kDirectionPoints, buffer);
  // With five points or fewer besides p the trace is too short to give a direction.
  if (n <= kDirectionPointsMin) return false;
  *first = buffer[0];
  *last = buffer[n];
  // A trace whose two ends meet has no length between them and so gives no direction.
  return geometry::VecUnitInt(*last, *first, *dx, *dy) > 0.01;
}

int EdgeWidthAlong(const EdgePixels& px, PixelPoint p, float ux, float uy, PixelPoint* forward,
                   PixelPoint* backward) {
  const int b0 = px.Read(p.x, p.y);
  // Positions are computed from p and not from the previous step, so the cut fractions do not add
  // up: at 0.7 a step, the third lies 2 pixels away. The first reading is p itself, so both walks
  // count it and a line one pixel wide measures 2.
  auto walk = [&](double sx, double sy, PixelPoint* end) {
    *end = p;
    int i = 0;
    PixelPoint current = p;
    while (i < kWidthSteps && px.Read(current.x, current.y) - b0 < kEdgeThreshold) {
      *end = current;
      ++i;
      current = {static_cast<int16_t>(p.x + Trunc16(i * sx)),
                 static_cast<int16_t>(p.y + Trunc16(i * sy))};
    }
    return i;
  };
  const int i = walk(ux, uy, forward);
  const int j = walk(-double(ux), -double(uy), backward);
  return i + j;
}

// Moves p to the darkest pixel nearby, finds the line's direction there, turns it by a right angle
// and measures the width across. If no direction is found or the line is too wide, p keeps the
// place from the first step.
void EdgeSnapPoint(const EdgePixels& px, PixelPoint* p) {
  EdgeDarkestNear(px, p);
  float dx = 0, dy = 0;
  PixelPoint first, last;
  if (!EdgeDirectionAt(px, *p, &dx, &dy, &first, &last)) return;
  geometry::VecTurnRight(dx, dy);
  PixelPoint a, b;
  if (EdgeWidthAlong(px, *p, dx, dy, &a, &b) > kEdgeWidthMax) return;
  // The middle of the two outermost dark pixels, with halves going up: 10 and 13 give 12.
  p->x = static_cast<int16_t>((a.x + b.x + 1) / 2);
  p->y = static_cast<int16_t>((a.y + b.y + 1) / 2);
}

}  // namespace digitize
