// Finding an area's outline and reducing it (see trace_area.h).
#include "digitize/trace_area.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "digitize/trace_dialogs.h"
#include "digitize/trace_figure.h"
#include "geometry/curves/curve.h"

namespace digitize {

using geometry::PointF;

namespace {

// A bare pointer without ownership: whoever sets it must set it back before the run is destroyed.
AreaRun* current = nullptr;

constexpr int kTransitionReach = 20;  // pixels either side of a scan line
constexpr int kTransitionRun = 3;     // N: runs longer than this count
constexpr int kBorderMargin = 20;     // re-centre this near the window border
constexpr int kScanSteps = 5;
constexpr int kRescanSteps = 35;
// A distance larger than the sample window; AreaBoundaryStep reads a best distance beyond the
// window's width or height as nothing found.
constexpr double kScanNone = 9999.0;
constexpr int kStallMax = 5;
constexpr double kClosingDistance = 3.0;
constexpr int kProgressSpan = 30;
constexpr int kProgressTop = 95;

// The cast to 16 bits before widening keeps a negative y from spilling its sign into the x half:
// (2, -1) gives 0x0002FFFF.
uint32_t Key(PixelPoint p) { return (uint32_t(uint16_t(p.x)) << 16) | uint16_t(p.y); }

// A count and not a flag, because the same pixel may enter the ring more than once. OnRingDrop
// erases the entry at zero since RingNearPoint only asks whether the key exists.
void OnRingAdd(AreaRun& run, PixelPoint p) { ++run.onRing[Key(p)]; }
void OnRingDrop(AreaRun& run, PixelPoint p) {
  const auto it = run.onRing.find(Key(p));
  if (it != run.onRing.end() && --it->second <= 0) run.onRing.erase(it);
}

// Window pixel (wx, wy) classified; reads beyond the filled part take its edge.
int16_t WindowTest(const AreaRun& run, int wx, int wy) {
  // The filled part may be smaller than the buffers, so the limits come from the half sizes, while
  // the index always steps by the full row length kSampleRow.
  wx = std::clamp(wx, 0, std::max(0, 2 * run.halfW - 1));
  wy = std::clamp(wy, 0, std::max(0, 2 * run.halfH - 1));
  const size_t i = size_t(wx) + size_t(kSampleRow) * size_t(wy);
  return AreaColourTest(run, RgbTriple{run.red[i], run.green[i], run.blue[i]});
}

// One transition search along a line of window pixels: `along` gives the
// class of the pixel at position v of the line.
template <typename Classify>
int16_t TransitionFind(const AreaRun& run, int centre, int bound, Classify classify, int* at) {
  // A transition is more than three pixels of one class followed by more than three of the other.
  // Its position is noted at the first pixel of the new class and confirmed at the fourth. With
  // outside pixels up to 9 and area pixels from 10, v = 13 confirms 10 when tracing inside and 9
  // when tracing outside. Without a transition the result is 0 and *at is 999.
  const int n = kTransitionRun;
  const bool outside = run.traceSide == kTraceSideOutside;
  int found = 999, transitions = 0;
  int inRun = 0, outRun = 0, inStreak = 0, outStreak = 0, position = 0;
  for (int v = std::max(centre - kTransitionReach, 0);
       v < std::min(centre + kTransitionReach, bound); ++v) {
    bool changed = false;
    if (classify(v) != 0) {
      ++inRun;
      ++inStreak;
      outStreak = 0;
      if (outRun > n) {
        if (inRun == 1) {
          position = outside ? v - 1 : v;
        } else if (inRun > n) {
          changed = true;
          outRun = 0;
        }
      }
      if (inRun > 2 * n) {
        // Forgets specks: once an area run is longer than six pixels, three area pixels in a row
        // wipe out an outside run of three or fewer. Otherwise scattered specks would add up to a
        // false transition. The other branch does the same with the classes swapped.
        if (inStreak >= n && outRun <= n) outRun = 0;
      } else if (inRun > n) {
        if (outRun <= n) outRun = 0;
      }
    } else {
      ++outRun;
      ++outStreak;
      inStreak = 0;
      if (inRun > n) {
        if (outRun == 1) {
          position = outside ? v : v - 1;
        } else if (outRun > n) {
          changed = true;
          inRun = 0;
        }
      }
      if (outRun > 2 * n) {
        if (outStreak >= n && inRun <= n) inRun = 0;
      } else if (outRun > n) {
        if (inRun <= n) inRun = 0;
      }
    }
    // Of several transitions the one nearest the centre wins, and at equal distance the earlier
    // one stays.
    if (changed && std::abs(position - centre) < std::abs(found - centre)) {
      found = position;
      ++transitions;
    }
  }
  *at = found;
  return transitions > 0 ? 1 : 0;
}

// Window pixel (0, 0) is the centre less the half sizes: with centre x 200 and half width 50,
// window x 10 is picture x 160. AreaBoundaryStep applies the reverse shift.
PixelPoint ToPicture(const AreaRun& run, PixelPoint w) {
  return PixelPoint{int16_t(w.x + run.windowCentre.x - run.halfW),
                    int16_t(w.y + run.windowCentre.y - run.halfH)};
}

// Distance of ring point k from the line through a with unit direction u,
// measured along u turned right.
double LineDistance(PixelPoint a, float ux, float uy, PixelPoint k) {
  // The sign tells the side: with a at (0, 0) and u = (1, 0), the point (5, 2) gives +2 and (5,
  // -2) gives -2.
  const float nx = uy, ny = -ux;
  return (double(a.x) - k.x) * nx + (double(a.y) - k.y) * ny;
}

// The fit verdict shared by lines and curves.
template <typename Distance>
int16_t RunFit(int from, int to, int misses, float tolerance, Distance distance) {
  // Only points strictly between the ends are judged, so neighbouring ends have none and fail. The
  // run also fails at `misses` outliers in a row, or when outliers exceed half the number of
  // fitting points: 2 against 4 passes, 3 against 3 does not.
  int inside = 0, outside = 0, consecutive = 0;
  for (int k = from + 1; k < to && consecutive < misses; ++k) {
    const double s = distance(k);
    ++consecutive;
    if (std::fabs(s) > tolerance) {
      ++outside;
    } else {
      consecutive = 0;
      ++inside;
    }
  }
  return inside >= 1 && consecutive < misses && 2 * outside <= inside ? 1 : -1;
}

int RingIndex(const AreaRun& run, int entry) {
  int32_t ring = 0, span = 0;
  // The const_cast holds because kVertexGet leaves the run unchanged. An entry outside the table
  // yields ring index 0.
  OutlineVertexOp(const_cast<AreaRun&>(run), kVertexGet, entry, &ring, &span);
  return ring;
}

double ChordLength(const AreaRun& run, int ra, int rb, float* ux, float* uy) {
  return geometry::VecUnitInt(run.ring[size_t(ra)], run.ring[size_t(rb)], *ux, *uy);
}

void TableDelete(AreaRun& run, int entry) {
  int32_t r = 0, s = 0;
  OutlineVertexOp(run, kVertexDelete, entry, &r, &s);
}

void LastRepeatsFirst(AreaRun& run) {
  // Reduction may delete the first or the last entry, so the closing vertex is tied to the first
  // one again to keep the outline closed.
  if (run.table.size() >= 2) run.table.back().ring = run.table.front().ring;
}

}  // namespace

uint32_t AreaPixelSource::At(int x, int y) const {
  // The size check must come first, because std::clamp needs an upper limit that is not below the
  // lower one.
  if (pixel == nullptr || width <= 0 || height <= 0) return 0;
  return pixel(context, std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
}

AreaRun::AreaRun()
    : red(size_t(kSampleRow) * kSampleRow),
      green(size_t(kSampleRow) * kSampleRow),
      blue(size_t(kSampleRow) * kSampleRow) {
  // OutlineVertexOp refuses entries beyond kVertexCapacity, so the table stays within this
  // reservation; the ring's is only a starting size.
  ring.reserve(1024);
  table.reserve(kVertexCapacity);
}

AreaRun* AreaRunCurrent() { return current; }
void AreaRunCurrentSet(AreaRun* run) { current = run; }

// ---- colour model ----

void AreaColourModelBuild(AreaRun& run, PixelPoint inside, PixelPoint outside) {
  // Averages a block of 5 by 5 pixels. At the picture's edge At repeats border pixels, so there
  // are 25 samples there too and the divisor holds.
  auto mean = [&](PixelPoint p) {
    int sum[3] = {0, 0, 0};
    for (int y = p.y - 2; y <= p.y + 2; ++y)
      for (int x = p.x - 2; x <= p.x + 2; ++x) {
        RgbTriple t;
        RgbSplit(run.pixels.At(x, y), &t);
        sum[0] += t.red;
        sum[1] += t.green;
        sum[2] += t.blue;
      }
    return RgbTriple{int16_t(sum[0] / 25), int16_t(sum[1] / 25), int16_t(sum[2] / 25)};
  };
  run.insideMean = mean(inside);
  run.outsideMean = mean(outside);
  const int contrast = RgbTripleDifference(run.insideMean, run.outsideMean);
  // The limits are exclusive: a contrast of exactly 300 gives 8, not 11. The stronger the
  // contrast, the closer a colour must be to the inside mean to count as area.
  run.contrastFactor = contrast > 300   ? 11
                       : contrast > 200 ? 8
                       : contrast > 100 ? 6
                       : contrast > 50  ? 5
                                        : 3;
}

int16_t AreaColourTest(const AreaRun& run, const RgbTriple& colour) {
  const int dIn = RgbTripleDifference(run.insideMean, colour);
  const int dOut = RgbTripleDifference(run.outsideMean, colour);
  // With factor 3 the nearer mean wins and a tie goes to the area. With factor 8 an inside
  // distance of 50 becomes 133, so the outside mean must be at least that far away.
  return (dIn * run.contrastFactor) / 3 <= dOut ? 1 : 0;
}

bool AreaStartSearch(const AreaRun& run, PixelPoint first, PixelPoint second, PixelPoint* start) {
  float ux = 0, uy = 0;
  const double length = geometry::VecUnitInt(first, second, ux, uy);
  int misses = 0;
  bool have = false;
  PixelPoint found;
  for (int t = 0; misses < 3 && t < length;) {
    // Stepping before sampling leaves the first point itself untested. If pixels up to t = 10 are
    // area and 11 to 13 are not, the start is pixel 10 when tracing inside and pixel 11 when
    // tracing outside. One or two misses followed by area are passed over.
    ++t;
    const PixelPoint q{int16_t(first.x + int(t * ux)), int16_t(first.y + int(t * uy))};
    if (run.traceSide == kTraceSideOutside && misses == 0) {
      found = q;
      have = true;
    }
    RgbTriple c;
    RgbSplit(run.pixels.At(q.x, q.y), &c);
    if (AreaColourTest(run, c) != 0) {
      found = q;
      have = true;
      misses = 0;
    } else {
      ++misses;
    }
  }
  // Reaching the second point without three misses in a row is no
  // boundary; nor is a first run of misses with no area pixel before it.
  if (misses < 3 || !have) return false;
  *start = found;
  return true;
}

// ---- sample window ----

int16_t SampleWindowLoad(AreaRun& run, PixelPoint centre) {
  const int W = run.pixels.width, H = run.pixels.height;
  // The half sizes shrink near the picture's border so that the window stays centred and within
  // the picture. When too little is left, -1 is returned before anything is changed, and the
  // previous window remains valid.
  const int c = std::min({kSampleHalfMax, int(centre.x), W - centre.x});
  const int d = std::min({kSampleHalfMax, int(centre.y), H - centre.y});
  if (c < kSampleHalfMin || d < kSampleHalfMin) return -1;
  run.halfW = c;
  run.halfH = d;
  run.windowCentre = centre;
  // A bulk reader, where given, replaces the pixel by pixel loop. It has to leave the same layout
  // in the three buffers, with rows kSampleRow apart, because WindowTest reads them that way.
  if (run.pixels.windowFill != nullptr) {
    run.pixels.windowFill(run.pixels.context, centre.x, centre.y, c, d, run.red.data(),
                          run.green.data(), run.blue.data());
    return 1;
  }
  for (int wy = 0; wy < 2 * d; ++wy)
    for (int wx = 0; wx < 2 * c; ++wx) {
      RgbTriple t;
      RgbSplit(run.pixels.At(centre.x - c + wx, centre.y - d + wy), &t);
      const size_t i = size_t(wx) + size_t(kSampleRow) * size_t(wy);
      run.red[i] = t.red;
      run.green[i] = t.green;
      run.blue[i] = t.blue;
    }
  return 1;
}

// ---- following ----

void RingPointPut(AreaRun& run, PixelPoint p) {
  // The seed only marks where to begin, so the first boundary point found takes its place. Its
  // count is dropped before the overwrite; otherwise its pixel would go on being treated as
  // traced.
  if (run.seedOnly && !run.ring.empty()) {
    OnRingDrop(run, run.ring[0]);
    run.ring[0] = p;
    run.seedOnly = false;
  } else {
    run.ring.push_back(p);
  }
  OnRingAdd(run, p);
}

int16_t RingNearPoint(const AreaRun& run, PixelPoint p) {
  // Older points count only when p is the very pixel (a distance below 0.5
  // between pixels); the last 29 have wider tolerances.
  if (run.onRing.count(Key(p)) != 0) return 1;
  const int count = int(run.ring.size());
  for (int i = std::max(0, count - 29); i < count; ++i) {
    // k is 1 for the newest point, and its 0.9 excludes no neighbour, so the trace can move on.
    // The 1.1 of the one before takes in the straight neighbours at distance 1, and 1.9 also the
    // diagonal ones at 1.41.
    const int k = count - i;
    const double tolerance = k == 1 ? 0.9 : k == 2 ? 1.1 : 1.9;
    if (geometry::VecLengthInt(p, run.ring[size_t(i)]) < tolerance) return 1;
  }
  return 0;
}

// Searches the window column through q. *found is written only on success, so callers must check
// the result first.
int16_t EdgeTransitionColumn(const AreaRun& run, PixelPoint q, PixelPoint* found) {
  int at = 0;
  const int16_t r = TransitionFind(
      run, q.y, 2 * run.halfH, [&](int y) { return WindowTest(run, q.x, y); }, &at);
  if (r != 0) *found = PixelPoint{q.x, int16_t(at)};
  return r;
}

int16_t EdgeTransitionRow(const AreaRun& run, PixelPoint q, PixelPoint* found) {
  int at = 0;
  const int16_t r = TransitionFind(
      run, q.x, 2 * run.halfW, [&](int x) { return WindowTest(run, x, q.y); }, &at);
  if (r != 0) *found = PixelPoint{int16_t(at), q.y};
  return r;
}

// Walks from start and searches across the walking direction at each pixel. The first untraced
// boundary point ends the scan with 1; 2 means that the nearer points found were all on the traced
// ring. Finding nothing also gives 1, with *best unchanged. *candidate may have been overwritten
// by a rejected point, so it counts only when *best has become smaller.
int16_t AreaBoundaryScan(AreaRun& run, int16_t direction, PixelPoint start, int steps, double* best,
                         PixelPoint* candidate) {
  int16_t result = 1;
  const double initial = *best;
  PixelPoint q = start;
  const int ww = 2 * run.halfW, wh = 2 * run.halfH;
  while (steps > 0 && q.x > 0 && q.x < ww && q.y > 0 && q.y < wh) {
    --steps;
    switch (direction) {
      case kDirRight: ++q.x; break;
      case kDirUp: --q.y; break;
      case kDirLeft: --q.x; break;
      default: ++q.y; break;
    }
    PixelPoint t;
    const bool across = direction == kDirRight || direction == kDirLeft;
    if ((across ? EdgeTransitionColumn(run, q, &t) : EdgeTransitionRow(run, q, &t)) == 0) continue;
    const double e = geometry::VecLengthInt(start, t);
    if (e < *best) {
      *best = e;
      *candidate = t;
      if (RingNearPoint(run, ToPicture(run, t)) != 0) {
        *best = initial;
        result = 2;
      } else {
        steps = 0;
        result = 1;
      }
    }
  }
  return result;
}

int16_t AreaBoundaryStep(AreaRun& run, PixelPoint p) {
  // Returns the direction taken, 0 when p is too near the window's border, or -1 when the ring is
  // full or no boundary is found. With 0 the ring is untouched, so the caller can load a window
  // around p and repeat the step.
  if (int(run.ring.size()) >= kRingCapacity) return -1;
  const int wx = p.x - (run.windowCentre.x - run.halfW),
            wy = p.y - (run.windowCentre.y - run.halfH);
  const int ww = 2 * run.halfW, wh = 2 * run.halfH;
  if (wx < kBorderMargin || wy < kBorderMargin || wx > ww - kBorderMargin ||
      wy > wh - kBorderMargin)
    return 0;
  int16_t preferred = kDirNone;
  // The last step is a unit vector, so 0.8 means within about 37 degrees of an axis. A diagonal
  // step, with 0.71 both ways, gives no preference, and the comparison below then begins with
  // right.
  if (run.lastDx > 0.8f)
    preferred = kDirRight;
  else if (run.lastDx < -0.8f)
    preferred = kDirLeft;
  else if (run.lastDy > 0.8f)
    preferred = kDirDown;
  else if (run.lastDy < -0.8f)
    preferred = kDirUp;
  const PixelPoint s{int16_t(wx), int16_t(wy)};
  double distance[5] = {};
  PixelPoint candidate[5];
  int16_t result[5] = {};
  for (int16_t i = 1; i <= 4; ++i) {
    distance[i] = kScanNone;
    result[i] = AreaBoundaryScan(run, i, s, kScanSteps, &distance[i], &candidate[i]);
  }
  int pref = preferred == kDirNone ? int(kDirRight) : int(preferred);
  double best = distance[pref];
  // Another direction must be nearer by more than half a pixel to win, which keeps the trace from
  // swinging about. Against a preferred distance of 2, a distance of 1.41 wins but 1.6 does not.
  for (int i = 1; i <= 4; ++i)
    if (distance[i] + 0.5 < best) {
      best = distance[i];
      pref = i;
    }
  // Nothing fresh lies within the short scans. A direction that met only traced points is scanned
  // again with more steps, to get past the stretch already covered; if several did, the last one
  // is used.
  if (best > ww || best > wh) {
    int again = 0;
    for (int i = 1; i <= 4; ++i)
      if (result[i] == 2) again = i;
    if (again != 0) {
      distance[again] = kScanNone;
      AreaBoundaryScan(run, int16_t(again), s, kRescanSteps, &distance[again], &candidate[again]);
      best = distance[again];
      pref = again;
    }
  }
  if (best > ww || best > wh) return -1;
  const PixelPoint n = ToPicture(run, candidate[pref]);
  RingPointPut(run, n);
  // The direction from p to the new point becomes the preference of the next step.
  geometry::VecUnitInt(p, n, run.lastDx, run.lastDy);
  return int16_t(pref);
}

void RingWorldFill(AreaRun& run) {
  run.world.resize(run.ring.size());
  for (size_t i = 0; i < run.ring.size(); ++i)
    run.world[i] = TracePixelToWorld(run.mapping, run.ring[i].x, run.ring[i].y);
}

int16_t AreaBoundaryFollow(AreaRun& run) {
  // The caller must have put the start pixel into the ring, as the first window is centred on it.
  if (run.ring.empty()) return -1;
  const int16_t loaded = SampleWindowLoad(run, run.ring[0]);
  if (loaded < 0) return loaded;
  run.lastDx = run.lastDy = 0;
  run.seedOnly = true;
  run.onRing.clear();
  OnRingAdd(run, run.ring[0]);
  int16_t code = AreaBoundaryStep(run, run.ring[0]);
  int stall = 0;
  size_t previousCount = 0;
  int previousProgress = 0;
  // The loop ends when the ring closes, when no window can be loaded or when a step fails. In each
  // case the points so far are kept and converted; OutlineReduce later refuses a ring that is too
  // short.
  while (code > 0) {
    const int16_t saved = code;
    code = AreaBoundaryStep(run, run.ring.back());
    if (code == 0) {
      // A loaded window restores the positive code and so keeps the loop going; if loading fails,
      // the 0 ends it.
      if (SampleWindowLoad(run, run.ring.back()) > 0) code = saved;
      stall = run.ring.size() == previousCount ? stall + 1 : 0;
      previousCount = run.ring.size();
      // Near the picture's border a shrunken window can leave the point within the margin again.
      // The sixth re-centring in a row without a new point gives up, which prevents an endless
      // loop.
      if (stall > kStallMax) code = -1;
    }
    // The first points all lie near the start, so closeness counts as closing only once the ring
    // has more than kRingMinimum points.
    if (run.ring.size() > size_t(kRingMinimum) &&
        geometry::VecLengthInt(run.ring[0], run.ring.back()) < kClosingDistance)
      code = 0;
    // The ring's final length is unknown, so progress rises by one for every 30 points: 300 points
    // show 10. It stops short of 95, and 100 follows at the end.
    const int progress = int(run.ring.size()) / kProgressSpan;
    if (progress != previousProgress && progress < kProgressTop)
      ProgressDialogSet(int16_t(progress));
    previousProgress = progress;
  }
  RingWorldFill(run);
  ProgressDialogSet(100);
  return 1;
}

// ---- the vertex table ----

int16_t OutlineVertexOp(AreaRun& run, int16_t operation, int index, int32_t* ring, int32_t* span) {
  // *ring and *span are inputs for append, insert and set, outputs for get, and ignored by delete.
  // Success is 1 and failure is -1 with the table unchanged. Indices wrap once: in a table of 10,
  // -1 is the last entry and 10 the first, while 25 names none.
  const int n = int(run.table.size());
  const int count = int(run.ring.size());
  if (index < 0) {
    index += n;
  } else if (index >= n) {
    index -= n;
  }
  // Normalised once: an index still outside the table names no entry.
  const bool entry = index >= 0 && index < n;
  // Ring indices wrap once as well, so the ring's length itself means point 0. OutlineReduce uses
  // this to close its table.
  auto ringIndex = [&](int32_t r, int32_t* out) {
    if (r < 0) {
      r += count;
    } else if (r >= count) {
      r -= count;
    }
    if (r < 0 || r >= count) return false;
    *out = r;
    return true;
  };
  int32_t r = 0;
  switch (operation) {
    case kVertexAppend:
      if (n >= kVertexCapacity || !ringIndex(*ring, &r)) return -1;
      run.table.push_back(OutlineVertex{r, *span});
      return 1;
    case kVertexInsert:
      if (n >= kVertexCapacity || !ringIndex(*ring, &r)) return -1;
      if (!entry && n != 0) return -1;
      // Inserts before the named entry. An index equal to the table's length has wrapped to 0 and
      // so inserts at the front; adding at the end is what append is for.
      run.table.insert(run.table.begin() + (n == 0 ? 0 : index), OutlineVertex{r, *span});
      return 1;
    case kVertexSet:
      if (!entry || !ringIndex(*ring, &r)) return -1;
      run.table[size_t(index)] = OutlineVertex{r, *span};
      return 1;
    case kVertexGet:
      if (!entry) return -1;
      *ring = run.table[size_t(index)].ring;
      *span = run.table[size_t(index)].span;
      return 1;
    case kVertexDelete:
      if (!entry) return -1;
      run.table.erase(run.table.begin() + index);
      return 1;
    default: return -1;
  }
}

// ---- reduction ----

int16_t ImageTraceLineFit(const AreaRun& run, int i, int j, int misses, float tolerance) {
  const int count = int(run.ring.size());
  // i must lie before j with at least one point between them; the fit does not wrap past the
  // ring's end.
  if (i < 0 || j < 0 || i >= count || j >= count || j <= i + 1) return -1;
  float ux = 0, uy = 0;
  const PixelPoint a = run.ring[size_t(i)];
  geometry::VecUnitInt(a, run.ring[size_t(j)], ux, uy);
  return RunFit(i, j, misses, tolerance,
                [&](int k) { return LineDistance(a, ux, uy, run.ring[size_t(k)]); });
}

int16_t StraightRunExtend(const AreaRun& run, int start, int* end) {
  // On entry *end is the limit, one past the last usable point; on return it is the last point the
  // straight run reaches. If start is already the last point, the result is 0 and *end keeps the
  // limit.
  const int limit = *end;
  if (start >= limit - 1) return 0;
  int e = start - 1, misses = 0;
  // Up to six failing ends in a row are passed over, so a small bump does not cut the run. The
  // first try fails in any case, having no point between its ends.
  for (int k = start + 1; k < limit && misses < 7; ++k) {
    if (ImageTraceLineFit(run, start, k, 4, 0.3f) == 1) {
      e = k;
      misses = 0;
    } else {
      ++misses;
    }
  }
  // Without any fit the run still advances by one point, so the loop in OutlineReduce comes to an
  // end.
  if (e <= start) e = start + 1;
  if (e >= limit) e = limit - 1;
  *end = e;
  return 1;
}

double ChordDeviationSum(const AreaRun& run, int i, int j, int skip) {
  const int count = int(run.ring.size());
  if (count == 0 || i < 0 || j < 0 || i >= count || j >= count) return 0;
  float ux = 0, uy = 0;
  const PixelPoint a = run.ring[size_t(i)];
  geometry::VecUnitInt(a, run.ring[size_t(j)], ux, uy);
  // A chord may run over the ring's end: from 95 to 5 in a ring of 100, k goes from 96 to 104 and
  // is read as 96 to 99 and then 0 to 4.
  if (j < i) j += count;
  double sum = 0;
  for (int k = i + 1; k < j; ++k) {
    const int kk = k % count;
    if (kk == skip) continue;
    sum += std::fabs(LineDistance(a, ux, uy, run.ring[size_t(kk)]));
  }
  return sum;
}

int16_t OutlineReduce(AreaRun& run) {
  const int count = int(run.ring.size());
  if (count < kRingMinimum) return -1;
  run.table.clear();
  // A span of 2 marks a plain line from an entry to the next one.
  int32_t two = 2;
  int start = 0, end = count;
  int16_t r = StraightRunExtend(run, start, &end);
  int32_t at = start;
  OutlineVertexOp(run, kVertexAppend, 0, &at, &two);
  at = end;
  OutlineVertexOp(run, kVertexAppend, 0, &at, &two);
  // Each run starts where the one before ended. Once start is the last ring point, end stays at
  // count, which the append wraps to point 0, and the table is closed.
  while (r == 1 && int(run.table.size()) < kVertexCapacity) {
    start = end;
    end = count;
    r = StraightRunExtend(run, start, &end);
    at = end;
    OutlineVertexOp(run, kVertexAppend, 0, &at, &two);
  }
  LastRepeatsFirst(run);

  // Merging: each vertex reaches as far along the table as the ring stays straight.
  for (int s = 0; s < int(run.table.size()) - 2;) {
    const int n = int(run.table.size());
    const int a = RingIndex(run, s);
    int best = s, failures = 0;
    // Two failures in a row end the reach. The closing entry has ring index 0, which the line fit
    // refuses, so no vertex merges across it.
    for (int k = s + 2; k < n && failures < 2; ++k) {
      if (ImageTraceLineFit(run, a, RingIndex(run, k), 4, 0.6f) == 1) {
        best = k;
        failures = 0;
      } else {
        ++failures;
      }
    }
    if (best == s) {
      ++s;
      continue;
    }
    // Removes only the entries between: for s = 2 and best = 5, entries 3 and 4. s stays, so the
    // same vertex is tried again on the shorter table.
    run.table.erase(run.table.begin() + s + 1, run.table.begin() + best);
  }

  // Jogs: a vertex between two chords of one direction goes.
  for (int s = 0; s < int(run.table.size()) - 3;) {
    int rr[4];
    for (int i = 0; i < 4; ++i) rr[i] = RingIndex(run, s + i);
    float u1x = 0, u1y = 0, u2x = 0, u2y = 0;
    int mode = 0;
    const double d01 = ChordLength(run, rr[0], rr[1], &u1x, &u1y);
    const double d12 = ChordLength(run, rr[1], rr[2], &u2x, &u2y);
    // Mode 1 compares two neighbouring chords and drops the vertex between them. If either is
    // short, mode 2 compares the overlapping chords 0 to 2 and 1 to 3, and drops both middle
    // vertices.
    if (d01 > 4.0 && d12 > 4.0) {
      mode = 1;
    } else {
      const double d02 = ChordLength(run, rr[0], rr[2], &u1x, &u1y);
      const double d13 = ChordLength(run, rr[1], rr[3], &u2x, &u2y);
      if (d02 > 4.0 && d13 > 4.0) mode = 2;
    }
    // Equal directions give 0 and opposite ones at least 2. Near an axis the limit of 0.1 allows a
    // bend of about five degrees, which gives 0.091.
    const double diff = std::fabs(u1x - u2x) + std::fabs(u1y - u2y);
    if (mode > 0 && diff < 0.1 && ImageTraceLineFit(run, rr[0], rr[mode + 1], 4, 0.9f) == 1) {
      // The later entry goes first, because deleting s + 1 would shift it.
      if (mode == 2) TableDelete(run, s + 2);
      TableDelete(run, s + 1);
      continue;
    }
    ++s;
  }

  // Short segments: the end whose removal bends the outline less goes.
  for (int s = 0; s < int(run.table.size()) - 1;) {
    const int n = int(run.table.size());
    const int r0 = RingIndex(run, s), r1 = RingIndex(run, s + 1);
    float ux = 0, uy = 0;
    if (ChordLength(run, r0, r1, &ux, &uy) > 2.5) {
      ++s;
      continue;
    }
    const bool hasPrevious = s > 0, hasNext = s < n - 2;
    const int rp = hasPrevious ? RingIndex(run, s - 1) : 0;
    const int rn = hasNext ? RingIndex(run, s + 2) : 0;
    // e1 is the deviation if r1 goes and r0 stays, e2 the reverse. A neighbour missing at the
    // table's ends adds nothing. If both are zero the segment is kept, and after a deletion the
    // same position is measured again.
    const double e1 = (hasPrevious ? ChordDeviationSum(run, rp, r0, r1) : 0) +
                      (hasNext ? ChordDeviationSum(run, r0, rn, r1) : 0);
    const double e2 = (hasPrevious ? ChordDeviationSum(run, rp, r1, r0) : 0) +
                      (hasNext ? ChordDeviationSum(run, r1, rn, r0) : 0);
    if (e1 > e2) {
      TableDelete(run, s);
    } else if (e2 > 0) {
      TableDelete(run, s + 1);
    } else {
      ++s;
    }
  }
  LastRepeatsFirst(run);
  return 1;
}

int OutlineVertexGather(AreaRun& run, int a, int b, PixelPoint* pixels, PointF* points) {
  if (b - a < 1) return 0;
  // A range longer than an element can hold is cut, but the last slot still takes entry b, so the
  // element ends where the next one begins. Entries 3 to 6 give four points.
  const int m = std::min(b - a + 1, kElementPointsMax);
  for (int slot = 0; slot < m; ++slot) {
    const int entry = slot == m - 1 ? b : a + slot;
    int32_t ring = 0, span = 0;
    if (OutlineVertexOp(run, kVertexGet, entry, &ring, &span) != 1) return 0;
    if (pixels != nullptr) pixels[slot] = run.ring[size_t(ring)];
    if (points != nullptr)
      points[slot] =
          size_t(ring) < run.world.size()
              ? run.world[size_t(ring)]
              : TracePixelToWorld(run.mapping, run.ring[size_t(ring)].x, run.ring[size_t(ring)].y);
  }
  return m;
}

void OutlineCurveExpand(const PointF* points, int m, std::vector<PointF>* out) {
  out->clear();
  if (m < 2 || m > kElementPointsMax) return;
  PointF curve[kElementPointsMax + 1];
  std::copy(points, points + m, curve);
  curve[m] = PointF{0, 0};
  // The smoothing level is shared state of the curve code, so it is set to 2 for this expansion
  // only and then put back.
  const int16_t level = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(2);
  out->resize(geometry::kCurveExpandCapacity);
  int count = 0;
  geometry::CurveExpand(curve, m, out->data(), int(out->size()), count);
  geometry::CurveSmoothLevelSet(level);
  out->resize(size_t(std::max(0, count)));
}

int16_t OutlineCurveFit(const AreaRun& run, const PixelPoint* points, int m, int ra, int rb,
                        int misses, float tolerance) {
  if (m < 3 || m > kElementPointsMax) return -1;
  PointF curve[kElementPointsMax];
  // The fit is made in picture pixels and not in world units, so the tolerance means the same at
  // any resolution.
  for (int i = 0; i < m; ++i) curve[i] = PointF{float(points[i].x), float(points[i].y)};
  std::vector<PointF> expanded;
  OutlineCurveExpand(curve, m, &expanded);
  const int count = int(expanded.size());
  if (count < 2) return -1;
  const int ringCount = int(run.ring.size());
  // When rb is not beyond ra, as at the closing entry, no ring point is judged and the fit fails.
  if (ra < 0 || rb > ringCount) return -1;
  return RunFit(ra, rb, misses, tolerance, [&](int k) {
    const PixelPoint p = run.ring[size_t(k)];
    // Takes the smallest distance to the lines through the curve's pieces. The lines are not cut
    // off at the ends of the pieces.
    double best = 1e30, signedBest = 0;
    for (int i = 0; i + 1 < count; ++i) {
      float ux = 0, uy = 0;
      geometry::VecUnit(expanded[size_t(i)], expanded[size_t(i) + 1], ux, uy);
      const double s =
          (double(expanded[size_t(i)].x) - p.x) * uy - (double(expanded[size_t(i)].y) - p.y) * ux;
      if (std::fabs(s) < best) {
        best = std::fabs(s);
        signedBest = s;
      }
    }
    return signedBest;
  });
}

int16_t OutlineCurveTry(AreaRun& run, int a, int b) {
  PixelPoint pixels[kElementPointsMax];
  PointF points[kElementPointsMax];
  const int m = OutlineVertexGather(run, a, b, pixels, points);
  if (m < 3) return -1;
  float u1x = 0, u1y = 0, u2x = 0, u2y = 0;
  // Only the newest corner is measured, since OutlineCurvesMake grows a curve by one entry at a
  // time and earlier corners passed in earlier calls. A bend of more than 40 degrees stays a
  // corner.
  geometry::VecUnit(points[m - 3], points[m - 2], u1x, u1y);
  geometry::VecUnit(points[m - 2], points[m - 1], u2x, u2y);
  double dot = 0, cross = 0;
  if (std::fabs(geometry::VecAngleSigned(u1x, u1y, u2x, u2y, dot, cross)) > 40.0) return -1;
  if (OutlineCurveFit(run, pixels, m, RingIndex(run, a), RingIndex(run, b), 5, 0.9f) != 1)
    return -1;
  // The first entry holds the number of points and the entries inside the curve hold 0, while b
  // keeps its own span as the start of the next element. For a = 2 and b = 5 entry 2 gets 4 and
  // entry 4 gets 0; entry 3 was cleared by the try before.
  run.table[size_t(b - 1)].span = 0;
  run.table[size_t(a)].span = b - a + 1;
  return 1;
}

int16_t OutlineCurvesMake(AreaRun& run) {
  const int n = int(run.table.size());
  if (n < 3) return -1;
  for (int s = 0; s < n - 1;) {
    const int span = run.table[size_t(s)].span;
    if (span < 2) break;
    // A curve already made is skipped to its last point, where the next element starts.
    if (span > 2) {
      s += span - 1;
      continue;
    }
    int d = 2;
    bool last = true;
    while (last && d < 14 && s + d < n) {
      last = OutlineCurveTry(run, s, s + d) == 1;
      if (last) ++d;
    }
    // d is the first length that failed, or the limit, so the curve ends at s + d - 1. If d = 2
    // and 3 succeed and 4 fails, it covers s to s + 3 and the search goes on from s + 3.
    s = d > 2 ? s + d - 1 : s + 1;
  }
  return 1;
}

int16_t AutoOutlineBuild(AreaRun& run) {
  const int16_t reduced = OutlineReduce(run);
  // A failing step's code is handed on, so callers should go on only with 1. With curves switched
  // on, a table of fewer than three entries fails here too.
  if (reduced != 1) return reduced;
  if (run.curveAutoMake == 1) {
    const int16_t curves = OutlineCurvesMake(run);
    if (curves != 1) return curves;
  }
  return 1;
}

void OutlineElementsWalk(AreaRun& run,
                         const std::function<void(int a, const PointF*, int m)>& each) {
  const int n = int(run.table.size());
  PointF points[kElementPointsMax];
  for (int s = 0; s < n - 1;) {
    const int a = s;
    const int c = run.table[size_t(s)].span;
    ++s;
    // Stops at an element that would reach beyond the table, which is the case when a + c is
    // greater than n.
    if (s + c > n + 1) break;
    if (c < 2 || c > kElementPointsMax) continue;
    // s becomes a + c - 1, the element's last point and the next one's first. Spans 2, 3, 0, 2, 2
    // give the elements 0 to 1, 1 to 3 and 3 to 4.
    s = s + c - 2;
    const int m = OutlineVertexGather(run, a, s, nullptr, points);
    if (m >= 2) each(a, points, m);
  }
}

int16_t AutoOutlineElementsMake(AreaRun& run) {
  TraceFigure& figure = TraceRun().figure;
  OutlineElementsWalk(run, [&](int, const PointF* points, int m) {
    // The points go through the run's shared figure, as the store call takes them from there. The
    // count is set to 0 after the walk so that no finished figure is left pending.
    std::copy(points, points + m, figure.points);
    figure.count = int16_t(m);
    TraceFigureStore(TraceRun(), figure.points, m);
  });
  figure.count = 0;
  return 1;
}

}  // namespace digitize
