// How the check-sheet items find what they measure in the size being computed.
#include "grading/checksheet/check_sheet_measure.h"

#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_rows.h"

namespace grading {

namespace {
// Finds the pattern element an item names, in the size being computed, and the point on it that
// the item needs. CheckSheetElementMeasure looks the name up, reports a failure and picks an end
// through EndsChoose. CheckSheetChainPointFind builds on it: it finds the element in the seam
// chain, may step to a neighbour and may move along that element. Ends are compared by their
// distance to a point 9999 out in the wanted direction, so coordinates should be small against
// that.
constexpr float kFar = 9999.0f;
}  // namespace

geometry::PointF EndSelectorFarPoint(int16_t selector) {
  switch (selector) {
    case kEndTop: return {0.0f, kFar};
    case kEndBottom: return {0.0f, -kFar};
    case kEndLeft: return {-kFar, 0.0f};
    case kEndRight: return {kFar, 0.0f};
    default: return {0.0f, 0.0f};
  }
}

void EndsChoose(int16_t selector, geometry::PointF start, geometry::PointF end,
                geometry::PointF& chosen, geometry::PointF& far) {
  const geometry::PointF f = EndSelectorFarPoint(selector);
  const double ds = geometry::PointDistanceD(start, f), de = geometry::PointDistanceD(end, f);
  // For kEndTop with start (0, 10) and end (0, 2) the distances are 9989 and 9997, so start is
  // chosen. On a tie the end point wins.
  if (ds < de) {
    chosen = start;
    far = end;
  } else {
    chosen = end;
    far = start;
  }
}

int16_t CheckSheetElementMeasure(const CheckSheetNameMap& map, int16_t size, int16_t row,
                                 const char* name, int16_t selector, store::ValueHandle* value,
                                 geometry::PointF* chosen, geometry::PointF* far) {
  const int16_t found = CheckSheetNameMapFind(map, name, size);
  if (found <= 0) {
    const CheckSheetTable& t = CheckSheet(kGradingSheet);
    const bool rowIn = row >= 0 && row < kCheckItemsMax;
    char text[kCheckTagBytes] = {};
    // Stops after six characters, since names held in the item structs carry no terminator.
    for (int k = 0; k < kElementNameBytes && name != nullptr && name[k] != '\0'; ++k)
      text[k] = name[k];
    CheckSheetError(found == 0 ? kErrorNameMissing : kErrorNameOff, size,
                    rowIn ? t.names[row] : nullptr, rowIn ? t.tags[row] : nullptr, text);
    return 0;
  }
  if (value != nullptr) *value = geometry::ElementRefValueMake(1, 0, found, 0.0f, 0.0f);
  // Returns before the end points are written, so chosen and far keep the caller's values.
  if (selector == kEndNone) return found;
  geometry::PointF start{}, end{};
  geometry::ValueGeomEnds(geometry::ElementGeomGet(found), start, end);
  geometry::PointF c{}, f{};
  EndsChoose(selector, start, end, c, f);
  if (chosen != nullptr) *chosen = c;
  if (far != nullptr) *far = f;
  return found;
}

int16_t CheckSheetChainPointFind(const CheckSheetNameMap& map, const CheckSheetSeamChain& chain,
                                 int16_t size, int16_t row, const char* name, int16_t neighbour,
                                 int16_t selector, float distance, geometry::PointF* point) {
  const int16_t element =
      CheckSheetElementMeasure(map, size, row, name, kEndNone, nullptr, nullptr, nullptr);
  if (element == 0) return 0;
  const int n = chain.count < 0 ? 0 : (chain.count > kSeamChainMax ? kSeamChainMax : chain.count);
  int at = 0;
  for (int i = 1; i <= n; ++i)
    if (chain.elements[i - 1] == element) {
      at = i;
      break;
    }
  // The element exists but is not in the chain; unlike an unknown name, this is answered with 0
  // and no error message.
  if (at == 0) return 0;
  // The chain is treated as a ring: with 4 elements, the one before 1 is 4 and the one after 4 is
  // 1.
  if (neighbour == 1)
    at = at == 1 ? n : at - 1;
  else if (neighbour != 0)
    at = at == n ? 1 : at + 1;
  const int16_t used = chain.elements[at - 1];
  geometry::PointF start{}, end{}, c{}, f{};
  geometry::ValueGeomEnds(geometry::ElementGeomGet(used), start, end);
  // The end is chosen on the element stepped to, not on the one named.
  EndsChoose(selector, start, end, c, f);
  geometry::PointF p = c;
  if (distance != 0.0f) {
    const store::ValueHandle along =
        geometry::ElementPointAlong(geometry::ElementRefValueMake(1, 0, used, 0.0f, 0.0f), distance,
                                    geometry::PointValueMake(c.x, c.y));
    geometry::ValuePointGet(along, p);
  }
  if (point != nullptr) *point = p;
  // The 1-based position of the element used, which leaves 0 free for failure.
  return static_cast<int16_t>(at);
}

}  // namespace grading
