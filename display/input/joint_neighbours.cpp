// The neighbours met at an element's end: found by a small box pick in the
// element's view around that end, kept when their own nearer end meets it,
// and ordered by their turn from the element's arrival direction.
#include "display/input/joint_neighbours.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/values/value_joints.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "display/views/world_screen_modes.h"

namespace display {

using namespace geometry;
using store::ValueHandle;

namespace {

constexpr int16_t kJointBoxPixels = 2;  // half the pick box around the joint

bool JointKind(int16_t kind) {
  return kind == store::kValueLine || kind == store::kValueArc || kind == store::kValueCurve;
}

// The end of `v` nearer `near` and the point a quarter of its length from
// that end; false when either is not a point.
bool EndAndQuarter(ValueHandle v, ValueHandle near, PointF& end, PointF& quarter) {
  return ValuePointGet(geometry::ElementPointAlong(v, 0.0f, near), end) &&
         ValuePointGet(geometry::ElementPointAlong(v, ValueLength(v) / 4.0f, near), quarter);
}

struct Neighbour {
  int16_t element;
  double turn;
};

}  // namespace

ValueHandle JointNeighboursFind(ValueHandle element, ValueHandle joint, int16_t n) {
  if (store::ValueIsEmpty(element) || store::ValueIsEmpty(joint)) return store::ValueEmpty();
  int16_t workFile = 0, number = 0;
  if (element.kind != store::kValueElementRef ||
      store::ValueElementRef(element, workFile, number) != 0 || number < 1)
    return store::ValueEmpty();
  const int16_t view = element.count;
  const ValueHandle self = ElementRefValueMake(1, view, number, 0.0f, 0.0f);
  if (!JointKind(ValueGeomGet(self).kind)) return store::ValueEmpty();

  ViewSelect(view);
  PointF j, k;
  if (!EndAndQuarter(self, joint, j, k)) return store::ValueEmpty();
  const double arrival = PointAngleRad(k, j);

  int16_t screen[2] = {0, 0};
  PointF at = j;
  ViewWorldToScreen(kWorldToPixels, &at, screen);
  const int16_t box[4] = {static_cast<int16_t>(screen[0] - kJointBoxPixels),
                          static_cast<int16_t>(screen[1] - kJointBoxPixels),
                          static_cast<int16_t>(screen[0] + kJointBoxPixels),
                          static_cast<int16_t>(screen[1] + kJointBoxPixels)};
  ValueHandle picked;
  int16_t count = 0;
  ElementPick(kPickTouching, view, box, &picked, &count);

  std::vector<Neighbour> found;
  const ValueHandle jValue = geometry::PointValueMake(j.x, j.y);
  // One hit can only be the element itself.
  for (int i = 1; count > 1 && i <= count; ++i) {
    int16_t file = 0, other = 0;
    if (store::ValueElementRef(store::ValueListItems(picked, i, i), file, other) != 0 ||
        other == number)
      continue;
    const ValueHandle ref = ElementRefValueMake(1, view, other, j.x, j.y);
    if (!JointKind(ValueGeomGet(ref).kind)) continue;
    PointF jf, kf;
    if (!EndAndQuarter(ref, jValue, jf, kf) || PointDistance(jf, j) > kJointTolerance) continue;
    double turn = PointAngleRad(jf, kf) - arrival;
    if (turn > kPi) turn -= 2 * kPi;
    if (turn < -kPi) turn += 2 * kPi;
    found.push_back({other, turn});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Neighbour& a, const Neighbour& b) { return a.turn < b.turn; });
  if (n < 0) std::reverse(found.begin(), found.end());
  const size_t keep = std::min(found.size(), static_cast<size_t>(std::abs(static_cast<int>(n))));
  std::vector<ValueHandle> refs;
  for (size_t i = 0; i < keep; ++i)
    refs.push_back(ElementRefValueMake(1, view, found[i].element, j.x, j.y));
  return ValueListFromRecords(refs.data(), static_cast<int>(refs.size()));
}

}  // namespace display
