// How the check-sheet items find what they measure in the size being
// computed: an element by its name with one of its ends, and a point on the
// seam chain of a piece by an element or its neighbour along the chain.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "store/values/value_heap.h"

namespace grading {

inline constexpr int kSeamChainMax = 200;

// The seam chain the seam-allowance items lay their widths and corners on:
// its edge elements in order (edge i starts at chain point i; after the last
// comes the first again).
struct CheckSheetSeamChain {
  int16_t count = 0;
  int16_t elements[kSeamChainMax] = {};
};

// The far point of an end selector; the selected end is the end point
// nearer it, the end point (not the start) when both are equally far.
geometry::PointF EndSelectorFarPoint(int16_t selector);
void EndsChoose(int16_t selector, geometry::PointF start, geometry::PointF end,
                geometry::PointF& chosen, geometry::PointF& far);

// The element of `name` in `size` (a leading "$": the current size), found
// through the run's name map, with its value and, for a selector other than 0, its chosen and far
// end. 0 with check-sheet error 1 when the name is not found, error 10 when
// only a row with its compute flag off names it. `row` (0-based) names the
// item in the errors.
int16_t CheckSheetElementMeasure(const CheckSheetNameMap& map, int16_t size, int16_t row,
                                 const char* name, int16_t selector, store::ValueHandle* value,
                                 geometry::PointF* chosen, geometry::PointF* far);

// The point `distance` along the element of `chain` (in `size`) at the named element's
// position (neighbour 0), the one before it (1) or after it (2 or any other
// value), from its end chosen by the selector. The chain position used, or
// 0 when the element is not found or not on the chain.
int16_t CheckSheetChainPointFind(const CheckSheetNameMap& map, const CheckSheetSeamChain& chain,
                                 int16_t size, int16_t row, const char* name, int16_t neighbour,
                                 int16_t selector, float distance, geometry::PointF* point);

}  // namespace grading
