// Editing operations of the drawing page not built yet: each answers as the
// real operation does when it cannot make its result, so a command that
// needs one ends without storing anything.
#include "editing/draw_services_standin.h"

namespace editing {

int16_t EditCommandPickSetup(int16_t, int16_t, int16_t, const store::ValueHandle*) { return 0; }
int16_t DragNotchRun(store::ValueHandle) { return 1; }
int16_t MemoEditDialog(store::ValueHandle*) { return 0; }

store::ValueHandle MemoElementMake(int16_t, store::ValueHandle, store::ValueHandle,
                                   store::ValueHandle) {
  return store::ValueEmpty();
}

store::ValueHandle RayToElementLine(store::ValueHandle, store::ValueHandle, float,
                                    store::ValueHandle) {
  return store::ValueEmpty();
}

store::ValueHandle LineBetweenLengthsMake(store::ValueHandle, store::ValueHandle,
                                          store::ValueHandle, store::ValueHandle, int16_t) {
  return store::ValueEmpty();
}

store::ValueHandle LinePairBisectorMake(store::ValueHandle, store::ValueHandle) {
  return store::ValueEmpty();
}
store::ValueHandle ElementPairMiddleLineMake(store::ValueHandle, store::ValueHandle) {
  return store::ValueEmpty();
}

}  // namespace editing
