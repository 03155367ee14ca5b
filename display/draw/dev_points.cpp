// The device point buffer of a multi-part point list; see the header.
#include "display/draw/dev_points.h"

#include <algorithm>
#include <vector>

#include "geometry/curves/curve.h"
#include "store/elements/element_records.h"

namespace display {
inline namespace draw {

// Gathers the parts in a growable run, since a curve's length is known only once CurveExpand
// returns, then copies it to an exactly sized buffer the caller owns.
std::unique_ptr<geometry::PointF[]> DevPointsBuild(const geometry::PointF* points,
                                                   const int16_t* counts, int16_t level,
                                                   int32_t* count) {
  using geometry::PointF;
  if (count != nullptr) *count = 0;
  if (points == nullptr || counts == nullptr || count == nullptr) return nullptr;
  std::vector<PointF> run;
  const int total = std::clamp<int>(counts[0], 0, store::kOutlineMaxPoints);
  const int n = std::clamp<int>(counts[1], 0, store::kOutlineMaxEntries);
  std::vector<PointF> curve, expanded(geometry::kCurveExpandCapacity);
  int offset = 0;
  for (int s = 0; s < n && static_cast<int>(run.size()) < kDevPointsMax; ++s) {
    const int c = counts[2 + s];
    // A bad count ends the walk but keeps earlier parts: counts {5, 2, 2, 4} yield only the first,
    // as 2 + 4 > 5.
    if (c < 0 || offset + c > total) break;
    const PointF* part = points + offset;
    // Moved on before any skip, so the next part still finds its own points.
    offset += c;
    if (c < 2) continue;
    const PointF* from = part;
    int m = c;
    if (c > 2) {
      curve.assign(part, part + std::min(c, geometry::kCurveMaxThroughPoints));
      curve.push_back(PointF{0.0f, 0.0f});  // the trim pair: untrimmed
      geometry::CurveSmoothLevelSet(level);
      // The size less one keeps the trim pair out of the through-point count; m becomes the
      // expanded count.
      if (geometry::CurveExpand(curve.data(), static_cast<int>(curve.size()) - 1, expanded.data(),
                                geometry::kCurveExpandCapacity, m) != 0)
        continue;
      from = expanded.data();
    }
    const int room = kDevPointsMax - static_cast<int>(run.size());
    // With 1990 points held, a part of 50 adds its first 10 and the loop ends.
    run.insert(run.end(), from, from + std::min(m, room));
  }
  if (run.empty()) return nullptr;
  auto buffer = std::make_unique<PointF[]>(run.size());
  std::copy(run.begin(), run.end(), buffer.get());
  *count = static_cast<int32_t>(run.size());
  return buffer;
}

}  // namespace draw
}  // namespace display
