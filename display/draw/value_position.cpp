// The screen position of a picked or computed value.
#include <cstdint>

#include "display/views/view.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "display/views/world_screen_modes.h"
#include "store/values/value_record_modes.h"

namespace display {
inline namespace core {

using namespace store;

int16_t ValuePositionGet(ValueHandle v, int16_t& view, int16_t position[2]) {
  const ValueHandle item = ValueListItems(v, 1, 1);
  position[0] = 0;
  position[1] = 0;
  if (ValueIsEmpty(item) || item.kind == kValueElementRef || item.kind == kValueScreenPick)
    view = item.count;
  else
    view = 1;
  if (ValueIsEmpty(item)) return 0;
  ValueRecord r{};
  uint16_t first = item.first;
  if (item.kind == kValueScreenPick) {
    if (ValueRecordIo(store::kRecordsRead, first, 2, r.data(), 1) == 0) {
      // The second record: screen x, screen y and four zero bytes.
      position[0] = ValueRecordShort(r.data(), 0);
      position[1] = ValueRecordShort(r.data(), 1);
    }
  } else if (item.kind == kValueElementRef) {
    if (ValueRecordIo(store::kRecordsRead, first, 1, r.data(), 1) == 0) {
      // The first record: kind, screen x, screen y, element number.
      position[0] = ValueRecordShort(r.data(), 1);
      position[1] = ValueRecordShort(r.data(), 2);
    }
  } else {
    geometry::PointF world;
    if (ValueRecordIo(store::kRecordsRead, first, 1, r.data(), 1) == 0)
      ValueRecordToPoint(r.data(), world.x, world.y);
    ViewWorldToScreen(kWorldToPixels, &world, position);
  }
  return 0;
}

}  // namespace core
}  // namespace display
