// Stand-in edge chain; see the header.
#include "seams/seam_chain_standin.h"

#include <cmath>

#include "geometry/value_ends.h"
#include "store/value_lists.h"

namespace seams {

namespace {

using geometry::PointF;
int gCalls = 0;

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

int SeamEdgeChainSetCalls() { return gCalls; }

int16_t SeamEdgeChainSet(store::ValueHandle list, SeamEdgeChain& chain) {
  ++gCalls;
  // The chain is cleared before the checks, and edges are added after each one has given its ends,
  // so a call that answers 1 leaves the caller an empty chain.
  chain = SeamEdgeChain{};
  const std::vector<store::ValueHandle> items = store::ValueListHandles(list);
  const size_t n = items.size();
  // This test has to come before the gaps below, which read index 1 of both point lists.
  if (n < 2 || n > static_cast<size_t>(kSeamChainEdgesMax)) return 1;
  std::vector<PointF> starts(n), ends(n);
  for (size_t i = 0; i < n; ++i) {
    store::ValueHandle sv, ev;
    if (geometry::ValueEndPoints(items[i], sv, ev, starts[i], ends[i]) != 0) return 1;
  }
  // The first edge runs towards the edge after it.
  const float startGap = std::fmin(Distance(starts[0], starts[1]), Distance(starts[0], ends[1]));
  // For edges (0,0)-(10,0) and (10,0)-(10,5) the start gap is 10 and the end gap 0, so the first
  // edge runs as stored. A tie also keeps the stored direction.
  const float endGap = std::fmin(Distance(ends[0], starts[1]), Distance(ends[0], ends[1]));
  std::vector<bool> used(n, false);
  size_t current = 0;
  int16_t dir = endGap <= startGap ? 1 : -1;
  for (size_t k = 0; k < n; ++k) {
    used[current] = true;
    chain.edges.push_back(items[current]);
    chain.direction.push_back(dir);
    chain.points.push_back(dir > 0 ? starts[current] : ends[current]);
    if (k + 1 == n) break;
    const PointF at = dir > 0 ? ends[current] : starts[current];
    size_t best = n;
    float bestGap = 0.0f;
    int16_t bestDir = 1;
    for (size_t j = 0; j < n; ++j) {
      if (used[j]) continue;
      const float s = Distance(at, starts[j]), e = Distance(at, ends[j]);
      const float gap = std::fmin(s, e);
      // The next listed edge wins when it meets the chain's end.
      if (best == n || gap < bestGap || (j == k + 1 && gap <= 0.001f)) {
        best = j;
        bestGap = gap;
        bestDir = s <= e ? 1 : -1;
        if (j == k + 1 && gap <= 0.001f) break;
      }
    }
    // Before the last step at least one edge is unused, and the first unused one is always taken
    // as a candidate, so best is a valid index here.
    current = best;
    dir = bestDir;
  }
  return 0;
}

}  // namespace seams
