// The values of the measurement items of the grading check sheet, computed from the pattern in
// every size.
#include "grading/checksheet/check_sheet_compute.h"

#include <algorithm>
#include <cmath>

#include "formula/formula.h"
#include "geometry/primitives.h"
#include "geometry/values/value_measure.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_measure.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "store/files/bytes.h"
#include "store/values/value_heap.h"

namespace grading {

namespace {

// One item in size `size`: false when it cannot be measured.
bool ItemMeasure(const CheckSheetNameMap& map, int row, int16_t kind, int16_t size, float& value) {
  CheckSheetTable& t = CheckSheet(kGradingSheet);
  const uint8_t* record = CheckSheetItemRecords().records[row];
  const int16_t r = static_cast<int16_t>(row);
  switch (kind) {
    case kItemEntity: {
      // The stored name need not end in a zero, so it is copied into a buffer one byte longer that
      // supplies it.
      char name[kElementNameBytes + 1] = {};
      std::copy(t.tags[row], t.tags[row] + kElementNameBytes, name);
      store::ValueHandle v{};
      if (CheckSheetElementMeasure(map, size, r, name, kEndNone, &v, nullptr, nullptr) == 0)
        return false;
      value = geometry::ValueLength(v);
      return true;
    }
    case kItemDist: {
      const DistItem d = DistItemGet(record);
      char first[kElementNameBytes + 1] = {}, second[kElementNameBytes + 1] = {};
      std::copy(d.first, d.first + kElementNameBytes, first);
      std::copy(d.second, d.second + kElementNameBytes, second);
      // The call also takes a place for a second point, which the distance does not use.
      geometry::PointF p{}, q{}, far{};
      if (CheckSheetElementMeasure(map, size, r, first, d.firstEnd, nullptr, &p, &far) == 0)
        return false;
      if (CheckSheetElementMeasure(map, size, r, second, d.secondEnd, nullptr, &q, &far) == 0)
        return false;
      float distance = 0.0f;
      // For ends at (1, 2) and (4, 6) the horizontal mode gives 3, the vertical 4 and any other 5.
      // A factor of 0.5 then stores 1.5, 2 or 2.5.
      if (d.mode == kDistHorizontal)
        distance = std::fabs(q.x - p.x);
      else if (d.mode == kDistVertical)
        distance = std::fabs(q.y - p.y);
      else
        distance = geometry::PointDistance(p, q);
      value = distance * d.factor;
      return true;
    }
    case kItemForm: {
      const FormItem f = FormItemGet(record);
      const int16_t length = store::TextBlankLength(f.formula, kFormulaBytes);
      float result = 0.0f;
      // The size goes along with the formula, so each size gets its own evaluation.
      if (formula::FormulaEvaluate(f.formula, length, &result,
                                   {formula::kFormulaNamesCheckSheet, size}) != 0)
        return false;
      value = result;
      return true;
    }
    default: return true;
  }
}

}  // namespace

int16_t CheckSheetValuesCompute(int16_t size, const SizeElementCounts& counts) {
  CheckSheetTable& t = CheckSheet(kGradingSheet);
  // The sizes check builds the element-name map on its way; without it the
  // map is built here.
  CheckSheetNameMap map;
  if (size != kComputeAllGoOn) {
    // A failed check returns before any value is cleared, so the old results stay in the sheet.
    if (CheckSheetSizesCheck(size == kComputeAllSizes ? 0 : size, counts, map) == 0) return 1;
  } else {
    CheckSheetNameMapBuild(map);
  }
  const int n = std::clamp<int>(t.itemCount, 0, kCheckItemsMax);
  const int m = std::clamp<int>(t.sizeCount, 0, kCheckSizesMax);
  const bool every = size == kComputeAllSizes || size == kComputeAllGoOn;
  if (!every && (size < 1 || size > kCheckSizesMax)) return 1;
  for (int r = 0; r < n; ++r) {
    // Input items keep their values, as nothing here could compute them again. All other kinds are
    // cleared, also rows whose compute flag is off, so a cell that is not measured afterwards
    // reads 0.
    if (t.kinds[r] == kItemInput) continue;
    if (every)
      std::fill(t.values[r], t.values[r] + m, 0.0f);
    else
      t.values[r][size - 1] = 0.0f;
  }
  // Stays on for the whole computation. The loops below leave by break and by the result, never by
  // return, so that it is switched off again at the end.
  CheckSheetItemIndexUse(true);
  int16_t result = 0;
  for (int r = 0; r < n && result == 0; ++r) {
    const int16_t kind = t.kinds[r];
    if (t.computeFlags[r] == 0 || kind < kItemEntity || kind > kItemForm) continue;
    // The values a row's measurements make live until the row is done.
    store::ValueHeapControl(store::kHeapMarkPush);
    for (int k = 1; k <= m; ++k) {
      // Sizes count from 1 and the arrays from 0. Sizes not in use are passed over and keep the 0
      // set above.
      if (t.sizeFlags[k - 1] == 0 || (!every && k != size)) continue;
      float value = 0.0f;
      const bool measured = ItemMeasure(map, r, kind, static_cast<int16_t>(k), value);
      if (measured) {
        // An infinite or undefined result is stored as 0 and does not count as a failure.
        t.values[r][k - 1] = std::isfinite(value) ? value : 0.0f;
        continue;
      }
      // A failure ends the whole computation; values already stored remain, and the cells not
      // reached stay 0. With kComputeAllGoOn only this cell stays 0 and the next size is tried.
      if (size != kComputeAllGoOn) {
        result = 1;
        break;
      }
    }
    store::ValueHeapControl(store::kHeapMarkPop);
  }
  CheckSheetItemIndexUse(false);
  return result;
}

}  // namespace grading
