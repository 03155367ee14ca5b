// Editing a traced outline: picks, drags, inserted and deleted vertices,
// curves made and exploded, straightened chains and arcs (see trace_area.h).
#include <algorithm>
#include <cmath>
#include <vector>

#include "digitize/trace_area.h"
#include "geometry/curves/curve.h"

namespace digitize {

using geometry::PointF;

namespace {

// Edits a closed outline held in two layers: the ring of points, kept in parallel as drawing and
// pixel positions, and a table of vertices that index into it. A vertex that starts an element
// carries the number of points it spans, 2 for a line and 3 or more for a curve; points inside a
// curve carry 0, and an element's last point also starts the next. The last table entry repeats
// the first, so vertex searches stop one short of it. Picks are table indices and have to be
// shifted when vertices come or go.
constexpr double kPickPixels = 10.0;
constexpr double kChainPixels = 30.0;
// Starting distance of the element searches; being above kPickPixels, it makes a search that hit
// nothing return -1.
constexpr double kNoPick = 9998.0;

int Count(const AreaRun& run) { return int(run.table.size()); }

PointF VertexPoint(const AreaRun& run, int v) {
  const int r = run.table[size_t(v)].ring;
  return run.world[size_t(r)];
}

double Pixels(const AreaRun& run, double drawing) {
  // The lower bound keeps a zero scale from dividing by zero.
  return drawing / std::max(1e-6f, run.unitsPerPixel);
}

// The first vertex of the element holding vertex v (v itself when it starts one).
int ElementStart(const AreaRun& run, int v) {
  while (v > 0 && run.table[size_t(v)].span == 0) --v;
  return v;
}

void LastRepeatsFirst(AreaRun& run) {
  if (run.table.size() >= 2) run.table.back() = run.table.front();
}

// Distance of the pointer from segment AB in pixels when its foot lies on
// the segment; the best so far is improved.
bool SegmentPickTest(const AreaRun& run, PointF a, PointF b, double* best) {
  float ux = 0, uy = 0;
  const float length = geometry::VecUnit(a, b, ux, uy);
  const PointF p = run.pointer;
  const double d = std::fabs((double(a.x) - p.x) * uy - (double(a.y) - p.y) * ux);
  // A foot beyond one end puts the pointer farther from the other end than the segment is long, so
  // these two distances suffice to reject it.
  if (geometry::VecLength(p, a) > length || geometry::VecLength(p, b) > length) return false;
  const double pixels = Pixels(run, d);
  if (pixels >= *best) return false;
  *best = pixels;
  return true;
}

void PicksShift(AreaRun& run, int at, int by) {
  for (int& p : run.picks)
    if (p >= at) p += by;
}

// Expands the curve starting at a into a polyline. The span must not exceed kElementPointsMax, the
// size of the local array; fewer than three gathered points leave the path empty.
void CurvePathFor(AreaRun& run, int a, std::vector<PointF>* out) {
  PointF points[kElementPointsMax];
  const int c = run.table[size_t(a)].span;
  const int m = OutlineVertexGather(run, a, a + c - 1, nullptr, points);
  out->clear();
  if (m >= 3) OutlineCurveExpand(points, m, out);
}

}  // namespace

void RingPointMove(AreaRun& run, int k, PointF to) {
  const int count = int(run.ring.size());
  if (count == 0) return;
  // Wraps any index, negative ones too: with 100 points, -3 becomes 97.
  k = ((k % count) + count) % count;
  run.world[size_t(k)] = to;
  int16_t x = 0, y = 0;
  // The pixel copy is recomputed with the drawing position, since both arrays are read by the same
  // index.
  TraceWorldToPixel(run.mapping, to, &x, &y);
  run.ring[size_t(k)] = PixelPoint{x, y};
}

// Copies the ring, its drawing positions, the table and the picks together, because the table
// indexes the ring and the picks index the table. Restoring leaves the snapshot in place.
void AutoOutlineSnapshot(AreaRun& run, int16_t mode) {
  if (mode == kSnapshotTake) {
    run.undo.ring = run.ring;
    run.undo.world = run.world;
    run.undo.table = run.table;
    run.undo.picks = run.picks;
  } else if (mode == kSnapshotRestore) {
    run.ring = run.undo.ring;
    run.world = run.undo.world;
    run.table = run.undo.table;
    run.picks = run.undo.picks;
  }
}

// ---- picking ----

int VertexPickNearest(AreaRun& run) {
  int best = -1;
  double bestD = 0;
  for (int v = 0; v < Count(run) - 1; ++v) {
    const double d = geometry::VecLength(run.pointer, VertexPoint(run, v));
    if (best < 0 || d < bestD) {
      best = v;
      bestD = d;
    }
  }
  // The nearest vertex is found in drawing units and only then held against the pixel radius, so
  // the reach on screen does not depend on the zoom.
  if (best < 0 || Pixels(run, bestD) > kPickPixels) return -1;
  return best;
}

int LinePickNearest(AreaRun& run) {
  double best = kNoPick;
  int found = -1;
  const int n = Count(run);
  for (int s = 0; s < n - 1;) {
    const int c = run.table[size_t(s)].span;
    if (c == 2 && SegmentPickTest(run, VertexPoint(run, s), VertexPoint(run, s + 1), &best))
      found = s;
    // An element of c points ends on the start of the next, hence c - 1; a span below 2 still
    // advances by one, so the loop ends.
    s += c >= 2 ? c - 1 : 1;
  }
  return best > kPickPixels ? -1 : found;
}

int CurvePickNearest(AreaRun& run) {
  double best = kNoPick;
  int found = -1;
  const int n = Count(run);
  std::vector<PointF> path;
  for (int s = 0; s < n - 1;) {
    const int c = run.table[size_t(s)].span;
    if (c >= 3 && c <= kElementPointsMax && s + c - 1 < n) {
      CurvePathFor(run, s, &path);
      // The whole polyline shares one best distance with the curves before it, so a later curve
      // wins only when strictly nearer.
      for (size_t i = 0; i + 1 < path.size(); ++i)
        if (SegmentPickTest(run, path[i], path[i + 1], &best)) found = s;
    }
    s += c >= 2 ? c - 1 : 1;
  }
  return best > kPickPixels ? -1 : found;
}

// Finds an element under the pointer, then its vertex nearest to it. A line within reach wins even
// over a nearer curve, and the vertex itself has no distance limit.
int ElementVertexPick(AreaRun& run) {
  int a = LinePickNearest(run);
  if (a == Count(run) - 1) a = -1;
  if (a < 0) a = CurvePickNearest(run);
  if (a < 0) return -1;
  const int c = std::max(2, int(run.table[size_t(a)].span));
  int best = -1;
  double bestD = 0;
  for (int v = a; v <= a + c - 1 && v < Count(run) - 1; ++v) {
    const double d = geometry::VecLength(run.pointer, VertexPoint(run, v));
    if (best < 0 || d < bestD) {
      best = v;
      bestD = d;
    }
  }
  return best;
}

// ---- moving ----

void RingStretch(AreaRun& run, int a, int b, PointF to) {
  const int count = int(run.ring.size());
  if (count == 0 || a == b) return;
  const int step = a < b ? 1 : -1;
  auto at = [&](int k) { return ((k % count) + count) % count; };
  const PointF A = run.world[size_t(at(a))], B = run.world[size_t(at(b))];
  // The share of the shift is measured along the longer axis. With A at x = 0, B at x = 10 and a
  // shift of 4 upwards, a point at x = 5 rises by 2.
  const bool alongX = std::fabs(B.x - A.x) > std::fabs(B.y - A.y);
  const double extent = alongX ? std::fabs(B.x - A.x) : std::fabs(B.y - A.y);
  if (extent < 0.01) return;
  const double mx = double(to.x) - B.x, my = double(to.y) - B.y;
  for (int k = a + step; k != b; k += step) {
    const PointF p = run.world[size_t(at(k))];
    const double f = (alongX ? std::fabs(p.x - A.x) : std::fabs(p.y - A.y)) / extent;
    RingPointMove(run, at(k), PointF{float(p.x + mx * f), float(p.y + my * f)});
  }
}

void SelectionDrag(AreaRun& run, int v) {
  const int n = Count(run), count = int(run.ring.size());
  if (v < 0 || v >= n || count == 0) return;
  const PointF base = VertexPoint(run, v);
  // The shift is taken once, before anything moves, so that every pick gets the same one even when
  // v is itself picked.
  const double dx = double(run.pointer.x) - base.x, dy = double(run.pointer.y) - base.y;
  for (int b : run.picks) {
    if (b < 0 || b >= n) continue;
    const int p = run.table[size_t(b)].ring;
    int previous = b == 0 ? p : run.table[size_t(b - 1)].ring;
    // Unwraps a neighbour across the ring's end: with 100 points, p = 5 and previous = 95 give -5,
    // and the stretch walks -4 to 4.
    if (previous > p) previous -= count;
    int next = b == n - 1 ? p : run.table[size_t(b + 1)].ring;
    if (next < p) next += count;
    const PointF old = run.world[size_t(p)];
    const PointF moved{float(old.x + dx), float(old.y + dy)};
    // Both stretches read the pick's old position from the ring, so they have to come before the
    // move of the pick itself.
    RingStretch(run, previous, p, moved);
    RingStretch(run, next, p, moved);
    RingPointMove(run, p, moved);
  }
}

// ---- vertices ----

int VertexInsertAtCursor(AreaRun& run) {
  const int n = Count(run), count = int(run.ring.size());
  if (n >= kVertexCapacity || n < 2 || count == 0) return -1;
  int target = 0;
  double best = 0;
  for (int k = 0; k < count; ++k) {
    const double d = geometry::VecLength(run.pointer, run.world[size_t(k)]);
    if (k == 0 || d < best) {
      best = d;
      target = k;
    }
  }
  if (target == 0) return -1;
  const int first = run.table[0].ring;
  // Ring positions are unwrapped so that they rise along the table. With 100 points and vertices
  // at 90, 20 and 60, target 10 becomes 110 and vertex 20 becomes 120, so the new vertex goes in
  // at index 1.
  const int unwrappedTarget = target < first ? target + count : target;
  int previous = first, offset = 0, q = -1;
  for (int v = 1; v < n; ++v) {
    int r = run.table[size_t(v)].ring + offset;
    if (r <= previous) {
      offset += count;
      r += count;
    }
    if (r == unwrappedTarget) return -1;
    if (r > unwrappedTarget) {
      q = v;
      break;
    }
    previous = r;
  }
  if (q < 1) return -1;
  const int s = ElementStart(run, q - 1);
  const int c = run.table[size_t(s)].span;
  int32_t ring = target, span = 2;
  if (c == 2) {
    OutlineVertexOp(run, kVertexInsert, q, &ring, &span);
  } else if (c >= 3 && c < kElementPointsMax) {
    // Inside a curve the new vertex starts nothing, so it gets 0 and the curve's start counts one
    // point more. The start lies before q, so its index still holds after the insertion.
    span = 0;
    OutlineVertexOp(run, kVertexInsert, q, &ring, &span);
    run.table[size_t(s)].span = c + 1;
  } else {
    return -1;
  }
  return q;
}

int VertexDeleteAtCursor(AreaRun& run) {
  // With nine entries or fewer, the closing one included, nothing is deleted.
  if (Count(run) <= 9) return -1;
  const int v = VertexPickNearest(run);
  if (v < 0) return -1;
  const int s = ElementStart(run, v);
  const int c = run.table[size_t(s)].span;
  int32_t r = 0, sp = 0;
  if (s == v && c == 2) {
    OutlineVertexOp(run, kVertexDelete, v, &r, &sp);
  } else if (s == v && c > 3) {
    OutlineVertexOp(run, kVertexDelete, v, &r, &sp);
    // The curve's former second point has moved into slot v and takes over as its start. A
    // three-point curve is refused, as it would be left with two points.
    run.table[size_t(v)].span = c - 1;
  } else if (s != v && c > 3) {
    OutlineVertexOp(run, kVertexDelete, v, &r, &sp);
    run.table[size_t(s)].span = c - 1;
  } else {
    return -1;
  }
  PicksShift(run, v + 1, -1);
  // Needed when vertex 0 was deleted: the closing entry would still name the old one.
  LastRepeatsFirst(run);
  return v;
}

int CurveExplode(AreaRun& run, int a) {
  const int n = Count(run);
  if (a < 0 || a >= n) return 0;
  const int s = run.table[size_t(a)].span;
  // The curve's last point is left alone because it belongs to the next element: a span of 4 at
  // vertex 5 sets 5, 6 and 7.
  for (int v = a; v <= a + s - 2 && v < n; ++v) run.table[size_t(v)].span = 2;
  return s;
}

// Returns 1 when v lay inside a curve, which is then exploded, 0 when v starts an element and -1
// when it is out of range.
int16_t VertexCurveRelease(AreaRun& run, int v) {
  if (v < 0 || v >= Count(run)) return -1;
  if (run.table[size_t(v)].span != 0) return 0;
  CurveExplode(run, ElementStart(run, v));
  return 1;
}

// Makes one curve from the lower index to the vertex after the higher one, or round the closing
// end when that takes fewer points. On success i and j come back as the curve's first and last but
// one vertices.
void VertexPairCurveMake(AreaRun& run, int* i, int* j) {
  int n = Count(run);
  const int lo = std::min(*i, *j), hi = std::max(*i, *j);
  int start = lo, span = hi + 2 - lo;
  const int roundSpan = lo + n - hi + 1;
  if (span < 3 || (roundSpan > 2 && roundSpan < span)) {
    start = hi;
    span = roundSpan;
  }
  if (span < 3 || span > kElementPointsMax || start < 0 || start >= n) return;
  if (start + span - 1 > n - 1) {
    // A curve may not run over the closing entry, so that entry is dropped and the table rotated
    // until the curve fits. With n = 9, start 7 and span 4, two rotations bring the start to 5 and
    // the end to 8, the new closing entry.
    run.table.pop_back();
    const int v = n - 1;
    while (start + span - 1 > v) {
      std::rotate(run.table.begin(), run.table.begin() + 1, run.table.end());
      --start;
    }
    run.table.push_back(run.table.front());
    n = Count(run);
  }
  for (int k = start + 1; k < start + span - 1; ++k) run.table[size_t(k)].span = 0;
  run.table[size_t(start)].span = span;
  LastRepeatsFirst(run);
  *i = start;
  *j = start + span - 2;
}

// Replaces the vertices between the last two picks by a single line.
void SelectionStraighten(AreaRun& run) {
  const int np = int(run.picks.size());
  if (np < 2) return;
  const int n = Count(run), v = n - 1;
  if (v < 2) return;
  const int a = run.picks[size_t(np - 2)], b = run.picks[size_t(np - 1)];
  if (a == b || a < 0 || b < 0 || a >= v || b >= v) return;
  bool upward = a <= b ? (b - a + 1 <= a + n - b + 1) : (b + n - a + 1 < a - b + 1);
  if (np >= 3) {
    const int p = run.picks[size_t(np - 3)];
    // p strictly inside the upward way from a to b (indices unwrapped).
    const int bb = b > a ? b : b + v;
    const int pp = p > a ? p : p + v;
    const bool inUp = pp > a && pp < bb;
    // The way holding the third-last pick must survive, so the other one is cleared. With ten
    // vertices and picks 4, 2, 5, vertex 4 lies between 2 and 5, so 6 to 9, 0 and 1 go instead.
    if (inUp == upward) upward = !upward;
  }
  std::vector<int> doomed;
  const int from = upward ? a : b, to = upward ? b : a;
  for (int k = (from + 1) % v; k != to; k = (k + 1) % v) doomed.push_back(k);
  // Highest first, so that an erasure does not shift the indices still to be erased.
  std::sort(doomed.begin(), doomed.end(), std::greater<int>());
  if (n - int(doomed.size()) < 3) return;
  for (int d : doomed) {
    run.table.erase(run.table.begin() + d);
    run.picks.erase(std::remove(run.picks.begin(), run.picks.end(), d), run.picks.end());
    PicksShift(run, d + 1, -1);
  }
  // The way's first vertex starts the one line; a curve that reached into
  // the deleted part falls back to lines.
  int start = from;
  for (int d : doomed)
    if (d < from) --start;
  run.table[size_t(start)].span = 2;
  const int m = Count(run);
  for (int s = 0; s < m - 1;) {
    const int c = run.table[size_t(s)].span;
    // An element is sound when it ends within the table and its inner entries are all 0; otherwise
    // its start becomes a line and the check resumes at the next entry.
    bool sound = c >= 2 && s + c - 1 <= m - 1;
    for (int k = s + 1; sound && k < s + c - 1; ++k) sound = run.table[size_t(k)].span == 0;
    if (!sound) {
      run.table[size_t(s)].span = 2;
      ++s;
      continue;
    }
    s += c - 1;
  }
  LastRepeatsFirst(run);
}

void LineChainPick(AreaRun& run) {
  if (int(run.picks.size()) >= kPickCapacity) return;
  const int n = Count(run);
  int q = -1;
  double best = 0;
  for (int v = 0; v < n - 1; ++v) {
    const double d = geometry::VecLength(run.pointer, VertexPoint(run, v));
    if (q < 0 || d < best) {
      q = v;
      best = d;
    }
  }
  if (q < 0) return;
  bool picked = false;
  // The first pick does not count as taken once there are more than two, so the chain can close on
  // its start.
  for (size_t i = 0; i < run.picks.size(); ++i)
    if (run.picks[i] == q && !(i == 0 && run.picks.size() > 2)) picked = true;
  // At 20 pixels a free vertex is taken, while a picked one is left alone and a new vertex is
  // inserted instead.
  const double radius = picked ? kPickPixels : kChainPixels;
  if (Pixels(run, best) > radius) {
    const int added = VertexInsertAtCursor(run);
    if (added < 0) return;
    // Shifting comes before q is pushed, or the new pick would be moved as well.
    PicksShift(run, added, 1);
    q = added;
  } else if (picked) {
    return;
  }
  VertexCurveRelease(run, q);
  RingPointMove(run, run.table[size_t(q)].ring, run.pointer);
  run.picks.push_back(q);
  SelectionStraighten(run);
}

void ArcMake(AreaRun& run) {
  if (run.picks.size() < 2) return;
  // Leaves a plain line between the two picks for the half circle to replace; picks may vanish on
  // the way, so their number is checked again.
  SelectionStraighten(run);
  if (run.picks.size() < 2) return;
  const int count = int(run.ring.size());
  const int a = run.picks[run.picks.size() - 2], b = run.picks.back();
  const int n = Count(run);
  if (a < 0 || b < 0 || a >= n - 1 || b >= n - 1 || a == b || n + 3 > kVertexCapacity) return;
  const PointF P = VertexPoint(run, a), Q = VertexPoint(run, b);
  const PointF M{(P.x + Q.x) / 2, (P.y + Q.y) / 2};
  float ux = 0, uy = 0;
  const float h = geometry::VecUnit(P, Q, ux, uy) / 2;
  if (h < 0.01f) return;
  const float nx = uy, ny = -ux;
  // The two possible tops of the half circle over the chord PQ; the one nearer the ring point
  // midway between the picks' ring indices is used.
  const PointF plus{M.x + h * nx, M.y + h * ny}, minus{M.x - h * nx, M.y - h * ny};
  const int g = (run.table[size_t(a)].ring + run.table[size_t(b)].ring) / 2;
  const PointF halfway = run.world[size_t(g % count)];
  const PointF apex =
      geometry::VecLength(halfway, minus) < geometry::VecLength(halfway, plus) ? minus : plus;
  PointF a1 = apex, a2 = apex;
  // Turning the top by 45 degrees either way about the chord's middle gives, with P and Q, five
  // points evenly spaced on the half circle.
  geometry::PointRotateDeg(45.0, M.x, M.y, a1);
  geometry::PointRotateDeg(-45.0, M.x, M.y, a2);
  const int lo = std::min(a, b), hi = std::max(a, b);
  const PointF high = VertexPoint(run, hi);
  const bool firstNear = geometry::VecLength(a1, high) <= geometry::VecLength(a2, high);
  const int gm = ((g - 1) % count + count) % count, gp = (g + 1) % count, g0 = g % count;
  const int rings[3] = {gm, g0, gp};
  for (int i = 0; i < 3; ++i) {
    int32_t r = rings[i], span = 2;
    // Each insertion goes in just before the old hi, which ends up at hi + 3.
    OutlineVertexOp(run, kVertexInsert, hi + i, &r, &span);
  }
  RingPointMove(run, g0, apex);
  RingPointMove(run, gp, firstNear ? a1 : a2);
  RingPointMove(run, gm, firstNear ? a2 : a1);
  for (int& p : run.picks)
    if (p == hi) p = hi + 3;
  // The curve runs one vertex past j: with lo = 2 and hi = 3, the call gets 2 and 5 and spans the
  // five vertices 2 to 6.
  int i = lo, j = hi + 2;
  VertexPairCurveMake(run, &i, &j);
}

}  // namespace digitize
