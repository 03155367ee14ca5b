// A piece reshaped along a path running through it: cut along the path and
// across it, and the slices on each side moved away from the path, each
// along the path's normal at its own place; or the slices between the path
// and a curve set onto a second curve and the path rebuilt smooth.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace editing {

// values[0] the two corners of a window around the piece, values[1] the
// path, values[2] the cross cuts, values[3] and values[4] the amounts for
// the side of a point asked with "qamov11" and for the other side. 0 done;
// 1 when no cross cut was picked ("qamov12", nothing changed), no point
// was given or the inputs do not fit.
int16_t MoveAlongRun(const store::ValueHandle* values);

// The most points collected on the second curve of MoveAlongMultiRun.
inline constexpr int kMoveOntoPointsMax = 21;
// The points of the rebuilt path and the passes of its length adjustment.
inline constexpr int kMoveOntoPathPoints = 15;
inline constexpr int kMoveOntoPasses = 20;

// Where the first-curve end of each slice lies: for the lengths of the feet
// along the second curve (from its start, in the order the points were
// given) and the step (first curve's length less the second's, shared by
// the points), the lengths along the first curve (from its start) of the
// points that go onto those feet.
std::vector<float> MoveOntoMappedLengths(const std::vector<float>& feet, float step);

// Collects, through the ask hooks (edit_asks.h), up to kMoveOntoPointsMax
// points with the prompt "qamov21"
// (followed by the count once there is one); an empty answer ends, an
// answer that is no point (a view command) shows the points again and asks
// again.
std::vector<geometry::PointF> MoveOntoPointsCollect();

// What MoveOntoCurveApply did: the points of the rebuilt path and whether
// the wanted length was missed ("qamov26") or the chosen end could not
// move ("qamov25").
struct MoveOntoResult {
  std::vector<geometry::PointF> path;
  bool missed = false;
  bool endRefused = false;
};

// The work of MoveAlongMultiRun once its points, the length amount and the
// optional end point are known: the slices between the path (values[1])
// and the first curve (values[2]) cut at the points' places and set onto the
// second curve (values[3]), and the path rebuilt from their path pieces as
// kMoveOntoPathPoints points, as long as it was plus `amount` where its
// free ends allow. The path pieces are deleted again; the rebuilt path is
// not stored. 0; 1 when the slices were not cut (no points, not two
// curves, a point whose slice edge misses the first curve or whose cross cut
// misses the path): the pattern is as it was, except that a trimmed curve
// may have been given through-points along its drawn part.
int16_t MoveOntoCurveApply(const store::ValueHandle* values,
                           const std::vector<geometry::PointF>& points, float amount,
                           const geometry::PointF* endPoint, MoveOntoResult& result);

// values[0] the window around the piece, values[1] the path, values[2] the
// curve the slices stand on, values[3] the curve to set them onto. Asks the
// points on the second curve, the length to add to the path and the end
// that moves, does the work, lets the user drag the rebuilt path's points
// and stores it as a new curve. 0 done; 1 refused or ended by the user.
int16_t MoveAlongMultiRun(const store::ValueHandle* values);

}  // namespace editing
