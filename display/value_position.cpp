// The screen position of a picked or computed value.
#include <cstdint>

#include "display/view.h"
#include "store/le_codec.h"
#include "store/value_heap.h"
#include "store/value_lists.h"
#include "display/world_screen_modes.h"
#include "store/value_record_modes.h"

namespace display {
// Finds the screen position and view of the first item of a value. Picks already carry their pixel
// position in their stored records, while other kinds are read as a world point and converted
// through the current view.
inline namespace core {

using namespace store;

int16_t ValuePositionGet(ValueHandle v, int16_t& view, int16_t position[2]) {
  const ValueHandle item = ValueListItems(v, 1, 1);
  position[0] = 0;
  position[1] = 0;
  // For picks the handle's count field carries the view number; other non-empty kinds report view
  // 1.
  if (ValueIsEmpty(item) || item.kind == kValueElementRef || item.kind == kValueScreenPick)
    view = item.count;
  else
    view = 1;
  if (ValueIsEmpty(item)) return 0;
  ValueRecord r{};
  uint16_t first = item.first;
  if (item.kind == kValueScreenPick) {
    // A screen pick keeps its position at the start of its second record, an element reference
    // from byte 2 of its first. If the read fails, the position stays 0, 0.
    if (ValueRecordIo(store::kRecordsRead, first, 2, r.data(), 1) == 0) {
      position[0] = LeShortGet(r.data());
      position[1] = LeShortGet(r.data() + 2);
    }
  } else if (item.kind == kValueElementRef) {
    if (ValueRecordIo(store::kRecordsRead, first, 1, r.data(), 1) == 0) {
      position[0] = LeShortGet(r.data() + 2);
      position[1] = LeShortGet(r.data() + 4);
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
