// Editing operations of the drawing page not built yet: each answers as the
// real operation does when it cannot make its result, so a command that
// needs one ends without storing anything, and tells the user that the
// command is not available yet.
#include "editing/draw_services_standin.h"

#include "store/screen_services.h"

namespace editing {


namespace {
store::ValueHandle NotMade() {
  store::NotAvailableTell();
  return store::ValueEmpty();
}
}  // namespace

int16_t MemoEditDialog(store::ValueHandle*) {
  store::NotAvailableTell();
  return 0;
}

store::ValueHandle RayToElementLine(store::ValueHandle, store::ValueHandle, float,
                                    store::ValueHandle) {
  return NotMade();
}

store::ValueHandle LineBetweenLengthsMake(store::ValueHandle, store::ValueHandle,
                                          store::ValueHandle, store::ValueHandle, int16_t) {
  return NotMade();
}

store::ValueHandle LinePairBisectorMake(store::ValueHandle, store::ValueHandle) {
  return NotMade();
}
store::ValueHandle ElementPairMiddleLineMake(store::ValueHandle, store::ValueHandle) {
  return NotMade();
}

}  // namespace editing
