// The inputs that editing operations ask for while they run that take more than one call of the
// operations' input (store/operation_input.h).
#include "editing/edit_asks.h"

#include "store/operation_input.h"

namespace editing {

store::ValueHandle PointsInModeAsk(const char* prompt, int16_t count, int16_t inputMode) {
  store::Input().InputModeSet(inputMode);
  return store::Input().Point(prompt, count);
}

store::ValueHandle PointsInModeOnce(const char* prompt, int16_t count, int16_t inputMode) {
  const store::ValueHandle points = PointsInModeAsk(prompt, count, inputMode);
  store::Input().InputModeSet(1);
  return points;
}

store::ValueHandle DirectionAsk(geometry::PointF anchor, const char* prompt) {
  return store::Input().PointFrom(anchor.x, anchor.y, prompt);
}

store::ValueHandle ElementsStoreAsCurrent(store::ValueHandle values) {
  const store::ValueHandle stored = store::Input().ElementsStore(values);
  store::Input().CurrentListSet(stored);
  return stored;
}

}  // namespace editing
