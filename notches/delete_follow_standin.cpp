// See delete_follow_standin.h.
#include "notches/delete_follow_standin.h"

#include <vector>

#include "store/element_ops.h"
#include "store/le_codec.h"

namespace notches {

namespace {

constexpr int16_t kSeamRecordKind = 92;
constexpr int kCountOffset = 4;
constexpr int kEdgeOffset = 6;
constexpr int kEntriesMax = 100;

}  // namespace

// The rows must be a copy, not the index's own table, because removing and adding below change
// that table during the loop.
int16_t DeleteFollowSeamListA(const ElementRefEntry* rows, int32_t count) {
  std::vector<uint8_t> image(store::kElementRecBytes);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  for (int32_t i = 0; i < count; ++i) {
    const ElementRefEntry& row = rows[i];
    if (row.type != kRefSeamEdge) continue;
    int16_t kind = 0, attrs[store::kAttrCount] = {};
    float extent[4];
    if (store::ElementGet(1, row.record, &kind, attrs, extent, image.data(), aux.data()) != 0 ||
        kind != kSeamRecordKind)
      continue;
    const int16_t n = store::LeShortGet(image.data() + kCountOffset);
    if (n < 1 || n > kEntriesMax) continue;
    for (int e = 0; e < n; ++e) {
      uint8_t* place = image.data() + kEdgeOffset + 2 * e;
      if (store::LeShortGet(place) != row.element) continue;
      // Zeroing in place keeps the later entries at their positions, in step with the record's
      // other columns. For element 5, edges 5, 8, 5 become 0, 8, 5.
      place[0] = place[1] = 0;
      break;
    }
    int16_t number = row.record;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, image.data(), aux.data());
    // The old rows go first, or adding would duplicate them; the add skips the zeroed edge, so
    // this entry no longer lists the element.
    RefIndexRemove(kRefByNumber, row.record, store::ValueEmpty());
    RefIndexAdd(kRefByNumber, row.record, store::ValueEmpty());
  }
  return 0;
}

}  // namespace notches
