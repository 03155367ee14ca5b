// See size_layer_select_standin.h.
#include "shell/size_layer_select_standin.h"

#include <cmath>

#include "shell/command_table.h"
#include "shell/input_step.h"
#include "store/value_lists.h"

namespace shell {

int16_t SizeLayerSelect(int16_t mode) {
  if (mode != 7) return 0;
  const store::ValueHandle v =
      InputStepNumber(0, -1, MessageTextGet(messages::kCategoryViews, "qtran3"));
  if (store::ValueIsEmpty(v)) return 0;
  // The fraction goes before the range test: 255.9 becomes 255 and passes, 0.9 becomes 0 and is
  // refused.
  const float x = std::trunc(store::ValueNumberGet(store::ValueListItems(v, 1, 1)));
  // Negated so that a NaN, which fails both comparisons, is refused too.
  if (!(x >= 1.0f && x <= 255.0f)) return 0;
  return static_cast<int16_t>(x);
}

}  // namespace shell
